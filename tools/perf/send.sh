#!/bin/bash
# Times carousix-ccf send of a configuration of about 162 KB to the simulated remote, paced to
# 115,200 baud, against the line's own time (bytes * 10 / 115200 s), and prints the overhead.
#   tools/perf/send.sh [BUILD_FOLDER]   (default build/ci; needs lrzsz)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/ci}" && pwd)
tool=$build/bridge/carousix-ccf
sim=$build/tests/remote_sim/remote_sim
command -v rb >/dev/null || { echo "lrzsz is missing (rb)"; exit 1; }
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT && cd "$work"
for i in $(seq 1 310); do echo "$i~Artist $i~A$i~Album number $i"; done >discs.txt
"$tool" cdlist discs.txt "$root/examples/base.ccf" send.ccf >/dev/null
bytes=$(stat -c %s send.ccf)
"$sim" --file "$root/ccf/testdata/color.ccf" --pace --received on-remote.ccf >port.txt &
sim_pid=$!
for _ in $(seq 1200); do [ -s port.txt ] && break; sleep 0.05; done
# Each line of the run with the time it came, to take the transfer's own span from.
"$tool" send "$(cat port.txt)" send.ccf --no-backup 2>&1 | while IFS= read -r line; do
  echo "$(date +%s.%N) $line"
done >run.txt
wait "$sim_pid" || true

cmp -s on-remote.ccf send.ccf || { echo "the remote does not hold the file sent"; cat run.txt; exit 1; }
start=$(grep -m1 " The remote holds " run.txt | cut -d' ' -f1)
sent=$(grep " Sending: $bytes of $bytes bytes" run.txt | cut -d' ' -f1)
whole_start=$(head -1 run.txt | cut -d' ' -f1)
whole_end=$(tail -1 run.txt | cut -d' ' -f1)
awk -v b="$bytes" -v s="$start" -v e="$sent" -v ws="$whole_start" -v we="$whole_end" 'BEGIN {
  line = b * 10 / 115200; took = e - s
  printf "%d bytes: transfer %.2f s, the line alone %.2f s, overhead %.1f%%\n", b, took, line, (took / line - 1) * 100
  printf "whole send (attention, q ccf, transfer, q ccf again): %.2f s\n", we - ws
}'
