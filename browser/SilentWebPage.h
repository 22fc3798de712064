#pragma once

#include <QWebEnginePage>

// A web page whose script dialogs answer themselves: alert() returns at once,
// confirm() and prompt() as if the user had pressed OK. A dialog window would
// hold up the page's loading (and so the whole run) until somebody answered it.
// Pop-up windows open nothing, which is the engine's default.
class SilentWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    SilentWebPage(QWebEngineProfile* profile, QObject* parent);

protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message,
                          const QString& defaultValue, QString* result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;
};
