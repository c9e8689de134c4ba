#!/usr/bin/python3
# Sends keys at once through the XTEST extension (press and release each, no pause), as a burst
# of typing or a held key would arrive. Usage: send_keys.py KEYSYM-NAME COUNT
#   KEYSYM-NAME "letters" cycles through a to z.
import sys

from Xlib import X, XK, display
from Xlib.ext import xtest


def main():
    name, count = sys.argv[1], int(sys.argv[2])
    d = display.Display()
    names = list("abcdefghijklmnopqrstuvwxyz") if name == "letters" else [name]
    codes = [d.keysym_to_keycode(XK.string_to_keysym(n)) for n in names]
    for i in range(count):
        code = codes[i % len(codes)]
        xtest.fake_input(d, X.KeyPress, code)
        xtest.fake_input(d, X.KeyRelease, code)
    d.sync()


if __name__ == "__main__":
    main()
