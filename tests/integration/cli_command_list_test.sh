#!/usr/bin/env bash
# korvex-cli export-commands and import-commands: the round trip through CSV and
# through a workbook written by openpyxl for every kind, refusals on standard
# error with exit 1 and no output file, the automatic mapping's messages, and
# files that are not a command list.
set -u
cli=$1
tmp=$2
rm -rf "$tmp" && mkdir -p "$tmp" && cd "$tmp" || exit 1
failures=0
check() {  # check NAME EXPECTED ACTUAL
  if [[ "$2" != "$3" ]]; then
    echo "FAIL $1: expected [$2] got [$3]"
    failures=$((failures + 1))
  fi
}

# CSV rows into a workbook: a first sheet "Notes", then "Commands" (found by
# name); numbers as numbers, as a spreadsheet keeps them.
to_xlsx() {  # to_xlsx IN.csv OUT.xlsx [SHEET]
  /usr/bin/python3 - "$@" <<'PY'
import csv, sys
import openpyxl
src, dst = sys.argv[1], sys.argv[2]
sheet = sys.argv[3] if len(sys.argv) > 3 else "Commands"
wb = openpyxl.Workbook()
wb.active.title = "Notes"
wb.active["A1"] = "not the list"
ws = wb.create_sheet(sheet)
with open(src, newline="", encoding="utf-8-sig") as f:
    for row in csv.reader(f):
        ws.append([int(v) if v.isdigit() and v == str(int(v)) else (v if v != "" else None) for v in row])
wb.save(dst)
PY
}

for kind in 0 1 2 3 4 5 6; do
  "$cli" new --kind "$kind" p.kvx
  root=$("$cli" tree p.kvx | sed -n 2p | cut -f1)
  if [[ $kind == 5 || $kind == 6 ]]; then
    "$cli" edit p.kvx --item "$root" --row 0 --choose "Modbus Master" -o p.kvx >/dev/null
    "$cli" op p.kvx --item "$root" add-node -o p.kvx
    "$cli" edit p.kvx --item "$root/New Node" --row 0 --text 9 -o p.kvx >/dev/null
    "$cli" op p.kvx --item "$root/Node-9" add-command 2 -o p.kvx
    "$cli" op p.kvx --item "$root/Node-9" add-command 6 -o p.kvx
    "$cli" edit p.kvx --item "$root/Node-9/Read Input Status" --row 3 --text 12 -o p.kvx >/dev/null
  fi
  "$cli" automap p.kvx -o p.kvx >/dev/null
  "$cli" export-commands p.kvx -o l.csv
  check "kind $kind export" 0 $?
  "$cli" import-commands p.kvx l.csv -o q.kvx >/dev/null
  check "kind $kind import csv" 0 $?
  check "kind $kind csv round trip" same "$("$cli" diff p.kvx q.kvx)"
  to_xlsx l.csv l.xlsx
  "$cli" import-commands p.kvx l.xlsx --subnet 1 -o w.kvx >/dev/null
  check "kind $kind import workbook" 0 $?
  check "kind $kind workbook round trip" same "$("$cli" diff p.kvx w.kvx)"
done

# The written list: headings, values as the grid shows them.
"$cli" new p.kvx
"$cli" export-commands p.kvx -o l.csv
check "written list" "Node Name,Slave Address,Function Code,Starting Address,Number of Data,Mapping Address,Bit Offset,Data Filter,Type of Scan,Byte Swap
Node-1,1,3,0,8,0H,,Fullword,Fast Scan,No Swap
Node-1,1,16,0,8,4000H,,Fullword,Fast Scan,No Swap" "$(tr -d '\r' <l.csv)"

# Refusals: one line each on standard error, exit 1, no output file.
printf 'Slave Address;Function Code;Starting Address\r\n1;3;x\r\n300;Read Coil Status;0\r\n' >bad.csv
"$cli" import-commands p.kvx bad.csv -o bad.kvx 2>err.txt
check "refused exit" 1 $?
check "refusal lines" 'row 2, Starting Address: "x" was not stored: enter a number from 0 to 65535, without leading zeros.
row 3, Slave Address: Slave address range is 1 ~ 247
Nothing was imported from bad.csv: 2 value(s) were refused.' "$(cat err.txt)"
check "no output on refusal" no "$([[ -e bad.kvx ]] && echo yes || echo no)"

# Empty mapping addresses: the automatic mapping runs and its messages show.
printf 'Function Code,Slave Address,Number of Data\nRead Holding Registers,4,100\nRead Holding Registers,4,100\n' >big.csv
"$cli" import-commands p.kvx big.csv -o big.kvx >out.txt 2>&1
check "mapping messages printed" 1 "$(grep -c . out.txt)"
printf 'Slave Address,Function Code\n4,3\n' >one.csv
"$cli" import-commands p.kvx one.csv --append -o app.kvx >/dev/null
check "append" "Fieldbus	0
Subnet	0
  Node-1	1
    Read Holding Registers	1
    Preset Multiple Registers	2
  Node-4	2
    Read Holding Registers	3" "$("$cli" tree app.kvx)"

# Files that are no command list: a message naming the file and the row.
head -c 300 /dev/urandom >bin.csv
"$cli" import-commands p.kvx bin.csv -o x.kvx 2>err.txt
check "binary exit" 1 $?
check "binary named" 1 "$(grep -c 'bin.csv' err.txt)"
printf 'Slave Address,Function Code\n' >head.csv
"$cli" import-commands p.kvx head.csv -o x.kvx 2>err.txt
check "heading only" "head.csv, row 2: there is no command under the heading row." "$(cat err.txt)"
/usr/bin/python3 - <<'PY'
import openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.append(["Slave Address", "Function Code"])
ws.append([1, 3])
ws.append(["=1+1", 3])
wb.save("formula.xlsx")
PY
"$cli" import-commands p.kvx formula.xlsx -o x.kvx 2>err.txt
check "formula cell" "formula.xlsx, row 3: the cell A3 holds a formula; only values can be imported." "$(cat err.txt)"
printf 'PK\x03\x04broken' >broken.xlsx
"$cli" import-commands p.kvx broken.xlsx -o x.kvx 2>err.txt
check "broken workbook exit" 1 $?
check "x.kvx never written" no "$([[ -e x.kvx ]] && echo yes || echo no)"
"$cli" export-commands p.kvx --subnet 2 -o n.csv 2>err.txt
check "no such subnet" "The project has no subnet 2." "$(cat err.txt)"

echo "$failures failures"
[[ $failures == 0 ]]
