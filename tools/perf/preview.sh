#!/usr/bin/env bash
# Times the preview page of a large collection in headless Chromium: builds the release tools,
# generates a CD list of DISCS discs by DISCS / 5 artists (the same bytes on every run), merges
# it into the example base, previews the result and runs tests/browser/preview.bench.mjs on the
# page: first paint over LOADS fresh loads, then PRESSES presses of a seeded walk.
#
#   [LOADS=N] [PRESSES=N] tools/perf/preview.sh [DISCS]     default: 5 loads, 300 presses, 100000
#
# Needs Debian's chromium and npm ci --prefix tests/browser. The files go to
# build/release/preview-perf.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build/release
work=$build/preview-perf
discs=${1:-100000}

cmake --preset release -S "$root" >/dev/null
cmake --build --preset release --target carousix carousix-preview carousix-gen-inputs \
  carousix_artwork >/dev/null
mkdir -p "$work"
rm -rf "$work/BMP"
cp -r "$build/BMP" "$work/BMP"
"$build/tools/perf/carousix-gen-inputs" "$discs" $((discs / 5)) 0 "$work/cd-$discs.txt" \
  "$work/unused-base.csf"
"$build/app/carousix" "$work/cd-$discs.txt" "$root/examples/base.csf" "$work/cd-$discs.csf" \
  >/dev/null
start=$(date +%s.%N)
"$build/preview/carousix-preview" "$work/cd-$discs.csf" "$work/cd-$discs.html"
end=$(date +%s.%N)
echo "carousix-preview: $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }') s," \
  "CSF $(stat -c %s "$work/cd-$discs.csf") bytes"
node "$root/tests/browser/preview.bench.mjs" \
  "$work/cd-$discs.html" "${LOADS:-5}" "${PRESSES:-300}"
