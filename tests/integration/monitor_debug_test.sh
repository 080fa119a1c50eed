#!/usr/bin/env bash
# korvex-cli debug against korvex-gatewaysim at 19200 baud over a
# pseudo-terminal, firmware 6.1 (the scrambled switch into debug state, and the
# question on leaving, answered by --leave): rows of each layout, a --write
# whose bytes show up in a later row, and the --save file; a --save path that
# cannot be written is refused before the gateway hears anything.
# Usage: monitor_debug_test.sh KORVEX_CLI KORVEX_GATEWAYSIM SCRATCH_DIR
set -u
cli=$1
sim=$2
tmp=$3
rm -rf "$tmp" && mkdir -p "$tmp" && cd "$tmp" || exit 1
source "$(dirname "$0")/lib/gatewaysim.sh"
tab=$'\t'
cr=$'\r'

start_sim master --baud 19200 --firmware 6.1 --report-rate fast --verbose || finish
timeout 30 "$cli" debug --port "$port" --count 4 --write "4000=0a 1b" --leave --save saved.txt > rows.txt 2> err.txt
check "debug exit" 0 $?
check "master rows" "1${tab}Respond correctly${tab}1${tab}3${tab}0${tab} 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10
2${tab}Respond correctly${tab}1${tab}16${tab}0${tab} 0A 1B 00 00 00 00 00 00 00 00 00 00 00 00 00 00
3${tab}Respond abnormally ${tab}1${tab}3${tab}0${tab} 01
4${tab}Respond correctly${tab}1${tab}16${tab}0${tab} 0A 1B 00 00 00 00 00 00 00 00 00 00 00 00 00 00" "$(cat rows.txt)"
check "leave question" "Tessaly in debug state, whether changes to the configuration state?" "$(cat err.txt)"
check "saved header" "Index     Status       Slave Address        Function Code   Starting Address       Data/Exception Code$cr" \
  "$(head -n 1 saved.txt)"
check "saved newest first" "4${tab}Respond correctly${tab}1${tab}${tab}16${tab}0${tab}${tab} 0A 1B 00 00 00 00 00 00 00 00 00 00 00 00 00 00$cr" \
  "$(sed -n 2p saved.txt)"
check "saved rows" 5 "$(wc -l < saved.txt)"
# What the simulator saw: the scrambled switch, the stop request and the leave frame.
# (--verbose logs each read of the terminal, so frames are joined first.)
received=$(grep '^> ' master.err | cut -c3- | tr '\n' ' ')
check_match "switched into debug state" "^01 00 01 0F 01 A7 B7 D0 00 D0 D2 01 EA BD " "$received"
check_match "stopped, then left debug state" "D4 01 00 D5 D2 01 F0 C3 0F 01 01 11 $" "$received"

start_sim slave --baud 19200 --firmware 6.1 --report-rate fast --debug-layout slave || finish
timeout 30 "$cli" debug --port "$port" --count 3 > slave.txt 2> err.txt
check "slave exit" 0 $?
check "slave rows" "1${tab}Modbus->PROFIBUS${tab}01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 
2${tab}PROFIBUS->Modbus${tab}00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 
3${tab}Modbus->PROFIBUS${tab}01 03 " "$(cat slave.txt)"

start_sim user --baud 19200 --firmware 5.2 --report-rate fast --debug-layout user || finish
timeout 30 "$cli" debug --port "$port" --count 2 > user.txt 2> err.txt
check "user config exit" 0 $?
check "user config rows" "1${tab}Serial port->PROFIBUS${tab}01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 
2${tab}PROFIBUS->Serial port${tab}00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 " "$(cat user.txt)"
check "firmware 5.2 asks nothing" "" "$(cat err.txt)"

# A --save path that cannot be written (a missing folder, a folder) is refused
# at the start, with monitor --save's message, and nothing reaches the gateway.
start_sim unsaved --baud 19200 --firmware 6.1 --report-rate fast --verbose || finish
mkdir -p folder
for target in "missing/saved.txt" "folder"; do
  timeout 30 "$cli" monitor --port "$tmp/no-such-port" --save "$target" > /dev/null 2> monitor_err.txt
  timeout 30 "$cli" debug --port "$port" --count 2 --save "$target" > rows.txt 2> err.txt
  code=$?
  check "debug --save $target exit" 1 "$code"
  check_match "debug --save $target message" "." "$(cat err.txt)"
  check "debug --save $target message as monitor --save" "$(cat monitor_err.txt)" "$(cat err.txt)"
  check "debug --save $target rows" "" "$(cat rows.txt)"
done
sleep 0.3
check "nothing sent before the save path was refused" "" "$(grep '^> ' unsaved.err)"

# The gateway goes away mid-session: the session ends with the cause, not
# with a port that failed to open.
start_sim lost --baud 19200 --firmware 5.2 --report-rate fast || finish
timeout 30 "$cli" debug --port "$port" > lost_rows.txt 2> lost_err.txt &
cli_pid=$!
for _ in $(seq 100); do [[ -s lost_rows.txt ]] && break; sleep 0.05; done
kill "${gatewaysim_pids[-1]}"
wait "$cli_pid"
check "lost gateway exit" 1 $?
check "lost gateway message" "The connection to the gateway was lost." "$(cat lost_err.txt)"

finish
