#!/usr/bin/env bash
# The Debian package: built by CPack, checked by lintian, unpacked into a
# temporary root, and the installed program run on the installed example;
# the man page is checked for formatting warnings.
#   usage: package_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(realpath "$1")
source=$(realpath "$2")
for tool in cpack dpkg-deb dpkg man groff lintian; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/cases.sh"

start_case "the manual page has no warning"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$build/rxnform.1" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man page warnings: $warnings"
groff -ww -z -man "$build/rxnform.1" 2>"$work/groff.txt" || fail "groff failed"
[ -s "$work/groff.txt" ] && fail "groff warnings: $(cat "$work/groff.txt")"

start_case "the Debian package holds its files"
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) \
  || { fail "cpack failed"; cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/package/rxnform_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { fail "no .deb built"; exit 1; }
dpkg-deb --info "$deb" | grep -q "Package: rxnform" || fail "package has no name"
dpkg -x "$deb" "$work/root"
root=$work/root/usr
for file in bin/rxnform share/man/man1/rxnform.1.gz share/doc/rxnform/copyright \
            share/doc/rxnform/changelog.gz share/doc/rxnform/examples/central_carbon/metabolites.txt; do
  [ -e "$root/$file" ] || fail "package lacks $file"
done

start_case "lintian reports no error or warning"
# Debian's own check of the package: no error and no warning.
lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1
grep -E '^[EW]: ' "$work/lintian.txt" && fail "lintian reports errors or warnings"
grep -q 'License: Expat' "$root/share/doc/rxnform/copyright" || fail "copyright names no license"

start_case "the installed program converts the installed example"
examples=$root/share/doc/rxnform/examples/central_carbon
(cd "$work" && "$root/bin/rxnform" "$examples/metabolites.txt" "$examples/reactions.txt" \
   "$examples/exchanges.txt" model.mps >run.txt) || fail "installed rxnform failed"
grep -q "11 reactions accepted from file .*, 11 have proper chemical balance" "$work/run.txt" \
  || fail "installed rxnform did not convert the installed example"
"$build/rxnform" "$examples/metabolites.txt" "$examples/reactions.txt" "$examples/exchanges.txt" \
  "$work/built.mps" >/dev/null
cmp -s "$work/model.mps" "$work/built.mps" || fail "installed program wrote a different model"

end_case
[ "$failures" -eq 0 ] || exit 1
