#!/usr/bin/env bash
# korvex-cli verify and diff against korvex-gatewaysim on a pseudo-terminal:
# download, verify says "same", a kept field changed in the file is listed, a
# field the gateway does not keep is not, and a failed upload compares nothing.
set -u
cli=$1
sim=$2
tmp=$3
source "$(dirname "$0")/lib/gatewaysim.sh"
rm -rf "$tmp" && mkdir -p "$tmp" && cd "$tmp" || exit 1
tab=$'\t'

"$cli" new p.kvx
start_sim sim1 --device-type 4 --firmware 6.0 || finish
"$cli" download p.kvx --port "$port" --yes >download.txt 2>&1
check "download" 0 $?

out=$("$cli" verify p.kvx --port "$port" 2>steps.txt); rc=$?
check "verify same" "same" "$out"
check "verify same exit" 0 $rc
check "upload steps on stderr" 1 "$([[ -s steps.txt ]] && echo 1 || echo 0)"

change p.kvx count.kvx 'p["subnets"][0]["commands"][0]["dataCount"] = "20"'
check "verify lists a kept field" "differ
Subnet/Node-1/Read Holding Registers${tab}Number of Data${tab}20${tab}8
Subnet/Node-1/Read Holding Registers${tab}Number of Bytes${tab}40${tab}16" \
  "$("$cli" verify count.kvx --port "$port" 2>/dev/null)"

change p.kvx renamed.kvx 'p["subnets"][0]["nodes"][0]["name"] = "Pump"'
check "node name is not kept" "same" "$("$cli" verify renamed.kvx --port "$port" 2>/dev/null)"

# diff against what an upload wrote into a file.
"$cli" upload --port "$port" --into p.kvx -o up.kvx >/dev/null 2>&1
check "upload" 0 $?
check "diff gateway scope" "same" "$("$cli" diff --gateway p.kvx up.kvx)"
check "diff gateway scope lists" "differ
Subnet/Node-1/Read Holding Registers${tab}Number of Data${tab}20${tab}8
Subnet/Node-1/Read Holding Registers${tab}Number of Bytes${tab}40${tab}16" \
  "$("$cli" diff --gateway count.kvx up.kvx)"

# The README's gateway that acknowledges a download without keeping it
# (--fault 03=forget): the download succeeds, the read-back lists what the
# gateway did not keep.
start_sim forgets --device-type 4 --firmware 6.0 --fault 03=forget || finish
"$cli" download p.kvx --port "$port" --yes >forget-download.txt 2>&1
check "download to a forgetting gateway" 0 $?
check "read-back lists what it did not keep" "differ
Subnet${tab}Response Timeout(5-60000ms)${tab}300${tab}0
Subnet${tab}Scan Rate(1-255)${tab}10${tab}0" "$("$cli" verify p.kvx --port "$port" 2>/dev/null)"

# A gateway of another device type: the upload's message, no comparison, exit 1.
start_sim sim2 --device-type 2 --firmware 6.0 || finish
out=$("$cli" verify p.kvx --port "$port" 2>err.txt); rc=$?
check "failed upload exit" 1 $rc
check "failed upload prints no comparison" "" "$out"
check "failed upload message" 1 "$([[ -s err.txt ]] && echo 1 || echo 0)"

"$cli" verify p.kvx --port "$tmp/no-such-port" >/dev/null 2>&1; check "no port" 1 $?
"$cli" verify p.kvx >/dev/null 2>&1; check "no target" 2 $?
"$cli" verify p.kvx --port a --ethernet 127.0.0.1 >/dev/null 2>&1; check "two targets" 2 $?

if [[ $failures -ne 0 ]]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
