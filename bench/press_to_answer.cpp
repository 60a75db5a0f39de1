// Starts the calculator and times each press of Calculate, made by real X
// input (XTest), to its answer drawn in the window: Space and Return on the
// focused button and a click on it, in turns. Before each press field 4 is
// changed (Shift+Tab, Ctrl+A, the other digit, Tab), so that every press
// draws a new answer, and the press waits until that change is drawn. "Drawn" is read
// from the window's pixels, looked at whenever the X server reports damage
// to the window (XDamage): the answer is drawn at the first damage after
// which the result lines' pixels differ from before the press; the field is
// drawn once its pixels are those of field 1 ("1") or field 2 ("0"), drawn
// unfocused. No step waits for a fixed time.
// Usage: press_to_answer ROUNDS PROGRAM [ARG...]   (prints "space|return|click
// <milliseconds>" for each press, ROUNDS of each, the order of the three
// turned each round)
#include "window_layout.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Only ends a hang: many times the slowest step seen on two busy cores.
constexpr auto patience = std::chrono::seconds(60);

struct Area {
    int x, y, width, height;
};

// The window's parts, from its layout; a field's first 40 x 20 pixels hold
// its frame and its one digit.
Area field_area(int column)
{
    const window_layout::Point at = window_layout::field_position(column);
    return {at.x, at.y, 40, 20};
}
const Area result_lines{window_layout::result_position(0).x, window_layout::result_position(0).y, 600, 60};
// A corner of the window where nothing is drawn on the background.
const Area bare_ground{window_layout::window_width - 100, window_layout::window_height - 40, 40, 20};

struct Session {
    Display* display;
    Window window;
    int damage_event;
};

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "press_to_answer: %s\n", what);
    std::exit(1);
}

std::vector<char> pixels(const Session& s, const Area& area)
{
    XImage* image = XGetImage(s.display, s.window, area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        fail("cannot read the window's pixels");
    std::vector<char> bytes(image->data, image->data + image->bytes_per_line * image->height);
    XDestroyImage(image);
    return bytes;
}

// Waits for damage to the window after which `drawn` holds, and gives the
// time that damage was reported.
Clock::time_point wait_for_damage_until(const Session& s, const std::function<bool()>& drawn)
{
    const auto deadline = Clock::now() + patience;
    pollfd connection{ConnectionNumber(s.display), POLLIN, 0};
    for (;;) {
        while (XPending(s.display) > 0) {
            XEvent event;
            XNextEvent(s.display, &event);
            if (event.type != s.damage_event)
                continue;
            const auto reported = Clock::now();
            if (drawn())
                return reported;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || poll(&connection, 1, static_cast<int>(left.count())) < 0)
            fail("the window did not draw what was awaited");
    }
}

void wait_until_drawn(const Session& s, const std::function<bool()>& drawn)
{
    if (!drawn())
        wait_for_damage_until(s, drawn);
}

void key(const Session& s, KeySym symbol, bool down)
{
    XTestFakeKeyEvent(s.display, XKeysymToKeycode(s.display, symbol), down ? True : False, CurrentTime);
}

void tap(const Session& s, KeySym symbol, KeySym modifier = NoSymbol)
{
    if (modifier != NoSymbol)
        key(s, modifier, true);
    key(s, symbol, true);
    key(s, symbol, false);
    if (modifier != NoSymbol)
        key(s, modifier, false);
}

void click(const Session& s)
{
    XTestFakeButtonEvent(s.display, 1, True, CurrentTime);
    XTestFakeButtonEvent(s.display, 1, False, CurrentTime);
}

void move_pointer_to(const Session& s, int x, int y)
{
    int root_x = 0, root_y = 0;
    Window child;
    XTranslateCoordinates(s.display, s.window, DefaultRootWindow(s.display), x, y, &root_x, &root_y, &child);
    XTestFakeMotionEvent(s.display, -1, root_x, root_y, CurrentTime);
}

bool field_shows(const Session& s, int column, int digit)
{
    // Field 1 holds "1" and field 2 "0" throughout, both unfocused.
    return pixels(s, field_area(column)) == pixels(s, field_area(digit == 1 ? 0 : 1));
}

// Field 1 and field 4 set to 1, the focus on the button, the pointer resting
// on it; then a first answer.
void set_up(const Session& s)
{
    wait_until_drawn(s, [&] {
        const std::vector<char> first = pixels(s, field_area(0));
        return first != pixels(s, bare_ground) && first == pixels(s, field_area(1));
    });
    const Area first = field_area(0);
    move_pointer_to(s, first.x + 10, first.y + 10);
    click(s);
    tap(s, XK_a, XK_Control_L);
    tap(s, XK_1);
    for (int i = 0; i < 3; ++i)
        tap(s, XK_Tab);
    tap(s, XK_a, XK_Control_L);
    tap(s, XK_1);
    tap(s, XK_Tab);
    const window_layout::Point button = window_layout::button_position();
    move_pointer_to(s, button.x + 20, button.y + 12);
    XFlush(s.display);
    wait_until_drawn(s, [&] {
        return pixels(s, field_area(0)) != pixels(s, field_area(1)) && field_shows(s, 3, 1);
    });
    const std::vector<char> empty = pixels(s, result_lines);
    tap(s, XK_space);
    XFlush(s.display);
    wait_until_drawn(s, [&] { return pixels(s, result_lines) != empty; });
}

enum class Press { space, enter, click };
constexpr std::array<const char*, 3> press_names = {"space", "return", "click"};

double timed_press(const Session& s, Press press)
{
    const std::vector<char> before = pixels(s, result_lines);
    const auto start = Clock::now();
    if (press == Press::space)
        tap(s, XK_space);
    else if (press == Press::enter)
        tap(s, XK_Return);
    else
        click(s);
    XFlush(s.display);
    const auto drawn = wait_for_damage_until(s, [&] { return pixels(s, result_lines) != before; });
    return std::chrono::duration<double, std::milli>(drawn - start).count();
}

Window wait_for_mapped_window(Display* display)
{
    XEvent event;
    do
        XNextEvent(display, &event);
    while (event.type != MapNotify);
    return event.xmap.window;
}

}  // namespace

int main(int argc, char* argv[])
{
    const int rounds = argc > 2 ? std::atoi(argv[1]) : 0;
    if (rounds <= 0) {
        std::fputs("usage: press_to_answer ROUNDS PROGRAM [ARG...]\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        fail("cannot open the display");
    int damage_event = 0, damage_error = 0, xtest_event = 0, xtest_error = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(display, &damage_event, &damage_error) ||
        !XTestQueryExtension(display, &xtest_event, &xtest_error, &major, &minor))
        fail("the X server has no DAMAGE or XTEST extension");
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    const Session s{display, wait_for_mapped_window(display), damage_event + XDamageNotify};
    XSelectInput(display, DefaultRootWindow(display), NoEventMask);
    XDamageCreate(display, s.window, XDamageReportRawRectangles);
    set_up(s);

    int digit = 1;
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 3; ++turn) {
            const auto press = static_cast<Press>((round + turn) % 3);
            digit = 1 - digit;
            tap(s, XK_Tab, XK_Shift_L);
            tap(s, XK_a, XK_Control_L);
            tap(s, digit == 1 ? XK_1 : XK_0);
            tap(s, XK_Tab);
            XFlush(display);
            wait_until_drawn(s, [&] { return field_shows(s, 3, digit); });
            std::printf("%s %.3f\n", press_names[static_cast<std::size_t>(press)], timed_press(s, press));
        }
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return 0;
}
