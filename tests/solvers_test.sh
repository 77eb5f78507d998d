#!/usr/bin/env bash
# The model files are read and solved by real LP solvers: lp_solve, COIN-OR
# clp and GLPK's glpsol, each as fixed MPS; each must reach the optimum
# worked out by hand for each network. lp_solve's reports, which the README
# shows, must print their sections for the bundled example.
#   usage: solvers_test.sh RXNFORM EXAMPLES_DIR
set -u
rxnform=$(realpath "$1")
examples=$2
for tool in lp_solve clp glpsol; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/cases.sh"

# network, expected maximum of the objective row
check() {
  local network=$1 expected=$2 model="$work/$1.mps"
  start_case "$network: optimum $expected (lp_solve, clp, glpsol)"
  if ! "$rxnform" "$examples/$network/metabolites.txt" "$examples/$network/reactions.txt" \
       "$examples/$network/exchanges.txt" "$model" >"$work/$network.out"; then
    fail "$network: rxnform failed"; cat "$work/$network.out"; return
  fi
  # lp_solve's infinity is 1e30: the free bounds +-1e+30 are free as they are.
  lp_solve -fmps "$model" -max -S1 >"$work/$network.lps" 2>&1 \
    || { fail "$network: lp_solve refused the model"; cat "$work/$network.lps"; return; }
  local lps
  lps=$(awk '/^Value of objective function:/ {print $5 + 0}' "$work/$network.lps")
  [ "$lps" = "$expected" ] || fail "$network: lp_solve gives '$lps', expected '$expected'"

  clp "$model" -maximize -dualsimplex >"$work/$network.clp.log" 2>&1 \
    || { fail "$network: clp refused the model"; cat "$work/$network.clp.log"; return; }
  local clp_value
  clp_value=$(awk '/^Optimal objective/ {print $3}' "$work/$network.clp.log")
  [ "$clp_value" = "$expected" ] || fail "$network: clp gives '$clp_value', expected '$expected'"

  # glpsol reads the free bounds +-1e+30 as finite; its exact simplex copes.
  glpsol --mps "$model" --max --exact -o "$work/$network.glpk" >"$work/$network.glpk.log" 2>&1 \
    || { fail "$network: glpsol refused the model"; cat "$work/$network.glpk.log"; return; }
  local glpk
  glpk=$(awk '/^Status:/ {status=$2} /^Objective:/ {value=$4} END {print status, value}' "$work/$network.glpk")
  [ "$glpk" = "OPTIMAL $expected" ] || fail "$network: glpsol gives '$glpk', expected 'OPTIMAL $expected'"
}

# Glucose uptake of at most 10 yields 2 ATP per glucose through glycolysis to lactate.
check central_carbon 20
# Nothing consumes the ADP and the proton that HEX1 makes, so no flux is possible.
check worked_example 0

