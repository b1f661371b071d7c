"""The rows that the benchmarks run from bench/run.sh hand to bench/report.py."""

import json
import sys


def write_rows(rows, path):
    """Writes the rows ({figure, limit, ratio, target}) as JSON, and shows them on stderr."""
    for row in rows:
        print(f"{row['figure']} / {row['limit']}: {row['ratio']:.3f}", file=sys.stderr)
    with open(path, "w") as f:
        json.dump(rows, f)
