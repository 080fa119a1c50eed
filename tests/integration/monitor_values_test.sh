#!/usr/bin/env bash
# korvex-cli monitor and debug with --as and --csv against korvex-gatewaysim's
# report streams: the rows stay those of a plain run with the values as one
# more column, the values are those Python's struct module reads from the
# data column, and the CSV log reads back through Python's csv module.
# Usage: monitor_values_test.sh KORVEX_CLI KORVEX_GATEWAYSIM SCRATCH_DIR
set -u
cli=$1
sim=$2
tmp=$3
rm -rf "$tmp" && mkdir -p "$tmp" && cd "$tmp" || exit 1
source "$(dirname "$0")/lib/gatewaysim.sh"
tab=$'\t'

# Checks every row of ROWS (data column DATA_COLUMN, counted from 0) against
# the values TYPE gives, and the CSV log LOG (optional) against the rows.
# Prints nothing when all agree.
verify() {
  /usr/bin/python3 - "$@" <<'PY'
import csv, math, re, struct, sys
rows_path, data_column, kind, log_path = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
typ, _, order = kind.partition(":")
order = order or "ABCD"

def fmt_float(f):
    if math.isnan(f): return "nan"
    return "%.7g" % f

def values(data):
    regs = len(data) // 2
    out, i = [], 0
    if typ in ("u32", "s32", "f32"):
        while i + 4 <= regs * 2:
            a, b, c, d = data[i:i + 4]
            pos = {"ABCD": (a, b, c, d), "CDAB": (c, d, a, b), "BADC": (b, a, d, c), "DCBA": (d, c, b, a)}[order]
            raw = bytes(pos)
            out.append(str(struct.unpack(">I", raw)[0]) if typ == "u32" else
                       str(struct.unpack(">i", raw)[0]) if typ == "s32" else fmt_float(struct.unpack(">f", raw)[0]))
            i += 4
    while i + 2 <= regs * 2:
        raw = bytes(data[i:i + 2])
        if typ == "hex": out.append("0x%04X" % struct.unpack(">H", raw)[0])
        elif typ in ("s16", "s32"): out.append(str(struct.unpack(">h", raw)[0]))
        else: out.append(str(struct.unpack(">H", raw)[0]))
        i += 2
    return " ".join(out)

bad = 0
lines = open(rows_path).read().splitlines()
shown = []
for n, line in enumerate(lines, 1):
    cells = line.split("\t")
    data_text = cells[data_column]
    status = cells[1] if data_column == 5 else cells[0]
    data = [int(x, 16) for x in data_text.split()] if status.strip() not in ("Respond abnormally", "Response timeout") else []
    want = values(data)
    if cells[-1] != want:
        print("row %d: values [%s], expected [%s]" % (n, cells[-1], want)); bad += 1
    shown.append((status, data, want))
if log_path:
    with open(log_path, newline="") as f:
        log = list(csv.reader(f))
    if log[0] != ["time", "command", "slave", "function", "status", "data", "values"]:
        print("header", log[0]); bad += 1
    if len(log) - 1 != len(shown):
        print("log lines %d, rows %d" % (len(log) - 1, len(shown))); bad += 1
    for n, (entry, (status, data, want)) in enumerate(zip(log[1:], shown), 1):
        time, command, slave, function, st, data_text, vals = entry
        if not re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d", time):
            print("line %d: time %s" % (n, time)); bad += 1
        expected = [st.strip() == status.strip(), data_text == " ".join("%02X" % b for b in data), vals == want,
                    command == "", slave == "1"]
        if not all(expected):
            print("line %d: %s against %s %s %s" % (n, entry, status, data, want)); bad += 1
sys.exit(1 if bad else 0)
PY
}

start_sim mon --monitor --baud 115200 --report-rate fast || finish
timeout 30 "$cli" monitor --port "$port" --count 10 > plain.txt 2>/dev/null
check "plain exit" 0 $?
# Each session on the same simulator starts its cycle at report 1 again.
timeout 30 "$cli" monitor --port "$port" --count 10 --as u16 --csv log.csv > u16.txt 2> err.txt
check "u16 exit" 0 $?
check "nothing on stderr" "" "$(cat err.txt)"
check "rows as without --as, values last" "$(cat plain.txt)" "$(sed "s/${tab}[^${tab}]*\$//" u16.txt)"
check "first row's values" "258 772 1286 1800 2314 2828 3342 3856" "$(head -n 1 u16.txt | cut -f 5)"
check "exception row has no values" "Respond abnormally ${tab}1${tab}0${tab}01 (Incorrect function code)${tab}" \
  "$(sed -n 3p u16.txt)"
check "u16 rows and log agree with Python" "" "$(verify u16.txt 3 u16 log.csv)"
for kind in s16 hex u32 s32:CDAB f32:DCBA f32:BADC; do
  timeout 30 "$cli" monitor --port "$port" --count 10 --as "$kind" > "rows-$kind.txt" 2>/dev/null
  check "$kind exit" 0 $?
  check "$kind rows agree with Python" "" "$(verify "rows-$kind.txt" 3 "$kind" "")"
done
check "f32 first row" "9.478575e-38 2.502042e-35 6.598575e-33 1.738732e-30" "$(head -n 1 rows-f32:BADC.txt | cut -f 5)"

# Wrong types are refused before the port is opened.
timeout 10 "$cli" monitor --port "$port" --as u16:ABCD > /dev/null 2> err.txt
check "order on a 16-bit type is a usage error" 2 $?
timeout 10 "$cli" monitor --port "$port" --csv "" > /dev/null 2> err.txt
check "empty --csv is a usage error" 2 $?
timeout 10 "$cli" monitor --port "$port" --count 1 --csv "$tmp" > /dev/null 2> err.txt
check "a folder as --csv fails" 1 $?
stop_simulators

# The debug monitor's master layout: values by the report's function code.
start_sim master --baud 19200 --firmware 5.0 --report-rate fast || finish
timeout 30 "$cli" debug --port "$port" --count 4 --as hex --csv debug.csv > debug.txt 2> err.txt
check "debug exit" 0 $?
check "debug first row" "1${tab}Respond correctly${tab}1${tab}3${tab}0${tab} 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10${tab}0x0102 0x0304 0x0506 0x0708 0x090A 0x0B0C 0x0D0E 0x0F10" \
  "$(head -n 1 debug.txt)"
check "debug rows agree with Python" "" "$(verify debug.txt 5 hex "")"
check "debug log function codes" "3 16 3 16" "$(/usr/bin/python3 -c '
import csv, sys
print(" ".join(r["function"] for r in csv.DictReader(open(sys.argv[1], newline=""))))' debug.csv)"

finish
