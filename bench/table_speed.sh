#!/usr/bin/env bash
# How fast the benchmark study (2000 samples x 20000 types, 81 MB of text) is
# read, and moskelt-curve's runs on it as whole processes against R's: the
# reader's MB/s beside `wc -l` and `cat > /dev/null` of the same file; every
# sample's expected types at 1000 isolates with their SE (--exact -p 1000)
# against data.table's fread and vegan's rarefy; --subsample against fread,
# vegan's rrarefy and fwrite. Every figure is the best of RUNS
# runs (default 5; 3 for R), with the median and the worst beside it, since
# the machine may be shared.
# Usage: bench/table_speed.sh [BUILD_FOLDER]   (default build/ci; SKIP_R=1 leaves R out)
set -euo pipefail
build=$(cd "${1:-build/ci}" && pwd)
runs=${RUNS:-5}
rruns=${RRUNS:-3}
depth=10000
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
study=$folder/study.tsv
"$build/bench/tables_read_bench" --write "$study"
megabytes=$(stat -c %s "$study" | awk '{print $1 / 1e6}')
printf 'study: %.1f MB of text; %s cores\n\n' "$megabytes" "$(nproc)"

# Times a command RUNS times (n times with -n n): prints the best, median and
# worst wall seconds, then the best CPU seconds (user and system).
timed() {
    local n=$runs
    if [ "$1" = -n ]; then n=$2; shift 2; fi
    : >"$folder/times"
    for _ in $(seq "$n"); do
        /usr/bin/time -f '%e %U %S' -o "$folder/time" "$@" >/dev/null 2>"$folder/err" \
            || { echo "FAILED: $*" >&2; cat "$folder/err" >&2; return 1; }
        tail -1 "$folder/time" >>"$folder/times"
    done
    local cpu
    cpu=$(awk '{ print $2 + $3 }' "$folder/times" | sort -n | head -1)
    echo "$(cut -d' ' -f1 "$folder/times" | sort -n | awk '{ a[NR] = $1 } END { print a[1], a[int((NR + 1) / 2)], a[NR] }') $cpu"
}

# One line of figures: what, then best / median / worst wall and best CPU.
show() {
    local best median worst cpu
    read -r best median worst cpu <<<"$2"
    printf '%-58s %8.3f s best %8.3f median %8.3f worst %8.3f s CPU\n' "$1" "$best" "$median" "$worst" "$cpu"
}

echo "reading the file ($runs runs each):"
wc=$(timed wc -l "$study"); show "wc -l" "$wc"
cat=$(timed cat "$study"); show "cat > /dev/null" "$cat"
reads=$(for _ in $(seq "$runs"); do "$build/bench/tables_read_bench" --read "$study" | cut -d' ' -f1; done | sort -n)
read -r reader median worst <<<"$(echo "$reads" | awk '{ a[NR] = $1 } END { print a[1], a[int((NR + 1) / 2)], a[NR] }')"
printf '%-58s %8.3f s best %8.3f median %8.3f worst (in the process)\n' "the table reader (ReadTableFile)" "$reader" "$median" "$worst"
for what in "wc -l:$wc" "cat > /dev/null:$cat" "the table reader:$reader"; do
    seconds=${what##*:}
    printf '  %-20s %7.0f MB/s\n' "${what%%:*}" "$(awk -v m="$megabytes" -v s="${seconds%% *}" 'BEGIN { print m / s }')"
done

curve=$build/cli/moskelt-curve
echo
echo "moskelt-curve as a whole process ($runs runs each):"
exact=$(timed "$curve" --exact -p 1000 -o "$folder/exact.csv" "$study"); show "--exact -p 1000 (every sample at 1000 isolates)" "$exact"
subsample=$(timed "$curve" --subsample "$depth" -o "$folder/rarefied.csv" "$study")
show "--subsample $depth -o rarefied.csv" "$subsample"

if [ "${SKIP_R:-0}" = 1 ]; then
    exit 0
fi
if ! Rscript -e 'suppressMessages({library(vegan); library(data.table)})' >/dev/null 2>&1; then
    echo "R with vegan and data.table is not installed: no comparison"
    exit 0
fi
echo
echo "R as a whole process ($rruns runs each):"
read_r='x <- data.table::fread(commandArgs(TRUE)[1], sep = "\t", header = TRUE)'
matrix_r='m <- t(as.matrix(x[, -1])); colnames(m) <- x[[1]]'
fread=$(timed -n "$rruns" Rscript -e "$read_r" "$study"); show "fread" "$fread"
csv=$(timed -n "$rruns" Rscript -e 'x <- read.delim(commandArgs(TRUE)[1], check.names = FALSE)' "$study")
show "read.delim (read.csv with tabs)" "$csv"
rarefy=$(timed -n "$rruns" Rscript -e "suppressMessages(library(vegan)); $read_r; $matrix_r
r <- rarefy(m, 1000, se = TRUE); data.table::fwrite(as.data.frame(t(r)), commandArgs(TRUE)[2], row.names = TRUE)" \
    "$study" "$folder/rarefy.csv")
show "fread, rarefy(m, 1000, se = TRUE), fwrite" "$rarefy"
rrarefy=$(timed -n "$rruns" Rscript -e "suppressMessages(library(vegan)); $read_r; $matrix_r; set.seed(1)
r <- rrarefy(m, $depth); data.table::fwrite(as.data.frame(t(r)), commandArgs(TRUE)[2], row.names = TRUE)" \
    "$study" "$folder/vegan.csv")
show "fread, rrarefy, fwrite" "$rrarefy"

ratio() { awk -v a="${1%% *}" -v b="${2%% *}" 'BEGIN { printf "%.0f", a / b }'; }
echo
echo "R / moskelt-curve, best wall times:"
echo "  every sample at 1000 isolates: $(ratio "$rarefy" "$exact") x"
echo "  --subsample: $(ratio "$rrarefy" "$subsample") x (goal: at least 50 x)"
