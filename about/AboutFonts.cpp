/*
 * Derives the About page's fonts from the desktop's general font. Weight, slant and underline are
 * reset first, so a user's bold or italic system font does not leak into the page.
 */
#include "about/AboutFonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

QFont SansFont(int pixelSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    return font;
}

} // namespace

QFont WindowFont() {
    return SansFont(11);
}

QFont SloganFont() {
    QFont font = SansFont(64);
    font.setStretch(QFont::Condensed);
    return font;
}

QFont LinkFont() {
    QFont font = SansFont(75);
    font.setItalic(true);
    // The list is in order of preference: the first installed family wins and the search stops.
    for (const QString& family : {QStringLiteral("URW Chancery L"), QStringLiteral("Z003")}) {
        if (QFontDatabase::hasFamily(family)) {
            font.setFamilies({family});
            break;
        }
    }
    return font;
}
