#!/usr/bin/python3
"""The SBML that rxnform --sbml writes, read by the field's own tools:
libSBML checks every document (the bundled examples, every golden case, two
genome-scale networks), COBRApy validates and reads them back and finds the
optimum lp_solve and glpsol find on the --free model of the same tables.

    usage: sbml_test.py RXNFORM GOLDEN_SBML EXAMPLES_DIR

Each case ends with "ok: CASE" or "not ok: CASE" after "FAIL:" lines.
"""

import math
import os
import re
import sys
import tempfile
from collections import Counter

import cobra
import libsbml

RXNFORM = os.path.realpath(sys.argv[1])
GOLDEN_SBML = os.path.realpath(sys.argv[2])
EXAMPLES = os.path.realpath(sys.argv[3])
sys.path.insert(0, os.path.join(EXAMPLES, "genome_scale"))

import cases  # noqa: E402  (beside this script)
import cobra_to_tables  # noqa: E402  (found through the path above)
from cases import case, fail, run  # noqa: E402

# The one warning libSBML gives on our documents, which the README explains:
# the tables hold no initial amounts, and flux balance needs none.
ALLOWED_WARNINGS = {80601}
TABLES = ("metabolites.txt", "reactions.txt", "exchanges.txt")
def convert(folder, option, output):
    files = [os.path.join(folder, t) for t in TABLES]
    result = run([RXNFORM, option, *files, output])
    if result.returncode != 0:
        fail(f"rxnform {option} on {folder} exits {result.returncode}:\n{result.stdout}")
    return result.stdout


def libsbml_problems(path):
    """The errors of a document, and the ids of its warnings."""
    document = libsbml.readSBMLFromFile(path)
    document.checkConsistency()
    errors, warnings = [], Counter()
    for i in range(document.getNumErrors()):
        e = document.getError(i)
        if e.getSeverity() >= libsbml.LIBSBML_SEV_ERROR:
            errors.append(f"{e.getErrorId()} {e.getMessage().strip()[:300]}")
        else:
            warnings[e.getErrorId()] += 1
    return errors, warnings


def lp_solve_optimum(mps):
    out = run(["lp_solve", "-fmps", mps, "-max", "-S1"]).stdout
    found = re.search(r"Value of objective function:\s*(\S+)", out)
    return float(found.group(1)) if found else out


def glpsol_optimum(mps, work):
    """glpsol's optimum in its raw solution file, with 15 digits."""
    raw = os.path.join(work, "glpsol.raw")
    run(["glpsol", "--freemps", mps, "--max", "-w", raw])
    for line in open(raw):
        if line.startswith("s "):
            return float(line.split()[-1])
    return None


