#!/usr/bin/env bash
# Builds and runs every test: the release build (with the real LP solvers,
# LibreOffice and the Debian package), the same tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, the Windows build under wine, the fuzz smoke
# run and the static checks. Installs what a fresh Debian machine lacks, as
# root; without root it names what to install and stops. Every stage runs,
# and a table of their results ends the run; its last line is
# "N passed, M failed" (tests passed and failed, over all stages).
#
# The builds go to build-tests/, build-asan/, build-windows-tests/ and build-fuzz/:
# build/ stays the plain build of the README's first command.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

need=()
command -v glpsol >/dev/null || need+=(glpk-utils)
command -v clp >/dev/null || need+=(coinor-clp)
command -v lp_solve >/dev/null || need+=(lp-solve)
command -v soffice >/dev/null || need+=(libreoffice-calc-nogui)
/usr/bin/python3 -c 'import cobra' 2>/dev/null || need+=(python3-cobra)
/usr/bin/python3 -c 'import libsbml' 2>/dev/null || need+=(python3-sbml5)
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v clang++ >/dev/null || need+=(clang)
[ -n "$(ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a 2>/dev/null)" ] \
  || need+=(libclang-rt-dev)
command -v clang-format >/dev/null || need+=(clang-format)
command -v clang-tidy >/dev/null || need+=(clang-tidy)
command -v cppcheck >/dev/null || need+=(cppcheck)
command -v man >/dev/null || need+=(man-db)
command -v groff >/dev/null || need+=(groff-base)
command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev)
command -v lintian >/dev/null || need+=(lintian)
command -v setpriv >/dev/null || need+=(util-linux)
command -v setfacl >/dev/null || need+=(acl)
command -v locale-gen >/dev/null || need+=(locales)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64-posix)
[ -x /usr/lib/wine/wine64 ] || need+=(wine64)
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "The tests need these Debian packages, which only root can install:"
    echo "  sudo apt-get install ${need[*]}"
    echo "0 passed, 1 failed"
    exit 1
  fi
  echo "== installing ${need[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi

# The spreadsheet test exports under a German locale too.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8' && [ "$(id -u)" -eq 0 ]; then
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'de_DE.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen >/dev/null 2>&1 || echo "== could not generate de_DE.UTF-8"
fi

summary=()       # one row per stage
skips=()         # each skip with its reason
total_passed=0
total_failed=0

