#!/usr/bin/python3
"""Turns a COBRApy model into the three tables rxnform reads.

    python3 cobra_to_tables.py MODEL OUTDIR

MODEL is an SBML file (.xml or .xml.gz) or the name of a model COBRApy
ships ("iJO1366", "salmonella", "textbook"). OUTDIR gets metabolites.txt,
reactions.txt and exchanges.txt, with the model's own ids:

- metabolites.txt: "obj" first (the objective row), then every metabolite
  with its formula and charge; one without a formula gets its charge alone.
- reactions.txt: every reaction that is not an exchange, its equation with
  full-precision coefficients; the objective reactions also produce "obj"
  with their objective coefficient. A reaction that may run backwards is
  "<==>"; one that runs only backwards is written reversed; every other one
  is "-->".
- exchanges.txt: every exchange of an extracellular metabolite whose id ends
  in "e" (glc__D_e gives "EX_glc__D_(e) [e] glc__D_ <==> lower upper"),
  with its bounds.

The tables say less than the model can: a reaction's bounds are 0 or
unbounded, so a maintenance flux fixed above 0, or a reaction closed at
(0, 0), is open in the tables' LP. `tables_lp(model)` gives that LP as a
COBRApy model, to compare optima with.
"""

import math
import os
import sys

import cobra


def load(name):
    if os.path.exists(name):
        return cobra.io.read_sbml_model(name)
    data = os.path.join(os.path.dirname(cobra.__file__), "data")
    for candidate in (name + ".xml.gz", name + ".xml"):
        path = os.path.join(data, candidate)
        if os.path.exists(path):
            return cobra.io.read_sbml_model(path)
    raise SystemExit(f"no model file or shipped model called {name}")


def number(value):
    """The shortest text that reads back as the same double."""
    text = repr(float(value))
    return text[:-2] if text.endswith(".0") else text


def is_table_exchange(reaction):
    """An exchange the exchange table can hold: one extracellular metabolite
    whose id ends in "e", taken out with coefficient -1."""
    if len(reaction.metabolites) != 1:
        return False
    metabolite, coefficient = next(iter(reaction.metabolites.items()))
    return (reaction in reaction.model.boundary and metabolite.compartment == "e"
            and metabolite.id.endswith("e") and coefficient == -1)


def direction(reaction):
    """How the reaction table can write the reaction's bounds."""
    if reaction.lower_bound < 0 < reaction.upper_bound:
        return "reversible"
    if reaction.lower_bound < 0:
        return "backwards"
    return "forwards"


def equation(reaction, objective):
    def side(items):
        return " + ".join(("" if c == 1 else f"({number(c)}) ") + m for m, c in items)

    metabolites = [(m.id, c) for m, c in reaction.metabolites.items()]
    if objective:
        metabolites.append(("obj", objective))
    if direction(reaction) == "backwards":
        metabolites = [(m, -c) for m, c in metabolites]
    substrates = [(m, -c) for m, c in metabolites if c < 0]
    products = [(m, c) for m, c in metabolites if c > 0]
    arrow = "<==>" if direction(reaction) == "reversible" else "-->"
    return f"{side(substrates)} {arrow} {side(products)}".strip()


def tables(model):
    """The three tables' texts."""
    metabolites = ["obj"]
    for m in model.metabolites:
        charge = "" if m.charge is None else str(int(m.charge))
        metabolites.append(" ".join(x for x in (m.id, m.formula or "", charge) if x))
    reactions = []
    exchanges = []
    for r in model.reactions:
        if is_table_exchange(r):
            part = next(iter(r.metabolites)).id[:-1]
            exchanges.append(f"EX_{part}(e) [e] {part} <==> "
                             f"{number(r.lower_bound)} {number(r.upper_bound)}")
        else:
            reactions.append(f"{r.id} {equation(r, r.objective_coefficient)}")
    return ["\n".join(lines) + "\n" for lines in (metabolites, reactions, exchanges)]


def tables_lp(model):
    """A copy of the model with the bounds the tables give it."""
    lp = model.copy()
    for r in lp.reactions:
        if is_table_exchange(r):
            continue
        r.bounds = {"reversible": (-math.inf, math.inf), "backwards": (-math.inf, 0),
                    "forwards": (0, math.inf)}[direction(r)]
    return lp


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    model = load(sys.argv[1])
    os.makedirs(sys.argv[2], exist_ok=True)
    for name, text in zip(("metabolites.txt", "reactions.txt", "exchanges.txt"), tables(model)):
        with open(os.path.join(sys.argv[2], name), "w", encoding="utf-8") as out:
            out.write(text)


if __name__ == "__main__":
    main()
