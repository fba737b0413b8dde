#!/usr/bin/env bash
# Installs the build into a scratch folder (DESTDIR) and tries what it
# installed: moskelt-curve runs and gives the worked result, its manual page
# renders without a warning and tells the options, the window program finds
# every library it needs, and its desktop entry is valid.
# Usage: installation_test.sh BUILD-FOLDER LIST-OF-THREE-TYPES VERSION WINDOWS(ON|OFF)
set -euo pipefail
build="$1" list="$2" version="$3" windows="$4"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "installation_test: $*" >&2; exit 1; }

DESTDIR="$scratch" cmake --install "$build" --prefix /usr >"$scratch/install.log" || fail "cmake --install failed"
root="$scratch/usr"

curve="$root/bin/moskelt-curve"
[ -x "$curve" ] || fail "bin/moskelt-curve is missing"
expected="$(printf '1;1\r\n2;1\r\n3;1\r\n4;2\r\n5;3\r\n6;3\r\nx')"
[ "$("$curve" "$list"; printf x)" = "$expected" ] || fail "the installed moskelt-curve gave another result"
# BIOM 2.1 tables are read by the helper installed beside it; it loads no HDF5 itself.
[ -x "$root/bin/moskelt-biom" ] || fail "bin/moskelt-biom is missing"
biom="$(dirname "$0")/../tables/fixtures/damaged-hdf5/original.biom"
"$curve" --estimate "$biom" | grep -q '^A,' || fail "the installed moskelt-curve did not read a BIOM 2.1 table"
! ldd "$curve" | grep -q libhdf5 || fail "moskelt-curve loads the HDF5 library"
[ "$("$curve" --version)" = "moskelt-curve $version" ] || fail "the installed moskelt-curve tells another version"
# Tables and pictures are read and drawn by modules it loads from lib/.../moskelt.
table="$(dirname "$list")/../tables/study.csv"
"$curve" --estimate "$table" >"$scratch/table.csv" 2>/dev/null || fail "the installed moskelt-curve cannot read a table"
if ls "$root"/lib*/moskelt/moskelt-curve-pictures.so "$root"/lib/*/moskelt/moskelt-curve-pictures.so >/dev/null 2>&1; then
    "$curve" --plot "$scratch/curve.svg" "$list" >/dev/null || fail "the installed moskelt-curve cannot draw a picture"
    [ -s "$scratch/curve.svg" ] || fail "the installed moskelt-curve drew an empty picture"
fi

page="$root/share/man/man1/moskelt-curve.1"
[ -f "$page" ] || fail "share/man/man1/moskelt-curve.1 is missing"
if command -v groff >/dev/null; then
    groff -k -man -Tutf8 -ww -z "$page" 2>"$scratch/warnings"
    [ ! -s "$scratch/warnings" ] || fail "the manual page renders with warnings: $(cat "$scratch/warnings")"
    # groff prints a minus sign as U+2212 where the options are typed with a
    # hyphen, and fills lines with more than one space; without hyphenation,
    # the words stay whole.
    rendered="$(groff -k -man -rHY=0 -Tutf8 -P-cbou "$page" | sed 's/\xe2\x88\x92/-/g' | tr -s ' \n' '  ')"
    for text in "moskelt-curve - accumulation curve" "-r, --repetitions REPETITIONS" "--randomize" \
                "-o, --output OUTPUT" "EXIT STATUS" "Moskelt $version"; do
        grep -qF -- "$text" <<<"$rendered" || fail "the rendered manual page lacks \"$text\""
    done
fi

if [ "$windows" = ON ]; then
    [ -x "$root/bin/moskelt" ] || fail "bin/moskelt is missing"
    ! ldd "$root/bin/moskelt" | grep -q 'not found' || fail "the window program lacks libraries"
    entry="$root/share/applications/moskelt.desktop"
    [ -f "$entry" ] || fail "share/applications/moskelt.desktop is missing"
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$entry" || fail "the desktop entry is not valid"
    fi
fi
echo "installation_test: installed into $root and tried"
