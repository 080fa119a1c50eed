#!/usr/bin/env bash
# A port another program holds: korvex-cli download on one end of a socat
# pseudo-terminal pair, korvex-gatewaysim serving the other end. While a
# process holds the device by flock, or by a lock file in the lock folder, the
# download says that the port is in use and by which program, with no group
# advice; once the holder has gone, the same command downloads.
# Usage: port_in_use_test.sh KORVEX_CLI GATEWAYSIM SCRATCH_DIR
set -u
cli=$1
sim=$2
tmp=$3
source "$(dirname "$0")/lib/gatewaysim.sh"
rm -rf "$tmp" && mkdir -p "$tmp" && cd "$tmp" || exit 1

if ! command -v socat >/dev/null; then
  echo "SKIP: needs socat (scripts/install-deps.sh)"
  exit 0
fi

socat pty,raw,echo=0,link="$tmp/a" pty,raw,echo=0,link="$tmp/b" 2>socat.log &
socat_pid=$!
holder_pid=""
cleanup() {
  [[ -n "$holder_pid" ]] && kill "$holder_pid" 2>/dev/null
  [[ -n "${lock_file:-}" ]] && rm -f "$lock_file"
  # The simulator first: it serves one end of the pair.
  stop_simulators
  kill "$socat_pid" 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 50); do [[ -e "$tmp/a" && -e "$tmp/b" ]] && break; sleep 0.1; done
start_sim gateway --device "$tmp/b" --device-type 4 --firmware 6.0 || finish
"$cli" new p.kvx >/dev/null
device=$(readlink -f "$tmp/a")

# A holder by flock, as terminal programs share a device.
/usr/bin/python3 -c "
import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)
fcntl.flock(fd, fcntl.LOCK_EX)
print('locked', flush=True)
time.sleep(60)" "$device" > holder.out &
holder_pid=$!
for _ in $(seq 50); do grep -q locked holder.out 2>/dev/null && break; sleep 0.1; done
out=$(timeout 60 "$cli" download p.kvx --port "$tmp/a" --yes 2>&1)
check "flock exit" 1 $?
check "flock message" "Port $tmp/a Open failed!

$tmp/a is in use by another program: python3 (process $holder_pid). Close it there or choose another port." "$out"
[[ "$out" != *group* ]]; check "no group advice for a port in use" 0 $?
kill "$holder_pid"; wait "$holder_pid" 2>/dev/null; holder_pid=""

# A holder by a lock file (LCK..NAME with its process id, as minicom writes it).
if [[ -w /run/lock ]]; then
  lock_file=/run/lock/LCK..$(echo "${device#/dev/}" | tr / _)
  sleep 60 &
  holder_pid=$!
  printf '%10d\n' "$holder_pid" > "$lock_file"
  out=$(timeout 60 "$cli" download p.kvx --port "$tmp/a" --yes 2>&1)
  check "lock file exit" 1 $?
  check_match "lock file message" "in use by another program: sleep \\(process $holder_pid\\)" "$out"
  # The other program's lock file stays as it wrote it.
  check "lock file kept" "$holder_pid" "$(tr -d ' \n' < "$lock_file")"
  kill "$holder_pid"; wait "$holder_pid" 2>/dev/null; holder_pid=""
  # A lock file whose process has gone holds nothing.
  out=$(timeout 60 "$cli" download p.kvx --port "$tmp/a" --yes 2>&1)
  check "stale lock file exit" 0 $?
  rm -f "$lock_file"; lock_file=""
else
  echo "note: /run/lock is not writable; lock-file case not run"
fi

# Released, the same command downloads.
out=$(timeout 60 "$cli" download p.kvx --port "$tmp/a" --yes 2>&1)
check "download after release exit" 0 $?
finish
