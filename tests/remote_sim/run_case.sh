#!/bin/bash
# One end-to-end case of carousix-ccf against the simulated remote:
#   run_case.sh CCF_TOOL REMOTE_SIM SOURCE_DIR CASE
# Runs the case's commands in a fresh folder and compares the whole output (standard output
# and error, the port's path written PORT) with the expected text below; exits 0 on a match.
set -u
tool=$1 sim=$2 source=$3 case=$4
if ! command -v sb >/dev/null || ! command -v rb >/dev/null; then
  echo "lrzsz is missing (sb, rb): the simulated remote cannot move files; skipped"
  exit 77
fi
work=$(mktemp -d) && trap 'rm -rf "$work"; [ -z "${sim_pid:-}" ] || kill "$sim_pid" 2>/dev/null' EXIT && cd "$work" || exit 1
held=$source/ccf/testdata/color.ccf

# Starts the simulated remote with the given options; PORT is its line, once the remote has
# written it (a loaded machine may take seconds to start it).
start() {
  "$sim" --file "$held" --commands commands.txt "$@" >port.txt &
  sim_pid=$!
  await "the simulated remote's port" test -s port.txt
  PORT=$(cat port.txt)
}
# Runs the check in "$@" every 50 ms until it holds; fails the case after 60 s (a bound on a
# failure only).
await() {
  local what=$1
  shift
  for _ in $(seq 1200); do "$@" && return 0; sleep 0.05; done
  fail "gave up waiting for $what"
}
stop() { kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; }
# Runs carousix-ccf (as another user when as_user holds a command to that end).
as_user=()
run() { "${as_user[@]}" "$tool" "$@" >out.txt 2>&1; echo "status $?" >>out.txt; sed -i "s|$PORT|PORT|g" out.txt; }
expect() {
  if ! diff -u - out.txt; then echo "case $case: output differs"; exit 1; fi
}
fail() { echo "case $case: $*"; exit 1; }

case $case in
  receive)
    start --echo --prompt
    run receive "$PORT" got.ccf
    stop
    cmp got.ccf "$held" || fail "the file received is not the remote's"
    expect <<'OUT'
Calling the remote on PORT
The remote answered "*" (awaiting data)
The remote holds 2776 bytes, changed 2024-01-02 13:14:15
Receiving: 0 of 2776 bytes
Receiving: 1024 of 2776 bytes
Receiving: 2048 of 2776 bytes
Receiving: 2304 of 2776 bytes
Receiving: 2560 of 2776 bytes
Receiving: 2776 of 2776 bytes
Wrote got.ccf: 2776 bytes
status 0
OUT
    ;;
  receive-broken-off)
    start --cut-ul 1500
    run receive "$PORT" got.ccf
    stop
    [ ! -e got.ccf ] || fail "a file was written"
    grep -q "^ERROR: The remote broke off the transfer from the remote after [0-9]* of 2776 bytes (.*): nothing was written to got.ccf$" out.txt || fail "$(cat out.txt)"
    grep -q "^status 1$" out.txt || fail "status"
    ;;
  dirty)
    cp "$source/ccf/testdata/gray-ir.ccf" new.ccf
    start --dirty
    run send "$PORT" new.ccf
    stop
    grep -q "dl ccf" commands.txt && fail "a file was sent"
    ls new.on-remote-* 2>/dev/null && fail "a backup was made"
    expect <<'OUT'
Calling the remote on PORT
The remote answered "*" (awaiting data)
The remote holds 2776 bytes, changed 2024-01-02 13:14:15, on the remote itself (not copied off since)
ERROR: The configuration on the remote was changed on the remote itself and not copied off since: sending would lose those changes. Copy it off first (carousix-ccf receive PORT FILE.ccf), or send anyway with --force (the backup is still made)
status 1
OUT
    ;;
  no-answer)
    start --answer none
    began=$(date +%s%N)
    CAROUSIX_ATTENTION_MS=1000 run receive "$PORT" got.ccf
    took=$(( ($(date +%s%N) - began) / 1000000 ))
    stop
    # Given up after the attention time of 1 s, not the 10 s it lasts otherwise.
    [ "$took" -ge 900 ] && [ "$took" -lt 6000 ] || fail "gave up after $took ms"
    expect <<'OUT'
Calling the remote on PORT
ERROR: The remote does not answer on PORT: is it switched on, the cable in? To make it wait for data, hold its left and right keys while you plug the cable in
status 1
OUT
    ;;
  standby-malformed)
    start --answer '!' --malformed --echo
    run receive "$PORT" got.ccf
    stop
    expect <<'OUT'
