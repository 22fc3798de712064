#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <mutex>
#include <vector>

// The desktop's screen saver as the program sees it: the service
// org.freedesktop.ScreenSaver on the session bus, here on a private bus
// (dbus-run-session) and answering from a thread and a bus connection of its
// own, as a real screen saver answers from its own process. It records every
// call and hands out cookies 41, 42, ...
class ScreenSaverStandIn {
public:
    struct Call {
        QString method; // "Inhibit" or "UnInhibit"
        QString application;
        QString reason;
        unsigned int cookie = 0;
    };

    // Registers the service; IsRegistered says whether that worked.
    ScreenSaverStandIn();
    ~ScreenSaverStandIn();
    ScreenSaverStandIn(const ScreenSaverStandIn&) = delete;
    ScreenSaverStandIn& operator=(const ScreenSaverStandIn&) = delete;

    bool IsRegistered() const { return registered_; }
    std::vector<Call> Calls() const;
    // Whether some inhibition is held now: more Inhibit than UnInhibit calls
    // of handed-out cookies.
    bool IsInhibited() const;
    // Makes each later Inhibit call answer only after this long, as a busy
    // session does.
    void SetAnswerDelay(int milliseconds) { answerDelayMs_ = milliseconds; }

private:
    class Service;
    friend class Service;
    void Record(const Call& call);

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::atomic<int> answerDelayMs_ = 0;
    QThread thread_;
    Service* service_ = nullptr;
    bool registered_ = false;
};

// The object exported at /org/freedesktop/ScreenSaver.
class ScreenSaverStandIn::Service : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    explicit Service(ScreenSaverStandIn& owner) : owner_(owner) {}

public slots:
    uint Inhibit(const QString& application, const QString& reason);
    void UnInhibit(uint cookie);

private:
    ScreenSaverStandIn& owner_;
    uint nextCookie_ = 41;
};
