#!/usr/bin/python3
# Presses one key combination in a program's window (XTEST) and measures the time from the press
# to the first repaint of a large area of the window (a DAMAGE rectangle at least MIN-HEIGHT
# pixels high: the text area redrawn, not a blinking caret or a status field), and the processor
# time the program used meanwhile (user + system, from /proc). Prints "ms cpu-ms"; "-1 cpu-ms"
# when no such repaint came within 60 s. Usage: key_repaint.py WINDOW-ID PID KEYS [MIN-HEIGHT]
# KEYS: key names joined by "+", e.g. ctrl+End (modifiers first).
import os
import select
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import damage, xtest

NAMES = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}


def cpu_ms(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf("SC_CLK_TCK")


def main():
    window_id, pid, keys = int(sys.argv[1], 0), int(sys.argv[2]), sys.argv[3]
    min_height = int(sys.argv[4]) if len(sys.argv) > 4 else 200
    d = display.Display()
    d.damage_query_version()
    window = d.create_resource_object("window", window_id)
    dmg = window.damage_create(damage.DamageReportRawRectangles)
    codes = [d.keysym_to_keycode(XK.string_to_keysym(NAMES.get(k, k))) for k in keys.split("+")]
    d.sync()
    time.sleep(0.3)
    while d.pending_events():
        d.next_event()
    cpu0 = cpu_ms(pid)
    start = time.perf_counter()
    for code in codes:
        xtest.fake_input(d, X.KeyPress, code)
    for code in reversed(codes):
        xtest.fake_input(d, X.KeyRelease, code)
    d.flush()
    shown = None
    deadline = start + 60
    while shown is None and time.perf_counter() < deadline:
        while d.pending_events():
            e = d.next_event()
            if e.type == d.extension_event.DamageNotify and e.area.height >= min_height:
                shown = time.perf_counter()
                break
        if shown is None:
            select.select([d], [], [], max(0, deadline - time.perf_counter()))
    cpu = cpu_ms(pid) - cpu0
    d.damage_destroy(dmg)
    d.sync()
    print(f"{(shown - start) * 1000 if shown else -1:.1f} {cpu:.0f}")


if __name__ == "__main__":
    main()
