#!/usr/bin/env python3
"""Compares the last resource sample of a long run to the first one after
warm-up (the sample at EVERY pages), and the page times at the end of the run
to those at its start. Exits 1 when a figure moved more than 10 % or a page
left no JPEG.
    compare_samples.py RESOURCES_CSV TIMES_CSV PAGES"""
import csv
import statistics
import sys

TOLERANCE = 0.10
FIGURES = [
    ("rss_kb", "program RSS (KB)"),
    ("engine_rss_kb", "engine RSS, all processes (KB)"),
    ("engine_processes", "engine processes"),
    ("open_fds", "program file descriptors"),
    ("x_clients", "X clients"),
    ("x_resources", "X resources"),
    ("x_pixmap_kb", "X pixmap memory (KB)"),
]


def change(first, last):
    if first == 0:
        return 0.0 if last == 0 else float("inf")
    return (last - first) / first


def main(resources_csv, times_csv, pages):
    samples = [row for row in csv.DictReader(open(resources_csv)) if int(row["pages"]) > 0]
    if len(samples) < 2:
        print("fewer than two samples: nothing to compare")
        return 1
    first, last = samples[0], samples[-1]
    failed = False
    print(f"| figure | after {first['pages']} pages | after {last['pages']} pages | change | within 10 % |")
    print("|---|---:|---:|---:|---|")
    for key, label in FIGURES:
        a, b = int(first[key]), int(last[key])
        moved = change(a, b)
        ok = abs(moved) <= TOLERANCE
        failed |= not ok
        print(f"| {label} | {a} | {b} | {moved * 100:+.1f} % | {'yes' if ok else 'NO'} |")

    times = list(csv.DictReader(open(times_csv)))
    window = max(1, min(50, len(times) // 4))
    for key, label in [("total_ms", "page total (ms, median)"), ("overhead_ms", "overhead (ms, median)")]:
        a = statistics.median(float(t[key]) for t in times[:window])
        b = statistics.median(float(t[key]) for t in times[-window:])
        moved = change(a, b)
        print(f"| {label}, first/last {window} pages | {a:.0f} | {b:.0f} | {moved * 100:+.1f} % | "
              f"{'yes' if abs(moved) <= TOLERANCE else 'NO'} |")

    jpegs = int(last["jpegs"])
    print(f"\nJPEGs: {jpegs} of {pages}" + ("" if jpegs == pages else " -- PAGES LOST"))
    return 1 if failed or jpegs != pages else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2], int(sys.argv[3])))
