#!/usr/bin/env python3
"""Compares the thumbnails of two runs of one list, by file name.

    compare_thumbnails.py REFERENCE OTHER   pictures of OTHER that differ from
                                            REFERENCE's, and pictures missing
    compare_thumbnails.py --pages-only DIR  pictures that show one colour only
                                            (a white or failed page)

Two pictures are the same when at most 1 % of their pixels differ by more
than 48 in a channel: JPEG noise, a caret or a clock differ by less; a page
taken before it was drawn, or another page, by more. Prints one summary line
and the names of the pictures that differ; the exit status is 0.
"""
import os
import sys

from PIL import Image, ImageChops

MOST_DIFFERENT_SHARE = 0.01
CHANNEL_STEP = 48


def differing_share(first, second):
    if first.size != second.size:
        return 1.0
    difference = ImageChops.difference(first.convert("RGB"), second.convert("RGB"))
    # A pixel marked in any channel stays above 0 in grey.
    marks = difference.point(lambda value: 255 if value > CHANNEL_STEP else 0).convert("L")
    total = first.size[0] * first.size[1]
    return (total - marks.histogram()[0]) / total


def one_colour(picture):
    low, high = zip(*picture.convert("RGB").getextrema())
    return all(top - bottom <= CHANNEL_STEP for bottom, top in zip(low, high))


def jpegs(folder):
    return sorted(name for name in os.listdir(folder) if name.endswith(".jpg"))


def compare(reference, other):
    names = jpegs(reference)
    missing = [name for name in names if not os.path.exists(os.path.join(other, name))]
    different = []
    for name in names:
        if name in missing:
            continue
        with Image.open(os.path.join(reference, name)) as first, \
                Image.open(os.path.join(other, name)) as second:
            if differing_share(first, second) > MOST_DIFFERENT_SHARE:
                different.append(name)
    same = len(names) - len(missing) - len(different)
    print(f"{other}: {same} of {len(names)} pictures as in {reference}, "
          f"{len(different)} different, {len(missing)} missing")
    for name in different:
        print(f"  different: {name}")
    for name in missing:
        print(f"  missing: {name}")


def pages_only(folder):
    names = jpegs(folder)
    flat = []
    for name in names:
        with Image.open(os.path.join(folder, name)) as picture:
            if one_colour(picture):
                flat.append(name)
    print(f"{folder}: {len(names) - len(flat)} of {len(names)} pictures show a page, "
          f"{len(flat)} one colour only")
    for name in flat:
        print(f"  one colour: {name}")


def main(arguments):
    if len(arguments) == 2 and arguments[0] == "--pages-only":
        pages_only(arguments[1])
    elif len(arguments) == 2:
        compare(*arguments)
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
