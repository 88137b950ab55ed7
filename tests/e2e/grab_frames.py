#!/usr/bin/env python3
"""Grabs what the screen shows, as fast as the X server answers, for the tests that look at
frames: the WIDTH x HEIGHT pixels from LEFT TOP, again and again until the process PID is gone
(just once without a PID). Each frame that differs from the one before is written to DIR as
frame-NNNN.ppm, in the order seen; the count is printed. The smaller the part, the faster.
    grab_frames.py DIR LEFT TOP WIDTH HEIGHT [PID]
"""
import ctypes
import hashlib
import os
import sys

x11 = ctypes.CDLL("libX11.so.6")


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as the pixels are concerned.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


@ERROR_HANDLER
def on_error(_display, _event):
    # A grab that falls between two of the window manager's changes may fail; the next one is
    # taken instead, where Xlib would end the process.
    return 0


ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2


def rgb_of(raw, bytes_per_line, width, height):
    """A grab's pixels as RGB rows (the server's 32-bit pixels are B, G, R, unused)."""
    rows = bytearray()
    for y in range(height):
        row = raw[y * bytes_per_line:y * bytes_per_line + 4 * width]
        rgb = bytearray(3 * width)
        rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
        rows += rgb
    return bytes(rows)


def main():
    out = sys.argv[1]
    left, top, width, height = map(int, sys.argv[2:6])
    pid = int(sys.argv[6]) if len(sys.argv) > 6 else None
    x11.XOpenDisplay.restype = ctypes.c_void_p
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    x11.XSetErrorHandler(on_error)
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
    root = x11.XDefaultRootWindow(display)
    # Raw grabs are kept until the end, so that writing them never slows the grabbing down.
    frames, last = [], None
    while True:
        if pid is not None and not os.path.exists(f"/proc/{pid}"):
            break
        image = x11.XGetImage(display, root, left, top, width, height, ALL_PLANES, Z_PIXMAP)
        if image:
            line = image.contents.bytes_per_line
            raw = ctypes.string_at(image.contents.data, line * height)
            x11.XDestroyImage(image)
            digest = hashlib.sha1(raw).digest()
            if digest != last:
                frames.append((raw, line))
                last = digest
        if pid is None and frames:
            break
    for number, (raw, line) in enumerate(frames):
        with open(os.path.join(out, f"frame-{number:04d}.ppm"), "wb") as ppm:
            ppm.write(b"P6\n%d %d\n255\n" % (width, height) + rgb_of(raw, line, width, height))
    print(len(frames))


main()
