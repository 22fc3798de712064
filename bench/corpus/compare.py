#!/usr/bin/env python3
"""Sets two measurements of the page corpus side by side (results.csv of
measure.sh): each page's report time (from Navigate, and from the end of its
load) and whether its picture was right, then the totals: the real pages
(static, search, app) and the pattern server's pages (plain, pattern,
library) apart.
    bench/corpus/compare.py BEFORE/results.csv AFTER/results.csv"""
import csv
import statistics
import sys

REAL = ("static", "search", "app")


def read(path):
    with open(path, newline="") as file:
        return {row["address"]: row for row in csv.DictReader(file)}


def mark(row):
    return "right" if row["right_at_report"] == "1" else "WRONG"


def after_load(row):
    """Seconds from the end of the page's load to the report, or None."""
    load = float(row.get("load_s") or -1)
    return float(row["report_s"]) - load if load >= 0 else None


def shown(seconds):
    return "-" if seconds is None else f"{seconds:.2f}"


def times(rows, kinds, of=lambda r: float(r["report_s"])):
    values = (of(r) for r in rows.values() if r["reported"] == "1" and r["kind"] in kinds)
    return [v for v in values if v is not None]


def spread(values):
    if not values:
        return "-"
    return f"median {statistics.median(values):.2f} s, max {max(values):.2f} s"


def main():
    before, after = read(sys.argv[1]), read(sys.argv[2])
    print("| page | kind | before s | load to report | before | after s | load to report | "
          "after | final picture s (before) |")
    print("|---|---|---:|---:|---|---:|---:|---|---:|")
    for address, old in before.items():
        new = after.get(address)
        if new is None:
            continue
        name = address.split("/", 3)[-1]
        print(f"| {name} | {old['kind']} | {float(old['report_s']):.2f} | "
              f"{shown(after_load(old))} | {mark(old)} | {float(new['report_s']):.2f} | "
              f"{shown(after_load(new))} | {mark(new)} | {float(old['final_s']):.2f} |")
    print()
    for label, rows in (("before", before), ("after", after)):
        for group, kinds in (("real pages", REAL), ("pattern server", ("plain", "pattern", "library"))):
            chosen = [r for r in rows.values() if r["kind"] in kinds]
            if not chosen:
                continue
            right = sum(r["right_at_report"] == "1" for r in chosen)
            run = sum(r["right_as_run_takes"] == "1" for r in chosen)
            print(f"{label}, {group}: right at the report {right}/{len(chosen)}, "
                  f"as the run takes it {run}/{len(chosen)}")
        for what, kinds in (("static", ("static",)), ("script-drawn", ("search", "app")),
                            ("plain", ("plain",)), ("pattern", ("pattern",)),
                            ("library", ("library",))):
            if times(rows, kinds):
                print(f"  {what}: report {spread(times(rows, kinds))}; load to report "
                      f"{spread(times(rows, kinds, after_load))}")


if __name__ == "__main__":
    main()
