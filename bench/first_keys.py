#!/usr/bin/python3
# Types letters one by one into a program's window as soon as it is called (right after a page
# opened) and measures, per key, the time from the key press (XTEST) to the window's first
# repaint after it (a DAMAGE notification), waiting for each repaint before the next key.
# Prints "slowest-ms median-ms slowest-key-number cpu-ms" (cpu-ms: the processor time the program
# used from the first key to the last repaint). Usage: first_keys.py WINDOW-ID PID KEYS
import os
import select
import statistics
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import damage, xtest


def cpu_ms(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf("SC_CLK_TCK")


def main():
    window_id, pid, keys = int(sys.argv[1], 0), int(sys.argv[2]), int(sys.argv[3])
    d = display.Display()
    d.damage_query_version()
    window = d.create_resource_object("window", window_id)
    dmg = window.damage_create(damage.DamageReportNonEmpty)
    letters = "abcdefghijklmnopqrstuvwxyz"
    codes = [d.keysym_to_keycode(XK.string_to_keysym(c)) for c in letters]
    latencies = []
    cpu0 = cpu_ms(pid)
    for i in range(keys):
        # Repaints still under way (the caret's blink) pass before the key.
        time.sleep(0.03)
        d.damage_subtract(dmg)
        d.sync()
        while d.pending_events():
            d.next_event()
        start = time.perf_counter()
        xtest.fake_input(d, X.KeyPress, codes[i % len(codes)])
        xtest.fake_input(d, X.KeyRelease, codes[i % len(codes)])
        d.flush()
        shown = None
        deadline = start + 30
        while shown is None and time.perf_counter() < deadline:
            while d.pending_events():
                if d.next_event().type == d.extension_event.DamageNotify:
                    shown = time.perf_counter()
                    break
            if shown is None:
                select.select([d], [], [], max(0, deadline - time.perf_counter()))
        latencies.append((shown - start) * 1000 if shown else 30000.0)
    cpu = cpu_ms(pid) - cpu0
    d.damage_destroy(dmg)
    d.sync()
    slowest = max(latencies)
    print(f"{slowest:.1f} {statistics.median(latencies):.1f} {latencies.index(slowest) + 1} {cpu:.0f}")


if __name__ == "__main__":
    main()
