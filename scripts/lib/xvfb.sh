# A private X server for the scripts and tests that need one (bash).
# Xvfb finds a free display number itself (-displayfd): roots and
# containers on one machine share the network namespace and with it the X
# servers' abstract sockets, so a display that looks free here (as
# xvfb-run -a finds one) may be another root's, whose server a program
# would reach instead. It does not reset when its last client leaves
# (-noreset): a client that connects just then would be refused, as the
# AT-SPI bus launcher, a client for a moment before the program, made the
# program fail to open its window (Debian unstable, 2 runs in 30 under
# load; 0 in 40 with -noreset), and a reset would drop the resources
# (Xft.dpi) a test has set.
. "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

# start_xvfb [WIDTHxHEIGHT [XVFB OPTIONS...]]: a 24-bit screen, 1600x900
# by default; exports DISPLAY and sets xvfb_pid. Xvfb's own messages go to
# xvfb_log when it is set, else nowhere.
start_xvfb() {
    local display_file screen=${1:-1600x900}
    shift $(($# > 0))
    display_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset "$@" \
        3>"$display_file" 2>"${xvfb_log:-/dev/null}" &
    xvfb_pid=$!
    wait_until xvfb_answered "$display_file" || true
    if [ ! -s "$display_file" ]; then
        rm -f "$display_file"
        echo "Xvfb did not start" >&2
        return 1
    fi
    DISPLAY=":$(cat "$display_file")"
    export DISPLAY
    rm -f "$display_file"
}
# Its display number written, or Xvfb gone (not installed, say): no wait
# for a server that will never answer.
xvfb_answered() { [ -s "$1" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; }

# Stops the server start_xvfb started, and waits for it.
stop_xvfb() {
    [ -n "${xvfb_pid:-}" ] || return 0
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
}
