#!/usr/bin/env bash
# korvex-cli poll and scan against pymodbus serial slaves on one end of a socat
# pseudo-terminal pair: reads of every function code give the slave's values,
# faults give their status, writes land only with --allow-writes, in RTU and
# ASCII at two baud rates; a scan finds exactly the slaves that are there.
# A port that goes away ends the run with an error. (Pseudo-terminals refuse
# parity settings: parity is covered by the unit tests.)
# Usage: modbus_pymodbus_test.sh KORVEX_CLI SCRATCH_DIR
set -u
cli=$1
tmp=$2
failures=0
check() {
  if [[ "$2" != "$3" ]]; then
    echo "FAIL $1: expected [$2] got [$3]"
    failures=$((failures + 1))
  fi
}
if ! /usr/bin/python3 -c "import pymodbus.server, serial_asyncio" 2>/dev/null || ! command -v socat >/dev/null; then
  echo "SKIP: needs python3-pymodbus, python3-serial-asyncio and socat (scripts/install-deps.sh)"
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$tmp" && mkdir -p "$tmp" && cd "$tmp" || exit 1

pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  pids=()
}
trap cleanup EXIT

# start_bus MODE BAUD STOPBITS SLAVES: a pty pair, pymodbus on end b, Korvex uses end a.
start_bus() {
  cleanup
  rm -f a b state.json
  socat pty,raw,echo=0,link="$tmp/a" pty,raw,echo=0,link="$tmp/b" 2>socat.log &
  pids+=($!)
  for _ in $(seq 50); do [[ -e b && -e a ]] && break; sleep 0.1; done
  /usr/bin/python3 "$here/modbus_server.py" "$tmp/b" "$1" "$2" "$3" "$4" "$tmp/state.json" 2>server.log &
  pids+=($!)
  for _ in $(seq 100); do [[ -e state.json ]] && break; sleep 0.1; done
  sleep 0.3
}

# state SLAVE TABLE FIRST COUNT: values from the slave's last written state.
state() {
  /usr/bin/python3 -c "import json,sys; d=json.load(open('state.json')); print(' '.join(map(str, d['$1']['$2'][$3:$3+$4])))"
}

# Fields 1-7 and 9 of each poll line (the time in field 8 varies).
fields() { cut -f1-7,9; }

# A project whose subnet 1 has nodes at 1, 5 and 9 (9 is absent) and the given
# commands "slave fc start count mapping", in MODE at BAUD with STOPBITS.
make_project() {
  local out=$1 mode=$2 baud=$3 stop=$4
  shift 4
  "$cli" new --kind 3 new.kvx >/dev/null
  "$cli" dump new.kvx | /usr/bin/python3 -c '
import json, sys
d = json.load(sys.stdin)
mode, baud, stop = sys.argv[1:4]
s = d["subnets"][0]
s.update(masterBaudRate=baud, masterTransmissionMode=mode, masterStopBits=stop, responseTimeout="200", pollDelay="10")
template = dict(s["commands"][0])
s["nodes"] = [{"address": a, "name": "Node-" + a} for a in ("1", "5", "9")]
s["nodeCount"] = 3
s["commands"] = []
for text in sys.argv[4:]:
    slave, fc, start, count, mapping = text.split()
    c = dict(template)
    c.update(slaveAddress=slave, functionCode=fc, startAddress=start, dataCount=count, mappingAddress=mapping,
             nodeIndex={"1": 1, "5": 2, "9": 3}[slave])
    s["commands"].append(c)
s["commandCount"] = len(s["commands"])
json.dump(d, sys.stdout)' "$mode" "$baud" "$stop" "$@" > "$out.json"
  "$cli" build "$out.json" "$out" >/dev/null || echo "FAIL build $out"
}

commands=("1 1 0 10 0" "1 2 0 8 2" "1 3 0 2 3" "5 4 1 1 7" "1 3 30 1 9" "9 3 0 1 B"
          "1 16 10 2 4000" "5 6 3 1 4004" "1 5 1 1 4006" "1 15 4 3 4007")
reads=$'1\t1\t1\t1\t0\t10\tok\t49 02
1\t2\t1\t2\t0\t8\tok\tAA
1\t3\t1\t3\t0\t2\tok\t03 E8 03 E9
1\t4\t5\t4\t1\t1\tok\tA0 51
1\t5\t1\t3\t30\t1\texception 2\t
1\t6\t9\t3\t0\t1\tno answer\t'

