#!/usr/bin/env bash
# Times the carousix binary end to end on large generated inputs: for each size it writes a CD
# list and a base CSF (the same bytes on every run), runs the tool under /usr/bin/time -v and
# prints the wall time, the processor time (user and system), the peak memory, the output's
# size and the ratio of the two. Wall times of the largest size swing with the disk, which
# takes 1.4 GB of output; the processor time swings less.
#
#   tools/perf/run.sh [DISCS ...]      default: 10000 100000 1000000
#
# Each size has DISCS / 5 artists and a 10 MB base CSF. Builds with the bench preset
# (build/bench); the inputs and outputs go to build/bench/perf.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build/bench
work=$build/perf
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)

cmake --preset bench -S "$root" >/dev/null
cmake --build --preset bench --target carousix carousix-gen-inputs >/dev/null
mkdir -p "$work"

printf '%10s %8s %9s %9s %10s %12s %9s\n' discs artists 'wall (s)' 'cpu (s)' 'peak (MB)' \
  'output (MB)' peak/out
for discs in "${sizes[@]}"; do
  artists=$((discs / 5))
  list=$work/cd-$discs.txt
  base=$work/base-10mb.csf
  output=$work/out-$discs.csf
  "$build/tools/perf/carousix-gen-inputs" "$discs" "$artists" 10000000 "$list" "$base"
  rm -f "$output"
  /usr/bin/time -v -o "$work/time-$discs.txt" "$build/app/carousix" "$list" "$base" "$output" \
    >"$work/console-$discs.txt"
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time-$discs.txt")
  peak_kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time-$discs.txt")
  user=$(sed -n 's/.*User time (seconds): //p' "$work/time-$discs.txt")
  system=$(sed -n 's/.*System time (seconds): //p' "$work/time-$discs.txt")
  out_bytes=$(stat -c %s "$output")
  awk -v d="$discs" -v a="$artists" -v w="$wall" -v u="$user" -v y="$system" -v p="$peak_kb" \
    -v o="$out_bytes" 'BEGIN {
    n = split(w, part, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + part[i];
    printf "%10d %8d %9.2f %9.2f %10.0f %12.1f %9.2f\n", d, a, s, u + y, p / 1024, o / 1e6,
      p * 1024 / o }'
  rm -f "$output"
done
