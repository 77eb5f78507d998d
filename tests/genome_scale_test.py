#!/usr/bin/python3
"""Real genome-scale networks from the tool modellers use: COBRApy's iJO1366
and Salmonella models, turned into the three tables by the bundled example
script, converted with --free, and solved by lp_solve, clp and plain glpsol;
each must find the optimum COBRApy's own FBA finds for the tables' LP, and
the balance report must agree with COBRApy's check_mass_balance.

    usage: genome_scale_test.py RXNFORM EXAMPLES_DIR

Each case ends with "ok: CASE" or "not ok: CASE" after "FAIL:" lines.
"""

import os
import re
import sys
import tempfile

RXNFORM = os.path.realpath(sys.argv[1])
EXAMPLES = os.path.realpath(sys.argv[2])
sys.path.insert(0, os.path.join(EXAMPLES, "genome_scale"))

import cases  # noqa: E402  (beside this script)
import cobra_to_tables  # noqa: E402  (found through the path above)
from cases import case, fail, run  # noqa: E402

TOLERANCE = 1e-6  # relative, between each solver and COBRApy
def solver_optima(model_file, work):
    """The optimum each solver reports for the free MPS file, or its output."""
    optima = {}
    out = run(["lp_solve", "-fmps", model_file, "-max", "-S4"])
    found = re.search(r"^Value of objective function:\s*(\S+)", out.stdout, re.M)
    optima["lp_solve"] = float(found.group(1)) if found else out.stdout + out.stderr
    out = run(["clp", model_file, "-maximize", "-dualsimplex"])
    found = re.search(r"^Optimal objective\s+(\S+)", out.stdout, re.M)
    optima["clp"] = float(found.group(1)) if found else out.stdout + out.stderr
    report = os.path.join(work, "glpsol.txt")
    out = run(["glpsol", "--freemps", model_file, "--max", "-o", report])
    text = open(report).read() if os.path.exists(report) else out.stdout
    status = re.search(r"^Status:\s+(\S+)", text, re.M)
    found = re.search(r"^Objective:\s+\S+ = (\S+)", text, re.M)
    optima["glpsol"] = (float(found.group(1)) if found and status and status.group(1) == "OPTIMAL"
                        else text)
    return optima


def unbalanced_by_cobra(model, reactions):
    """The reactions of the reaction table that COBRApy finds off balance by
    more than the converter's tolerance."""
    off = set()
    for r in reactions:
        if any(abs(v) > 0.001 for v in r.check_mass_balance().values()):
            off.add(r.id)
    return off


def check_network(name, work):
    model = cobra_to_tables.load(name)
    folder = os.path.join(work, name)
    os.makedirs(folder)
    texts = cobra_to_tables.tables(model)
    files = [os.path.join(folder, f) for f in ("metabolites.txt", "reactions.txt", "exchanges.txt")]
    for path, text in zip(files, texts):
        with open(path, "w") as out:
            out.write(text)
    model_file = os.path.join(folder, "model.mps")
    converted = run([RXNFORM, "--free", *files, model_file])
    console = converted.stdout

    def converts_whole():
        if converted.returncode != 0:
            fail(f"rxnform --free exits with {converted.returncode}:\n{console}")
        for word in ("Too many", "truncated", "too long", "Unknown"):
            if word in console:
                fail(f"the console says '{word}':\n{console}")
        reactions = len(texts[1].splitlines())
        if f"{reactions} reactions accepted" not in console:
            fail(f"not all {reactions} reactions accepted:\n{console}")

    case(f"{name}: --free converts every line, nothing cut", converts_whole)

    expected = cobra_to_tables.tables_lp(model).slim_optimize()

    def solvers_agree():
        print(f"COBRApy's optimum of the tables' LP: {expected!r} "
              f"(of the model as shipped: {model.slim_optimize()!r})")
        for solver, value in solver_optima(model_file, folder).items():
            if isinstance(value, str):
                fail(f"{solver} found no optimum:\n{value[-2000:]}")
            elif abs(value - expected) > TOLERANCE * max(1.0, abs(expected)):
                fail(f"{solver} finds {value!r}, COBRApy {expected!r}")
            else:
                print(f"{solver}: {value!r}")

    case(f"{name}: lp_solve, clp and glpsol find COBRApy's optimum", solvers_agree)

    def balance_agrees():
        in_table = [r for r in model.reactions if not cobra_to_tables.is_table_exchange(r)]
        lines = {int(n) for n in re.findall(r"^Inequal balance in line (\d+) ", console, re.M)}
        ours = {in_table[n - 1].id for n in lines}
        theirs = unbalanced_by_cobra(model, in_table)
        for rid in sorted(ours - theirs):
            fail(f"{rid}: off balance for rxnform only")
        for rid in sorted(theirs - ours):
            fail(f"{rid}: off balance for COBRApy only: {model.reactions.get_by_id(rid).check_mass_balance()}")
        balanced = re.search(r"(\d+) have proper chemical balance", console)
        if not balanced or int(balanced.group(1)) != len(in_table) - len(ours):
            fail("the count of balanced reactions does not match the report")
        print(f"{len(ours)} of {len(in_table)} reactions off balance, as COBRApy says")

    case(f"{name}: the balance report agrees with COBRApy's check_mass_balance", balance_agrees)


def main():
    with tempfile.TemporaryDirectory() as work:
        for name in ("iJO1366", "salmonella"):
            check_network(name, work)
    sys.exit(1 if cases.failures else 0)


if __name__ == "__main__":
    main()
