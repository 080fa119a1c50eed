#!/usr/bin/env bash
# korvex-cli search, download --ethernet (with restart) and upload --ethernet
# against two korvex-gatewaysim --net instances on loopback addresses.
# Usage: ethernet_transfer_test.sh KORVEX_CLI GATEWAYSIM SCRATCH_DIR
set -u
cli=$1
sim=$2
tmp=$3
source "$(dirname "$0")/lib/gatewaysim.sh"
# Nothing may leave the machine: broadcasts go to the loopback range only.
require_loopback_broadcast
rm -rf "$tmp" && mkdir -p "$tmp" && cd "$tmp" || exit 1

# Two gateways on addresses of their own (127.x.y.z, away from other runs).
base=$(loopback_base)
a="$base.11"
b="$base.12"
start_sim sim_a --net "$a" --firmware 1.10 --verbose --quit-after-idle 30
start_sim sim_b --net "$b" --mac a0-b1-c2-d3-e4-f5 --remote-config prohibit --quit-after-idle 30
# Gateway c cuts its write answer off after 4 of its 16 bytes (a MAC of its
# own: the search lists one row per MAC address).
c="$base.14"
start_sim sim_c --net "$c" --mac c0-c1-c2-c3-c4-c5 --write-answer-bytes 4 --verbose --quit-after-idle 30
check "simulator a ready" "$a" "$(head -1 sim_a.out)"
check "simulator b ready" "$b" "$(head -1 sim_b.out)"
check "simulator c ready" "$c" "$(head -1 sim_c.out)"

# Broadcast search: both answer (other gateways on the machine may answer too).
"$cli" search > search.txt; check "search exit" 0 $?
check "gateway a listed" "1" "$(grep -cP "^ ?\d+\tFennick\t$a\t00-1a-2b-3c-4d-5e\t1\.10\tAllows remote configuration$" search.txt)"
check "gateway b listed" "1" "$(grep -cP "^ ?\d+\tFennick\t$b\ta0-b1-c2-d3-e4-f5\t6\.0\tProhibit configurating remotely$" search.txt)"

# Fixed-address search: only the gateway asked.
check "fixed search" "1	Fennick	$b	a0-b1-c2-d3-e4-f5	6.0	Prohibit configurating remotely" "$("$cli" search --address "$b")"

# Download with restart, then upload the block back.
"$cli" new --kind 4 k4.kvx
"$cli" download k4.kvx --ethernet "$a" --restart > download.txt; check "download exit" 0 $?
check "download output" "Downloading the configuration is successful!
The configuration being downloaded will be effective after restarting gateway!
Reatart gateway remotely or not" "$(cat download.txt)"
check "written" 1 "$(grep -c 'configuration written' sim_a.err)"
check "restarted" 1 "$(grep -c 'restart requested' sim_a.err)"

"$cli" upload --ethernet "$a" -o up.kvx > upload.txt; check "upload exit" 0 $?
check "upload output" "Uploading the configuration is successful!" "$(cat upload.txt)"
"$cli" config-block k4.kvx > sent.txt
"$cli" config-block up.kvx > back.txt
# The uploaded project writes the same block (the first 48 commands of each subnet).
cmp -s sent.txt back.txt; check "round trip block" 0 $?

# Without --restart the question is answered Cancel: nothing more is sent.
"$cli" download k4.kvx --ethernet "$a" > again.txt; check "second download" 0 $?
check "written twice" 2 "$(grep -c 'configuration written' sim_a.err)"
check "still one restart" 1 "$(grep -c 'restart requested' sim_a.err)"

# A write answer cut off after 4 bytes is a failed write, with its cause, and
# the restart asked for is not sent.
"$cli" download k4.kvx --ethernet "$c" --restart > cut.txt; check "cut-off answer exit" 1 $?
check "cut-off answer output" "Write failed!
The connection to the gateway was lost." "$(cat cut.txt)"
check "cut-off answer written" 1 "$(grep -c 'configuration written' sim_c.err)"
check "cut-off answer no restart" 0 "$(grep -c 'restart requested' sim_c.err)"
"$cli" download k4.kvx --ethernet "$c" > cut2.txt; check "cut-off answer without restart exit" 1 $?
check "cut-off answer without restart output" "$(cat cut.txt)" "$(cat cut2.txt)"

# A gateway holding values out of range (a project written with them): the
# upload refuses the block, names the first bad field, and writes no file.
"$cli" dump k4.kvx > k4.json
/usr/bin/python3 - k4.json bad.json <<'PY'
import json, sys
project = json.load(open(sys.argv[1]))
def spoil(node):
    if isinstance(node, dict):
        for key in list(node):
            if key == "masterBaudRate":
                node[key] = "1296247007"
            else:
                spoil(node[key])
    elif isinstance(node, list):
        for item in node:
            spoil(item)
spoil(project)
json.dump(project, open(sys.argv[2], "w"))
PY
"$cli" build bad.json bad.kvx; check "spoilt project built" 0 $?
"$cli" download bad.kvx --ethernet "$a" > bad_download.txt; check "spoilt project written" 0 $?
"$cli" upload --ethernet "$a" -o bad_up.kvx > bad_upload.txt; check "spoilt upload exit" 1 $?
check "spoilt upload output" "Read configuration failed!
The answer carries a value out of range: Modbus communication baud rate." "$(cat bad_upload.txt)"
check "spoilt upload wrote nothing" "absent" "$([[ -e bad_up.kvx ]] && echo present || echo absent)"
"$cli" download k4.kvx --ethernet "$a" > /dev/null; check "good project written again" 0 $?

# Gateway b prohibits remote configuration.
check "forbidden" "Configurating remotely be forbidden, please check local DIP switch" \
  "$("$cli" download k4.kvx --ethernet "$b")"
# Nobody at this address: the search finds nothing, nothing is written.
"$cli" download k4.kvx --ethernet "$base.13" > none.txt 2> none.err; check "no gateway" 1 $?

exit $((failures > 0))
