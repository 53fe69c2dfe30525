#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs every one of them for SECONDS
# seconds, side by side. Each starts from its seed corpus fuzz/corpus/<target> and keeps what it
# learns in build/fuzz/corpus/<target>; a crash or a broken property leaves its input in
# build/fuzz/artifacts/<target>/ and makes the script fail, and so does an input that takes
# longer than 30 seconds (a hang). Logs: build/fuzz/logs/<target>.log.
#
#   tools/fuzz.sh SECONDS
#
# To keep a crash as a regression, copy its input to fuzz/regressions/<target>/ under a name
# that says what it broke; the fuzz_replay.<target> test then replays it in every build.
set -euo pipefail

if [ $# -ne 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: tools/fuzz.sh SECONDS" >&2
  exit 2
fi
seconds=$1
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz
targets=(cd_list csf pipeline preview ccf ccf_write ccf_round_trip csf_compile list_table bmp
  ymodem_receive remote_inquiry)
declare -A max_len=([cd_list]=4096 [csf]=8192 [pipeline]=8192 [preview]=8192 [ccf]=16384
  [ccf_write]=16384 [ccf_round_trip]=16384 [csf_compile]=8192 [list_table]=8192
  [bmp]=8192 [ymodem_receive]=16384 [remote_inquiry]=512)
# The writer's and the round trip's targets read CCF files as the reader's does, with its
# dictionary; the compiler's reads CSF.
declare -A dict=([cd_list]=cd_list [csf]=csf [pipeline]=pipeline [preview]=preview [ccf]=ccf
  [ccf_write]=ccf [ccf_round_trip]=ccf [csf_compile]=csf [list_table]=list_table [bmp]=bmp
  [ymodem_receive]=ymodem_receive [remote_inquiry]=remote_inquiry)

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DCAROUSIX_FUZZ=ON -DBUILD_TESTING=OFF \
  "-DCMAKE_CXX_FLAGS=-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" \
  >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzzers

mkdir -p "$build/logs"
declare -A pids
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
  "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=30 \
    -max_len="${max_len[$target]}" -dict="$root/fuzz/${dict[$target]}.dict" \
    -artifact_prefix="$build/artifacts/$target/" \
    -print_final_stats=1 "$build/corpus/$target" "$root/fuzz/corpus/$target" \
    >"$build/logs/$target.log" 2>&1 &
  pids[$target]=$!
done

status=0
for target in "${targets[@]}"; do
  log=$build/logs/$target.log
  if wait "${pids[$target]}"; then
    result=clean
  else
    result="FAILED (exit $?)"
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  printf '%-9s %12s runs in %ss: %s\n' "$target" "${runs:-?}" "$seconds" "$result"
  if [ "$result" != clean ]; then
    tail -n 40 "$log"
    ls "$build/artifacts/$target"
  fi
done
exit $status
