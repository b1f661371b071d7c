#!/usr/bin/env python3
"""Prints the table of bench/run.sh: every figure against its limit, as the median ratio of the
repetitions, with its target, from Google Benchmark's JSON output and from further rows (JSON
lists of {figure, limit, ratio, target}, as bench/window_cpu.py writes them).

    report.py BENCHMARK_JSON [ROWS_JSON...]

Exits with 1 when a target is missed.
"""

import json
import operator
import sys

COMPARE = {"<=": operator.le, ">=": operator.ge}


def benchmark_rows(results):
    """(figure, limit, ratio, spread, target) for each benchmark, in the order they ran."""
    medians, spreads = {}, {}
    for run in results["benchmarks"]:
        if run.get("run_type") != "aggregate" or "ratio" not in run:
            continue
        if run["aggregate_name"] == "median":
            medians[run["run_name"]] = run
        elif run["aggregate_name"] == "cv":
            spreads[run["run_name"]] = run["ratio"]
    rows = []
    for name, run in medians.items():
        figure, limit, target = (part.strip() for part in run["label"].split(" | "))
        rows.append((figure, limit, run["ratio"], spreads.get(name), target))
    return rows


def extra_rows(path):
    with open(path) as f:
        return [(row["figure"], row["limit"], row["ratio"], None, row["target"]) for row in json.load(f)]


def met(ratio, target):
    relation, bound = target.split()
    return COMPARE[relation](ratio, float(bound))


def main():
    with open(sys.argv[1]) as f:
        results = json.load(f)
    rows = benchmark_rows(results)
    for path in sys.argv[2:]:
        rows += extra_rows(path)
    context = results["context"]
    repetitions = sorted({run["repetitions"] for run in results["benchmarks"]})
    counts = " or ".join(str(count) for count in repetitions)
    print(f"{context['date']}, {context['num_cpus']} CPUs, load average "
          + ", ".join(f"{load:.2f}" for load in context.get("load_avg", []))
          + f"; medians of {counts} repetitions (spread: coefficient of variation)\n")
    print("| figure | limit | ratio | spread | target | |")
    print("|---|---|---:|---:|---|---|")
    missed = 0
    for figure, limit, ratio, spread, target in rows:
        ok = met(ratio, target)
        missed += not ok
        spread_text = f"{100 * spread:.0f} %" if spread is not None else ""
        print(f"| {figure} | {limit} | {ratio:.2f} | {spread_text} | {target} | "
              f"{'met' if ok else 'MISSED'} |")
    print(f"\n{'every target met' if not missed else f'{missed} target(s) missed'}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
