#!/usr/bin/env bash
# Faults through the real executable: files that can't be read or written,
# inputs no spreadsheet should produce, tables past their capacity. Each must
# give its messages and status, and never a crash.
#   usage: faults_test.sh RXNFORM EXAMPLES_DIR
set -u
rxnform=$(realpath "$1")
examples=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
source "$(dirname "$0")/cases.sh"
expect_status() { [ "$status" -eq "$1" ] || fail "$what: status $status, expected $1"; }
expect_console() { grep -qxF -- "$1" out.txt || fail "$what: console lacks '$1'"; }
expect_no_console() { ! grep -qF -- "$1" out.txt || fail "$what: console has '$1'"; }
run() { "$rxnform" "$@" >out.txt 2>err.txt; status=$?; [ -s err.txt ] && fail "$what: wrote to stderr"; }
# A completed model: every line ends in CR LF, the last is ENDATA, and the
# total on the console counts its lines.
expect_complete_model() {
  local lines total
  lines=$(wc -l <"$1")
  total=$(sed -n "s/^Total \([0-9]*\) lines written into file .*/\1/p" out.txt)
  [ "$lines" = "$total" ] || fail "$what: $lines lines in the model, console says '$total'"
  [ "$(tail -c 8 "$1" | od -An -c | tr -d ' ')" = 'ENDATA\r\n' ] || fail "$what: model does not end in ENDATA CR LF"
  [ "$(tr -d '\r' <"$1" | wc -l)" = "$lines" ] && [ "$(grep -c $'\r$' "$1")" = "$lines" ] \
    || fail "$what: a model line lacks its CR LF"
  [ "$(tr -d '\000' <"$1" | wc -c)" = "$(wc -c <"$1")" ] || fail "$what: NUL byte in the model"
}

