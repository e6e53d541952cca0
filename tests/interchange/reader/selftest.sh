#!/usr/bin/env bash
# Self-check of the independent reader: whole files made of the golden lines must pass check.js,
# and files with one planted fault (a changed field, a record-number gap, a wrong trailer count,
# a line of another length, an amount with a separator) must fail naming it.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
golden="$here/../../data/interchange"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }

# The records of a bank and layout in file order, as expected.json lists them.
records() {
  node -e 'for (const l of require(process.argv[1]).lines) console.log(l.record)' "$here/expected/$1_$2.json"
}

# A remittance file of the golden lines, CR LF after each record.
assemble() {
  local bank=$1 layout=$2 out=$3 record
  : >"$out"
  for record in $(records "$bank" "$layout"); do
    printf '%s\r\n' "$(head -n 1 "$golden/${bank}_${layout}_${record}.txt")" >>"$out"
  done
}

check() { node "$here/check.js" "$@"; }

for pair in 001_240 104_240 033_240 001_400 104_400 341_400 000_400 399_400 237_400 756_400 748_400 409_400 356_400 275_400 756_240; do
  bank=${pair%_*} layout=${pair#*_}
  assemble "$bank" "$layout" "$work/$pair.rem"
  if check "$bank" "$layout" "$work/$pair.rem" "$here/expected/$pair.json"; then pass; else fail "$pair golden file"; fi
done

# Bank 033 writes no CNAB 400 detail, so its two lines are checked one by one.
for record in header trailer; do
  if check --golden 033 400 "$golden/033_400_$record.txt" "$here/expected/033_400.json"; then pass
  else fail "033_400 $record"; fi
done

# expect_fault <name> <expected message part> <bank> <layout> <file>
expect_fault() {
  local name=$1 message=$2 bank=$3 layout=$4 file=$5 out
  out="$(check "$bank" "$layout" "$file" "$here/expected/${bank}_${layout}.json")"
  if [ $? -ne 0 ] && grep -qF -- "$message" <<<"$out"; then pass; else fail "$name: $out"; fi
}

# replace <file> <line> <column> <text>: overwrites characters of one line in place
replace() {
  node -e '
    const fs = require("fs");
    const [file, line, col, text] = process.argv.slice(1);
    const lines = fs.readFileSync(file, "latin1").split("\r\n");
    const l = lines[line - 1];
    lines[line - 1] = l.slice(0, col - 1) + text + l.slice(col - 1 + text.length);
    fs.writeFileSync(file, lines.join("\r\n"), "latin1");' "$@"
}

# Bank 237 through nodenab's own shipped layout: its fields slice the golden file as ours do, a
# changed nosso número is caught, and its writer still writes the return our reader is given.
assemble 237 400 "$work/237.rem"
if node "$here/nodenab237.js" compare "$work/237.rem"; then pass; else fail "237 golden file through nodenab's layout"; fi
replace "$work/237.rem" 2 71 00000000124
out="$(node "$here/nodenab237.js" compare "$work/237.rem")"
if [ $? -ne 0 ] && grep -qF 'line 2 field nosso_numero: expected "123" got "124"' <<<"$out"; then pass; else fail "237 nosso numero through nodenab: $out"; fi
node "$here/nodenab237.js" write-return "$work/237.ret"
if cmp -s "$work/237.ret" "$golden/237_400_retorno_nodenab.ret"; then pass; else fail "nodenab's 237 return differs from 237_400_retorno_nodenab.ret"; fi

assemble 001 240 "$work/f.rem"
replace "$work/f.rem" 3 86 000000000123457
expect_fault "changed amount" 'line 3 field valor_titulo: expected "000000000123456" got "000000000123457"' 001 240 "$work/f.rem"

assemble 001 240 "$work/f.rem"
replace "$work/f.rem" 3 86 000000001234.56
expect_fault "separator in an amount" 'line 3 field valor_titulo: expected "000000000123456" got "000000001234.56"' 001 240 "$work/f.rem"

assemble 104 240 "$work/f.rem"
replace "$work/f.rem" 5 9 00004
expect_fault "record number gap" 'line 5 field numero_registro: expected "00003" got "00004"' 104 240 "$work/f.rem"

assemble 033 240 "$work/f.rem"
replace "$work/f.rem" 6 24 000007
expect_fault "file trailer count" 'line 6 field quantidade_registros: expected "000006" got "000007"' 033 240 "$work/f.rem"

assemble 001 400 "$work/f.rem"
replace "$work/f.rem" 2 395 000003
expect_fault "detail sequence" 'line 2 field numero_registro: expected "000002" got "000003"' 001 400 "$work/f.rem"

assemble 104 400 "$work/f.rem"
replace "$work/f.rem" 2 235 "maria da silva"
expect_fault "lower-case name" 'line 2 field nome_sacado' 104 400 "$work/f.rem"

assemble 104 400 "$work/f.rem"
replace "$work/f.rem" 2 400 "0 "
expect_fault "line of 401 characters" 'line 2 length: expected 400 got 401' 104 400 "$work/f.rem"

assemble 399 400 "$work/f.rem"
replace "$work/f.rem" 2 206 0000000000000
expect_fault "zero rebate written as zeros" 'line 2 field valor_abatimento: expected "             " got "0000000000000"' 399 400 "$work/f.rem"

assemble 409 400 "$work/f.rem"
replace "$work/f.rem" 2 74 "NAO RECEBER APOS 30 DIAS  COBR"
expect_fault "instructions cut from the left" 'line 2 field mensagem' 409 400 "$work/f.rem"

assemble 356 400 "$work/f.rem"
replace "$work/f.rem" 3 8 0000000123457
expect_fault "trailer sum of amounts" 'line 3 field valor_total: expected "0000000123456" got "0000000123457"' 356 400 "$work/f.rem"

assemble 001 240 "$work/f.rem"
node -e 'const fs=require("fs");const f=process.argv[1];const l=fs.readFileSync(f,"latin1").split("\r\n");l.splice(3,1);fs.writeFileSync(f,l.join("\r\n"),"latin1")' "$work/f.rem"
expect_fault "missing segment Q" 'line 4 record: expected Q got trailer_lote' 001 240 "$work/f.rem"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
