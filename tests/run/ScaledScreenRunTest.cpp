// A run on a screen scaled by 2 (QT_SCALE_FACTOR=2, as on a HiDPI screen):
// the thumbnail averages every device pixel the screen shows.
#include "tests/run/EndToEndFixture.h"

#include <QScreen>

namespace {

// Black and white columns one device pixel wide, drawn on a canvas that has
// one canvas pixel per device pixel.
const char* const DeviceStripes = R"(<html><body style='margin:0;overflow:hidden'>
<canvas id='stripes' style='display:block'></canvas><script>
const canvas = document.getElementById('stripes');
canvas.style.width = innerWidth + 'px';
canvas.style.height = innerHeight + 'px';
canvas.width = Math.round(innerWidth * devicePixelRatio);
canvas.height = Math.round(innerHeight * devicePixelRatio);
const context = canvas.getContext('2d');
context.fillStyle = '#ffffff';
context.fillRect(0, 0, canvas.width, canvas.height);
context.fillStyle = '#000000';
for (let x = 0; x < canvas.width; x += 2) context.fillRect(x, 0, 1, canvas.height);
</script></body></html>)";

class ScaledScreenRun : public EndToEndRun {};

TEST_F(ScaledScreenRun, StripesOfOneDevicePixelGiveAGreyThumbnail) {
    ASSERT_EQ(form1.screen()->devicePixelRatio(), 2.0) << "run with QT_SCALE_FACTOR=2";
    server.ServeHtml("/stripes", DeviceStripes);
    SetAddresses({"/stripes"});
    RunToTheEnd();

    ASSERT_EQ(messages.Texts, QStringList{"İşlem tamamlandı."});
    const QImage thumbnail = Thumbnail("/stripes");
    ASSERT_EQ(thumbnail.size(), QSize(200, 150));
    // Away from the edges, where the page's own border may lie. Half the
    // device pixels are black, half white: grey within a box's rounding and
    // the JPEG's.
    for (int y = 10; y < 140; y += 7) {
        for (int x = 10; x < 190; x += 7) {
            ASSERT_TRUE(Near(thumbnail.pixel(x, y), QColor(128, 128, 128), 32))
                << x << "," << y << ": " << std::hex << thumbnail.pixel(x, y);
        }
    }
}

} // namespace
