#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include <xcb/xcb.h>

// xcb hands out replies, errors and events as malloc'ed blocks.
struct FreeDeleter {
    void operator()(void* block) const { std::free(block); }
};
template <typename T> using XReply = std::unique_ptr<T, FreeDeleter>;

struct ConnectionDeleter {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using XConnection = std::unique_ptr<xcb_connection_t, ConnectionDeleter>;

// Waits for the reply to a request, through its xcb_..._reply function. A
// window that vanished since it was named answers with an error, which is
// dropped: it reads as no reply.
template <typename Reply, typename Cookie>
XReply<Reply> TakeReply(Reply* (*replyOf)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                        xcb_connection_t* connection, Cookie cookie) {
    xcb_generic_error_t* error = nullptr;
    XReply<Reply> reply(replyOf(connection, cookie, &error));
    const XReply<xcb_generic_error_t> dropped(error);
    return reply;
}

inline XReply<xcb_get_property_reply_t> TakePropertyReply(xcb_connection_t* connection,
                                                          xcb_get_property_cookie_t cookie) {
    return TakeReply(xcb_get_property_reply, connection, cookie);
}

// The 32-bit values of a property (atoms, windows, cardinals); none when the
// property is missing or of another format.
inline std::span<const std::uint32_t> PropertyValues32(const xcb_get_property_reply_t* reply) {
    if (reply == nullptr || reply->format != 32) {
        return {};
    }
    return {static_cast<const std::uint32_t*>(xcb_get_property_value(reply)),
            static_cast<std::size_t>(xcb_get_property_value_length(reply)) / 4};
}
