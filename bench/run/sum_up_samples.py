#!/usr/bin/env python3
"""Sums up what sample_runs.sh saw during a soak: for the program, the
engine's processes and the virtual X servers, how many ran, their memory and
their descriptors (median and most while the runs went on, and in the first
and last tenth of the pages, which tells growth from load), and what was
left once the runs had ended.
    sum_up_samples.py samples.csv"""
import csv
import statistics
import sys

GROUPS = (("program", "the program"), ("engine", "the engine's processes"),
          ("xvfb", "the X servers"))


def main(path):
    with open(path, newline="") as file:
        rows = [{k: int(v) for k, v in row.items()} for row in csv.DictReader(file)]
    if len(rows) < 2:
        print("too few samples")
        return 1
    during, after = rows[:-1], rows[-1]
    pages = max(row["thumbnails"] for row in rows)
    first = [r for r in during if r["thumbnails"] <= pages / 10 and r["program"]]
    last = [r for r in during if r["thumbnails"] >= pages * 9 / 10 and r["program"]]
    print(f"{len(during)} samples over {after['seconds']} s, {pages} thumbnails")
    for key, name in GROUPS:
        for measure, unit in (("", "processes"), ("_mib", "MiB"), ("_fds", "descriptors")):
            column = key + measure
            values = [r[column] for r in during]

            def median(part):
                return statistics.median(r[column] for r in part) if part else float("nan")
            print(f"{name:24} {unit:12} median {statistics.median(values):7.0f}  "
                  f"most {max(values):6}  first tenth {median(first):7.0f}  "
                  f"last tenth {median(last):7.0f}  after {after[column]}")
    available = [r["available_mib"] for r in during]
    print(f"available memory MiB     least {min(available)}  at the start {available[0]}  "
          f"after {after['available_mib']}")
    left = sum(after[key] for key, _ in GROUPS)
    print("nothing left running after the runs" if left == 0 else f"{left} processes left running")
    return 0 if left == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
