#!/usr/bin/env bash
# Times carousix-ccf cdlist, the one command from disc list to remote, end to end: for each size
# a generated CD list (the same bytes on every run, DISCS / 5 artists) is added to the shipped
# examples/base.ccf, RUNS times under /usr/bin/time -v, the sizes taken in turns so that a slow
# spell of the machine weighs on all of them alike. Per size it prints the median and the fastest
# wall time, the median processor time (user and system), the peak memory, the exit status and
# the command's last report line: the size of the file written, or for a collection no remote
# holds, that line.
#
#   [RUNS=N] tools/perf/cdlist.sh [DISCS ...]      default: RUNS=5, 400 100000
#
# Builds with the bench preset (build/bench); the inputs, outputs and timings go to
# build/bench/perf/cdlist.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build/bench
work=$build/perf/cdlist
runs=${RUNS:-5}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(400 100000)

cmake --preset bench -S "$root" >/dev/null
cmake --build --preset bench --target carousix-ccf carousix-gen-inputs >/dev/null
mkdir -p "$work"
for discs in "${sizes[@]}"; do
  "$build/tools/perf/carousix-gen-inputs" "$discs" $((discs / 5 > 0 ? discs / 5 : 1)) 0 \
    "$work/cd-$discs.txt" "$work/unused-base.csf"
done

# One line per run: discs, wall (s), processor (s), peak (kB), exit status.
results=$work/runs.txt
: >"$results"
for ((run = 1; run <= runs; ++run)); do
  for discs in "${sizes[@]}"; do
    output=$work/out-$discs.ccf
    rm -f "$output"
    status=0
    /usr/bin/time -v -o "$work/time-$discs.txt" "$build/bridge/carousix-ccf" cdlist \
      "$work/cd-$discs.txt" "$root/examples/base.ccf" "$output" >"$work/console-$discs.txt" ||
      status=$?
    awk -v d="$discs" -v s="$status" '
      /Elapsed \(wall clock\)/ { n = split($NF, part, ":"); wall = 0;
                                 for (i = 1; i <= n; ++i) wall = wall * 60 + part[i] }
      /User time \(seconds\)/ { cpu += $NF }
      /System time \(seconds\)/ { cpu += $NF }
      /Maximum resident set size/ { peak = $NF }
      END { printf "%d %.3f %.3f %d %d\n", d, wall, cpu, peak, s }' \
      "$work/time-$discs.txt" >>"$results"
  done
done

# The median (the middle of the sorted values) and the smallest of column $2 of the runs of $1.
median() { awk -v d="$1" -v c="$2" '$1 == d { print $c }' "$results" | sort -g |
  awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
fastest() { awk -v d="$1" -v c="$2" '$1 == d { print $c }' "$results" | sort -g | head -n 1; }

printf '%8s %9s %9s %9s %8s %6s  %s\n' discs wall fastest cpu "peak MB" status report
for discs in "${sizes[@]}"; do
  report=$(grep -E '^(Wrote|No remote)' "$work/console-$discs.txt" | tail -n 1 || true)
  printf '%8d %8.3fs %8.3fs %8.3fs %8.0f %6d  %s\n' "$discs" "$(median "$discs" 2)" \
    "$(fastest "$discs" 2)" "$(median "$discs" 3)" "$(($(median "$discs" 4) / 1024))" \
    "$(median "$discs" 5)" "$report"
done
