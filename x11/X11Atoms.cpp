#include "x11/X11Atoms.h"

#include "x11/X11Reply.h"

#include <algorithm>
#include <cstdint>
#include <vector>

xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name) {
    xcb_atom_t atom = XCB_NONE;
    InternAtoms(connection, std::span(&name, 1), std::span(&atom, 1));
    return atom;
}

void InternAtoms(xcb_connection_t* connection, std::span<const std::string_view> names,
                 std::span<xcb_atom_t> atoms) {
    // Every request is sent before the first answer is awaited.
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(names.size());
    for (const std::string_view name : names) {
        cookies.push_back(
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()));
    }
    for (std::size_t i = 0; i < cookies.size() && i < atoms.size(); ++i) {
        const auto reply = TakeReply(xcb_intern_atom_reply, connection, cookies[i]);
        atoms[i] = reply ? reply->atom : XCB_NONE;
    }
}

bool AtomListHolds(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                   xcb_atom_t atom) {
    // Long enough for every _NET_SUPPORTED a window manager sets.
    constexpr std::uint32_t MaxAtoms = 1024;
    const auto reply = TakePropertyReply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, MaxAtoms));
    const auto atoms = PropertyValues32(reply.get());
    return atom != XCB_NONE && std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}
