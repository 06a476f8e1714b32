#!/usr/bin/env python3
"""Time from a copy to the converted text on the X clipboard, with the window's
clipboard watch ticked.

    clipboard_bench.py --program COMMAND --convert TAMBLIX_CONVERT [--rounds N]

Starts the window program (a command line: "build/release/ui/qt/tamblix", or
"wine build/mingw/ui/win32/tamblix.exe" under scripts/wine-env), ticks its
check box as a user does (Tab, Tab, Space from Edit1), then each round copies
a formula with xclip (a new one each round) and polls the X clipboard until it
holds the converted text, as TAMBLIX_CONVERT converts it (line breaks compared
as LF: Qt's copy gives LF, and Wine turns CR LF into LF on its way to X).
The time runs from just before xclip starts until the poll sees the result;
a poll costs an xclip process, a few milliseconds. One warm-up round is left
out. Prints the median and range in milliseconds.

Uses DISPLAY when set, else a virtual X server of its own (Xvfb). Needs
xdotool and xclip. Run by hand on an idle machine; a benchmark, not a test.
"""
import argparse
import os
import shlex
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
import xdesktop  # noqa: E402

FORMULA = ("% MathType!MTEF!2!1!+-\r\n% feaagKart1ev2aaatCvAUfeBSjuyZL2yd9gzLbvyNv2CaerbuLwBLn\r\n"
           "\\[\\frac{{{q_{NUMBER}}{P_a}}}{2} + \\sqrt {{b^2} - 4ac} \\]\r\n% MathType!End!2!1!\r\n")


def read_clipboard():
    # Short, and asked again when unanswered: a poll must not stall on Wine.
    return xdesktop.read_clipboard(timeout=2, unanswered_is_none=True)


def one_round(text, want, timeout):
    start = time.monotonic()
    owner = xdesktop.copy(text)
    try:
        while time.monotonic() - start < timeout:
            got = read_clipboard()
            if got is not None and xdesktop.normalised(got) == want:
                return (time.monotonic() - start) * 1000
        xdesktop.fail(f"no converted text within {timeout} s; "
                      f"the clipboard holds {read_clipboard()!r}")
    finally:
        owner.kill()
        owner.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="the window's command line")
    parser.add_argument("--convert", required=True, help="tamblix-convert, for the expected text")
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--timeout", type=float, default=10, help="seconds a round may take")
    args = parser.parse_args()

    server = None
    if not os.environ.get("DISPLAY"):
        server, os.environ["DISPLAY"] = xdesktop.start_xvfb()
    os.environ.pop("WAYLAND_DISPLAY", None)
    window = subprocess.Popen(shlex.split(args.program), stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window_id = xdesktop.wait_for_window(window, timeout=120)
        xdesktop.tick_from_start(window_id, settle=1)

        times = []
        for number in range(args.rounds + 1):
            text = FORMULA.replace("NUMBER", str(number))
            want = subprocess.run(shlex.split(args.convert), input=text.encode("utf-8"),
                                  capture_output=True, check=True).stdout.decode("utf-8")
            elapsed = one_round(text, xdesktop.normalised(want), args.timeout)
            if number > 0:
                times.append(elapsed)
            time.sleep(0.2)
    finally:
        xdesktop.stop(window, timeout=20)
        if server is not None:
            xdesktop.stop(server)

    print(f"{args.program}: copy to converted text on the clipboard, {len(times)} rounds: "
          f"median {statistics.median(times):.0f} ms "
          f"(range {min(times):.0f}–{max(times):.0f} ms)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
