#!/usr/bin/env bash
# rxnform.exe under wine, as a Windows user runs it: the same model, byte for
# byte, as the native build writes, also from "Unicode text" tables; names
# outside ASCII on its command line; /c; the model file refused under the
# Windows spellings of an input and as the console's file; console lines
# that end in CR LF.
# Last, the ZIP that CPack makes in the build folder must hold the program,
# the README, the examples and the manual as text, and run from there.
# The model file as Windows users meet it: four runs at once into one model,
# a model another program holds open, Ctrl-C, device names, long names.
#   usage: windows_test.sh RXNFORM_EXE NATIVE_RXNFORM EXAMPLES_DIR BUILD_DIR HOLD_OPEN_EXE
set -u
exe=$(realpath "$1")
native=$(realpath "$2")
examples=$(realpath "$3")
build=$(realpath "$4")
hold_open=$(realpath "$5")
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || { echo "FAIL: wine64 is not installed"; exit 1; }
command -v iconv >/dev/null || { echo "FAIL: iconv is not installed"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
source "$(dirname "$0")/cases.sh"
# wine hands the arguments over to the program in UTF-16, from UTF-8 here.
win() { LC_ALL=C.UTF-8 "$wine" "$exe" "$@" 2>>wine-stderr.txt; }
tables=(metabolites.txt reactions.txt exchanges.txt)

for network in central_carbon worked_example; do
  mkdir -p "$network/native" "$network/windows"
  cp "$examples/$network"/*.txt "$network/native"/
  cp "$examples/$network"/*.txt "$network/windows"/
  (cd "$network/native" && "$native" "${tables[@]}" model.mps >console.txt) \
    || fail "$network: native run failed"
  (cd "$network/windows" && win "${tables[@]}" model.mps >console.txt)
  status=$?
  [ "$status" -eq 0 ] || fail "$network: rxnform.exe exited $status"
  cmp -s "$network/native/model.mps" "$network/windows/model.mps" \
    || fail "$network: rxnform.exe wrote another model than the native build"
  [ "$(grep -c $'\r$' "$network/windows/console.txt")" = "$(wc -l <"$network/windows/console.txt")" ] \
    || fail "$network: a console line of rxnform.exe does not end in CR LF"
  [ "$(tr -d '\r' <"$network/windows/console.txt")" = "$(cat "$network/native/console.txt")" ] \
    || fail "$network: rxnform.exe printed other messages"

  # The same tables saved as "Unicode text": UTF-16 with its mark.
  mkdir "$network/unicode"
  for table in "${tables[@]}"; do
    { printf '\377\376'; iconv -f UTF-8 -t UTF-16LE "$network/native/$table"; } \
      >"$network/unicode/$table"
  done
  (cd "$network/unicode" && win "${tables[@]}" model.mps >console.txt) \
    || fail "$network: rxnform.exe failed on Unicode text"
  cmp -s "$network/native/model.mps" "$network/unicode/model.mps" \
    || fail "$network: the Unicode text gave another model"

  # The free format and SBML: the same model, the same messages.
  for format in free sbml; do
    (cd "$network/native" && "$native" "--$format" "${tables[@]}" "$format.model" >"$format.txt") \
      || fail "$network: native --$format run failed"
    (cd "$network/windows" && win "--$format" "${tables[@]}" "$format.model" >"$format.txt") \
      || fail "$network: rxnform.exe --$format failed"
    cmp -s "$network/native/$format.model" "$network/windows/$format.model" \
      || fail "$network: rxnform.exe --$format wrote another model than the native build"
    [ "$(tr -d '\r' <"$network/windows/$format.txt")" = "$(cat "$network/native/$format.txt")" ] \
      || fail "$network: rxnform.exe --$format printed other messages"
  done
done

cd central_carbon/windows || exit 1
native_model=$(realpath ../native/model.mps)
start_case "names outside ASCII"
mkdir "Müller"
cp "${tables[@]}" "Müller/"
mv "Müller/metabolites.txt" "Müller/stoffwéchsel.txt"
win "Müller/stoffwéchsel.txt" "Müller\\reactions.txt" "Müller/exchanges.txt" "Müller/modell_ä.mps" \
  >out.txt
status=$?
[ "$status" -eq 0 ] || fail "$what: status $status: $(tr -d '\r' <out.txt | tail -n 3)"
cmp -s "$native_model" "Müller/modell_ä.mps" || fail "$what: the model differs"
grep -q "19 metabolites accepted from file 'Müller/stoffwéchsel.txt'" out.txt \
  || fail "$what: the console does not name the file as typed"

start_case "the switch /c"
win /c "${tables[@]}" switch.mps >out.txt
status=$?
[ "$status" -eq 0 ] || fail "$what: status $status"
grep -q "Warning: Chemical balance of reactions will not be checked!" out.txt \
  || fail "$what: no warning"

# One file under its Windows spellings; the exchange table stays as it is.
cp exchanges.txt exchanges.orig
windows_path="Z:$(pwd | tr / '\\')\\exchanges.txt"
for output in EXCHANGES.TXT '.\exchanges.txt' "$windows_path" "${windows_path^^}"; do
  start_case "model file $output"
  win "${tables[@]}" "$output" >out.txt
  status=$?
  [ "$status" -eq 255 ] || fail "$what: status $status, expected 255"
  grep -q "Can't read or create file(s) - check arguments" out.txt || fail "$what: no refusal"
  grep -q "Model file '.*' is one of the tables" out.txt || fail "$what: no reason given"
  cmp -s exchanges.txt exchanges.orig || fail "$what: the exchange table was changed"
done
start_case "model file that is the console's file"
win "${tables[@]}" console.mps >console.mps
status=$?
[ "$status" -eq 255 ] || fail "$what: status $status, expected 255"
grep -q "ROWS" console.mps && fail "$what: model lines in the console's file"

start_case "an old model replaced"
printf '* the model of an earlier run\r\n' >old.mps
win "${tables[@]}" old.mps >out.txt
status=$?
[ "$status" -eq 0 ] || fail "$what: status $status"
cmp -s old.mps "$native_model" || fail "$what: the model was not replaced"
ls | grep -q '^old\.mps\.' && fail "$what: a temporary file was left"

start_case "the model named first"
win old.mps "${tables[@]}" >out.txt
status=$?
[ "$status" -eq 255 ] || fail "$what: status $status, expected 255"
[ "$(tr -d '\r' <out.txt | tail -n 2)" = "Can't read or create file(s) - check arguments
'old.mps' is a model file, not a table" ] || fail "$what: no refusal with its reason"
cmp -s exchanges.txt exchanges.orig || fail "$what: the exchange table was changed"

start_case "four runs at once into one model"
for round in 1 2 3; do
  pids=()
  for run in 1 2 3 4; do
    win "${tables[@]}" together.mps >"together$run.txt" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || fail "$what: round $round: a run exited $?: $(tr -d '\r' <together1.txt | tail -n 1)"
  done
  cmp -s together.mps "$native_model" || fail "$what: round $round: the model is not whole"
done
ls | grep -q '^together\.mps\.' && fail "$what: a temporary file was left"

start_case "a model another program holds open"
printf '* the model of an earlier run\r\n' >held.mps
rm -f held.flag
"$wine" "$hold_open" held.mps held.flag 2>>wine-stderr.txt &
holder=$!
for _ in $(seq 1 100); do [ -f held.flag ] && break; sleep 0.1; done
if [ -f held.flag ]; then
  win "${tables[@]}" held.mps >out.txt
  status=$?
  [ "$status" -eq 255 ] || fail "$what: status $status"
  [ "$(tr -d '\r' <out.txt | tail -n 1)" = "Model file 'held.mps' is open in another program" ] \
    || fail "$what: $(tr -d '\r' <out.txt | tail -n 1)"
  [ "$(tr -d '\r' <held.mps)" = "* the model of an earlier run" ] || fail "$what: the model changed"
else
  fail "$what: the holding program did not start"
fi
rm -f held.flag
wait "$holder"

start_case "Ctrl-C"
printf '* the model of an earlier run\r\n' >stopped.mps
mkfifo slow.txt
set -m  # so the background run keeps SIGINT, which wine turns into Ctrl-C
(LC_ALL=C.UTF-8 exec "$wine" "$exe" metabolites.txt reactions.txt slow.txt stopped.mps >out.txt \
  2>>wine-stderr.txt) &
pid=$!  # wine's own, which the exec leaves to the program
exec 3>slow.txt
for _ in $(seq 1 100); do ls | grep -q '^stopped\.mps\.' && break; sleep 0.1; done
kill -INT "$pid"
wait "$pid"
status=$?
set +m
exec 3>&-
# STATUS_CONTROL_C_EXIT, 0xC000013A, of which a Linux parent sees the low byte.
[ "$status" -eq 58 ] || fail "$what: status $status, expected 58 (0xC000013A)"
[ "$(tr -d '\r' <stopped.mps)" = "* the model of an earlier run" ] || fail "$what: the model changed"
ls | grep -q '^stopped\.mps\.' && fail "$what: a temporary file was left"
rm -f slow.txt

start_case "device names"
win "${tables[@]}" NUL >out.txt || fail "$what: NUL: status $?"
win "${tables[@]}" 'nul.mps' >out.txt || fail "$what: nul.mps: status $?"
win "${tables[@]}" CON >out.txt
status=$?
last=$(tr -d '\r' <out.txt | tail -n 1)
# The console opens as CON where there is one; under a test there may be none.
[ "$status" -eq 0 ] || [ "$last" = "Model file 'CON' is a device that can't be written" ] \
  || fail "$what: CON: status $status, $last"

start_case "a name of 250 characters"
long=$(printf 'n%.0s' $(seq 1 246)).mps
win "${tables[@]}" "$long" >out.txt || fail "$what: new: status $?"
win "${tables[@]}" "$long" >out.txt || fail "$what: replaced: status $?"
cmp -s "$long" "$native_model" || fail "$what: the model differs"
ls | grep -q "^$long\." && fail "$what: a temporary file was left"

start_case "a table through a pipe, whose file Windows can't name"
printf '* the model of an earlier run\r\n' >piped.mps
cat exchanges.txt | win metabolites.txt reactions.txt /dev/stdin piped.mps >out.txt
status=$?
[ "$status" -eq 255 ] || fail "$what: status $status"
[ "$(tr -d '\r' <out.txt | tail -n 2)" = "Can't read or create file(s) - check arguments
Can't tell model file 'piped.mps' apart from the tables" ] || fail "$what: $(tr -d '\r' <out.txt | tail -n 1)"
[ "$(tr -d '\r' <piped.mps)" = "* the model of an earlier run" ] || fail "$what: the model changed"

start_case "a missing table"
win metabolites.txt missing.txt exchanges.txt old.mps >out.txt
[ "$(tr -d '\r' <out.txt | tail -n 1)" = "File 'missing.txt' not found" ] \
  || fail "$what: no reason given: $(tr -d '\r' <out.txt | tail -n 1)"

start_case "the ZIP"
(cd "$build" && cpack -G ZIP -B "$work/zip" >"$work/cpack.log" 2>&1) \
  || { fail "$what: cpack failed"; cat "$work/cpack.log"; }
zip=$(ls "$work"/zip/rxnform-*-win64.zip 2>/dev/null | head -n 1)
if [ -z "$zip" ]; then
  fail "$what: no rxnform-VERSION-win64.zip"
else
  mkdir "$work/unzipped"
  (cd "$work/unzipped" && cmake -E tar xf "$zip") || fail "$what: it does not unpack"
  top=$(ls -d "$work"/unzipped/rxnform-*-win64)
  for file in rxnform.exe README.md LICENSE rxnform.txt examples/central_carbon/metabolites.txt \
              examples/central_carbon/central_carbon.xlsx; do
    [ -f "$top/$file" ] || fail "$what: no $file in the ZIP"
  done
  grep -q "rxnform \[-c\] \[--free | --sbml\] abbr_file react_file exch_file mps_file" "$top/rxnform.txt" \
    || fail "$what: the manual is no plain text"
  (cd "$top/examples/central_carbon" \
     && LC_ALL=C.UTF-8 "$wine" ../../rxnform.exe "${tables[@]}" zipped.mps >/dev/null 2>&1) \
    || fail "$what: its rxnform.exe does not run"
  cmp -s "$top/examples/central_carbon/zipped.mps" "$native_model" \
    || fail "$what: its rxnform.exe writes another model"
fi

[ "$failures" -eq 0 ] && echo "windows: rxnform.exe under wine writes the native build's models"
end_case
[ "$failures" -eq 0 ] || exit 1
