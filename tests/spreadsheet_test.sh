#!/usr/bin/env bash
# Tables as a real spreadsheet program exports them: LibreOffice, headless,
# saves each sheet of the bundled workbooks as tab-separated text, in UTF-8
# and as "Unicode" (UTF-16), and rxnform must write the same model from
# them as from the text tables. A workbook of pitfalls shows what the
# README's export section warns of.
#   usage: spreadsheet_test.sh RXNFORM SOURCE_DIR WORK_DIR
set -u
rxnform=$(realpath "$1")
source=$(realpath "$2")
command -v soffice >/dev/null || { echo "FAIL: LibreOffice (soffice) is not installed"; exit 1; }
work=$3
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
# LibreOffice keeps its profile under HOME: one inside the build folder.
export HOME=$work/home
source "$(dirname "$0")/cases.sh"

# Exports every sheet of a workbook: book, charset (76 UTF-8, 65535 UTF-16),
# separator and text delimiter (character codes), cells as shown, out dir.
export_sheets() {
  local book=$1 charset=$2 separator=$3 delimiter=$4 as_shown=$5 out=$6
  mkdir -p "$out"
  soffice --headless --convert-to \
    "csv:Text - txt - csv (StarCalc):$separator,$delimiter,$charset,1,,0,false,false,$as_shown,false,false,-1" \
    --outdir "$out" "$book" >"$out.log" 2>&1 || { fail "soffice could not export $book"; cat "$out.log"; }
}

examples=$source/examples/central_carbon
start_case "the text tables convert"
"$rxnform" "$examples/metabolites.txt" "$examples/reactions.txt" "$examples/exchanges.txt" \
  "$work/tables.mps" >/dev/null || fail "rxnform failed on the text tables"
for book in central_carbon.ods central_carbon.xlsx; do
  for charset in 76 65535; do
    out=$work/${book/./_}_$charset
    start_case "$book exported in charset $charset gives the text tables' model"
    export_sheets "$examples/$book" "$charset" 9 '' false "$out"
    sheets=("$out/central_carbon-metabolites.csv" "$out/central_carbon-reactions.csv"
            "$out/central_carbon-exchanges.csv")
    if [ "$charset" = 65535 ]; then
      [ "$(head -c 2 "${sheets[0]}" | od -An -tx1 | tr -d ' ')" = fffe ] \
        || fail "$book: the Unicode export has no UTF-16 mark"
    fi
    "$rxnform" "${sheets[@]}" "$out.mps" >"$out.txt" || fail "$book ($charset): rxnform failed"
    cmp -s "$out.mps" "$work/tables.mps" \
      || fail "$book ($charset): the model differs from the text tables' model"
  done
done

# The pitfalls, each with what rxnform then says.
start_case "the pitfalls exported as tab-separated text"
expect() { grep -qxF -- "$2" "$1" || fail "$(basename "$1"): no line '$2'"; }
out=$work/pitfalls_tab
export_sheets "$source/tests/spreadsheet/pitfalls.fods" 76 9 '' true "$out"
"$rxnform" "$out/pitfalls-metabolites.csv" "$out/pitfalls-reactions.csv" \
  "$out/pitfalls-exchanges.csv" "$out.mps" >"$out.txt"
# An empty formula cell: the comment column after it is read as the formula.
expect "$out/pitfalls-metabolites.csv" $'glc\t\tGlucose'
expect "$out.txt" "Unknown atom G in line 2"
# An empty row in the middle of a sheet is a line of tabs, not a blank line.
expect "$out/pitfalls-exchanges.csv" $'\t\t\t'
expect "$out.txt" "Invalid exchange reaction name in line 2"
# An empty formula cell before a comment in lower case: no atoms, no message.
expect "$out/pitfalls-metabolites.csv" $'h2o\t\twater'
grep -qE "^(Unknown|Repeated) atom .* in line 4$" "$out.txt" \
  && fail "the lower-case comment gave a message"
# A comment column on the reaction sheet: its tab belongs to the last name,
# and the export gives every row the column, so a row without a comment ends
# in a tab too.
expect "$out/pitfalls-reactions.csv" $'R2\tglc --> obj\tsee note'
expect "$out.txt" $'Unknown name \'obj\tsee\' in line 2'
expect "$out.txt" $'Unknown name \'glc\t\' in line 1'
# An empty lower-bound cell: the upper bound is read as the lower one.
expect "$out/pitfalls-exchanges.csv" $'EX_h(e)\t[e] h <==>\t\t1000'
expect "$out.txt" "Invalid exchange bound(s) in line 4"
expect "$out.mps" $' LO BND       Xh                1000\r'
expect "$out.mps" $' UP BND       Xh               1e+30\r'
# A bound shown as 1,000.0 is read as 1, and told.
expect "$out/pitfalls-exchanges.csv" $'EX_glc(e)\t[e] glc <==>\t-10\t1,000.0'
expect "$out.mps" $' UP BND       Xglc                 1\r'
expect "$out.txt" "Invalid exchange bound(s) in line 1"
start_case "the pitfalls exported as blank-separated text"
out=$work/pitfalls_blank
export_sheets "$source/tests/spreadsheet/pitfalls.fods" 76 32 34 false "$out"
"$rxnform" "$out/pitfalls-metabolites.csv" "$out/pitfalls-reactions.csv" \
  "$out/pitfalls-exchanges.csv" "$out.mps" >"$out.txt"
# Blank-separated text quotes every cell that holds a blank.
expect "$out/pitfalls-reactions.csv" 'GLCt "glce --> glc" '
expect "$out.txt" "Unknown name '\"glce' in line 1"

# The README's export command under a German locale: the locale's decimal
# comma would make -5.5 read as -5; the command's own locale gives a point.
start_case "the README's export command under a German locale"
if locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  command_line=$(grep -m 1 "^LC_ALL=C.UTF-8 soffice --headless" "$source/README.md")
  [ -n "$command_line" ] || fail "the README has no export command"
  german=$work/german
  mkdir -p "$german"
  cp "$source/tests/spreadsheet/decimals.fods" "$german/"
  # A German user's own profile, made in the German locale.
  (cd "$german" && HOME=$german/home LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 soffice --headless \
     --convert-to 'csv:Text - txt - csv (StarCalc):9,,76,1,,0,false,false,false,false,false,-1' \
     --outdir plain decimals.fods >plain.log 2>&1)
  expect "$german/plain/decimals-exchanges.csv" $'EX_glc(e)\t[e] glc <==>\t-5,5\t1000'
  (cd "$german" && HOME=$german/home LANG=de_DE.UTF-8 \
     eval "${command_line/central_carbon.ods/decimals.fods}" >readme.log 2>&1) \
    || fail "the README's command failed: $(cat "$german/readme.log")"
  expect "$german/tables/decimals-exchanges.csv" $'EX_glc(e)\t[e] glc <==>\t-5.5\t1000'
else
  skip "the German locale: de_DE.UTF-8 is not generated here (locale-gen, as root)"
fi

end_case
[ "$failures" -eq 0 ] || exit 1
