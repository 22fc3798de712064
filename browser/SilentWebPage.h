#pragma once

#include <QWebEnginePage>

// A web page that asks nobody anything and starts nothing of its own accord:
// - script dialogs answer themselves: alert() returns at once, confirm() and
//   prompt() as if the user had pressed OK; a dialog window would hold up the
//   page's loading (and so the whole run) until somebody answered it;
// - requests for a login are declined, so the page shows what the server sends
//   with its refusal (the engine would otherwise send empty credentials again
//   and again, then show an error page of its own);
// - the page never navigates to an address that another program would have
//   to open (mail, chat), never moves the view back or forward in its
//   history, and while its own loads are refused it loads nothing of its own
//   accord (a page that reloads itself), only what the program asks for.
// Pop-up windows open nothing, which is the engine's default.
class SilentWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    SilentWebPage(QWebEngineProfile* profile, QObject* parent);

    void RefuseOwnLoads(bool refuse) { refuseOwnLoads_ = refuse; }

protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message,
                          const QString& defaultValue, QString* result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    bool refuseOwnLoads_ = false;
};
