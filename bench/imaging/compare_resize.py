#!/usr/bin/python3
"""Times the common library box shrinks on the frame sizes of bench_imaging.

OpenCV's INTER_AREA (one thread) and Pillow's BOX filter shrink the same
random frames to 200 x 150; the figures stand beside the program's own filter.
Uses Debian's python3-opencv and python3-pil.
"""
import time

import cv2
import numpy as np
from PIL import Image

SIZES = [(1280, 1024), (1920, 1080), (3840, 2160)]
THUMBNAIL = (200, 150)
MIN_SECONDS = 1.0


def best_of(run):
    """The mean time of one call in milliseconds, over at least a second."""
    run()  # warm up
    calls = 0
    start = time.perf_counter()
    while True:
        run()
        calls += 1
        elapsed = time.perf_counter() - start
        if elapsed >= MIN_SECONDS:
            return elapsed / calls * 1000.0


def main():
    cv2.setNumThreads(1)
    generator = np.random.default_rng(1)
    print(f"{'frame':>11}  {'OpenCV INTER_AREA':>18}  {'Pillow BOX':>11}")
    for width, height in SIZES:
        # Three channels: the libraries' fastest case (the program's own
        # pixels carry a fourth, unused byte).
        frame = generator.integers(0, 256, size=(height, width, 3), dtype=np.uint8)
        picture = Image.fromarray(frame, "RGB")
        opencv = best_of(lambda: cv2.resize(frame, THUMBNAIL, interpolation=cv2.INTER_AREA))
        pillow = best_of(lambda: picture.resize(THUMBNAIL, Image.BOX))
        print(f"{width:>5}x{height:<5}  {opencv:>15.3f} ms  {pillow:>8.3f} ms")


if __name__ == "__main__":
    main()
