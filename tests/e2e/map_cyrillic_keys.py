#!/usr/bin/env python3
"""Gives the X server's keyboard the Russian letters on keys of their own (keys that have no
symbol, or only a multimedia one, XF86...), lower case plain and upper case with Shift. xdotool then finds every letter it is
asked to type on the keyboard as it is, instead of rebinding a spare key for each one, which a
program can miss the first key after.
    map_cyrillic_keys.py
"""
import ctypes
import sys

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                    ctypes.POINTER(ctypes.c_int)]
x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                 ctypes.POINTER(ctypes.c_int)]

# The keysyms of а..я (without ё) and of ё; the upper case of each is 0x20 above (ё: 0x10).
LETTERS = [(sym, sym + 0x20) for sym in range(0x6C0, 0x6E0)] + [(0x6A3, 0x6B3)]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
low, high = ctypes.c_int(), ctypes.c_int()
x11.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
count = high.value - low.value + 1
per = ctypes.c_int()
syms = x11.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
XF86_FIRST = 0x1008FF00
free = [low.value + i for i in range(count)
        if all(syms[i * per.value + j] in (0,) or syms[i * per.value + j] >= XF86_FIRST
               for j in range(per.value))]
if len(free) < len(LETTERS):
    sys.exit(f"only {len(free)} free keys")
for keycode, (lower, upper) in zip(free, LETTERS):
    pair = (ctypes.c_ulong * 2)(lower, upper)
    x11.XChangeKeyboardMapping(display, keycode, 2, pair, 1)
x11.XSync(display, 0)
