/*
 * Marks a display as taken by making a small window of this program the owner of one X selection.
 * Claim makes the window once, keeps its id in owner_ and uses it again on later calls, even after
 * a refusal; Release destroys it, so the next Claim starts with a new one.
 */
#include "run/DisplayClaim.h"

#include "x11/QtX11.h"
#include "x11/X11Atoms.h"
#include "x11/X11Reply.h"

namespace {
constexpr const char* SelectionName = "_SAYFOTO_RUN";

xcb_window_t OwnerOf(xcb_connection_t* connection, xcb_atom_t selection) {
    const auto reply = TakeReply(xcb_get_selection_owner_reply, connection,
                                 xcb_get_selection_owner(connection, selection));
    // A failed reply reads as no owner; the last check in Claim still refuses then, as owner_ is
    // not zero there.
    return reply ? reply->owner : XCB_NONE;
}
} // namespace

DisplayClaim::~DisplayClaim() {
    Release();
}

// The look and the taking happen with the server held, so that two programs
// claiming at once cannot both find the selection free.
bool DisplayClaim::Claim() {
    xcb_connection_t* connection = QtX11Connection();
    if (connection == nullptr) {
        return true;
    }
    const xcb_atom_t selection = InternAtom(connection, SelectionName);
    if (owner_ == 0) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        owner_ = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, owner_, root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    xcb_grab_server(connection);
    const xcb_window_t owner = OwnerOf(connection, selection);
    const bool free = owner == XCB_NONE || owner == owner_;
    if (free) {
        xcb_set_selection_owner(connection, owner_, selection, XCB_CURRENT_TIME);
    }
    xcb_ungrab_server(connection);
    // Setting the owner brings no reply, so only asking again shows whether it took.
    return free && OwnerOf(connection, selection) == owner_;
}

void DisplayClaim::Release() {
    xcb_connection_t* connection = QtX11Connection();
    if (owner_ == 0 || connection == nullptr) {
        return;
    }
    // Destroying the owner lets the selection go.
    xcb_destroy_window(connection, owner_);
    // Without the flush the request could stay in xcb's buffer.
    xcb_flush(connection);
    owner_ = 0;
}