Calling the remote on PORT
The remote answered "!" (standby)
ERROR: The remote's reply to q ccf is not understood: "q ccf<0x0D><0x0A>ERR 7<0x0D><0x0A>". Run again with --verbose and send the log to the authors
status 1
OUT
    ;;
  port-missing)
    PORT=/nonexistent/ttyUSB9
    run receive "$PORT" got.ccf
    expect <<'OUT'
ERROR: There is no serial port PORT (No such file or directory): is the cable's adapter plugged in? Its name is /dev/ttyUSB0 or /dev/ttyACM0 on Linux, /dev/cu.usbserial-... on macOS
status 1
OUT
    ;;
  not-a-port)
    PORT=$held
    run receive "$PORT" got.ccf
    expect <<'OUT'
ERROR: PORT is not a serial port (Inappropriate ioctl for device): name the port of the remote's cable
status 1
OUT
    ;;
  not-a-ccf)
    echo "not a configuration" >bad.ccf
    start
    run send "$PORT" bad.ccf
    stop
    [ ! -s commands.txt ] || fail "the remote was called"
    grep -q "^ERROR: Nothing was sent: bad.ccf is not a CCF file the remote can take$" out.txt || fail "$(cat out.txt)"
    ;;
  send)
    cp "$source/ccf/testdata/gray-ir.ccf" new.ccf
    start --echo --prompt --received on-remote.ccf
    run send "$PORT" new.ccf --reboot
    stop
    cmp on-remote.ccf new.ccf || fail "the remote does not hold the file sent"
    cmp new.on-remote-20240102-131415.ccf "$held" || fail "the backup is not what the remote held"
    grep -q "^reboot$" commands.txt || fail "no reboot"
    expect <<'OUT'
Calling the remote on PORT
The remote answered "*" (awaiting data)
The remote holds 2776 bytes, changed 2024-01-02 13:14:15
Receiving: 0 of 2776 bytes
Receiving: 1024 of 2776 bytes
Receiving: 2048 of 2776 bytes
Receiving: 2304 of 2776 bytes
Receiving: 2560 of 2776 bytes
Receiving: 2776 of 2776 bytes
Backed up the remote's configuration to new.on-remote-20240102-131415.ccf
Sending: 1024 of 1880 bytes
Sending: 1880 of 1880 bytes
The remote now holds 1880 bytes, as sent
Restarting the remote
Sent new.ccf to the remote
status 0
OUT
    ;;
  send-forced-backup-numbered)
    cp "$source/ccf/testdata/gray-ir.ccf" new.ccf
    echo "an older backup" >new.on-remote-20240102-131415.ccf
    start --dirty --received on-remote.ccf
    run send "$PORT" new.ccf --force
    stop
    cmp on-remote.ccf new.ccf || fail "the remote does not hold the file sent"
    cmp new.on-remote-20240102-131415-1.ccf "$held" || fail "the backup is not what the remote held"
    [ "$(cat new.on-remote-20240102-131415.ccf)" = "an older backup" ] || fail "the older backup was touched"
    grep -q "^new.on-remote-20240102-131415.ccf exists: the backup is new.on-remote-20240102-131415-1.ccf$" out.txt || fail "$(cat out.txt)"
    grep -q "^status 0$" out.txt || fail "$(cat out.txt)"
    ;;
  send-no-backup)
    cp "$source/ccf/testdata/gray-ir.ccf" new.ccf
    start --received on-remote.ccf
    run send "$PORT" new.ccf --no-backup
    stop
    cmp on-remote.ccf new.ccf || fail "the remote does not hold the file sent"
    grep -q "ul ccf" commands.txt && fail "the remote's configuration was copied off"
    ls new.on-remote-* 2>/dev/null && fail "a backup was made"
    grep -q "^status 0$" out.txt || fail "$(cat out.txt)"
    ;;
  send-broken-off)
    cp "$source/ccf/testdata/gray-ir.ccf" new.ccf
    start --cut-dl 1100
    run send "$PORT" new.ccf
    stop
    cmp new.on-remote-20240102-131415.ccf "$held" || fail "the backup is not whole"
    grep -q "^ERROR: The remote broke off the transfer to the remote after [0-9]* of 1880 bytes (.*): the remote may now hold a partial configuration; send the file again to mend it. The backup new.on-remote-20240102-131415.ccf stands.$" out.txt || fail "$(cat out.txt)"
    grep -q "^status 1$" out.txt || fail "status"
    ;;
  too-big)
    for i in $(seq 1 1000); do echo "$i~Artist $i~A$i~Album number $i"; done >discs.txt
    "$tool" cdlist discs.txt "$source/examples/base.ccf" big.ccf --force >/dev/null 2>&1 || fail "no large file"
    start
    run send "$PORT" big.ccf
    stop
    [ ! -s commands.txt ] || fail "the remote was called"
    grep -q "^ERROR: big.ccf takes [0-9]* bytes, more than the 454656 bytes of a RAV2000: it does not fit the remote, and nothing was sent. Make it smaller (fewer discs, fewer pictures) and try again$" out.txt || fail "$(cat out.txt)"
    ;;
  cdlist-send)
    start --received on-remote.ccf
    run cdlist "$source/examples/cdlist.txt" "$source/examples/base.ccf" out.ccf --send "$PORT" --no-backup
    stop
    cmp on-remote.ccf out.ccf || fail "the remote does not hold the file made"
    grep -q "^Sent out.ccf to the remote$" out.txt || fail "$(cat out.txt)"
    grep -q "^status 0$" out.txt || fail "$(cat out.txt)"
    ;;
  stopped)
    for i in $(seq 1 100); do echo "$i~Artist $i~A$i~Album number $i"; done >discs.txt
    "$tool" cdlist discs.txt "$source/examples/base.ccf" new.ccf >/dev/null 2>&1 || fail "no file"
    start --pace --received on-remote.ccf
    "$tool" send "$PORT" new.ccf --no-backup >out.txt 2>&1 &
    tool_pid=$!
    # Stopped mid-transfer: once the first block is acknowledged (the transfer, paced, lasts
    # seconds more).
    await "the first block sent" grep -q "^Sending: " out.txt
    kill -TERM "$tool_pid"
    wait "$tool_pid"
    status=$?
    stop
    [ "$status" -eq 143 ] || fail "ended with status $status, not by SIGTERM"
    [ ! -e on-remote.ccf ] || fail "the remote took the whole file"
    grep -q "^ERROR: Stopped the transfer to the remote after [0-9]* of [0-9]* bytes (the transfer was stopped): the remote may now hold a partial configuration; send the file again to mend it.$" out.txt || fail "$(cat out.txt)"
    ;;
  port-busy)
    # Another program holds the port's lock the whole time (the shell becomes the sleep, keeping
    # the locked descriptor); neither command may reach the remote.
    cp "$source/ccf/testdata/gray-ir.ccf" new.ccf
    start
    ( exec 9<"$PORT" && flock 9 && : >held.txt && exec sleep 60 ) &
    holder_pid=$!
    trap 'kill "$holder_pid" 2>/dev/null; rm -rf "$work"; kill "$sim_pid" 2>/dev/null' EXIT
    await "the port held" test -e held.txt
    for command in "receive PORT got.ccf" "send PORT new.ccf"; do
      run ${command/PORT/$PORT}
      expect <<'OUT'
