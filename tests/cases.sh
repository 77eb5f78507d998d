# Sourced by the script tests. Each case ends with one line that
# scripts/test.sh counts: "ok: CASE", "not ok: CASE" (after the "FAIL:" lines
# that say why) or, for a case this machine can't run, "SKIP: why".
failures=0
what=""
case_failures=0
case_skipped=""
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
skip() { echo "SKIP: $*"; case_skipped=yes; }
# Ends the case before and starts the one named.
start_case() {
  end_case
  what=$1
  case_failures=$failures
  case_skipped=""
}
end_case() {
  if [ -n "$what" ] && [ -z "$case_skipped" ]; then
    if [ "$failures" -eq "$case_failures" ]; then echo "ok: $what"; else echo "not ok: $what"; fi
  fi
  what=""
  case_skipped=""
}
