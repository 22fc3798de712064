#pragma once

#include <xcb/xcb.h>

// The connection to the X server that Qt draws the program's windows on;
// null when Qt runs on another platform (or has no application yet).
xcb_connection_t* QtX11Connection();

// Whether that X server has the extension `name` ("XWAYLAND", "RANDR").
bool QtX11ServerHasExtension(const char* name);
