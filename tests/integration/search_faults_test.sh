#!/usr/bin/env bash
# korvex-cli search and download --ethernet against korvex-gatewaysim --net
# gateways on loopback that answer the search badly: one that keeps answering
# and sending junk, one that sends a zero-length datagram before its answer, one
# that answers with 16 bytes. Every real gateway is listed once and the search
# ends in time; a fixed-address query hears only the address asked.
# Usage: search_faults_test.sh KORVEX_CLI GATEWAYSIM SCRATCH_DIR
set -u
cli=$1
sim=$2
tmp=$3
source "$(dirname "$0")/lib/gatewaysim.sh"
# Nothing may leave the machine: broadcasts go to the loopback range only.
require_loopback_broadcast
rm -rf "$tmp" && mkdir -p "$tmp" && cd "$tmp" || exit 1

base=$(loopback_base)
plain="$base.41"     # answers as a gateway does
chatty="$base.42"    # answers again and again, with junk between
empty="$base.43"     # a zero-length datagram, then its answer
short="$base.44"     # a 16-byte answer only
prohibit="$base.45"  # forbids remote configuration
nobody="$base.46"    # nothing there

start_sim plain --net "$plain" --mac 02-00-00-00-00-41
start_sim chatty --net "$chatty" --mac 02-00-00-00-00-42 --search-fault chatty
start_sim empty --net "$empty" --mac 02-00-00-00-00-43 --search-fault empty
start_sim short --net "$short" --mac 02-00-00-00-00-44 --search-fault short
start_sim prohibit --net "$prohibit" --mac 02-00-00-00-00-45 --remote-config prohibit --verbose

elapsed_ms() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }

# Broadcast search: every real gateway once (others on the machine may answer too).
started=$(date +%s%N)
"$cli" search > search.txt 2> search.err; check "search exit" 0 $?
took=$(elapsed_ms "$started")
(( took < 4000 )) || check "search ends within 4 s" "< 4000 ms" "$took ms"
for pair in "$plain 41" "$chatty 42" "$empty 43" "$prohibit 45"; do
  set -- $pair
  check "gateway $1 listed once" 1 "$(grep -cP "^ ?\d+\tFennick\t$1\t02-00-00-00-00-$2\t6\.0\t" search.txt)"
done
check "short answer not listed" 0 "$(grep -c "00-00-00-00-44" search.txt)"
check "no 0.0.0.0 row" 0 "$(grep -cP "\t0\.0\.0\.0\t" search.txt)"
check "one row per MAC address" "$(cut -f4 search.txt | sort -u | wc -l)" "$(wc -l < search.txt)"
check "nothing on stderr" "" "$(cat search.err)"

# The chatty gateway goes on talking for seconds: a search now still ends in time.
started=$(date +%s%N)
"$cli" search > again.txt; check "second search exit" 0 $?
took=$(elapsed_ms "$started")
(( took < 4000 )) || check "second search ends within 4 s" "< 4000 ms" "$took ms"
check "chatty gateway listed once again" 1 "$(grep -c "	$chatty	" again.txt)"

# Fixed-address queries while the chatty gateway talks: only the address asked
# counts, and no answer is said so.
check "fixed query of the plain gateway" "1	Fennick	$plain	02-00-00-00-00-41	6.0	Allows remote configuration" \
  "$("$cli" search --address "$plain" 2> fixed.err)"
check "fixed query: nothing on stderr" "" "$(cat fixed.err)"
"$cli" search --address "$short" > short.txt 2> short.err; check "fixed query of the short gateway exit" 0 $?
check "short gateway: no row" "" "$(cat short.txt)"
check "short gateway: said so" "No gateway answered at $short." "$(cat short.err)"

"$cli" new --kind 4 k4.kvx
"$cli" search > /dev/null  # the chatty gateway (allowing) talks again
"$cli" download k4.kvx --ethernet "$prohibit" > refused.txt 2> refused.err
check "download to the prohibiting gateway refused" 1 $?
check "refusal shown" "Configurating remotely be forbidden, please check local DIP switch" "$(cat refused.txt)"
check "nothing written" 0 "$(grep -c 'configuration written' prohibit.err)"

"$cli" download k4.kvx --ethernet "$nobody" > none.txt 2> none.err
check "download with nothing at the address fails" 1 $?
check "no gateway answered" "No gateway answered at $nobody." "$(cat none.err)"
check "no connect attempted" "" "$(cat none.txt)"

finish
