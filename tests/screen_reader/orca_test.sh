#!/usr/bin/env bash
# What the Orca screen reader speaks while a blind user works the
# calculator with the keyboard only: the desktop window, and the page in
# Firefox ESR and Chromium. Orca runs headless in a private X server and
# D-Bus session, with its own AT-SPI bus and a speech-dispatcher whose
# espeak-ng plays into ALSA's null device; what it speaks, and in which
# language's voice, is read from its debug log ("SPEECH OUTPUT:").
#
# An Orca that switches its voice by a text's language (50 and later) must
# speak the Russian heading and captions with a Russian voice and the
# English button and result lines with the English one: in the page by its
# own default, in the window with its switching for application widgets
# turned on. An older Orca speaks everything with one voice; the test
# says so, and checks only the words.
#
# Usage: orca_test.sh PROGRAM PAGE.html [window|firefox|chromium ...]
#        (keep_logs=DIR keeps Orca's debug log and the targets' output)
# Exit 77 (skipped) when an Orca is already running: it is never disturbed.
set -euo pipefail
program=$(realpath "$1")
page=$(realpath "$2")
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(window firefox chromium)
here=$(cd "$(dirname "$0")" && pwd)

# Orca will not start while a process named orca of the same user runs,
# wherever it runs (it asks pgrep, which sees into chroots and containers
# beside this system too), and its --replace would end that one.
if pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "SKIPPED: an Orca is running here; this test starts its own and will not disturb it"
    exit 77
fi

