#!/usr/bin/env python3
"""Start-up time and peak memory of a window against its bare floor.

    startup_bench.py [--rounds N] [--settle S] LABEL=COMMAND LABEL=COMMAND ...

The programs come in pairs: a window, then its floor. Every round starts each
program once, in an order that alternates from round to round (A B, then
B A), waits until the X server maps a top-level window named "Tamblix", lets
it idle for S seconds, ends it, and records the time from just before the
process starts until the map, and the process's peak resident memory
(ru_maxrss, which counts the exec'd Wine loader and the program in it). One
warm-up round is left out. Prints a Markdown table of medians with each
window's ratio to its floor. Needs DISPLAY (Xvfb is fine: no window manager).
Run by hand on an idle machine; see docs/benchmarks.md.
"""
import argparse
import ctypes
import ctypes.util
import os
import select
import shlex
import signal
import statistics
import subprocess
import sys
import time

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class MapWatcher:
    """Reports top-level windows as the X server maps them, by name."""

    def __init__(self):
        x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                   ctypes.POINTER(ctypes.c_char_p)]
        self.x11 = x11
        self.display = x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("startup_bench: cannot open the X display (is DISPLAY set?)")
        x11.XSelectInput(self.display, x11.XDefaultRootWindow(self.display),
                         SUBSTRUCTURE_NOTIFY_MASK)
        x11.XFlush(self.display)
        self.fd = x11.XConnectionNumber(self.display)
        self.event = ctypes.create_string_buffer(192)  # sizeof(XEvent)

    def drain(self):
        while self.x11.XPending(self.display):
            self.x11.XNextEvent(self.display, self.event)

    def wait_for(self, name, process, timeout):
        """Monotonic time at which a window called name was mapped."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            while self.x11.XPending(self.display):
                self.x11.XNextEvent(self.display, self.event)
                now = time.monotonic()
                if int.from_bytes(self.event.raw[0:4], "little") != MAP_NOTIFY:
                    continue
                # XMapEvent: type, serial, send_event, display, event, window.
                window = int.from_bytes(self.event.raw[40:48], "little")
                title = ctypes.c_char_p()
                if self.x11.XFetchName(self.display, window, ctypes.byref(title)) and \
                        title.value == name.encode():
                    return now
            if process.poll() is not None:
                sys.exit(f"startup_bench: {process.args} ended with {process.returncode}")
            select.select([self.fd], [], [], 0.05)
        sys.exit(f"startup_bench: no window called {name} within {timeout} s")


def measure(watcher, command, settle):
    watcher.drain()
    start = time.monotonic()
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped = watcher.wait_for("Tamblix", process, timeout=120)
    time.sleep(settle)
    process.send_signal(signal.SIGTERM)
    _, _, usage = os.wait4(process.pid, 0)
    process.returncode = 0  # reaped here, not by Popen
    return (mapped - start) * 1000, usage.ru_maxrss / 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--settle", type=float, default=0.5,
                        help="seconds each window idles before it is ended")
    parser.add_argument("programs", nargs="+", metavar="LABEL=COMMAND")
    args = parser.parse_args()
    if len(args.programs) % 2:
        parser.error("give the programs in pairs: a window, then its floor")
    programs = [(label, shlex.split(command))
                for label, _, command in (p.partition("=") for p in args.programs)]

    watcher = MapWatcher()
    times = {label: [] for label, _ in programs}
    memory = {label: [] for label, _ in programs}
    for round_number in range(args.rounds + 1):
        order = programs if round_number % 2 == 0 else programs[::-1]
        for label, command in order:
            elapsed, peak = measure(watcher, command, args.settle)
            if round_number > 0:
                times[label].append(elapsed)
                memory[label].append(peak)
        print(f"round {round_number}/{args.rounds} done", file=sys.stderr)

    def spread(values, unit, digits):
        return (f"{statistics.median(values):.{digits}f} {unit} "
                f"({min(values):.{digits}f}–{max(values):.{digits}f})")

    print(f"| Program | start to window mapped, median of {args.rounds} (range) | ratio | "
          f"peak memory, median (range) | ratio |")
    print("|---|---:|---:|---:|---:|")
    for (window, _), (floor, _) in zip(programs[0::2], programs[1::2]):
        t_ratio = statistics.median(times[window]) / statistics.median(times[floor])
        m_ratio = statistics.median(memory[window]) / statistics.median(memory[floor])
        print(f"| {window} | {spread(times[window], 'ms', 0)} | {t_ratio:.2f}× | "
              f"{spread(memory[window], 'MiB', 2)} | {m_ratio:.2f}× |")
        print(f"| {floor} | {spread(times[floor], 'ms', 0)} | 1 | "
              f"{spread(memory[floor], 'MiB', 2)} | 1 |")


if __name__ == "__main__":
    main()
