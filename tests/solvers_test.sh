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
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# network, expected maximum of the objective row
check() {
  local network=$1 expected=$2 model="$work/$1.mps"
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
  echo "ok: $network optimum $expected (lp_solve, clp, glpsol)"
}

# Glucose uptake of at most 10 yields 2 ATP per glucose through glycolysis to lactate.
check central_carbon 20
# Nothing consumes the ADP and the proton that HEX1 makes, so no flux is possible.
check worked_example 0

# lp_solve's reports on the bundled example: report level, a line it prints.
model="$work/central_carbon.mps"
report() {  # through a pipe, so that -wlp /dev/stdout appends to the rest
  lp_solve -fmps "$model" -max "$@" 2>&1 | cat >"$work/report.txt"
}
while IFS='|' read -r level text; do
  report $level
  grep -qF -- "$text" "$work/report.txt" || fail "lp_solve $level prints no '$text'"
done <<'REPORTS'
-S1|Value of objective function: 20
-S3|Actual values of the variables:
-S3|Actual values of the constraints:
-S3|ATPM                           20
-S4|Dual values with from - till limits:
-S4|Objective function limits:
-S5|Model name: from_xls
-S1 -wlp /dev/stdout|max: +ATPM;
-S6|Scale factors:
REPORTS
# Without --exact glpsol calls a wrong optimum OPTIMAL (the free bounds as
# finite numbers): the README warns of it with this figure.
glpsol --mps "$model" --max -o "$work/inexact.glpk" >/dev/null 2>&1
grep -q "^Objective:  obj = 10 (MAXimum)" "$work/inexact.glpk" \
  || fail "glpsol without --exact no longer gives the 10 the README quotes"

[ "$failures" -eq 0 ] || exit 1
