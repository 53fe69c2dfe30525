#!/usr/bin/env bash
# Times the carousix binary end to end on large generated inputs. For each size it writes a CD
# list and a base CSF (the same bytes on every run), then runs the tool RUNS times under
# /usr/bin/time -v, taking the sizes in turns so that a slow spell of the machine weighs on all
# of them alike. Before each run the disk is synced, so that the writeback of one run's output
# does not fall into the next, and the machine is left alone for SETTLE seconds. On a virtual
# machine that hands freed memory back to its host, a run started right after another reuses
# the pages that one freed, which are cheaper to touch than fresh ones; with SETTLE=5 every run
# starts as a user's run on a machine at rest does. Per size it prints the median and the
# fastest wall time (taken around the run to the nanosecond, as time itself gives hundredths of
# a second only, and so with time's own start-up in it), the median processor time (user and system), the peak memory, the output's
# size and the ratio of the two, and the run's wall time over that of cp copying the output it
# has just written (timed right after the run, pair by pair; the median of the ratios); then
# the growth of the wall time from each size to the next.
#
#   [RUNS=N] [SETTLE=S] tools/perf/run.sh [DISCS ...]
#                                 default: RUNS=3, SETTLE=0, 10000 100000 1000000
#
# Each size has DISCS / 5 artists and a 10 MB base CSF. Builds with the bench preset
# (build/bench); the inputs, outputs and timings go to build/bench/perf.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build/bench
work=$build/perf
runs=${RUNS:-3}
settle=${SETTLE:-0}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)

cmake --preset bench -S "$root" >/dev/null
cmake --build --preset bench --target carousix carousix-gen-inputs >/dev/null
mkdir -p "$work"
base=$work/base-10mb.csf
for discs in "${sizes[@]}"; do
  "$build/tools/perf/carousix-gen-inputs" "$discs" $((discs / 5)) 10000000 "$work/cd-$discs.txt" \
    "$base"
done

# One line per run: discs, wall (s), processor (s), peak (kB), output (bytes), cp (s).
results=$work/runs.txt
: >"$results"
for ((run = 1; run <= runs; ++run)); do
  for discs in "${sizes[@]}"; do
    output=$work/out-$discs.csf
    rm -f "$output"
    sync
    sleep "$settle"
    started=$(date +%s.%N)
    /usr/bin/time -v -o "$work/time-$discs.txt" "$build/app/carousix" "$work/cd-$discs.txt" \
      "$base" "$output" >"$work/console-$discs.txt"
    ran=$(awk -v s="$started" -v e="$(date +%s.%N)" 'BEGIN { printf "%.4f", e - s }')
    sync
    copy=$work/copy-$discs.csf
    rm -f "$copy"
    start=$(date +%s.%N)
    cp "$output" "$copy"
    copied=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.4f", e - s }')
    awk -v d="$discs" -v o="$(stat -c %s "$output")" -v c="$copied" -v wall="$ran" '
      /User time \(seconds\)/ { cpu += $NF }
      /System time \(seconds\)/ { cpu += $NF }
      /Maximum resident set size/ { peak = $NF }
      END { printf "%d %.4f %.2f %d %d %.4f\n", d, wall, cpu, peak, o, c }' \
      "$work/time-$discs.txt" >>"$results"
    rm -f "$output" "$copy"
  done
done

sort -n -k1,1 -k2,2 "$results" | awk -v runs="$runs" -v settle="$settle" '
  function median(list, count,   sorted, n, i, j, t) {
    n = split(list, sorted, " ");
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && sorted[j - 1] > sorted[j]; --j) {
      t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t }
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
  }
  {
    if (!($1 in walls)) { order[++sizes] = $1; fastest[$1] = $2 }
    walls[$1] = walls[$1] " " $2; cpus[$1] = cpus[$1] " " $3; ratios[$1] = ratios[$1] " " $2 / $6
    if ($4 > peak[$1]) peak[$1] = $4
    output[$1] = $5
  }
  END {
    printf "%d runs of each size, %s s of rest before each\n", runs, settle
    printf "%10s %8s %10s %10s %9s %10s %12s %9s %8s\n", "discs", "artists", "wall (s)", "fastest",
      "cpu (s)", "peak (MB)", "output (MB)", "peak/out", "run/cp"
    for (i = 1; i <= sizes; ++i) {
      d = order[i]; wall[d] = median(walls[d]);
      printf "%10d %8d %10.3f %10.3f %9.2f %10.0f %12.1f %9.2f %8.2f\n", d, d / 5, wall[d],
        fastest[d], median(cpus[d]), peak[d] / 1024, output[d] / 1e6, peak[d] * 1024 / output[d],
        median(ratios[d])
    }
    for (i = 2; i <= sizes; ++i) {
      a = order[i - 1]; b = order[i]
      printf "%d to %d discs: wall time %.1f times (median), %.1f times (fastest)\n", a, b,
        wall[b] / wall[a], fastest[b] / fastest[a]
    }
  }'