ERROR: The serial port PORT is in use by another program (Resource temporarily unavailable): close that program and try again
status 1
OUT
    done
    stop
    [ ! -s commands.txt ] || fail "the remote was called: $(cat commands.txt)"
    [ ! -e got.ccf ] || fail "a file was written"
    ;;
  port-forbidden)
    [ "$(id -u)" -eq 0 ] || { echo "not root: cannot run carousix-ccf as another user; skipped"; exit 77; }
    command -v setpriv >/dev/null || { echo "setpriv (util-linux) is missing; skipped"; exit 77; }
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    "${as_user[@]}" test -x "$tool" || { echo "user 65534 cannot run $tool; skipped"; exit 77; }
    chmod 755 "$work"
    mkdir -m 777 scratch && cd scratch || fail "no scratch folder"
    cp "$source/ccf/testdata/gray-ir.ccf" new.ccf && chmod 644 new.ccf
    start --commands ../commands.txt
    # As a serial port usually is: the owner and its group may use it, the others not.
    if getent group tty >/dev/null; then chgrp tty "$PORT" || fail "chgrp"; fi
    chmod 0620 "$PORT" || fail "chmod"
    group=$(stat -c %G "$PORT")
    for command in "receive PORT got.ccf" "send PORT new.ccf"; do
      run ${command/PORT/$PORT}
      expect <<OUT
ERROR: You may not use the serial port PORT (Permission denied): it is for the members of the group $group. Add yourself to it with: sudo usermod -aG $group \$USER, then log out and in again
status 1
OUT
    done
    stop
    [ ! -s ../commands.txt ] || fail "the remote was called: $(cat ../commands.txt)"
    [ ! -e got.ccf ] || fail "a file was written"
    ;;
  *) fail "no such case" ;;
esac
