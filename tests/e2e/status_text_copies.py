#!/usr/bin/env python3
"""Counts how often the main window's first status text appears in each grabbed frame.

The text's pixels are taken from BEFORE, a frame of the window at rest whose client area stands
at X Y and is W x H: the dark pixels of the status bar's first panel (the bottom 19 rows, the
first 150 columns). Each of their long rows is then looked for, pixel for pixel, anywhere in each
frame of FRAMES (the .ppm files there, by name). A row the text holds once is found once
in a clean frame; a second find is a copy left from an earlier frame, even a partial one.
Prints one line per frame, "NAME COPIES COMPLETE", where COMPLETE says whether every row was
found, and ends with a line of totals.
    status_text_copies.py BEFORE X Y W H FRAMES
"""
import math
import os
import sys

STATUS_BAR_HEIGHT = 19
FIRST_PANEL_WIDTH = 150
EDGE_COLUMNS = 4


def read_ppm(path):
    with open(path, "rb") as ppm:
        magic, size, depth, pixels = ppm.read().split(b"\n", 3)
    assert magic == b"P6" and depth == b"255", path
    width, height = map(int, size.split())
    return width, height, pixels


def is_dark(pixels, offset):
    return max(pixels[offset:offset + 3]) < 128


def text_rows(before, x, y, w, h):
    """The pixel rows of the status text that span nearly all of it, over the columns they all
    cover save a few at each end. The status bar paints no background of its own: the edges of
    what lies beneath it (which changes as the window shrinks) show beside the text and tint its
    smoothed edges; and a short row (a descender, a capital's top) could be part of another
    text as well."""
    width, _, pixels = read_ppm(before)
    spans = []
    for row in range(y + h - STATUS_BAR_HEIGHT, y + h):
        dark = [col for col in range(x, min(x + FIRST_PANEL_WIDTH, x + w))
                if is_dark(pixels, 3 * (row * width + col))]
        if dark:
            spans.append((row, dark[0], dark[-1]))
    assert spans, "no status text in the frame before the animation"
    text_width = max(last for _, _, last in spans) - min(first for _, first, _ in spans) + 1
    spans = [span for span in spans if span[2] - span[1] + 1 >= 0.8 * text_width]
    first = max(first for _, first, _ in spans) + EDGE_COLUMNS
    last = min(last for _, _, last in spans) - EDGE_COLUMNS
    return [pixels[3 * (row * width + first):3 * (row * width + last + 1)] for row, _, _ in spans]


def occurrences(pixels, row_bytes, segment):
    """Where the segment lies whole inside one pixel row of the frame."""
    found, start = 0, pixels.find(segment)
    while start >= 0:
        if start % 3 == 0 and start % row_bytes + len(segment) <= row_bytes:
            found += 1
        start = pixels.find(segment, start + 1)
    return found


def main():
    before, frames = sys.argv[1], sys.argv[6]
    x, y, w, h = map(int, sys.argv[2:6])
    rows = text_rows(before, x, y, w, h)
    # A row the text itself holds twice (the same stroke in two lines) is expected twice.
    own = [rows.count(row) for row in rows]
    most, complete_frames = 0, 0
    for name in sorted(os.listdir(frames)):
        if not name.endswith(".ppm"):
            continue
        width, _, pixels = read_ppm(os.path.join(frames, name))
        counts = [occurrences(pixels, 3 * width, row) for row in rows]
        copies = max(math.ceil(count / times) for count, times in zip(counts, own))
        complete = all(counts)
        print(name, copies, "complete" if complete else "partial")
        most = max(most, copies)
        complete_frames += complete
    print(f"total: at most {most} copies in a frame, {complete_frames} frames with the whole text")


main()