cp "$examples"/central_carbon/*.txt .
tables=(metabolites.txt reactions.txt exchanges.txt)

start_case "model file on a full disk"
run "${tables[@]}" /dev/full
expect_status 255
expect_console "Can't write file '/dev/full'"
expect_no_console "Total"
expect_no_console "Thank you"

start_case "a directory as the reaction table"
mkdir tables.d
echo "* old" >model.mps
run metabolites.txt tables.d exchanges.txt model.mps
expect_status 255
expect_console "Can't read or create file(s) - check arguments"
[ "$(cat model.mps)" = "* old" ] || fail "$what: the old model was changed"

start_case "a table whose reads fail"
run metabolites.txt /proc/self/mem exchanges.txt model.mps
expect_status 255
expect_console "Can't read file '/proc/self/mem'"
expect_no_console "reactions accepted"

start_case "missing input with the model of an earlier run"
echo "* old" >model.mps
run metabolites.txt missing.txt exchanges.txt model.mps
expect_status 255
expect_console "Can't read or create file(s) - check arguments"
[ "$(cat model.mps)" = "* old" ] || fail "$what: the old model was changed"

start_case "model file named as an input"
ln reactions.txt link.txt
cp reactions.txt reactions.orig
for output in reactions.txt ./reactions.txt link.txt "$work/reactions.txt"; do
  run "${tables[@]}" "$output"
  expect_status 255
  expect_console "Can't read or create file(s) - check arguments"
  cmp -s reactions.txt reactions.orig || fail "$what ($output): the input was changed"
done

start_case "binary garbage in every table"
head -c 300000 /dev/urandom >garbage.bin
run garbage.bin garbage.bin garbage.bin model.mps
expect_status 0
expect_complete_model model.mps

start_case "a single line of a million characters"
head -c 1000000 /dev/zero | tr '\0' 'a' >long.txt
run long.txt long.txt long.txt model.mps
expect_status 0
expect_console "Abbreviation too long in line 1 - truncated"
expect_console "489 metabolites accepted from file 'long.txt'"
expect_complete_model model.mps

start_case "a file of only 0x1A"
printf '\032\032\032' >eof.txt
run eof.txt eof.txt eof.txt model.mps
expect_status 0
expect_console "0 metabolites accepted from file 'eof.txt'"
expect_console "Total 10 lines written into file 'model.mps'"
expect_complete_model model.mps

start_case "100,000 blank lines"
yes '' | head -n 100000 >blank.txt
run blank.txt blank.txt blank.txt model.mps
expect_status 0
expect_console "0 reactions accepted from file 'blank.txt', 0 have proper chemical balance"
expect_complete_model model.mps

start_case "tables over capacity"
for i in $(seq 0 1000); do echo "m$i C1"; done >many_m.txt
for i in $(seq 0 2000); do echo "R$i m0 --> m1"; done >many_r.txt
for i in $(seq 0 500); do echo "EX_m$i(e) [e] m$i <==> 0 1"; done >many_x.txt
run many_m.txt many_r.txt many_x.txt model.mps
expect_status 0
expect_console "Too many metabolites - remainder ignored"
expect_console "1000 metabolites accepted from file 'many_m.txt'"
expect_console "Too many reactions - remainder ignored"
expect_console "2000 reactions accepted from file 'many_r.txt', 2000 have proper chemical balance"
expect_console "500 exchange reactions with bounds accepted from file 'many_x.txt'"
expect_complete_model model.mps

# A network that prints thousands of messages: every reaction is unbalanced.
{ echo "obj"; echo "a C1"; echo "b C2"; } >noisy_m.txt
for i in $(seq 1 2000); do echo "R$i a --> b"; done >noisy_r.txt
: >noisy_x.txt
noisy=(noisy_m.txt noisy_r.txt noisy_x.txt)
start_case "a normal run of the noisy network"
run "${noisy[@]}" normal.mps
expect_status 0
expect_console "2000 reactions accepted from file 'noisy_r.txt', 0 have proper chemical balance"
expect_complete_model normal.mps

# The model is finished whatever becomes of the console, and the status
# reports the model.
for console in "head -n 1" "grep -m 1 Inequal"; do
  start_case "console piped into $console"
  rm -f piped.mps
  "$rxnform" "${noisy[@]}" piped.mps 2>err.txt | $console >/dev/null
  status=${PIPESTATUS[0]}
  expect_status 0
  [ -s err.txt ] && fail "$what: wrote to stderr"
  cmp -s normal.mps piped.mps || fail "$what: the model differs from a normal run's"
done
start_case "console closed"
rm -f closed.mps
"$rxnform" "${noisy[@]}" closed.mps >&- 2>err.txt
status=$?
expect_status 0
cmp -s normal.mps closed.mps || fail "$what: the model differs from a normal run's"
start_case "console on a full disk"
rm -f full.mps
"$rxnform" "${noisy[@]}" full.mps >/dev/full 2>err.txt
status=$?
expect_status 0
cmp -s normal.mps full.mps || fail "$what: the model differs from a normal run's"

# The model file is the console's own file: refused, no model line in it.
cp noisy_r.txt noisy_r.orig
for model in console.mps /dev/stdout; do
  start_case "model file $model that is the console's file"
  "$rxnform" "${noisy[@]}" "$model" >console.mps 2>err.txt
  status=$?
  expect_status 255
  grep -qxF "Can't read or create file(s) - check arguments" console.mps \
    || fail "$what: no refusal on the console"
  grep -q "NAME\|ROWS" console.mps && fail "$what: model lines in the console's file"
  cmp -s noisy_r.txt noisy_r.orig || fail "$what: a table was changed"
done
start_case "model file /dev/stdout on a pipe"
"$rxnform" "${noisy[@]}" /dev/stdout 2>err.txt | cat >piped.txt
status=${PIPESTATUS[0]}
expect_status 255
grep -q "ROWS" piped.txt && fail "$what: model lines mixed with the messages"
start_case "model file /dev/stdout on a deleted file"
# The link's text names no file ("gone.txt (deleted)"): the system's own
# following of it still finds the console's file.
(exec >gone.txt; rm gone.txt; "$rxnform" "${noisy[@]}" /dev/stdout 2>err.txt; echo "$?" >gone.status)
status=$(cat gone.status)
expect_status 255
ls | grep -q 'deleted' && fail "$what: a file named after the deleted one was made"

# Writing the model fails: a size limit, a reader that has gone.
start_case "model file over the file-size limit"
# 100 KiB: room for the messages (80 KB), not for the model (150 KB).
(ulimit -f 100; exec "$rxnform" "${noisy[@]}" limited.mps) >out.txt 2>err.txt
status=$?
expect_status 255
expect_console "Can't write file 'limited.mps'"
expect_no_console "Total"
start_case "model file a FIFO whose reader has left"
mkfifo model.fifo
head -c 100 model.fifo >/dev/null &
run "${noisy[@]}" model.fifo
wait
expect_status 255
expect_console "Can't write file 'model.fifo'"

# A small stack: the balance report and the console live on it, and must
# fit in 20 KiB with the loader's own use; ASLR moves the stack, so many runs.
start_case "a 20 KiB stack"
if [ -n "${RXNFORM_SANITIZED:-}" ]; then
  skip "a 20 KiB stack: a sanitizer build's checks need more stack"
else
  crashed=0
  for round in $(seq 1 40); do
    (ulimit -s 20; exec "$rxnform" "${noisy[@]}" small_stack.mps) >out.txt 2>err.txt
    status=$?
    [ "$status" -eq 0 ] || crashed=$((crashed + 1))
  done
  [ "$crashed" -eq 0 ] || fail "$what: $crashed of 40 runs failed (last status $status)"
fi

# Memory that runs out: a message and -1, never an abort, and the model of
# an earlier run kept; from some size on, the complete model. A sanitizer
# build reserves terabytes of address space for itself, so only a plain build
# can be run under such limits.
start_case "address space limits"
completed=0
refused=0
limits=$(seq 3000 250 12000)
if [ -n "${RXNFORM_SANITIZED:-}" ]; then
  skip "address space limits: a sanitizer build reserves terabytes of address space"
  limits=""
  completed=1
  refused=1
fi
for kib in $limits; do
  echo "* old" >limited.mps
  (ulimit -v "$kib"; exec "$rxnform" "${noisy[@]}" limited.mps) >out.txt 2>err.txt
  status=$?
  if [ "$status" -eq 0 ]; then
    completed=$((completed + 1))
    cmp -s normal.mps limited.mps || fail "$what: $kib KiB: status 0, but the model differs"
  elif [ "$status" -eq 255 ] && grep -qxF "Can't allocate structure(s)" out.txt; then
    refused=$((refused + 1))
    [ "$(cat limited.mps)" = "* old" ] || fail "$what: $kib KiB: the old model was changed"
  elif [ "$status" -eq 127 ] && grep -q "error while loading shared libraries" err.txt; then
    [ "$(cat limited.mps)" = "* old" ] || fail "$what: $kib KiB: the old model was changed"
  else
    fail "$what: $kib KiB: status $status: $(tail -n 2 out.txt err.txt | tr '\n' ' ')"
  fi
done
[ "$refused" -gt 0 ] || fail "$what: no limit gave 'Can't allocate structure(s)'"
[ "$completed" -gt 0 ] || fail "$what: no limit let the run complete"

[ "$failures" -eq 0 ] && echo "faults: all cases passed"
end_case
[ "$failures" -eq 0 ] || exit 1