# Runs the CTest tests of a build folder and records the stage, counting
# cases: a GoogleTest test is one case (a golden case is one test); a script
# test prints a line per case ("ok: ", "not ok: ", "SKIP: "), and each counts,
# a script that ends before it tells a failing case counting as one failure.
run_ctest() {
  local stage=$1 dir=$2
  shift 2
  local log="$dir/ctest.log" last="$dir/Testing/Temporary/LastTest.log"
  rm -f "$last"
  "$@" ctest --test-dir "$dir" --output-on-failure -j "$jobs" 2>&1 | tee "$log"
  if ! grep -q 'tests failed out of' "$log" || [ ! -f "$last" ]; then
    record "$stage" 0 1 0  # CTest did not get to its summary
    return
  fi
  local counts
  counts=$(awk '
    / Testing: / { ok = 0; bad = 0; skip = 0; gskip = 0 }
    /^ok: / { ok++ }
    /^not ok: / { bad++ }
    /^SKIP: / { skip++ }
    /^\[  SKIPPED \]/ { gskip = 1 }
    /^Test (Passed|Failed)\./ {
      if (ok + bad + skip > 0) {
        passed += ok; failed += bad; skipped += skip
        if ($2 == "Failed." && bad == 0) failed++
      } else if (gskip) { skipped++ }
      else if ($2 == "Passed.") { passed++ } else { failed++ }
    }
    /^Test Not Run|^Test Skipped|^Test Disabled|^Skip regular expression found/ { skipped++ }
    END { print passed + 0, failed + 0, skipped + 0 }' "$last")
  # shellcheck disable=SC2086
  record "$stage" $counts
  # The reason of each skip, where it is counted: GoogleTest's, and the
  # "SKIP:" lines of the scripts' cases.
  while IFS= read -r reason; do skips+=("$stage: $reason"); done < <(
    grep -A1 -E ': Skipped$' "$last" | grep -vE ': Skipped$|^--$' | sed 's/^/test skipped: /'
    grep -hE '^SKIP: ' "$last" | sed 's/^SKIP: /case skipped: /' | sort -u)
}

record() {  # stage, passed, failed, skipped
  summary+=("$(printf '| %-38s | %6s | %6s | %7s |' "$1" "$2" "$3" "$4")")
  total_passed=$((total_passed + $2))
  total_failed=$((total_failed + $3))
}

# A stage that is one check: passed or failed.
run_check() {
  local stage=$1
  shift
  if "$@"; then record "$stage" 1 0 0; else record "$stage" 0 1 0; fi
}

build() {  # folder, then cmake options
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@" >/dev/null && cmake --build "$dir" -j "$jobs"
}

echo "== release build and tests"
if build build-tests -DCMAKE_BUILD_TYPE=Release -DRXNFORM_TESTS=ON -DRXNFORM_WERROR=ON; then
  run_ctest "release" build-tests
else
  record "release: build" 0 1 0
fi

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
if build build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRXNFORM_TESTS=ON -DRXNFORM_WERROR=ON \
  -DRXNFORM_SANITIZE=ON; then
  run_ctest "sanitizers" build-asan env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
else
  record "sanitizers: build" 0 1 0
fi

echo "== Windows build: cross-built with mingw-w64, tests under wine"
if build build-windows-tests -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DRXNFORM_TESTS=ON \
  -DRXNFORM_WERROR=ON -DRXNFORM_NATIVE_EXE="$PWD/build-tests/rxnform"; then
  # The first start of wine makes its prefix (half a minute): once, up front.
  export WINEPREFIX="$PWD/build-windows-tests/wine" WINEDEBUG=-all
  /usr/lib/wine/wine64 build-windows-tests/rxnform.exe >/dev/null 2>&1 || true
  # In parallel: the wine server then stays up from one test to the next,
  # where one at a time each test starts it again (three seconds a test). A
  # server kept up for good (wineserver -p) would keep wine's own processes
  # alive, and with them the tests' output pipes, which CTest waits on.
  run_ctest "Windows under wine" build-windows-tests
  unset WINEPREFIX WINEDEBUG
else
  record "Windows under wine: build" 0 1 0
fi

echo "== fuzz smoke run: the checked-in corpus, then a short random run"
fuzz_seconds=${FUZZ_SECONDS:-60}
fuzz() {
  CXX=clang++ build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRXNFORM_TESTS=OFF \
    -DRXNFORM_WERROR=ON -DRXNFORM_FUZZ=ON || return 1
  build-fuzz/tests/fuzz/fuzz_convert -runs=0 tests/fuzz/corpus || return 1
  # The random run grows a copy of the corpus; a crash leaves its input in
  # build-fuzz/crashes/ and the run's whole output on the console.
  rm -rf build-fuzz/corpus build-fuzz/fuzz.log
  mkdir -p build-fuzz/corpus build-fuzz/crashes
  cp tests/fuzz/corpus/* build-fuzz/corpus/
  if ! build-fuzz/tests/fuzz/fuzz_convert -dict=tests/fuzz/rxnform.dict -max_len=8192 \
    -max_total_time="$fuzz_seconds" -artifact_prefix=build-fuzz/crashes/ build-fuzz/corpus \
    >build-fuzz/fuzz.log 2>&1; then
    cat build-fuzz/fuzz.log
    echo "fuzzing found a fault; its input is in build-fuzz/crashes/"
    return 1
  fi
  tail -n 2 build-fuzz/fuzz.log
}
run_check "fuzzing (${fuzz_seconds} s)" fuzz
fuzz_runs=$(sed -n 's/^Done \([0-9]*\) runs in .*/\1/p' build-fuzz/fuzz.log 2>/dev/null)

echo "== static checks: clang-format, clang-tidy, cppcheck"
sources=$(git ls-files 'src/*.cpp' 'src/*.hpp' 'tests/*.cpp' 'tests/*.hpp' 'bench/*.cpp')
# shellcheck disable=SC2086
run_check "clang-format" clang-format --dry-run --Werror $sources
tidy() {
  local log
  log=$(mktemp)
  # shellcheck disable=SC2046
  # The GCC build's compile commands hold options clang does not know; the
  # Windows sources are no part of this build and can't be parsed here.
  if ! clang-tidy -p build-tests --quiet --extra-arg=-Wno-unknown-warning-option \
    $(git ls-files 'src/*.cpp' | grep -v '_windows\.cpp$') >"$log" 2>&1; then
    grep -E -A3 'warning:|error:' "$log"
    return 1
  fi
}
run_check "clang-tidy" tidy
run_check "cppcheck" cppcheck --enable=warning,performance,portability --std=c++20 \
  --error-exitcode=1 --inline-suppr --quiet -I src src

echo
echo "== results"
printf '| %-38s | %6s | %6s | %7s |\n' stage passed failed skipped
printf '|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..40})" "--------" "--------" "---------"
printf '%s\n' "${summary[@]}"
[ -n "$fuzz_runs" ] && echo "fuzzing: $fuzz_runs executions in $fuzz_seconds s, no fault"
for skip in "${skips[@]}"; do echo "skipped: $skip"; done
if [ "$total_failed" -eq 0 ]; then echo "verdict: all tests passed"; else echo "verdict: FAILED"; fi
echo "$total_passed passed, $total_failed failed"
[ "$total_failed" -eq 0 ]
