#!/usr/bin/env bash
# What real LP readers make of a model file, and the input that causes it.
# Each row of the README's table "What LP readers refuse" is one case here,
# so the table stays true: the model is written, then glpsol --check must
# refuse it with the reason given, clp must refuse, warn or read it, and
# lp_solve must do what the table says.
#   usage: refusals_test.sh RXNFORM
set -u
rxnform=$(realpath "$1")
for tool in glpsol clp lp_solve; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
source "$(dirname "$0")/cases.sh"

# name, metabolites, reactions, exchanges, glpsol's reason,
# clp (refuses | warns | reads), lp_solve's exit status, a text in its output,
# rxnform's warning of it (none: no such warning)
refusal() {
  local name=$1 reason=$5 clp_does=$6 lp_status=$7 lp_text=$8 says=$9 status
  start_case "$name"
  printf '%b' "$2" >"$name.abbr"
  printf '%b' "$3" >"$name.react"
  printf '%b' "$4" >"$name.exch"
  "$rxnform" "$name.abbr" "$name.react" "$name.exch" "$name.mps" >"$name.out" \
    || { fail "$name: rxnform failed"; return; }
  if [ "$says" = none ]; then
    grep -E "^(Repeated|Unknown exchange metabolite) " "$name.out" \
      && fail "$name: rxnform warned of a refusal"
  else
    grep -qxF -- "$says" "$name.out" || fail "$name: rxnform did not say '$says'"
  fi
  if glpsol --mps "$name.mps" --check >"$name.glpk" 2>&1; then
    fail "$name: glpsol accepted the model"
  elif ! grep -qF -- "$reason" "$name.glpk"; then
    fail "$name: glpsol refused, but not with '$reason':"; cat "$name.glpk"
  fi

  clp "$name.mps" -maximize -dualsimplex >"$name.clp" 2>&1
  case $clp_does in
    refuses) grep -q 'errors on input' "$name.clp" || fail "$name: clp did not refuse the model" ;;
    warns) grep -q '\*\* duplicate name' "$name.clp" && ! grep -q 'errors on input' "$name.clp" \
      || fail "$name: clp did not warn and read on" ;;
    reads) ! grep -qiE 'errors on input|duplicate' "$name.clp" || fail "$name: clp complained" ;;
  esac

  timeout 60 lp_solve -fmps "$name.mps" -max -S3 >"$name.lps" 2>&1
  status=$?
  [ "$status" -eq "$lp_status" ] || fail "$name: lp_solve exited $status, expected $lp_status"
  grep -qF -- "$lp_text" "$name.lps" || { fail "$name: lp_solve did not print '$lp_text':"; head -n 5 "$name.lps"; }
}

refusal metabolite_twice_in_an_equation 'obj\na\nb\n' 'R1 a + a --> b + obj\n' '' \
  "duplicate coefficient in row 'a'" refuses 255 "double free or corruption" \
  "Repeated metabolite 'a' in line 1"
refusal metabolite_twice_without_the_objective 'obj\na\nb\n' 'R1 a + a --> b\n' '' \
  "duplicate coefficient in row 'a'" refuses 255 "Unable to read model" \
  "Repeated metabolite 'a' in line 1"
refusal names_colliding_when_cut 'obj\nglucose6p1\nglucose6p2\n' 'R1 glucose6p1 --> obj\n' '' \
  "row 'glucose6' multiply specified" warns 255 "lp_solve failed" \
  "Repeated abbreviation 'glucose6' in line 3"
# lp_solve drops the entry of the unlisted row without a word: it solves
# another model than the file says.
refusal exchange_metabolite_not_listed 'obj\na\n' 'R1 a --> obj\n' 'EX_a(e) [e] a <==> 0 10\n' \
  "row 'ae' not found" refuses 0 "Value of objective function: 0" \
  "Unknown exchange metabolite 'ae' in line 1"
refusal reversible_reaction_without_terms 'obj\na\n' 'R1 a --> obj\nR2 <==>\n' '' \
  "column 'R2' not found" refuses 0 "Value of objective function: 0" none
refusal infinite_exchange_bound 'obj\na\nae\n' 'R1 a --> obj\nR2 ae --> a\n' \
  'EX_a(e) [e] a <==> -INF +INF\n' "cannot convert '-INF' to floating-point number" refuses \
  3 "This problem is unbounded" none
refusal not_a_number_coefficient 'obj\na\n' 'R1 (+NAN) a --> obj\n' '' \
  "cannot convert 'nan' to floating-point number" refuses 0 \
  "Value of objective function: 1000000000000000019884624838656" none
# -1.23457e-100 has 13 characters: it reaches into columns 23 and 24.
refusal value_of_thirteen_characters 'obj\na\nae\n' 'R1 (1.234567e-100) a --> obj\nR2 ae --> a\n' \
  'EX_a(e) [e] a <==> -10 10\n' "in fixed MPS format positions 23-24 must be blank" reads 0 \
  "Value of objective function:" none
refusal metabolite_listed_twice 'obj\na\na\nae\n' 'R1 a --> obj\nR2 ae --> a\n' \
  'EX_a(e) [e] a <==> -10 10\n' "row 'a' multiply specified" warns 0 \
  "Value of objective function: 10" "Repeated abbreviation 'a' in line 3"
refusal reaction_row_pasted_twice 'obj\na\nae\n' 'R1 a --> obj\nR1 a --> obj\nR2 ae --> a\n' \
  'EX_a(e) [e] a <==> -10 10\n' "duplicate coefficient in row 'a'" refuses 255 \
  "double free or corruption" "Repeated reaction name 'R1' in line 2"
refusal exchange_named_like_a_reaction 'obj\nglc\nglce\n' 'Xglc glc --> obj\nR2 glce --> glc\n' \
  'EX_glc(e) [e] glc <==> -10 10\n' "column 'Xglc' multiply specified" warns 255 \
  "Unable to read model" "Repeated exchange name 'Xglc' in line 1"

end_case
[ "$failures" -eq 0 ] || exit 1
