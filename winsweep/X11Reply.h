#pragma once

#include <cstdlib>
#include <memory>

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

// Waits for the reply to a property request. A window that vanished since it
// was listed answers with an error, which is dropped: it reads as no reply.
inline XReply<xcb_get_property_reply_t> TakePropertyReply(xcb_connection_t* connection,
                                                          xcb_get_property_cookie_t cookie) {
    xcb_generic_error_t* error = nullptr;
    XReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, &error));
    XReply<xcb_generic_error_t> dropped(error);
    return reply;
}