for bus in "RTU rtu 19200 1" "ASCII ascii 9600 2"; do
  read -r mode framer baud stop <<<"$bus"
  make_project p.kvx "$mode" "$baud" "$stop" "${commands[@]}"
  start_bus "$framer" "$baud" "$stop" 1,5

  out=$("$cli" poll p.kvx --port "$tmp/a"); code=$?
  check "$mode poll exit" 3 "$code"
  check "$mode poll lines" "$reads"$'\n1\t7\t1\t16\t10\t2\tskipped\t\n1\t8\t5\t6\t3\t1\tskipped\t\n1\t9\t1\t5\t1\t1\tskipped\t\n1\t10\t1\t15\t4\t3\tskipped\t' \
    "$(echo "$out" | fields)"
  check "$mode skipped time" "- - - -" "$(echo "$out" | tail -n 4 | cut -f8 | tr '\n' ' ' | sed 's/ $//')"
  [[ "$(echo "$out" | head -n 1 | cut -f8)" =~ ^[0-9]+$ ]] || { echo "FAIL $mode time not whole ms"; failures=$((failures + 1)); }
  check "$mode registers untouched" "1010 1011" "$(state 1 hr 10 2)"

  out=$("$cli" poll p.kvx --port "$tmp/a" --allow-writes --output 4000=0a1b2c3d --output 4004=0007 \
        --output 4006=01 --output 4007=05); code=$?
  check "$mode write exit" 3 "$code"
  check "$mode write lines" $'1\t7\t1\t16\t10\t2\tok\t0A 1B 2C 3D\n1\t8\t5\t6\t3\t1\tok\t00 07\n1\t9\t1\t5\t1\t1\tok\tFF 00\n1\t10\t1\t15\t4\t3\tok\t05' \
    "$(echo "$out" | tail -n 4 | fields)"
  check "$mode FC16 landed" "2587 11325" "$(state 1 hr 10 2)"
  check "$mode FC6 landed" "7" "$(state 5 hr 3 1)"
  check "$mode FC5 and FC15 landed" "1 1 1 0 1" "$(state 1 co 0 7 | cut -d' ' -f1,2,5-7)"

  # Only answering reads, two cycles: every line ok, exit 0.
  make_project ok.kvx "$mode" "$baud" "$stop" "1 3 0 2 0" "5 4 1 1 4"
  out=$("$cli" poll ok.kvx --port "$tmp/a" --cycles 2); code=$?
  check "$mode cycles exit" 0 "$code"
  check "$mode cycles" $'1\t1\n1\t2\n2\t1\n2\t2' "$(echo "$out" | cut -f1,2)"
  check "$mode cycle data" "03 E8 03 E9" "$(echo "$out" | sed -n 3p | cut -f9)"

  # The scan finds exactly the slaves there are; with the project, the summary names node 9.
  ascii=(); [[ $mode == ASCII ]] && ascii=(--ascii)
  out=$("$cli" scan --port "$tmp/a" --baud "$baud" --stop-bits "$stop" "${ascii[@]}" --from 1 --to 12 --timeout 50 2>err.txt); code=$?
  check "$mode scan exit" 0 "$code"
  check "$mode scan" $'1\tok\n5\tok' "$out"
  check "$mode scan progress" 12 "$(grep -c '^Scanning address' err.txt)"
  out=$("$cli" scan p.kvx --port "$tmp/a" --to 12 2>err.txt); code=$?
  check "$mode project scan" $'1\tok\n5\tok' "$out"
  check "$mode silent node" 'Node "Node-9" (address 9) did not answer.' "$(grep 'did not answer' err.txt)"
done

# A whole-range scan at 100 ms per silent address does not hang (well under a minute).
start=$(date +%s)
out=$("$cli" scan --port "$tmp/a" --baud 9600 --stop-bits 2 --ascii 2>/dev/null)
check "whole-range scan" $'1\tok\n5\tok' "$out"
(( $(date +%s) - start < 60 )) || { echo "FAIL whole-range scan took too long"; failures=$((failures + 1)); }
cleanup

# A port that goes away in the middle of a long run: a clear error, not a hang.
start_bus rtu 19200 1 1
make_project long.kvx RTU 19200 1 "1 3 0 2 0"
"$cli" poll long.kvx --port "$tmp/a" --cycles 1000000 >long.txt 2>long_err.txt &
poll_pid=$!
sleep 1
kill "${pids[0]}"  # socat: both ends of the pair close
for _ in $(seq 50); do kill -0 "$poll_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$poll_pid" 2>/dev/null; then
  echo "FAIL poll still running after its port went away"; failures=$((failures + 1)); kill "$poll_pid"
fi
wait "$poll_pid"; code=$?
check "lost port exit" 1 "$code"
check "lost port message" "The serial port $tmp/a stopped working." "$(cat long_err.txt)"
(( $(wc -l <long.txt) > 0 )) || { echo "FAIL no lines before the port went away"; failures=$((failures + 1)); }
cleanup

# Errors: a subnet that is not a master, a port that is not there, wrong command lines.
"$cli" dump p.kvx | /usr/bin/python3 -c '
import json, sys
d = json.load(sys.stdin); d["subnets"][0]["protocolMode"] = "Modbus Slave"; json.dump(d, sys.stdout)' > slave.json
"$cli" build slave.json slave.kvx >/dev/null
err=$("$cli" poll slave.kvx --port "$tmp/a" 2>&1 >/dev/null); code=$?
check "slave subnet exit" 1 "$code"
check "slave subnet message" 'Subnet 1 is not a "Modbus Master" subnet: only its command list can be tested.' "$err"
"$cli" poll p.kvx --port "$tmp/none" >/dev/null 2>&1; check "missing port exit" 1 $?
"$cli" poll p.kvx >/dev/null 2>&1; check "poll without port" 2 $?
"$cli" poll p.kvx --port "$tmp/a" --cycles 0 >/dev/null 2>&1; check "zero cycles" 2 $?
"$cli" scan --port "$tmp/a" >/dev/null 2>&1; check "scan without line" 2 $?
"$cli" scan p.kvx --port "$tmp/a" --baud 9600 >/dev/null 2>&1; check "scan with both" 2 $?
"$cli" scan --port "$tmp/a" --baud 9600 --parity Sometimes >/dev/null 2>&1; check "scan bad parity" 2 $?

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
