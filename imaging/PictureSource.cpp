#include "imaging/PictureSource.h"

#include <QScreen>

PictureSource PictureSourceOf(const QScreen& screen) {
    // Xwayland names its RandR outputs "XWAYLAND0", "XWAYLAND1", ..., and Qt
    // names its screens after those outputs.
    return screen.name().startsWith(QLatin1String("XWAYLAND")) ? PictureSource::OwnWindow
                                                               : PictureSource::Screen;
}