# The README's awk line, as it stands there, rewrites the free bounds for
# plain glpsol: on its output glpsol must give what lp_solve and clp give on
# the model itself, also where an exchange bound is left free and where the
# network is unbounded.
start_case "the README's awk line for glpsol"
readme=$(dirname "$(realpath "$examples")")/README.md
filter=$(grep "^awk '" "$readme")
[ -n "$filter" ] || fail "the README has no awk line for glpsol"
# tables folder, name, lp_solve's and clp's answer: a number or "unbounded"
check_filtered() {
  local tables=$1 name=$2 expected=$3 dir="$work/filtered_$2"
  start_case "$name: $expected (lp_solve, clp, plain glpsol after the README's awk)"
  mkdir -p "$dir"
  "$rxnform" "$tables/metabolites.txt" "$tables/reactions.txt" "$tables/exchanges.txt" \
    "$dir/central_carbon.mps" >"$dir/rxnform.out" || { fail "$name: rxnform failed"; return; }
  local lps clp_value glpk
  lps=$(lp_solve -fmps "$dir/central_carbon.mps" -max -S1 2>&1 |
        awk '/^Value of objective function:/ {print $5 + 0} /unbounded/ {print "unbounded"}')
  clp_value=$(clp "$dir/central_carbon.mps" -maximize -dualsimplex 2>&1 |
              awk '/^Optimal objective/ {print $3} /^DualInfeasible/ {print "unbounded"}')
  (cd "$dir" && eval "$filter") || { fail "$name: the awk line failed"; return; }
  glpsol --mps "$dir/central_carbon.glpk.mps" --max -o "$dir/glpk.sol" >"$dir/glpk.log" 2>&1
  glpk=$(awk '/^Status: *OPTIMAL/ {optimal=1} /^Objective:/ {value=$4}
              END {if (optimal) print value}' "$dir/glpk.sol" 2>/dev/null)
  grep -q "LP HAS UNBOUNDED PRIMAL SOLUTION" "$dir/glpk.log" && glpk=unbounded
  [ "$lps" = "$expected" ] && [ "$clp_value" = "$expected" ] && [ "$glpk" = "$expected" ] \
    || fail "$name: lp_solve '$lps', clp '$clp_value', glpsol on the filtered model '$glpk'; expected '$expected'"
}
check_filtered "$examples/central_carbon" central_carbon 20
check_filtered "$examples/worked_example" worked_example 0
# The lactate's upper bound left out: a lone UP 1e+30, which the line drops.
variant() {  # name, then the exchange table's lines
  local dir="$work/tables_$1"
  mkdir -p "$dir"
  cp "$examples/central_carbon/metabolites.txt" "$examples/central_carbon/reactions.txt" "$dir/"
  shift
  printf '%s\n' "$@" >"$dir/exchanges.txt"
}
variant free_upper 'EX_glc(e) [e] glc <==> -10 1000' 'EX_lac(e) [e] lac <==> 0' \
  'EX_h(e) [e] h <==> -1000 1000'
check_filtered "$work/tables_free_upper" free_upper_bound 20
# Glucose uptake without a lower bound: a lone LO -1e+30, an MI line.
variant free_lower 'EX_glc(e) [e] glc <==> -1e30 1000' 'EX_lac(e) [e] lac <==> 0 1000' \
  'EX_h(e) [e] h <==> -1000 1000'
check_filtered "$work/tables_free_lower" free_lower_bound 1000
# Glucose with no bounds at all: an FR line, and no limit to the ATP made.
variant unbounded 'EX_glc(e)' 'EX_lac(e) [e] lac <==> 0 1e30' 'EX_h(e) [e] h <==> -1e30 1e30'
check_filtered "$work/tables_unbounded" unbounded unbounded

# The free format (--free) writes free bounds as FR, MI or no line at all:
# every reader, plain glpsol too, takes the same LP with no filter.
check_free() {
  local tables=$1 name=$2 expected=$3 dir="$work/free_$2"
  start_case "$name, --free: $expected (lp_solve -fmps, clp, plain glpsol --freemps)"
  mkdir -p "$dir"
  "$rxnform" --free "$tables/metabolites.txt" "$tables/reactions.txt" "$tables/exchanges.txt" \
    "$dir/model.mps" >"$dir/rxnform.out" || { fail "$name: rxnform --free failed"; return; }
  local lps clp_value glpk
  lps=$(lp_solve -fmps "$dir/model.mps" -max -S1 2>&1 |
        awk '/^Value of objective function:/ {print $5 + 0} /unbounded/ {print "unbounded"}')
  clp_value=$(clp "$dir/model.mps" -maximize -dualsimplex 2>&1 |
              awk '/^Optimal objective/ {print $3} /^DualInfeasible/ {print "unbounded"}')
  glpsol --freemps "$dir/model.mps" --max -o "$dir/glpk.sol" >"$dir/glpk.log" 2>&1
  glpk=$(awk '/^Status: *OPTIMAL/ {optimal=1} /^Objective:/ {value=$4}
              END {if (optimal) print value}' "$dir/glpk.sol" 2>/dev/null)
  grep -q "LP HAS UNBOUNDED PRIMAL SOLUTION" "$dir/glpk.log" && glpk=unbounded
  [ "$lps" = "$expected" ] && [ "$clp_value" = "$expected" ] && [ "$glpk" = "$expected" ] \
    || fail "$name: lp_solve '$lps', clp '$clp_value', glpsol '$glpk'; expected '$expected'"
}
check_free "$examples/central_carbon" central_carbon 20
check_free "$examples/worked_example" worked_example 0
check_free "$work/tables_free_upper" free_upper_bound 20
check_free "$work/tables_free_lower" free_lower_bound 1000
check_free "$work/tables_unbounded" unbounded unbounded

# lp_solve's reports on the bundled example: report level, a line it prints.
model="$work/central_carbon.mps"
report() {  # the report, then the LP that -wlp wrote into a file of the test folder
  rm -f "$work/written.lp"
  lp_solve -fmps "$model" -max "$@" >"$work/report.txt" 2>&1
  [ -f "$work/written.lp" ] && cat "$work/written.lp" >>"$work/report.txt"
}
while IFS='|' read -r level text; do
  start_case "lp_solve $level prints '$text'"
  report $level
  grep -qF -- "$text" "$work/report.txt" || fail "lp_solve $level prints no '$text'"
done <<REPORTS
-S1|Value of objective function: 20
-S3|Actual values of the variables:
-S3|Actual values of the constraints:
-S3|ATPM                           20
-S4|Dual values with from - till limits:
-S4|Objective function limits:
-S5|Model name: from_xls
-S1 -wlp $work/written.lp|max: +ATPM;
-S6|Scale factors:
REPORTS
start_case "glpsol without --exact"
# Without --exact glpsol calls a wrong optimum OPTIMAL (the free bounds as
# finite numbers): the README warns of it with this figure.
glpsol --mps "$model" --max -o "$work/inexact.glpk" >/dev/null 2>&1
grep -q "^Objective:  obj = 10 (MAXimum)" "$work/inexact.glpk" \
  || fail "glpsol without --exact no longer gives the 10 the README quotes"

end_case
[ "$failures" -eq 0 ] || exit 1
