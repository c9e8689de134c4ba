#!/usr/bin/python3
# Types into a program's window and measures, per key, the time from the key press (sent with
# the XTEST extension) to the window's first repaint (a DAMAGE notification on it), and the
# processor time the program used per key (user + system, from /proc). Run inside an X session
# by run_typing.sh. Usage: typing_keys.py WINDOW-ID PID KEYS [SPACING-MS]
# With SPACING-MS the keys go at that fixed pace, without waiting for repaints (a person typing
# fast): the figures are then the processor time per key, counted from the first key to a second
# after the last, and the processor time of the three seconds after that (work the program put
# off until the typing stopped), in milliseconds: "cpu-per-key after-ms".
import os
import select
import statistics
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import damage, xtest


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def drain(d):
    while d.pending_events():
        d.next_event()


def wait_damage(d, deadline):
    """Time of the first damage notification before the deadline, or None."""
    while True:
        while d.pending_events():
            if d.next_event().type == d.extension_event.DamageNotify:
                return time.perf_counter()
        left = deadline - time.perf_counter()
        if left <= 0:
            return None
        select.select([d], [], [], left)


def paced(d, pid, codes, keys, spacing):
    time.sleep(0.5)
    cpu0 = cpu_seconds(pid)
    start = time.perf_counter()
    for i in range(keys):
        # Each key at its own time from the start, so a late one does not push the others back.
        left = start + i * spacing - time.perf_counter()
        if left > 0:
            time.sleep(left)
        code = codes[i % len(codes)]
        xtest.fake_input(d, X.KeyPress, code)
        xtest.fake_input(d, X.KeyRelease, code)
        d.flush()
    time.sleep(1.0)
    cpu1 = cpu_seconds(pid)
    time.sleep(3.0)
    cpu2 = cpu_seconds(pid)
    print(f"{(cpu1 - cpu0) * 1000 / keys:.3f} {(cpu2 - cpu1) * 1000:.0f}")


def main():
    window_id, pid, keys = int(sys.argv[1], 0), int(sys.argv[2]), int(sys.argv[3])
    d = display.Display()
    if len(sys.argv) > 4:
        letters = "abcdefghijklmnopqrstuvwxyz"
        codes = [d.keysym_to_keycode(XK.string_to_keysym(c)) for c in letters]
        paced(d, pid, codes, keys, float(sys.argv[4]) / 1000)
        return
    d.damage_query_version()
    window = d.create_resource_object("window", window_id)
    dmg = window.damage_create(damage.DamageReportNonEmpty)
    letters = "abcdefghijklmnopqrstuvwxyz"
    codes = [d.keysym_to_keycode(XK.string_to_keysym(c)) for c in letters]
    latencies = []
    misses = 0
    time.sleep(0.5)
    cpu0 = cpu_seconds(pid)
    for i in range(keys):
        # Let the caret blink and earlier repaints pass, then start from a clean damage state.
        time.sleep(0.04)
        d.damage_subtract(dmg)
        d.sync()
        drain(d)
        code = codes[i % len(codes)]
        start = time.perf_counter()
        xtest.fake_input(d, X.KeyPress, code)
        xtest.fake_input(d, X.KeyRelease, code)
        d.flush()
        shown = wait_damage(d, start + 1.0)
        if shown is None:
            misses += 1
        else:
            latencies.append((shown - start) * 1000)
    time.sleep(1.0)  # the program finishes what the last key started
    cpu = cpu_seconds(pid) - cpu0
    d.damage_destroy(dmg)
    d.sync()
    lat = sorted(latencies)
    p90 = lat[int(len(lat) * 0.9)] if lat else float("nan")
    print(f"{statistics.median(lat) if lat else float('nan'):.2f} {p90:.2f} {cpu * 1000 / keys:.3f} {misses}")


if __name__ == "__main__":
    main()
