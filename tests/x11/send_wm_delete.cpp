// Asks an X window to close the way a window manager does: a WM_PROTOCOLS
// client message carrying WM_DELETE_WINDOW.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

// Turns its one argument into a window id, sends that window the close message over the default
// display, and exits with 2 for a bad argument or 1 if the display or the send fails. A 0 means
// the request went out, not that the window closed.
int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fputs("usage: send_wm_delete WINDOW_ID\n", stderr);
        return 2;
    }
    char* end = nullptr;
    // Base 0 takes hex as well as decimal, so 0x1e and 30 name the same window.
    const Window window = std::strtoul(argv[1], &end, 0);
    // An empty argument passes the end test but parses as 0, so the zero test rejects it.
    if (*end != '\0' || window == 0) {
        std::fprintf(stderr, "send_wm_delete: not a window id: %s\n", argv[1]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("send_wm_delete: cannot open the display\n", stderr);
        return 1;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 means the data.l array, even where long is 64 bits wide.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers to the client that created the window, whatever
    // events it selected.
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XCloseDisplay(display);  // flushes the request
    return sent ? 0 : 1;
}
