#include "imaging/X11WindowPicture.h"

#include "x11/QtX11.h"
#include "x11/X11Reply.h"

namespace {

// 32 bits per pixel with the low byte first is the layout of
// QImage::Format_RGB32; that is what every true-colour X server of 24 or 32
// bits on a little-endian machine hands out.
bool PixelsAreRgb32(xcb_connection_t* connection, std::uint8_t depth) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || (depth != 24 && depth != 32)) {
        return false;
    }
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem != 0;
         xcb_format_next(&format)) {
        if (format.data->depth == depth) {
            return format.data->bits_per_pixel == 32;
        }
    }
    return false;
}

} // namespace

QImage ReadX11WindowPicture(WId window, QRect rectangle) {
    xcb_connection_t* connection = QtX11Connection();
    if (connection == nullptr || window == 0 || rectangle.isEmpty()) {
        return {};
    }
    const auto cookie = xcb_get_image(
        connection, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_drawable_t>(window),
        static_cast<std::int16_t>(rectangle.x()), static_cast<std::int16_t>(rectangle.y()),
        static_cast<std::uint16_t>(rectangle.width()),
        static_cast<std::uint16_t>(rectangle.height()), ~0u);
    const auto reply = TakeReply(xcb_get_image_reply, connection, cookie);
    if (reply == nullptr || !PixelsAreRgb32(connection, reply->depth)) {
        return {};
    }
    const auto bytes = static_cast<qsizetype>(xcb_get_image_data_length(reply.get()));
    const qsizetype rowBytes = static_cast<qsizetype>(rectangle.width()) * 4;
    if (bytes < rowBytes * rectangle.height()) {
        return {};
    }
    // The reply's rows are 32-bit aligned, like QImage's; the copy outlives it.
    return QImage(xcb_get_image_data(reply.get()), rectangle.width(), rectangle.height(), rowBytes,
                  QImage::Format_RGB32)
        .copy();
}