def check_network(name, folder, work, expected=None, model=None):
    """A network's SBML: libSBML, COBRApy's validation and reading, and the
    optimum against lp_solve and glpsol on its --free model."""
    sbml = os.path.join(work, name + ".xml")
    mps = os.path.join(work, name + ".mps")
    console = convert(folder, "--sbml", sbml)
    convert(folder, "--free", mps)

    def valid():
        errors, warnings = libsbml_problems(sbml)
        for e in errors:
            fail(f"libSBML: {e}")
        if set(warnings) - ALLOWED_WARNINGS:
            fail(f"libSBML warnings beyond {ALLOWED_WARNINGS}: {dict(warnings)}")
        _, report = cobra.io.validate_sbml_model(sbml)
        for kind in ("SBML_FATAL", "SBML_ERROR", "COBRA_FATAL", "COBRA_ERROR"):
            for text in report[kind]:
                fail(f"validate_sbml_model {kind}: {text[:300]}")
        lines = len(open(sbml).read().splitlines())
        if f"Total {lines} lines written" not in console:
            fail(f"the console does not count the document's {lines} lines:\n{console}")

    case(f"{name}: libSBML and COBRApy find no error", valid)

    def reads_back():
        read = cobra.io.read_sbml_model(sbml)
        metabolites = open(os.path.join(folder, TABLES[0])).read().split("\n")
        rows = [line.split() for line in metabolites if line.split()]
        for fields in rows[1:]:
            if fields[0] not in read.metabolites:
                fail(f"metabolite {fields[0]} does not read back")
                continue
            m = read.metabolites.get_by_id(fields[0])
            # A formula of symbols and counts only is written (SBML takes no other).
            formula = fields[1] if len(fields) > 1 and re.fullmatch(r"([A-Z][a-z]*\d*)+", fields[1]) else None
            if formula and m.formula != formula:
                fail(f"{m.id}: formula {m.formula!r}, the table says {formula!r}")
            charge = next((f for f in fields[1:3] if re.fullmatch(r"[+-]?\d+", f)), None)
            if charge is not None and m.charge != int(charge):
                fail(f"{m.id}: charge {m.charge!r}, the table says {charge}")
        for line in open(os.path.join(folder, TABLES[1])):
            fields = line.split(maxsplit=1)
            if not fields:
                continue
            if fields[0] not in read.reactions:
                fail(f"reaction {fields[0]} does not read back")
                continue
            expect = (-math.inf, math.inf) if "<==>" in line else (0, math.inf)
            if read.reactions.get_by_id(fields[0]).bounds != expect:
                fail(f"{fields[0]}: bounds {read.reactions.get_by_id(fields[0]).bounds}")
        for line in open(os.path.join(folder, TABLES[2])):
            found = re.match(r"EX_(\S*?)\(e\).*<==>\s*(\S+)\s+(\S+)", line)
            if not found:
                continue
            column = "X" + found.group(1)
            lower, upper = (float(v.replace("INF", "inf")) for v in found.group(2, 3))
            lower = -math.inf if lower <= -1e30 else lower
            upper = math.inf if upper >= 1e30 else upper
            if column not in read.reactions:
                fail(f"exchange {column} does not read back")
            elif read.reactions.get_by_id(column).bounds != (lower, upper):
                fail(f"{column}: bounds {read.reactions.get_by_id(column).bounds}, not {(lower, upper)}")
        if model is not None:
            objective = {r.id: r.objective_coefficient for r in model.reactions if r.objective_coefficient}
            got = {r.id: r.objective_coefficient for r in read.reactions if r.objective_coefficient}
            if got != objective:
                fail(f"objective {got}, the model's {objective}")

    case(f"{name}: COBRApy reads back the ids, formulas, charges, bounds and objective", reads_back)

    def same_optimum():
        read = cobra.io.read_sbml_model(sbml)
        ours = read.slim_optimize()
        lps = lp_solve_optimum(mps)
        glpk = glpsol_optimum(mps, work)
        print(f"{name}: COBRApy {ours!r}, lp_solve {lps!r}, glpsol {glpk!r}")
        if expected is not None and abs(ours - expected) > 1e-9 * max(1, abs(expected)):
            fail(f"COBRApy finds {ours!r}, expected {expected}")
        # lp_solve prints eight decimals: equal within them, or within 1e-9.
        if isinstance(lps, str) or abs(ours - lps) > max(1e-9 * abs(lps), 5e-9):
            fail(f"COBRApy {ours!r}, lp_solve {lps!r}")
        if glpk is None or abs(ours - glpk) > 1e-9 * max(1, abs(glpk)):
            fail(f"COBRApy {ours!r}, glpsol {glpk!r}")

    case(f"{name}: COBRApy's optimum is lp_solve's and glpsol's on --free", same_optimum)


def write_tables(folder, texts):
    os.makedirs(folder, exist_ok=True)
    for table, text in zip(TABLES, texts):
        with open(os.path.join(folder, table), "w") as out:
            out.write(text)


