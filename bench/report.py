#!/usr/bin/env python3
"""Prints the table of bench/run.sh: every figure against its limit, as the minimum, median and
maximum ratio of its repetitions, with its target, judged on the median. The figures come from
Google Benchmark's JSON output (every repetition of it) and from groups of further rows: JSON lists
of {figure, limit, ratio, target} as bench/window_cpu.py and the others write them, one file for
each repetition, the files of a group joined by commas.

    report.py BENCHMARK_JSON [ROWS_JSON[,ROWS_JSON...]...]

Exits with 1 when a target is missed.
"""

import json
import operator
import os
import statistics
import sys

COMPARE = {"<=": operator.le, ">=": operator.ge}


def benchmark_rows(results):
    """(figure, limit, ratios, target) for each benchmark, in the order they ran."""
    rows = {}
    for run in results["benchmarks"]:
        if run.get("run_type") != "iteration" or "ratio" not in run:
            continue
        figure, limit, target = (part.strip() for part in run["label"].split(" | "))
        rows.setdefault(run["run_name"], (figure, limit, [], target))[2].append(run["ratio"])
    return list(rows.values())


def extra_rows(paths):
    """The rows of a group of files, one file for each repetition: each row's ratios, and its
    figure as the repetition with the median ratio (or the one below it) gave it."""
    repetitions = []
    for path in paths:
        with open(path) as f:
            repetitions.append(json.load(f))
    rows = []
    for versions in zip(*repetitions):
        ratios = [row["ratio"] for row in versions]
        middle = sorted(versions, key=lambda row: row["ratio"])[(len(versions) - 1) // 2]
        rows.append((middle["figure"], middle["limit"], ratios, middle["target"]))
    return rows


def met(ratio, target):
    relation, bound = target.split()
    return COMPARE[relation](ratio, float(bound))


def load_text(loads):
    return ", ".join(f"{load:.2f}" for load in loads)


def main():
    with open(sys.argv[1]) as f:
        results = json.load(f)
    rows = benchmark_rows(results)
    for group in sys.argv[2:]:
        rows += extra_rows(group.split(","))
    context = results["context"]
    print(f"{context['date']}: {context['num_cpus']} cores; load average "
          f"{load_text(context.get('load_avg', []))} at the start, "
          f"{load_text(os.getloadavg())} at the end. Every figure is repeated; the table gives "
          "the minimum, median and maximum of its ratios and judges the median. The figures move "
          "with the machine and its load.\n")
    print("| figure | limit | min | median | max | target | |")
    print("|---|---|---:|---:|---:|---|---|")
    missed = 0
    for figure, limit, ratios, target in rows:
        median = statistics.median(ratios)
        ok = met(median, target)
        missed += not ok
        print(f"| {figure} | {limit} | {min(ratios):.2f} | {median:.2f} | {max(ratios):.2f} | "
              f"{target} | {'met' if ok else 'MISSED'} |")
    print(f"\n{'every target met' if not missed else f'{missed} target(s) missed'} (medians)")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
