#!/usr/bin/env bash
# Compares the converter at COMMIT with the working tree (or with the commit
# AFTER): the model's bytes,
# the console and the exit status of both, with and without -c, on the fuzz
# corpus (each input split into its three tables at "@@@@") and on generated
# networks of the shapes users write (prefixes, modifiers, coefficients, long
# names, repeats, blank and white-space lines, CR LF). A change that should
# not change behaviour must show no difference.
# The lines that differ are summed up by message at the end. OPTIONS= gives
# both runs further options, such as --free (both sides must know them).
#   usage: tests/differential.sh COMMIT [AFTER]   (NETWORKS=3000 SEED=1 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
commit=${1:?usage: tests/differential.sh COMMIT [AFTER]}
after=${2:-}
networks=${NETWORKS:-3000}
seed=${SEED:-1}
options=${OPTIONS:-}
work=$(mktemp -d)
trap 'for t in before after; do git worktree remove --force "$work/$t" >/dev/null 2>&1 || true; done
      rm -rf "$work"' EXIT

echo "== building $commit and ${after:-the working tree}"
git worktree add --detach "$work/before" "$commit" >/dev/null 2>&1
source_after=.
if [ -n "$after" ]; then
  git worktree add --detach "$work/after" "$after" >/dev/null 2>&1
  source_after=$work/after
fi
for side in before after; do
  source_dir=$work/before
  [ "$side" = after ] && source_dir=$source_after
  cmake -S "$source_dir" -B "$work/build-$side" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$work/build-$side" -j "$(nproc)" --target rxnform >/dev/null
done

echo "== making the inputs"
python3 - "$work/inputs" "$networks" "$seed" tests/fuzz/corpus <<'PY'
import os, random, sys
out, count, seed, corpus = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
os.makedirs(out)
def save(name, tables):
    d = os.path.join(out, name)
    os.makedirs(d)
    for file, data in zip(("abbr.txt", "react.txt", "exch.txt"), tables):
        with open(os.path.join(d, file), "wb") as f:
            f.write(data)
for entry in sorted(os.listdir(corpus)):
    data = open(os.path.join(corpus, entry), "rb").read()
    pieces = data.split(b"@@@@", 2)
    while len(pieces) < 3:
        pieces.append(b"")
    save("corpus_" + entry, pieces)
rng = random.Random(seed)
elements = ["C", "H", "O", "N", "P", "S", "Fe", "Co", "K", "Na", "Se", "X", "R", "Mg", "Cl"]
def name(short=True):
    n = rng.choice(["glc", "atp", "adp", "h", "h2o", "pyr", "nad", "nadh", "co2", "o2", "e",
                    "g6p", "f6p", "lac-L", "ac", "etoh", "akg", "succ", "mal-L", "oaa"])
    if rng.random() < 0.15:
        n += rng.choice(["_x", "long", "extra_name", "9"])
    return n
for i in range(count):
    mets = ["obj"] + sorted({name() for _ in range(rng.randint(2, 18))})
    abbr = []
    for m in mets:
        line = m
        if rng.random() < 0.8:
            line += " " + "".join(e + (str(rng.randint(1, 12)) if rng.random() < 0.7 else "")
                                  for e in rng.sample(elements, rng.randint(1, 4)))
        abbr.append(line)
        if rng.random() < 0.4:
            abbr.append(m + "e" + (" C6H12O6" if rng.random() < 0.5 else ""))
        if rng.random() < 0.05:
            abbr.append(rng.choice(["", "   ", "\t", m]))
    react = []
    for r in range(rng.randint(1, 20)):
        terms = []
        for side in (0, 1):
            part = []
            for _ in range(rng.randint(0, 4)):
                t = ""
                if rng.random() < 0.3:
                    t += "(" + rng.choice(["2", "0.5", "1e-3", " 3 ", "1.5E2", "-1", "2,5",
                                           "abc", "", "1/2", "+INF"]) + ") "
                t += rng.choice(mets + [name()])
                if rng.random() < 0.2:
                    t += rng.choice(["[e]", "[c]", "[x]"])
                if rng.random() < 0.03:
                    t = rng.choice(["[e]", "[c]", "(2"])
                part.append(t)
            terms.append(rng.choice([" + ", " +", "+ ", "  + "]).join(part))
        arrow = rng.choice([" --> ", " <==> ", " --> ", " -->", " "])
        prefix = rng.choice(["", "", "", "[e] ", "[c] ", "[x] "])
        rname = rng.choice(["R", "PGI", "reaction_", "EX"]) + str(rng.randint(1, 30))
        react.append(rname + " " + prefix + terms[0] + arrow + terms[1])
        if rng.random() < 0.05:
            react.append(rng.choice(["", "  ", rname, "\t\t"]))
    exch = []
    for m in rng.sample(mets, min(len(mets), rng.randint(0, 5))):
        bounds = rng.choice(["-10 1000", "0 1000", "-1000 1000", "-INF +INF", "-10 1,000",
                             "-2,5 10", "", "-10", "1e39 5", "1000abc 5"])
        symbol = rng.choice(["<==>", "<==>", "-->", ""])
        exch.append(f"EX_{m}(e) [e] {m} {symbol} {bounds}".rstrip())
    end = "\r\n" if rng.random() < 0.3 else "\n"
    tables = [end.join(t).encode() + (end.encode() if rng.random() < 0.9 else b"")
              for t in (abbr, react, exch)]
    save(f"generated_{i:05d}", tables)
PY

echo "== running both on $(ls "$work/inputs" | wc -l) networks, with and without -c"
differ=0
compared=0
for dir in "$work"/inputs/*; do
  for switch in "" "-c"; do
    for side in before after; do
      (cd "$dir" && rm -f model.mps && set +e &&
        # shellcheck disable=SC2086
        "$work/build-$side/rxnform" $options $switch abbr.txt react.txt exch.txt model.mps >"console.$side" 2>&1
        echo "status $?" >>"console.$side"
        if [ -f model.mps ]; then mv model.mps "model.$side"; else : >"model.$side"; fi)
    done
    compared=$((compared + 1))
    if ! cmp -s "$dir/model.before" "$dir/model.after" ||
       ! cmp -s "$dir/console.before" "$dir/console.after"; then
      differ=$((differ + 1))
      cmp -s "$dir/model.before" "$dir/model.after" || echo "model" >>"$work/kinds"
      diff "$dir/console.before" "$dir/console.after" | grep -E '^[<>] ' |
        sed -E "s/'[^']*'/'X'/g; s/[0-9]+/N/g" >>"$work/kinds" || true
      if [ "$differ" -le 10 ]; then
        echo "-- $(basename "$dir") ${switch:-(checked)}"
        diff "$dir/console.before" "$dir/console.after" | head -n 8 || true
        cmp -s "$dir/model.before" "$dir/model.after" || echo "   (the models differ)"
      fi
    fi
  done
done
echo "$compared runs compared, $differ differ"
if [ "$differ" -gt 0 ]; then
  echo "== what differs (< before, > after; 'model': the model bytes), with the runs' count"
  sort "$work/kinds" | uniq -c | sort -rn
fi
[ "$differ" -eq 0 ]