def main():
    with tempfile.TemporaryDirectory() as work:
        def golden_documents():
            folder = os.path.join(work, "golden")
            out = run([GOLDEN_SBML, folder])
            if out.returncode != 0:
                fail(f"golden_sbml failed: {out.stderr}")
                return
            documents = sorted(os.listdir(folder))
            warnings = Counter()
            for name in documents:
                errors, seen = libsbml_problems(os.path.join(folder, name))
                warnings.update(seen)
                for e in errors:
                    fail(f"{name}: libSBML: {e}")
            if set(warnings) - ALLOWED_WARNINGS:
                fail(f"libSBML warnings beyond {ALLOWED_WARNINGS}: {dict(warnings)}")
            print(f"{len(documents)} golden documents checked; warnings {dict(warnings)}")

        case("libSBML finds no error in the SBML of every golden case", golden_documents)

        check_network("central_carbon", os.path.join(EXAMPLES, "central_carbon"), work, 20)
        check_network("worked_example", os.path.join(EXAMPLES, "worked_example"), work, 0)

        # Infeasible: lactate must leave, glucose may not come in. Unbounded:
        # glucose without bounds.
        base = [open(os.path.join(EXAMPLES, "central_carbon", t)).read() for t in TABLES[:2]]
        for name, exchanges, status in (
                ("infeasible", "EX_glc(e) [e] glc <==> 0 0\nEX_lac(e) [e] lac <==> 5 10\n"
                               "EX_h(e) [e] h <==> -1000 1000\n", "infeasible"),
                ("unbounded", "EX_glc(e) [e] glc <==> -INF INF\nEX_lac(e) [e] lac <==> 0 INF\n"
                              "EX_h(e) [e] h <==> -INF INF\n", "unbounded")):
            folder = os.path.join(work, name)
            write_tables(folder, base + [exchanges])

            def statuses(folder=folder, name=name, status=status):
                sbml = os.path.join(work, name + ".xml")
                convert(folder, "--sbml", sbml)
                read = cobra.io.read_sbml_model(sbml)
                read.slim_optimize(error_value=float("nan"))
                got = read.solver.status
                if got != status:
                    fail(f"COBRApy says {got!r}, not {status!r}")

            case(f"{name} network: COBRApy says {status}", statuses)

        for name in ("iJO1366", "salmonella"):
            original = cobra_to_tables.load(name)
            folder = os.path.join(work, name)
            write_tables(folder, cobra_to_tables.tables(original))
            check_network(name, folder, work, model=original)
            if name == "iJO1366":
                def round_trip(original=original, name=name):
                    read = cobra.io.read_sbml_model(os.path.join(work, name + ".xml"))
                    lp = cobra_to_tables.tables_lp(original)
                    matrix_of_lp, matrix_read = {}, {}
                    for r in lp.reactions:
                        if cobra_to_tables.is_table_exchange(r):
                            column = "X" + next(iter(r.metabolites)).id[:-1]
                            sign = 1
                        else:
                            column = r.id
                            sign = -1 if cobra_to_tables.direction(r) == "backwards" else 1
                        for m, c in r.metabolites.items():
                            matrix_of_lp[(m.id, column)] = sign * c
                    for r in read.reactions:
                        for m, c in r.metabolites.items():
                            matrix_read[(m.id, r.id)] = c
                    rows = {m for m, _ in matrix_of_lp} ^ {m for m, _ in matrix_read}
                    if rows:
                        fail(f"rows differ: {sorted(rows)[:5]}")
                    if matrix_of_lp != matrix_read:
                        differ = [k for k in matrix_of_lp.keys() | matrix_read.keys()
                                  if matrix_of_lp.get(k) != matrix_read.get(k)]
                        fail(f"{len(differ)} coefficients differ: {differ[:5]}")
                    if abs(read.slim_optimize() - lp.slim_optimize()) > 1e-9:
                        fail("the optimum differs")
                    print(f"{len(matrix_read)} coefficients of {len(read.reactions)} columns equal")

                case("iJO1366 -> tables -> --sbml -> COBRApy: the tables' LP, coefficient for "
                     "coefficient", round_trip)
    sys.exit(1 if cases.failures else 0)


if __name__ == "__main__":
    main()
