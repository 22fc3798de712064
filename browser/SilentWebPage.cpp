#include "SilentWebPage.h"

SilentWebPage::SilentWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {}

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
