#!/usr/bin/env bash
# The Study window in a real X display: `moskelt study.biom` opens a window
# whose title names the file; an analysis runs (Ctrl+R); Ctrl+Shift+C puts
# its moskelt-curve command on the clipboard; Ctrl+E with a file name typed
# into the dialog writes a CSV equal to what that command writes.
# Usage: study_window.sh <moskelt binary> <clipboard reader> <moskelt-curve binary> <BIOM table>
set -euo pipefail

curve=$(realpath "${3:?usage: $0 <moskelt> <clipboard reader> <moskelt-curve> <BIOM table>}")
table=$(realpath "${4:?usage: $0 <moskelt> <clipboard reader> <moskelt-curve> <BIOM table>}")
source "$(dirname "$0")/x_session.sh" "$1" "$2"
mkdir -p "$work/start"
cp "$table" "$work/start/study.biom"
start_program "study.biom - Moskelt Study" study.biom

# The analysis chosen at the start, run; the dialog of Ctrl+E comes up only
# once its rows are there.
xdotool key --window "$main" ctrl+r
export_dialog_is_up() {
    xdotool windowfocus --sync "$main" key ctrl+e
    wait_until 2 window_is_up "Export the rows as CSV"
}
wait_until 60 export_dialog_is_up || fail "the export dialog did not appear"
dialog=$(visible_window "Export the rows as CSV")
xdotool windowfocus --sync "$dialog"
exported="$work/exported rows.csv"
xdotool key ctrl+a
xdotool type "$exported"
xdotool key Return
wait_until 30 window_is_gone "Export the rows as CSV" || fail "the export dialog stayed open"
wait_until 30 test -s "$exported" || fail "nothing was written to $exported"

xdotool windowfocus --sync "$main" key ctrl+shift+c
command_is_copied() { [[ $("$clipboard_reader" 2>/dev/null) == moskelt-curve\ * ]]; }
wait_until 30 command_is_copied || fail "the clipboard holds no command but '$("$clipboard_reader" 2>/dev/null)'"
command=$("$clipboard_reader")

# The command as a shell runs it, with the built moskelt-curve, where the window ran.
(cd "$work/start" && eval "\"$curve\" ${command#moskelt-curve }") >"$work/by-command.csv" ||
    fail "the copied command failed: $command"
cmp "$work/by-command.csv" "$exported" || fail "the exported rows differ from what '$command' writes"
echo "PASS: '$command' writes the $(stat -c %s "$exported") bytes Ctrl+E exported"
