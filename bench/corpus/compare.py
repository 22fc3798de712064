#!/usr/bin/env python3
"""Sets two measurements of the page corpus side by side (results.csv of
measure.sh): each page's report time and whether its picture was right, then
the totals.
    bench/corpus/compare.py BEFORE/results.csv AFTER/results.csv"""
import csv
import statistics
import sys


def read(path):
    with open(path, newline="") as file:
        return {row["address"]: row for row in csv.DictReader(file)}


def mark(row):
    return "right" if row["right_at_report"] == "1" else "WRONG"


def times(rows, script_drawn):
    return [float(r["report_s"]) for r in rows.values()
            if r["reported"] == "1" and (r["kind"] != "static") == script_drawn]


def spread(values):
    if not values:
        return "-"
    return f"median {statistics.median(values):.2f} s, max {max(values):.2f} s"


def main():
    before, after = read(sys.argv[1]), read(sys.argv[2])
    print("| page | kind | before s | before | after s | after | final picture s (before) |")
    print("|---|---|---:|---|---:|---|---:|")
    for address, old in before.items():
        new = after.get(address)
        if new is None:
            continue
        name = address.split("/", 3)[-1]
        print(f"| {name} | {old['kind']} | {float(old['report_s']):.2f} | {mark(old)} | "
              f"{float(new['report_s']):.2f} | {mark(new)} | {float(old['final_s']):.2f} |")
    print()
    for label, rows in (("before", before), ("after", after)):
        right = sum(r["right_at_report"] == "1" for r in rows.values())
        run = sum(r["right_as_run_takes"] == "1" for r in rows.values())
        print(f"{label}: right at the report {right}/{len(rows)}, as the run takes it "
              f"{run}/{len(rows)}; static {spread(times(rows, False))}; "
              f"script-drawn {spread(times(rows, True))}")


if __name__ == "__main__":
    main()
