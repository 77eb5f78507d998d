#!/usr/bin/env bash
# The model file appears whole or not at all, through the real executable:
# runs ended by signals at many moments and at the edges of the temporary
# file's life, killed runs, two runs into one file, links (dangling, looping),
# FIFOs, permissions and ACLs, a read-only, a sticky and a closed folder, a
# bind-mounted model, long names and paths, no descriptor left, a full disk.
# After each, the model file holds the old model or the complete new one, and
# no temporary file is left (but after SIGKILL).
#   usage: model_file_test.sh RXNFORM EXAMPLES_DIR
set -u
rxnform=$(realpath "$1")
examples=$(cd "$2" && pwd)
work=$(mktemp -d)
# Only the script itself cleans up: a run's shell, hit by a signal before it
# has started rxnform, may run this trap too.
cleanup() {
  [ "$BASHPID" = "$$" ] || return
  for mounted in small inodes bound.mps; do
    mountpoint -q "$work/$mounted" 2>/dev/null && umount "$work/$mounted"
  done
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
cd "$work" || exit 1
# Job control: without it the shell starts background runs with SIGINT and
# SIGQUIT ignored, and rxnform rightly leaves an ignored signal ignored.
set -m
source "$(dirname "$0")/cases.sh"
old_model='* the model of an earlier run'
# Only the files named may be in the folder $1.
expect_only() {
  local dir=$1
  shift
  local listed
  listed=$(cd "$dir" && ls -A | sort | tr '\n' ' ')
  local wanted=""
  [ $# -gt 0 ] && wanted=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
  [ "$listed" = "$wanted" ] || fail "$what: folder holds '$listed', expected '$wanted'"
}

cp "$examples"/central_carbon/*.txt .
tables=(metabolites.txt reactions.txt exchanges.txt)
"$rxnform" "${tables[@]}" example.mps >/dev/null || fail "the example does not convert"

# A network at full capacity, whose run lasts long enough to be hit midway.
{ echo obj; for i in $(seq 1 999); do echo "m$i C1H2"; done; } >big_m.txt
for i in $(seq 1 2000); do
  echo "R$i m$((i % 999 + 1)) + m$(((i * 7) % 999 + 1)) <==> m$(((i * 13) % 999 + 1)) + (2) m$(((i * 31) % 999 + 1))"
done >big_r.txt
for i in $(seq 1 500); do echo "EX_m$i(e) [e] m$i <==> -10 1000"; done >big_x.txt
big=(big_m.txt big_r.txt big_x.txt)
"$rxnform" "${big[@]}" big.mps >/dev/null || fail "the big network does not convert"
files=(metabolites.txt reactions.txt exchanges.txt example.mps big_m.txt big_r.txt big_x.txt big.mps)

start_case "a run ended by a signal while it waits for a table"
for signal in INT TERM HUP QUIT ALRM USR1 USR2 PWR XCPU; do
  mkdir "wait_$signal"
  echo "$old_model" >"wait_$signal/model.mps"
  mkfifo "wait_$signal/slow.txt"
  "$rxnform" "${tables[@]:0:2}" "wait_$signal/slow.txt" "wait_$signal/model.mps" >/dev/null &
  pid=$!
  exec 3>"wait_$signal/slow.txt"  # the run now waits for the exchange table
  sleep 0.3
  ls "wait_$signal" | grep -q '^model\.mps\.' || fail "$what ($signal): no temporary file while writing"
  kill -s "$signal" "$pid"
  wait "$pid"
  status=$?
  exec 3>&-
  [ "$status" -eq $((128 + $(kill -l "$signal"))) ] || fail "$what ($signal): status $status"
  [ "$(cat "wait_$signal/model.mps")" = "$old_model" ] || fail "$what ($signal): the old model changed"
  expect_only "wait_$signal" model.mps slow.txt
done

start_case "no model before a run ended by a signal"
mkdir absent
timeout -s INT 1 "$rxnform" "${tables[@]:0:2}" <(sleep 3; cat exchanges.txt) absent/model.mps >/dev/null
status=$?
[ "$status" -eq 124 ] || fail "$what: status $status"
expect_only absent

start_case "signals at random moments of a run at full capacity"
kept=0
replaced=0
for round in $(seq 1 30); do
  signal=$(echo INT TERM HUP | cut -d' ' -f$((round % 3 + 1)))
  echo "$old_model" >random.mps
  # The tables come through pipes with pauses, so the run lasts about 0.1 s
  # and the signal finds it anywhere from its start to its end.
  "$rxnform" big_m.txt <(head -n 1000 big_r.txt; sleep 0.04; tail -n +1001 big_r.txt) \
    <(sleep 0.04; cat big_x.txt) random.mps >/dev/null &
  pid=$!
  sleep "0.0$((RANDOM % 6))$((RANDOM % 10))"
  kill -s "$signal" "$pid" 2>/dev/null
  wait "$pid"
  if [ "$(cat random.mps)" = "$old_model" ]; then
    kept=$((kept + 1))
  elif cmp -s random.mps big.mps; then
    replaced=$((replaced + 1))
  else
    fail "$what: round $round ($signal): the model file is neither the old nor the new model"
  fi
  if ls | grep -q '^random\.mps\.'; then
    fail "$what: round $round ($signal): a temporary file was left"
    rm -f random.mps.*  # so the next rounds test afresh
  fi
done

echo "model_file: of 30 runs hit by a signal, $kept kept the old model, $replaced completed the new one"
[ "$kept" -gt 0 ] || fail "$what: no signal reached a run before it ended"

start_case "SIGKILL"
mkdir killed
echo "$old_model" >killed/model.mps
mkfifo killed/slow.txt
"$rxnform" "${tables[@]:0:2}" killed/slow.txt killed/model.mps >/dev/null &
pid=$!
exec 3>killed/slow.txt
sleep 0.3
kill -KILL "$pid"
wait "$pid" 2>/dev/null
exec 3>&-
[ "$(cat killed/model.mps)" = "$old_model" ] || fail "$what: the old model changed"
leftover=$(cd killed && ls -A | grep -v '^model\.mps$\|^slow\.txt$')
[[ "$leftover" =~ ^model\.mps\.[A-Za-z0-9]{6}$ ]] || fail "$what: left '$leftover', expected model.mps.XXXXXX"

start_case "two runs into one model file"
for round in 1 2 3 4 5; do
  "$rxnform" "${big[@]}" twice.mps >big.out &
  pid=$!
  "$rxnform" "${tables[@]}" twice.mps >small.out
  small_status=$?
  wait "$pid"
  big_status=$?
  [ "$small_status" -eq 0 ] && [ "$big_status" -eq 0 ] || fail "$what: status $small_status, $big_status"
  cmp -s twice.mps big.mps || cmp -s twice.mps example.mps || fail "$what: round $round: a mixed model"
  rm -f big.out small.out
done
ls | grep -q '^twice\.mps\.' && fail "$what: a temporary file was left"

start_case "a symbolic link as the model file"
mkdir real
echo "$old_model" >real/model.mps
ln -s real/model.mps link.mps
"$rxnform" "${tables[@]}" link.mps >/dev/null || fail "$what: the run failed"
[ -L link.mps ] || fail "$what: the link was replaced"
cmp -s real/model.mps example.mps || fail "$what: the file it leads to holds no new model"
expect_only real model.mps

start_case "a model file with a second hard link"
echo "$old_model" >hard.mps
ln hard.mps hard_too.mps
"$rxnform" "${tables[@]}" hard.mps >/dev/null || fail "$what: the run failed"
cmp -s hard_too.mps example.mps || fail "$what: the other link does not see the new model"
[ "$(stat -c %h hard.mps)" = 2 ] || fail "$what: the links were parted"
rm -f hard.mps hard_too.mps

start_case "a FIFO as the model file"
mkfifo model.fifo
cat model.fifo >from_fifo.mps &
"$rxnform" "${tables[@]}" model.fifo >/dev/null || fail "$what: the run failed"
wait
cmp -s from_fifo.mps example.mps || fail "$what: the reader got another model"
[ -p model.fifo ] || fail "$what: the FIFO was replaced"

start_case "permission bits"
echo "$old_model" >mode.mps
chmod 0640 mode.mps
"$rxnform" "${tables[@]}" mode.mps >/dev/null || fail "$what: the run failed"
[ "$(stat -c %a mode.mps)" = 640 ] || fail "$what: a replaced 0640 file became $(stat -c %a mode.mps)"
(umask 027 && "$rxnform" "${tables[@]}" new_mode.mps >/dev/null) || fail "$what: the run failed"
[ "$(stat -c %a new_mode.mps)" = 640 ] || fail "$what: a new file under umask 027 is $(stat -c %a new_mode.mps)"

# As a user without root's rights: a read-only folder, a read-only file.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
mkdir readonly_dir
echo "$old_model" >readonly_dir/model.mps
echo "$old_model" >readonly_dir/locked.mps
chmod 0666 readonly_dir/model.mps
chmod 0444 readonly_dir/locked.mps
chmod 0555 readonly_dir
chmod 0644 "${tables[@]}"
start_case "a read-only folder with a writable model file (as $("${as_user[@]}" id -un))"
"${as_user[@]}" "$rxnform" "${tables[@]}" readonly_dir/model.mps >user.out 2>&1 \
  || fail "$what: the run failed: $(cat user.out)"
cmp -s readonly_dir/model.mps example.mps || fail "$what: the model was not written in place"
start_case "a model file the user may not write (as $("${as_user[@]}" id -un))"
"${as_user[@]}" "$rxnform" "${tables[@]}" readonly_dir/locked.mps >user.out 2>&1
status=$?
[ "$status" -eq 255 ] || fail "$what: status $status"
grep -qxF "Can't create model file 'readonly_dir/locked.mps'" user.out || fail "$what: no reason given"
[ "$(cat readonly_dir/locked.mps)" = "$old_model" ] || fail "$what: the file was replaced"
chmod 0755 readonly_dir

start_case "a full disk"
mkdir small
if mount -t tmpfs -o size=200k tmpfs small 2>/dev/null; then
  echo "$old_model" >small/model.mps
  "$rxnform" "${big[@]}" small/model.mps >full.out
  status=$?
  [ "$status" -eq 255 ] || fail "$what: status $status"
  grep -qxF "Can't write file 'small/model.mps'" full.out || fail "$what: no write failure reported"
  [ "$(cat small/model.mps)" = "$old_model" ] || fail "$what: the old model changed"
  expect_only small model.mps
else
  # No mount here (not root, or no right to mount): a file-size limit fails
  # the writes the same way.
  skip "a full disk on a small tmpfs: mount refused here; a file-size limit stands in"
  echo "$old_model" >limited.mps
  (ulimit -f 100; exec "$rxnform" "${big[@]}" limited.mps) >full.out 2>&1
  status=$?
  [ "$status" -eq 255 ] || fail "$what: status $status"
  [ "$(cat limited.mps)" = "$old_model" ] || fail "$what: the old model changed"
  ls | grep -q '^limited\.mps\.' && fail "$what: a temporary file was left"
fi

# A signal sent at the edges of the temporary file's life, by a preloaded
# hook, not by a timing guess: right after the file is made (before the run
# could publish its name), right before it is removed after a failed write,
# right after the rename.
hook=$work/stop_hook.so
as_root=$([ "$(id -u)" -eq 0 ] && echo yes)
if cc -shared -fPIC -o "$hook" "$(dirname "$0")/stop_hook.c" -ldl 2>hook.err; then
  # A sanitizer build loads its runtime first; the hook may come before it.
  hooked() { ASAN_OPTIONS=${ASAN_OPTIONS:-}:verify_asan_link_order=0 LD_PRELOAD=$hook "$@"; }
  start_case "a signal right after the temporary file is made"
  echo "$old_model" >edge.mps
  RXNFORM_STOP_AT=create:TERM hooked "$rxnform" "${tables[@]}" edge.mps >/dev/null
  status=$?
  [ "$status" -eq 143 ] || fail "$what: status $status"
  [ "$(cat edge.mps)" = "$old_model" ] || fail "$what: the old model changed"
  ls | grep -q '^edge\.mps\.' && fail "$what: a temporary file was left"
  start_case "a signal right before the temporary file is removed"
  (ulimit -f 1; RXNFORM_STOP_AT=unlink:HUP hooked "$rxnform" "${tables[@]}" edge.mps >/dev/null)
  status=$?
  [ "$status" -eq 129 ] || fail "$what: status $status"
  [ "$(cat edge.mps)" = "$old_model" ] || fail "$what: the old model changed"
  ls | grep -q '^edge\.mps\.' && fail "$what: a temporary file was left"
  start_case "a signal right after the rename"
  RXNFORM_STOP_AT=rename:TERM hooked "$rxnform" "${tables[@]}" edge.mps >/dev/null
  status=$?
  [ "$status" -eq 143 ] || fail "$what: status $status"
  cmp -s edge.mps example.mps || fail "$what: not the complete new model"
  ls | grep -q '^edge\.mps\.' && fail "$what: a temporary file was left"
else
  fail "the stop hook does not build: $(cat hook.err)"
fi

start_case "a dangling symbolic link"
mkdir dangling
ln -s run42.mps dangling/latest.mps
mkfifo dangling/slow.txt
"$rxnform" "${tables[@]:0:2}" dangling/slow.txt dangling/latest.mps >/dev/null &
pid=$!
exec 3>dangling/slow.txt
sleep 0.3
ls dangling | grep -q '^run42\.mps\.' || fail "$what: no temporary file beside the file it names"
kill -TERM "$pid"
wait "$pid"
exec 3>&-
expect_only dangling latest.mps slow.txt
"$rxnform" "${tables[@]}" dangling/latest.mps >/dev/null || fail "$what: the run failed"
[ -L dangling/latest.mps ] || fail "$what: the link was replaced"
cmp -s dangling/run42.mps example.mps || fail "$what: the file it names holds no new model"
expect_only dangling latest.mps run42.mps slow.txt

start_case "long names"
long=$(printf 'n%.0s' $(seq 1 250)).mps  # 254 bytes: name.XXXXXX would not fit
mkdir long
mkfifo long/slow.txt
"$rxnform" "${tables[@]:0:2}" long/slow.txt "long/$long" >/dev/null &
pid=$!
exec 3>long/slow.txt
sleep 0.3
temporary=$(ls long | grep -v '^slow\.txt$')
[[ "$temporary" =~ ^n+\.[A-Za-z0-9]{6}$ ]] && [ "${#temporary}" -le 255 ] \
  || fail "$what: the temporary file is '$temporary'"
kill -TERM "$pid"
wait "$pid"
exec 3>&-
expect_only long slow.txt
"$rxnform" "${tables[@]}" "long/$long" >/dev/null || fail "$what: a new model of 254 bytes failed"
"$rxnform" "${tables[@]}" "long/$long" >/dev/null || fail "$what: a model of 254 bytes not replaced"
cmp -s "long/$long" example.mps || fail "$what: the model of 254 bytes differs"
expect_only long "$long" slow.txt
deep=long
while [ ${#deep} -lt 3800 ]; do deep=$deep/$(printf 'd%.0s' $(seq 1 200)); done
mkdir -p "$deep"
"$rxnform" "${tables[@]}" "$deep/model.mps" >/dev/null || fail "$what: a path of ${#deep} bytes failed"
cmp -s "$deep/model.mps" example.mps || fail "$what: the model at a path of ${#deep} bytes differs"
too_deep=$deep/$(printf 'd%.0s' $(seq 1 250))/$(printf 'd%.0s' $(seq 1 250))/model.mps
"$rxnform" "${tables[@]}" "$too_deep" >out.txt
status=$?
[ "$status" -eq 255 ] && grep -qxF "Model file name '$too_deep' is too long" out.txt \
  || fail "$what: a path of ${#too_deep} bytes: status $status, $(tail -n 1 out.txt | cut -c1-60)"

start_case "a loop of symbolic links"
ln -s loop_a.mps loop_b.mps
ln -s loop_b.mps loop_a.mps
"$rxnform" "${tables[@]}" loop_a.mps >out.txt
grep -qxF "Model file 'loop_a.mps' is a loop of symbolic links" out.txt || fail "$what: no reason given"
rm -f loop_a.mps loop_b.mps

start_case "no file descriptor left"
echo "$old_model" >fds.mps
(ulimit -n 6; exec "$rxnform" "${tables[@]}" fds.mps) >out.txt
status=$?
[ "$status" -eq 255 ] || fail "$what: status $status"
grep -qxF "Too many open files to write model file 'fds.mps'" out.txt \
  || fail "$what: $(tail -n 1 out.txt)"
[ "$(cat fds.mps)" = "$old_model" ] || fail "$what: the old model changed"

start_case "the console sent into the model file"
echo "$old_model" >console.mps
"$rxnform" "${tables[@]}" console.mps >console.mps
status=$?
[ "$status" -eq 255 ] || fail "$what: status $status"
[ "$(tail -n 2 console.mps)" = "Can't read or create file(s) - check arguments
Model file 'console.mps' is where the console goes" ] || fail "$what: $(tail -n 1 console.mps)"

start_case "access ACLs"
if command -v setfacl >/dev/null && echo "$old_model" >acl.mps && chmod 0640 acl.mps \
  && setfacl -m u:nobody:rw,g:daemon:r acl.mps 2>/dev/null; then
  getfacl -cp acl.mps >acl.before 2>/dev/null
  "$rxnform" "${tables[@]}" acl.mps >/dev/null || fail "$what: the run failed"
  cmp -s acl.mps example.mps || fail "$what: the model was not replaced"
  getfacl -cp acl.mps >acl.after 2>/dev/null
  cmp -s acl.before acl.after || fail "$what: the ACL changed: $(diff acl.before acl.after | tr '\n' ' ')"
  start_case "a folder with a default ACL"
  mkdir default_acl
  setfacl -d -m u::rw,g::rw,o::r,u:nobody:rw default_acl
  : >default_acl/plain.mps  # what a plain create gives
  "$rxnform" "${tables[@]}" default_acl/new.mps >/dev/null || fail "$what: the run failed"
  [ "$(cd default_acl && getfacl -cp plain.mps)" = "$(cd default_acl && getfacl -cp new.mps)" ] \
    || fail "$what: the new model's ACL differs from a plain create's"
else
  skip "ACLs: setfacl is missing or this file system takes no ACL"
fi

if [ -n "$as_root" ]; then
  start_case "another user's model in a sticky folder (as nobody)"
  mkdir sticky
  chmod 1777 sticky
  echo "$old_model" >sticky/model.mps
  chmod 0666 sticky/model.mps
  setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$rxnform" "${tables[@]}" \
    sticky/model.mps >out.txt 2>&1 || fail "$what: the run failed: $(tail -n 2 out.txt)"
  cmp -s sticky/model.mps example.mps || fail "$what: the model was not written"
  [ "$(stat -c %U sticky/model.mps)" = root ] || fail "$what: the file changed hands"
  expect_only sticky model.mps

  start_case "a table the user may not read (as nobody)"
  cp exchanges.txt unreadable.txt
  chmod 0600 unreadable.txt
  echo "$old_model" >shared.mps
  chmod 0666 shared.mps
  setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$rxnform" "${tables[@]:0:2}" \
    unreadable.txt shared.mps >out.txt 2>&1
  status=$?
  [ "$status" -eq 255 ] || fail "$what: status $status"
  [ "$(tail -n 2 out.txt)" = "Can't read or create file(s) - check arguments
File 'unreadable.txt' can't be opened for reading" ] || fail "$what: $(tail -n 1 out.txt)"
  [ "$(cat shared.mps)" = "$old_model" ] || fail "$what: the model changed"

  start_case "a folder that may not be searched (as nobody)"
  mkdir closed
  chmod 0700 closed
  setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$rxnform" "${tables[@]}" \
    closed/model.mps >out.txt 2>&1
  grep -qxF "The folder of model file 'closed/model.mps' may not be searched" out.txt \
    || fail "$what: $(tail -n 1 out.txt)"

  start_case "a bind-mounted model file"
  echo "$old_model" >bound.mps
  echo "$old_model" >bound_source.mps
  if mount --bind bound_source.mps bound.mps 2>/dev/null; then
    "$rxnform" "${tables[@]}" bound.mps >out.txt || fail "$what: the run failed: $(tail -n 1 out.txt)"
    cmp -s bound_source.mps example.mps || fail "$what: the mounted file holds no new model"
    umount bound.mps
  else
    skip "a bind-mounted model file: mount refused here"
  fi

  start_case "a full disk with no inode left"
  mkdir inodes
  if mount -t tmpfs -o size=4m,nr_inodes=4 tmpfs inodes 2>/dev/null; then
    echo "$old_model" >inodes/model.mps
    i=0
    while : 2>/dev/null >"inodes/filler$i"; do i=$((i + 1)); done
    before=$(ls inodes)
    "$rxnform" "${tables[@]}" inodes/model.mps >out.txt
    status=$?
    [ "$status" -eq 255 ] || fail "$what: status $status"
    grep -qxF "No space left for model file 'inodes/model.mps'" out.txt \
      || fail "$what: $(tail -n 1 out.txt)"
    [ "$(cat inodes/model.mps)" = "$old_model" ] || fail "$what: the old model changed"
    [ "$(ls inodes)" = "$before" ] || fail "$what: the folder changed"
    umount inodes
  else
    skip "a full disk with no inode left: mount refused here"
  fi
else
  start_case "the cases that need root"
  skip "a sticky folder, a closed folder, a bind mount, no inode left: they need root to set up"
fi

# SBML is written at the end of a run, through the same model file.
start_case "SBML: signals at random moments, a model whole or not at all"
"$rxnform" --sbml "${big[@]}" big.xml >/dev/null || fail "$what: the big network does not convert"
old_sbml='<?xml version="1.0" encoding="UTF-8"?>
<sbml level="3" version="1"><!-- an earlier run --></sbml>'
for round in $(seq 1 15); do
  echo "$old_sbml" >random.xml
  "$rxnform" --sbml big_m.txt <(head -n 1000 big_r.txt; sleep 0.04; tail -n +1001 big_r.txt) \
    <(sleep 0.04; cat big_x.txt) random.xml >/dev/null &
  pid=$!
  sleep "0.0$((RANDOM % 6))$((RANDOM % 10))"
  kill -s TERM "$pid" 2>/dev/null
  wait "$pid"
  [ "$(cat random.xml)" = "$old_sbml" ] || cmp -s random.xml big.xml \
    || fail "$what: round $round: the model file is neither the old nor the new model"
  ls | grep -q '^random\.xml\.' && fail "$what: round $round: a temporary file was left"
done

start_case "SBML: the replace rule"
mkdir replace
(cd replace && cp ../metabolites.txt ../reactions.txt ../exchanges.txt . \
  && echo "$old_sbml" >sbml.xml && echo "$old_model" >model.mps \
  && printf '<?xml version="1.0"?>\n<office:document office:version="1.3"/>\n' >sheet.fods)
(cd replace && "$rxnform" "${tables[@]}" sbml.xml >/dev/null) || fail "$what: an SBML model was not replaced by MPS"
head -c 4 replace/sbml.xml | grep -q NAME || fail "$what: sbml.xml holds no MPS"
(cd replace && "$rxnform" --sbml "${tables[@]}" model.mps >/dev/null) || fail "$what: an MPS model was not replaced by SBML"
head -c 5 replace/model.mps | grep -q '<?xml' || fail "$what: model.mps holds no SBML"
(cd replace && "$rxnform" --sbml "${tables[@]}" sheet.fods >out.txt)
grep -qxF "'sheet.fods' is not a model file and is kept" replace/out.txt \
  || fail "$what: a flat spreadsheet was not kept: $(tail -n 1 replace/out.txt)"
grep -q 'office:document' replace/sheet.fods || fail "$what: the flat spreadsheet changed"
expect_only replace metabolites.txt reactions.txt exchanges.txt sbml.xml model.mps sheet.fods out.txt

[ "$failures" -eq 0 ] && echo "model_file: all cases passed"
end_case
[ "$failures" -eq 0 ] || exit 1
