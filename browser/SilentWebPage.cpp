/*
 * Answers at once whatever the engine would ask a person, and filters where the main frame may go.
 * The constructor's handlers decline logins, the overrides settle dialogs and file choosers, and
 * acceptNavigationRequest consults the flag set by RefuseOwnLoads at each request.
 */
#include "SilentWebPage.h"

#include "browser/PageAddress.h"

#include <QAuthenticator>

SilentWebPage::SilentWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
    // A null authenticator declines the request.
    connect(this, &QWebEnginePage::authenticationRequired, this,
            [](const QUrl&, QAuthenticator* authenticator) { *authenticator = QAuthenticator(); });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            [](const QUrl&, QAuthenticator* authenticator, const QString&) {
                *authenticator = QAuthenticator();
            });
}

void SilentWebPage::javaScriptAlert(const QUrl&, const QString&) {}

bool SilentWebPage::javaScriptConfirm(const QUrl&, const QString&) {
    return true;
}

bool SilentWebPage::javaScriptPrompt(const QUrl&, const QString&, const QString& defaultValue,
                                     QString* result) {
    *result = defaultValue;
    return true;
}

QStringList SilentWebPage::chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) {
    return {};
}

bool SilentWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                            bool isMainFrame) {
    // Frames inside the page load freely, even while own loads are refused.
    if (!isMainFrame) {
        return true;
    }
    // The history of the view is not the program's list: a page never moves
    // the view back or forward in it.
    if (!IsShownScheme(url) || type == NavigationTypeBackForward) {
        return false;
    }
    // A load the program issues through the view arrives as typed; with the flag set, a link click
    // or a reload is refused here.
    return !refuseOwnLoads_ || type == NavigationTypeTyped;
}
