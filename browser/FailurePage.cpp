#include "browser/FailurePage.h"

namespace {

QString ReasonText(FailureReason reason) {
    switch (reason) {
    case FailureReason::Unreachable:
        return QStringLiteral("Adrese ulaşılamadı.");
    case FailureReason::NotAPage:
        return QStringLiteral("Bu adres bir web sayfası değil.");
    case FailureReason::NoAnswer:
        return QStringLiteral("Sayfa yanıt vermedi.");
    }
    return {};
}

const QString PageTemplate = QStringLiteral(
    "<!DOCTYPE html><html><head><meta charset='utf-8'><style>"
    "html,body{margin:0;height:100%;overflow:hidden}"
    "body{display:flex;align-items:center;justify-content:center;"
    "background:repeating-linear-gradient(45deg,#ffcc00 0 60px,#1b1b1b 60px 120px);"
    "font-family:'DejaVu Sans',sans-serif}"
    "main{background:#1b1b1b;color:#fff;width:86%;padding:3vw 4vw;box-sizing:border-box;"
    "border:1.2vw solid #ffcc00}"
    "h1{margin:0;font-size:9vw;line-height:1.1;color:#ffcc00}"
    "p{margin:2vw 0 0;font-size:5vw;line-height:1.15}"
    "pre{margin:2.5vw 0 0;font-size:2vw;white-space:pre-wrap;word-break:break-all;color:#ccc}"
    "</style></head><body><main><h1>Adres açılamadı</h1><p>%1</p><pre>%2</pre></main>"
    "</body></html>");

// The page names the address in small type: a thumbnail shows a few lines
// of it. A longer one is cut, so that the page stays far below the engine's
// limit on an address's length (an address line of megabytes would
// otherwise leave the page unshown).
constexpr qsizetype AddressShownChars = 1000;

QString AddressShown(const QString& address) {
    if (address.size() <= AddressShownChars) {
        return address;
    }
    return address.left(AddressShownChars) + QStringLiteral("…");
}

} // namespace

QUrl FailurePage(const QString& address, FailureReason reason) {
    const QString html =
        PageTemplate.arg(ReasonText(reason), AddressShown(address).toHtmlEscaped());
    return QUrl(QStringLiteral("data:text/html;charset=utf-8,") +
                QString::fromLatin1(QUrl::toPercentEncoding(html)));
}
