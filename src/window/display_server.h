// Whether a failed start-up is for want of a display: the display servers
// the toolkit would have used, asked directly whether they take a
// connection, not read from the toolkit's messages.
#pragma once

// True when every platform the toolkit tries (QT_QPA_PLATFORM's list, or by
// default X11, and Wayland in a Wayland session) needs a display server,
// and none of those servers takes a connection where the environment
// (DISPLAY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR) says it is.
bool no_display_to_connect_to();
