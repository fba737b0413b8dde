#!/usr/bin/env bash
# The window program in a real X display: a list and a number of repetitions are
# typed in, Calculate and Save are pressed, a full path is typed into the save
# dialog, and the file must hold the expected result lines. Exit Program must then
# end the program with exit code 0.
# Usage: save_through_dialog.sh <path of the moskelt binary> <clipboard reader>
set -euo pipefail

source "$(dirname "$0")/x_session.sh" "$@"
start_program

# The input box (Memo1 at 24,64, 153 x 321): replace its text with the list.
xdotool mousemove --window "$main" 100 150 click 1
xdotool key ctrl+a
xdotool type "1,3"
xdotool key Return
xdotool type "2,2"
xdotool key Return
xdotool type "3,1"
wait_for_box "the input box" 100 150 $'1,3\n2,2\n3,1'
# The repetitions field (EdWDH at 48,28 in Panel7 at 392,8).
xdotool mousemove --window "$main" 460 48 click 1
xdotool key ctrl+a
xdotool type "2"
wait_for_box "the repetitions field" 460 48 "2"
# Calculate (24,8 in Panel5 at 392,176); the result box (Memo2 at 200,64)
# shows the means when it has ended; then Save (24,88 in Panel5).
xdotool mousemove --window "$main" 464 200 click 1
wait_for_box "the result box" 280 150 $'1;1\n2;2\n3;2\n4;2\n5;3\n6;3'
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
expect_clean_end "Exit Program"
echo "PASS: saved $(stat -c %s "$saved") bytes through the save dialog; exit code 0"
