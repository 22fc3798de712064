#!/usr/bin/env python3
"""Writes the notebook server's folder for the page corpus: a few notebooks
with text, code and saved output, a text file, and a subfolder of data."""
import json
import sys
from pathlib import Path


def notebook(cells):
    return {
        "cells": cells,
        "metadata": {
            "kernelspec": {"display_name": "Python 3", "language": "python", "name": "python3"},
            "language_info": {"name": "python"},
        },
        "nbformat": 4,
        "nbformat_minor": 5,
    }


def markdown(text, number):
    return {"cell_type": "markdown", "id": f"m{number}", "metadata": {}, "source": text}


def code(source, output, number):
    return {
        "cell_type": "code",
        "execution_count": number,
        "id": f"c{number}",
        "metadata": {},
        "outputs": [{"name": "stdout", "output_type": "stream", "text": output}],
        "source": source,
    }


def main():
    folder = Path(sys.argv[1])
    cells = [markdown("# Monthly figures\n\nSums and averages of the sample data.", 1)]
    for number in range(1, 9):
        cells.append(code(f"values = list(range({number * 10}))\nprint(sum(values), len(values))",
                          f"{sum(range(number * 10))} {number * 10}\n", number))
        cells.append(markdown(f"## Step {number}\n\nThe sum grows with the square of the size.",
                              number + 1))
    (folder / "figures.ipynb").write_text(json.dumps(notebook(cells), indent=1))
    (folder / "empty.ipynb").write_text(json.dumps(notebook([markdown("# Notes", 1)]), indent=1))
    for name in ("cleaning", "plots", "summary"):
        (folder / "reports" / f"{name}.ipynb").write_text(
            json.dumps(notebook([markdown(f"# {name.title()}", 1),
                                 code("print('ready')", "ready\n", 1)]), indent=1))
    (folder / "README.txt").write_text(
        "Sample folder for the notebook server.\n" * 5 + "\n".join(f"line {n}" for n in range(40)))
    for month in range(1, 13):
        (folder / "data" / f"2026-{month:02d}.csv").write_text(
            "day,value\n" + "".join(f"{day},{day * month}\n" for day in range(1, 29)))


if __name__ == "__main__":
    main()
