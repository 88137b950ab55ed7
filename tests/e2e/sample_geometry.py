#!/usr/bin/env python3
"""Samples an X window's geometry as fast as the X server answers, for the effects tests: each
line is "seconds x y width height", the time counted from the start, x and y the window's top
left corner on the screen. Ends after SECONDS, or once the window or the process PID is gone.
    sample_geometry.py WINDOW SECONDS [PID]
"""
import ctypes
import os
import sys
import time

x11 = ctypes.CDLL("libX11.so.6")


class XWindowAttributes(ctypes.Structure):
    # Only the leading fields are read; the rest is room for the whole structure.
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("rest", ctypes.c_char * 512)]


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
failed = []


@ERROR_HANDLER
def on_error(_display, _event):
    # A window that is gone answers with an error; Xlib would otherwise end the process.
    failed.append(True)
    return 0


def main():
    window, seconds = int(sys.argv[1], 0), float(sys.argv[2])
    pid = int(sys.argv[3]) if len(sys.argv) > 3 else None
    x11.XOpenDisplay.restype = ctypes.c_void_p
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    x11.XSetErrorHandler(on_error)
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    root = x11.XDefaultRootWindow(display)
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                         ctypes.POINTER(XWindowAttributes)]
    x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                          ctypes.c_int, ctypes.c_int,
                                          ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_ulong)]
    attributes = XWindowAttributes()
    x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
    start = time.monotonic()
    out = []
    while time.monotonic() - start < seconds:
        if pid is not None and not os.path.exists(f"/proc/{pid}"):
            break
        got = x11.XGetWindowAttributes(display, window, ctypes.byref(attributes))
        if got:
            got = x11.XTranslateCoordinates(display, window, root, 0, 0, ctypes.byref(x),
                                            ctypes.byref(y), ctypes.byref(child))
        if failed or not got:
            break
        out.append(f"{time.monotonic() - start:.4f} {x.value} {y.value} "
                   f"{attributes.width} {attributes.height}")
    print("\n".join(out))


main()
