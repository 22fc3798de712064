#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include <xcb/xcb.h>

// The atom of `name`, created if the server has none yet; XCB_NONE when the
// server does not answer.
xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name);

// Several atoms in one round trip, in the order of `names`.
void InternAtoms(xcb_connection_t* connection, std::span<const std::string_view> names,
                 std::span<xcb_atom_t> atoms);
template <std::size_t N>
std::array<xcb_atom_t, N> InternAtoms(xcb_connection_t* connection,
                                      const std::array<std::string_view, N>& names) {
    std::array<xcb_atom_t, N> atoms{};
    InternAtoms(connection, names, atoms);
    return atoms;
}

// Whether the atom list `property` of `window` (WM_PROTOCOLS, _NET_SUPPORTED)
// holds `atom`. False for a window that has gone.
bool AtomListHolds(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                   xcb_atom_t atom);
