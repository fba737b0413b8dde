# The common part of the end-to-end tests: a private X display (Xvfb), the
# program started on it, helpers to wait for windows and to fail with the
# program's output and a picture of the screen. Sourced by the test scripts.
# Usage in a script: source x_session.sh "<moskelt binary>" "<clipboard reader>";
# then start_program.

program=$(realpath "${1:?usage: $0 <moskelt binary> <clipboard reader>}")
clipboard_reader=$(realpath "${2:?usage: $0 <moskelt binary> <clipboard reader>}")
[[ -x $program ]] || { echo "FAIL: $program is not a program" >&2; exit 1; }
[[ -x $clipboard_reader ]] || { echo "FAIL: $clipboard_reader is not a program" >&2; exit 1; }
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
        local picture="${TMPDIR:-/tmp}/moskelt-e2e-$(basename "$0" .sh)-failure.png"
        import -window root "$picture" 2>/dev/null && echo "screen at the failure: $picture" >&2
    fi
    exit 1
}

# Polls `condition` (a command) every 0.1 s for at most `seconds`, however
# long the condition itself takes.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    while ((SECONDS < deadline)); do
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
# The number is written once the display listens; a client must also get in.
display_is_ready() {
    [[ -s $work/display ]] && DISPLAY=":$(head -n 1 "$work/display")" xdotool getdisplaygeometry >/dev/null 2>&1
}
program_has_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
file_is_complete() { [[ -f $1 && $(stat -c %s "$1") -ge $2 ]]; }

# Whether the text box at (x, y) in the main window holds exactly text: the
# box is clicked, all of it copied and the clipboard read back. Keys reach the
# program in the order they were typed, so once the copy shows the text, the
# keys typed before it have been taken. Copied afresh on every try, since a
# copy taken while a calculation lets events run sees the emptied result box.
box_holds() {
    local x=$1 y=$2 text=$3
    xdotool mousemove --window "$main" "$x" "$y" click 1
    xdotool key ctrl+a ctrl+c
    [[ $("$clipboard_reader" 2>/dev/null) == "$text" ]]
}

# Waits until the box at (x, y) holds text; named in the failure as what.
wait_for_box() {
    local what=$1 x=$2 y=$3 text=$4
    wait_until 30 box_holds "$x" "$y" "$text" ||
        fail "$what does not hold '$text' but '$("$clipboard_reader" 2>/dev/null)'"
}

# The ids of the program's visible windows (dialogs and pop-up lists among
# them) other than the ones named.
other_visible_windows() {
    local known=()
    for id in "$@"; do known+=(-e "$id"); done
    xdotool search --onlyvisible --class moskelt 2>/dev/null | grep -v -x "${known[@]}" || true
}

# Starts Xvfb and the program in an empty working folder (where the save
# dialog opens), and waits for its window; sets $main to its id. With
# arguments: the title of the window to wait for (the main window's without),
# then the program's arguments.
start_program() {
    local title=${1:-Moskelt Analysis}
    (($# > 0)) && shift
    # Xvfb picks a free display itself and writes its number to the file.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    wait_until 20 display_is_ready || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$work/display")"

    export QT_QPA_PLATFORM=xcb
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    mkdir -p "$work/start"
    (cd "$work/start" && exec "$program" "$@") >"$work/program.log" 2>&1 &
    app_pid=$!

    wait_until 30 window_is_up "$title" || fail "the window '$title' did not appear"
    main=$(visible_window "$title")
    # There is no window manager: focus goes to the window explicitly, and
    # widgets are clicked at their place in the window's layout.
    xdotool windowfocus --sync "$main"
}

# Waits for the program to end by itself and checks its exit code is 0.
expect_clean_end() {
    wait_until 30 program_has_ended || fail "$1 did not end the program"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=
    ((status == 0)) || fail "the program ended with exit code $status"
}
