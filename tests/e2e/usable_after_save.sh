#!/usr/bin/env bash
# The main window must be fully usable right after Save, whatever the save
# dialog showed. A name typed into the dialog that begins the names of files
# in the folder pops up the completer's list; Return then saves and closes the
# dialog. After that the next click must work (a second Save opens the dialog
# at once), the name the dialog offers must give way to what is typed, and
# keys must reach the main window without a click on a text box first.
# Usage: usable_after_save.sh <path of the moskelt binary> <clipboard reader>
set -euo pipefail

source "$(dirname "$0")/x_session.sh" "$@"
start_program

# The input box (Memo1 at 24,64) gets one type of one isolate; then Calculate
# (24,8 in Panel5 at 392,176), the result in the result box (Memo2 at 200,64),
# and Save (24,88 in Panel5).
xdotool mousemove --window "$main" 100 150 click 1
xdotool key ctrl+a
xdotool type "1,1"
wait_for_box "the input box" 100 150 "1,1"
xdotool mousemove --window "$main" 464 200 click 1
wait_for_box "the result box" 280 150 "1;1"
xdotool mousemove --window "$main" 464 280 click 1

folder="$work/saved"
mkdir "$folder"
touch "$folder/curve-a.csv" "$folder/curve-b.csv"
wait_until 30 window_is_up "Speichern unter" || fail "the save dialog did not appear"
dialog=$(visible_window "Speichern unter")
xdotool windowfocus --sync "$dialog"
xdotool key ctrl+a
xdotool type "$folder/curve"
completer_list_is_up() { [[ -n $(other_visible_windows "$main" "$dialog") ]]; }
wait_until 30 completer_list_is_up || fail "typing the beginning of two names did not show the completer's list"
xdotool key Return

expected=$'1;1\r\n'
wait_until 30 file_is_complete "$folder/curve" "${#expected}" || fail "no file was saved at $folder/curve"
wait_until 30 window_is_gone "Speichern unter" || fail "the save dialog stayed open"
only_the_main_window_is_up() { [[ -z $(other_visible_windows "$main") ]]; }
wait_until 30 only_the_main_window_is_up || fail "a window of the save dialog stayed up over the main window"

# One click on Save opens the dialog again; typing replaces the offered name.
xdotool mousemove --window "$main" 464 280 click 1
wait_until 30 window_is_up "Speichern unter" || fail "the first click after Save was lost: no save dialog"
xdotool windowfocus --sync "$(visible_window "Speichern unter")"
xdotool type "$folder/second"
xdotool key Return
wait_until 30 file_is_complete "$folder/second" "${#expected}" ||
    fail "the typed name did not replace the offered one: $(ls "$folder" | tr '\n' ' ')"
wait_until 30 window_is_gone "Speichern unter" || fail "the save dialog stayed open"
[[ $(ls "$folder" | tr '\n' ' ') == "curve curve-a.csv curve-b.csv second " ]] ||
    fail "the folder holds other files than expected: $(ls "$folder" | tr '\n' ' ')"

# The focus is back on Save: Tab moves on to Exit Program, and Return presses it.
xdotool key Tab Return
expect_clean_end "Tab and Return after Save"
echo "PASS: the window took the next click and keys after Save"
