#!/usr/bin/env bash
# The window program in a real X display: a list and a number of repetitions are
# typed in, Calculate and Save are pressed, a full path is typed into the save
# dialog, and the file must hold the expected result lines. Exit Program must then
# end the program with exit code 0.
# Usage: save_through_dialog.sh <path of the moskelt binary>
set -euo pipefail

program=$(realpath "${1:?usage: $0 <moskelt binary>}")
[[ -x $program ]] || { echo "FAIL: $program is not a program" >&2; exit 1; }
for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/install-deps installs it)"
        exit 77
    fi
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    if [[ -n $app_pid ]]; then kill "$app_pid" 2>/dev/null || true; fi
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [[ -s $work/program.log ]]; then
        echo "the program's output:" >&2
        cat "$work/program.log" >&2
    fi
    if command -v import >/dev/null && [[ -n ${DISPLAY:-} ]]; then
        import -window root "${TMPDIR:-/tmp}/moskelt-e2e-failure.png" 2>/dev/null &&
            echo "screen at the failure: ${TMPDIR:-/tmp}/moskelt-e2e-failure.png" >&2
    fi
    exit 1
}

# Polls `condition` (a command) every 0.1 s for at most `seconds`.
wait_until() {
    local seconds=$1
    shift
    local tries=$((seconds * 10))
    while ((tries-- > 0)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Prints the id of the visible window with exactly this title, if there is one.
visible_window() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}
window_is_up() { [[ -n $(visible_window "$1") ]]; }
window_is_gone() { [[ -z $(visible_window "$1") ]]; }
display_is_ready() { [[ -s $work/display ]]; }
program_has_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
file_is_complete() { [[ -f $1 && $(stat -c %s "$1") -ge $2 ]]; }

# Xvfb picks a free display itself and writes its number to the file.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_until 20 display_is_ready || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The save dialog opens in the working folder; an empty one keeps it plain.
mkdir "$work/start"
(cd "$work/start" && exec "$program") >"$work/program.log" 2>&1 &
app_pid=$!

wait_until 30 window_is_up "Moskelt Analysis" || fail "the main window did not appear"
main=$(visible_window "Moskelt Analysis")
# There is no window manager: focus goes to the window explicitly, and widgets
# are clicked at their place in the window's layout.
xdotool windowfocus --sync "$main"

# The input box (Memo1 at 24,64, 153 x 321): replace its text with the list.
xdotool mousemove --window "$main" 100 150 click 1
xdotool key ctrl+a
xdotool type "1,3"
xdotool key Return
xdotool type "2,2"
xdotool key Return
xdotool type "3,1"
# The repetitions field (EdWDH at 48,28 in Panel7 at 392,8).
xdotool mousemove --window "$main" 460 48 click 1
xdotool key ctrl+a
xdotool type "2"
# Calculate, then Save (buttons at 24,8 and 24,88 in Panel5 at 392,176).
xdotool mousemove --window "$main" 464 200 click 1
xdotool mousemove --window "$main" 464 280 click 1

wait_until 30 window_is_up "Speichern unter" || fail "the save dialog did not appear"
dialog=$(visible_window "Speichern unter")
xdotool windowfocus --sync "$dialog"
# The name field has the dialog's focus; whatever it offers is replaced.
saved="$work/saved/result lines.csv"
mkdir "$work/saved"
xdotool key ctrl+a
xdotool type "$saved"
xdotool key Return

expected=$'1;1\r\n2;2\r\n3;2\r\n4;2\r\n5;3\r\n6;3\r\n'
wait_until 30 file_is_complete "$saved" "${#expected}" || fail "no file was saved at $saved"
printf '%s' "$expected" >"$work/expected"
if ! cmp "$work/expected" "$saved"; then
    od -c "$saved" >&2
    fail "the saved file does not hold the expected lines"
fi
wait_until 30 window_is_gone "Speichern unter" || fail "the save dialog stayed open"

# Exit Program (24,168 in Panel5).
xdotool mousemove --window "$main" 464 360 click 1
wait_until 30 program_has_ended || fail "Exit Program did not end the program"
status=0
wait "$app_pid" || status=$?
app_pid=
if ((status != 0)); then
    cat "$work/program.log" >&2
    fail "the program ended with exit code $status"
fi
echo "PASS: saved $(stat -c %s "$saved") bytes through the save dialog; exit code 0"