. "$here/../../scripts/lib/wait.sh"
. "$here/../oracle/oracle.sh"
. "$here/../../scripts/lib/xvfb.sh"
. "$here/../../scripts/lib/fail.sh"
work=$(mktemp -d)
# Every process this test starts, and every one they start (D-Bus starts
# some on its own), carries this mark in its environment: the test ends
# those, by their ids, and no other, however it ends.
export CARDIO_ORCA_TEST=$$-$RANDOM
marked_processes() {
    grep -lsaz "^CARDIO_ORCA_TEST=$CARDIO_ORCA_TEST\$" /proc/[0-9]*/environ | cut -d/ -f3 | grep -vx "$$"
}
none_marked() { ! marked_processes >/dev/null; }
stop_all() {
    local signal pid
    for signal in TERM KILL; do
        for pid in $(marked_processes); do
            kill -"$signal" "$pid" 2>/dev/null || true
        done
        TEST_PATIENCE_SECONDS=10 wait_until none_marked && break
    done
    [ -z "${keep_logs:-}" ] || cp "$work"/*.log "$work"/*.out "$keep_logs"/ 2>/dev/null || true
    rm -rf "$work"
}
trap stop_all EXIT

export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export LANG=C.UTF-8
unset NO_AT_BRIDGE DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME/orca"
chmod 700 "$XDG_RUNTIME_DIR"

wait_for_file() { # file what
    wait_until test -s "$1" || fail "$2 did not start"
}

xvfb_log=$work/xvfb.log
start_xvfb 1400x1000 || fail "Xvfb did not start"

dbus-daemon --session --nofork --print-address=3 3>"$work/bus" 2>"$work/dbus.log" &
wait_for_file "$work/bus" "the D-Bus session"
export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &

# espeak-ng needs an audio device to write to; ALSA's null device takes it.
# Orca's default voice is English whatever the test's locale.
cp -r /etc/speech-dispatcher "$work/speechd"
printf '%s\n' 'AudioOutputMethod "alsa"' 'AudioALSADevice "null"' 'DefaultModule espeak-ng' \
    'DefaultLanguage "en"' >>"$work/speechd/speechd.conf"
speech-dispatcher --run-single --timeout 0 --config-dir "$work/speechd" --log-dir "$work" \
    >"$work/speechd.out" 2>&1 &

# No reading the whole page aloud when it loads, nothing spoken for the
# pointer, language switching for application widgets where Orca has it,
# and each line of the log written at once, so that the test can wait for
# what is spoken. Orca 43 and 48 keep their settings in orca.settings,
# Orca 50 and later in GSettings, overridden here for this run only; an
# Orca that has the switching leaves a mark that it turned it on.
switching_mark=$XDG_RUNTIME_DIR/orca-switches-voices
cat >"$XDG_DATA_HOME/orca/orca-customizations.py" <<'EOF'
import os
import orca.debug
try:
    import orca.settings as settings
except ImportError:
    from orca import gsettings_registry, speech_manager
    registry = gsettings_registry.get_registry()
    registry.set_runtime_value("document", "say-all-on-load", False)
    registry.set_runtime_value("document", "page-summary-on-load", False)
    registry.set_runtime_value("mouse-review", "enabled", False)
    registry.set_runtime_value("speech", speech_manager.SpeechManager.KEY_AUTO_LANGUAGE_SWITCHING_UI, True)
    open(os.path.join(os.environ["XDG_RUNTIME_DIR"], "orca-switches-voices"), "w").close()
else:
    settings.sayAllOnLoad = False
    settings.pageSummaryOnLoad = False
    settings.enableMouseReview = False
orca.debug.debugFile.reconfigure(line_buffering=True)
EOF
log=$work/orca.log
orca --debug-file "$log" >"$work/orca.out" 2>&1 &
orca_pid=$!

# Each utterance in the log, on one line, then a tab and the language of
# its voice ("default": the voice of Orca's settings, English here); a
# no-break space in it is a space.
spoken_since() { # line
    tail -n +"$1" "$log" | awk '
        function end_of_utterance(  voice, language) {
            if (text !~ /\x27 ?\{/) return
            voice = text; sub(/^.*\x27 ?\{/, "", voice); sub(/\x27 ?\{.*$/, "", text)
            language = "default"
            if (match(voice, /\x27lang\x27: \x27[^\x27]+\x27/))
                language = substr(voice, RSTART + 9, RLENGTH - 10)
            print text "\t" language; speaking = 0
        }
        / - SPEECH OUTPUT: \x27/ { speaking = 1; text = $0; sub(/.* - SPEECH OUTPUT: \x27/, "", text)
                                  end_of_utterance(); next }
        speaking                { line = $0; sub(/^ +/, "", line); text = text " " line; end_of_utterance() }' |
        sed 's/\xc2\xa0/ /g'
}
log_lines() { wc -l <"$log"; }

# Whether everything expected has been spoken since the given line.
spoken_all() { # from_line text...
    local heard text
    heard=$(spoken_since "$1")
    shift
    for text in "$@"; do grep -qF -- "$text" <<<"$heard" || return 1; done
}
# Whether any one of them has.
spoken_any() { # from_line text...
    local from=$1
    shift
    grep -qF -f <(printf '%s\n' "$@") <<<"$(spoken_since "$from")"
}

# Whether each text was heard in its own language's voice, where Orca
# switches: an utterance with Cyrillic letters (UTF-8 lead bytes 0xD0 to
# 0xD4) in a Russian voice, any other in the English or default one.
in_their_voices() { # from_line text...
    local heard text utterance language
    heard=$(spoken_since "$1")
    shift
    for text in "$@"; do
        utterance=$(grep -F -m1 -- "$text" <<<"$heard") || continue
        language=${utterance##*$'\t'}
        if LC_ALL=C grep -q $'[\xd0-\xd4]' <<<"${utterance%$'\t'*}"; then
            [[ $language = ru* ]] || { echo "\"$text\" heard in the voice of $language, not Russian"; return 1; }
        else
            [[ $language = en* || $language = default ]] ||
                { echo "\"$text\" heard in the voice of $language, not English"; return 1; }
        fi
    done
}

# Waits until everything expected (with match=any: one of the texts) has
# been spoken since the step began; where Orca switches voices, each in
# its language's.
expect_spoken() { # step from_line text...
    local step=$1 from=$2 start=$SECONDS
    shift 2
    local spoken=spoken_${match:-all}
    wait_until "$spoken" "$from" "$@" || true
    local heard
    heard=$(spoken_since "$from" | sed -E 's/\t(.*)$/ [\1]/' | paste -sd '|' | sed 's/|/ | /g')
    "$spoken" "$from" "$@" || { echo "heard: $heard"; fail "$step: expected $*"; }
    local wrong_voice
    if [ "$switches_voices" = 1 ] && ! wrong_voice=$(in_their_voices "$from" "$@"); then
        echo "heard: $heard"
        fail "$step: $wrong_voice"
    fi
    echo "ok: $step ($((SECONDS - start)) s): $heard"
}

# Whether Orca has handled every event it has been sent: as many taken
# from its queue as put in, and the last one's handling ended (a line that
# opens with "^^^^^"). Orca 43 and 48 both log it so.
orca_idle() {
    awk '/EVENT MANAGER: Queueing / { queued++ }
         /EVENT MANAGER: Dequeued / { dequeued++; handling = 1 }
         /^\^\^\^\^\^ / { handling = 0 }
         END { exit !(queued == dequeued && !handling) }' "$log"
}

# Presses each key once Orca has handled everything before it, as a user
# who listens does. Orca handles focus changes before the caret and
# selection events of the field that was left; a key pressed while those
# wait makes it take them for the focus, after which it meets the next
# move into that field as no move at all, and says nothing.
press_keys() { # key...
    local key
    for key in "$@"; do
        wait_until orca_idle || fail "Orca did not finish handling its events"
        xdotool key "$key"
    done
}

# Types one character into the focused field, and waits until Orca has
# handled the change, and all that came with it: a caret event that waits
# in Orca's queue while the focus moves on is taken for the focus when it
# comes.
type_into_field() { # name key caption
    local from
    from=$(($(log_lines) + 1))
    press_keys "$2"
    wait_until text_inserted_in "$from" "$3" || fail "$1: Orca heard of no change in the field"
    wait_until orca_idle || fail "$1: Orca did not finish handling its events"
    echo "ok: $1"
}
text_inserted_in() { # from_line caption
    tail -n +"$1" "$log" | grep -F "Dequeued object:text-changed:insert" | grep -qF "$2"
}

# Presses keys, then waits for what they must make Orca speak.
step() { # name "keys" text...
    local name=$1 keys=$2 from
    shift 2
    from=$(($(log_lines) + 1))
    # shellcheck disable=SC2086
    press_keys $keys
    expect_spoken "$name" "$from" "$@"
}

orca_on() { grep -q "SPEECH OUTPUT: 'Screen reader on" "$log" 2>/dev/null; }
wait_until orca_on || fail "Orca did not start: $(tail -5 "$work/orca.out")"
orca_version=$(orca --version | grep -o '[0-9][0-9.]*' | head -1)
echo "Orca $orca_version, $(speech-dispatcher --version | head -1)"
if [ -e "$switching_mark" ]; then
    switches_voices=1
    echo "This Orca switches voices by language: the page by default, the window with its setting for" \
         "application widgets on; each line below is heard in its language's voice [in brackets]."
else
    switches_voices=0
    echo "SKIPPED PART (voices by language): Orca $orca_version cannot switch voices by a text's language:" \
         "every line is spoken with the one voice of its settings [in brackets]; only the words are checked."
fi

# Starts the target; its process id is left in target_pid. Chromium keeps
# its passwords in its profile, not in the desktop's keyring: a keyring's
# prompt for a new password would take the focus from the page.
start_target() { # target
    case $1 in
        window) "$program" >"$work/program.log" 2>&1 & ;;
        chromium)
            chromium --no-sandbox --force-renderer-accessibility --user-data-dir="$work/chromium" \
                --password-store=basic --no-first-run --disable-background-networking \
                --disable-component-update --disable-sync --disable-gpu --app="file://$page" \
                >"$work/chromium.log" 2>&1 & ;;
        firefox)
            mkdir -p "$work/firefox"
            cp "$here/firefox-user.js" "$work/firefox/user.js"
            firefox-esr --no-remote --new-instance --profile "$work/firefox" --kiosk \
                "file://$page" >"$work/firefox.log" 2>&1 & ;;
    esac
    target_pid=$!
}

# Ends the target it started, by its id, and waits until its window is gone.
stop_target() { # window
    kill "$target_pid" 2>/dev/null || true
    wait "$target_pid" 2>/dev/null || true
    wait_until window_gone "$1" || fail "the window $1 stayed after its program ended"
}
window_gone() { ! xdotool getwindowname "$1" >/dev/null 2>&1; }

# Finds the target's window and gives it the keyboard focus, until the
# focus holds on a window that is still there: its id is left in
# target_window. A browser maps and destroys windows of its own while it
# starts, and xdotool's search ends at the first one that is gone before
# it has been looked at; so each part is checked and tried again.
focus_window_of() { # target
    local pattern='^calc'
    [ "$1" != window ] || pattern='^calc$'
    target_window=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -1)
    [ -n "$target_window" ] || return 1
    timeout 10 xdotool mousemove 0 0 windowfocus --sync "$target_window" 2>/dev/null || return 1
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$target_window" ]
}

# The same keys for every target: the captions on Tab, NORMAL after Space
# with the fields as they start, RISK and the error after Space, and an
# answer after Enter. (The page speaks only the lines that change, so each
# step changes the verdict or the first line.)
caption() { # field
    case $1 in
        1) echo "rs2232228" ;; 2) echo "rs35068180" ;; 3) echo "rs243866" ;; 4) echo "rs3918242" ;;
    esac
}

run_scenario() { # target
    local target=$1 from
    from=$(($(log_lines) + 1))
    start_target "$target"
    wait_until focus_window_of "$target" || fail "$target: no window of it took the focus"
    if [ "$target" = window ]; then
        # Orca 50 and later name the window without its role.
        local window_heard="calc frame"
        [ "${orca_version%%.*}" -lt 50 ] || window_heard="calc"
        expect_spoken "window: start" "$from" "$window_heard" "Калькулятор вероятности развития"
        step "$target: Tab to field 1" "Tab" "$(caption 1)" "(ген HAS3)_G"
    else
        # A browser starts slowly; Orca meets its window as a frame, or,
        # when the page already has the focus, as its document or at once
        # at the page's heading.
        match=any expect_spoken "$target: start" "$from" "frame" "document web" "heading 1" "heading level 1"
        # Until the page has the focus, a browser's first Tab may go to the
        # document itself; a user would press it again.
        local tabs
        for tabs in 1 2 3; do
            from=$(($(log_lines) + 1))
            press_keys Tab
            for _ in $(seq 50); do
                spoken_all "$from" "$(caption 1)" && break
                sleep 0.1
            done
            spoken_all "$from" "$(caption 1)" || [ $tabs = 3 ] || continue
            expect_spoken "$target: Tab to field 1 (Tab pressed $tabs times)" "$from" "$(caption 1)" "(ген HAS3)_G"
            break
        done
    fi
    step "$target: Tab to field 2" "Tab" "$(caption 2)" "(ген MMP-3)_5A"
    step "$target: Tab to field 3" "Tab" "$(caption 3)" "(ген MMP-2)_A"
    step "$target: Tab to field 4" "Tab" "$(caption 4)" "(ген ММР-9)_T"
    step "$target: Tab to the button" "Tab" "Calculate"
    step "$target: Space, start values" "space" "$(oracle_line 0000 1)" "$(oracle_line 0000 2)" "$(oracle_line 0000 3)"
    # Back in field 4, a browser's page is typed into only once Orca has
    # switched to focus mode; before, Orca takes a digit for a command.
    local typing=()
    [ "$target" = window ] || typing=("Focus mode")
    local text press heard
    for text in 1 x 0; do
        step "$target: back to field 4" "shift+Tab" "$(caption 4)" "${typing[@]}"
        type_into_field "$target: field 4 to $text" "$text" "$(caption 4)"
        step "$target: Tab to the button" "Tab" "Calculate"
        case $text in
            1) press=space heard=("$(oracle_line 0001 1)" "$(oracle_line 0001 2)" "$(oracle_line 0001 3)") ;;
            x) press=space heard=("$(oracle_line rejected 1)") ;;
            0) press=Return heard=("$(oracle_line 0000 1)" "$(oracle_line 0000 3)") ;;
        esac
        step "$target: $press" "$press" "${heard[@]}"
    done
    [ "$target" = window ] || read_model_section "$target"
    stop_target "$target_window"
}

# The page's section on how the risk is calculated, after the button:
# opened from the keyboard, then read on line by line, as a user reads it
# in browse mode: what a field's 1 means, each marker's row of the table
# with its caption's marker, gene and allele and its coefficient, the
# intercept, the sum that makes z, the threshold, and that it is not a
# diagnosis. The minus signs are the section's (U+2212).
read_model_section() { # target
    local from
    from=$(($(log_lines) + 1))
    step "$1: Tab to how the risk is calculated" "Tab" "How the risk is calculated" "collapsed"
    step "$1: Space opens it" "space" "expanded"
    # From Orca 50 on, its keys cannot be pressed here: it takes no Insert
    # pressed through XTest for its modifier, and each arrow it grabs in
    # browse mode takes the focus from the browser's window and gives it
    # back (Xvfb has no window manager), which Orca reads out instead.
    if [ "${orca_version%%.*}" -ge 50 ]; then
        [ -n "${section_skip_said:-}" ] ||
            echo "SKIPPED PART (the section read line by line): Orca $orca_version takes no Insert" \
                 "pressed through XTest for its modifier, and its arrows' grabs move the window's focus" \
                 "under Xvfb; the section's opening is checked, not its reading."
        section_skip_said=1
        return
    fi
    # Orca 43 and 48 take a toggle button for a form control and enter
    # focus mode, where arrows read nothing.
    if spoken_all "$from" "Focus mode"; then
        step "$1: back to browse mode" "Insert+a" "Browse mode"
    fi
    local minus=$'\u2212' rows=() n
    for n in 1 2 3 4; do
        rows+=($(oracle_marker "$n" | sed "s/ -/ $minus/"))
    done
    read_on "$1: the section, line by line" "allele named at the end of its marker's caption" "${rows[@]}" \
        "intercept" "$(oracle_term intercept | sed "s/-/$minus/")" "$(oracle_sum | sed "s/-/$minus/g")" \
        "p ≥ $(oracle_term threshold)" "not a diagnosis"
}

# Presses Down, each time once Orca has spoken the line before, until
# everything expected has been spoken since the step began.
read_on() { # name text...
    local name=$1 from presses=0 line
    shift
    from=$(($(log_lines) + 1))
    while ! spoken_all "$from" "$@" && [ "$presses" -lt 40 ]; do
        line=$(($(log_lines) + 1))
        press_keys Down
        presses=$((presses + 1))
        wait_until spoken_at_all "$line" || break
    done
    expect_spoken "$name (Down pressed $presses times)" "$from" "$@"
}
spoken_at_all() { # from_line
    tail -n +"$1" "$log" | grep -q ' - SPEECH OUTPUT: ' && orca_idle
}

for target in "${targets[@]}"; do
    run_scenario "$target"
done
kill -0 "$orca_pid" || fail "Orca ended during the test"
echo "PASS"
