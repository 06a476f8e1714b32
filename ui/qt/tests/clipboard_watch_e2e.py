#!/usr/bin/env python3
"""The clipboard watch as a user meets it, on a real X clipboard.

Starts the window on a virtual X server of its own (Xvfb, Qt's xcb platform),
ticks CheckBox1 with the keyboard (Tab, Tab, Space from Edit1), and lets
another X client (xclip) copy: a formula must come back converted, as
tamblix-convert converts it with the window's line breaks (Qt's copy gives
LF); a text that is no formula must stay, its owner undisturbed.

    clipboard_watch_e2e.py TAMBLIX TAMBLIX_CONVERT

Exit status 0 when every case holds, 1 when one fails, 77 (skipped) when
Xvfb, xdotool or xclip is missing.
"""
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "scripts"))
from xdesktop import (copy, read_clipboard, start_xvfb, stop,  # noqa: E402
                      tick_from_start, wait_for_window)

SKIP = 77

CASES = [
    ("bare, LF", "\\[\\sqrt {{b^2} - 4ac} \\user1\\]"),
    ("data block and End line, CR LF",
     "% MathType!MTEF!2!1!+-\r\n% feaagKart1ev2aaatCvAUfeBSjuyZL2yd9gzLbvyNv2CaerbuLwBLn\r\n"
     "\\[\\frac{{{q_a}{P_a}}}{2}\\]\r\n% MathType!End!2!1!\r\n"),
    ("translator line, Chinese text", "%MathType!Translator!2!1!AMS LaTeX.tdl!AMS LaTeX!\n"
     "\\[{}_{92}^{238}U \\text{{铀}}\\]"),
]
NOT_FORMULAS = ["just words", "$x^2$", "\\[x\\] and more"]


def wait_for(predicate, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    return None


def shown(text):
    # Memo1 holds every CR LF and CR as one line break; its copy gives LF.
    return text.replace("\r\n", "\n").replace("\r", "\n")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    window_exe, convert_exe = sys.argv[1], sys.argv[2]
    missing = [tool for tool in ("Xvfb", "xdotool", "xclip") if shutil.which(tool) is None]
    if missing:
        print("clipboard_watch_e2e: skipped, missing " + ", ".join(missing))
        return SKIP

    server, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", LANGUAGE="",
               LC_ALL="", LANG="en_US.UTF-8")
    env.pop("WAYLAND_DISPLAY", None)
    window = subprocess.Popen([window_exe], env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    failures = 0
    try:
        window_id = wait_for_window(window, 60, env)
        # Qt gives Edit1 the focus once the window has it.
        tick_from_start(window_id, 0.3, env)

        for name, text in CASES:
            want = subprocess.run([convert_exe], input=text.encode("utf-8"), check=True,
                                  capture_output=True).stdout.decode("utf-8")
            want = shown(want)
            owner = copy(text, env)
            got = wait_for(lambda: (c := read_clipboard(env)) == want and c, 15)
            owner.kill()
            owner.wait()
            if got is None:
                failures += 1
                print(f"FAIL {name}: copied {text!r}\n  expected {want!r}\n"
                      f"  clipboard {read_clipboard(env)!r}")
            else:
                print(f"ok   {name}")

        for text in NOT_FORMULAS:
            owner = copy(text, env)
            wait_for(lambda: read_clipboard(env) == text, 10)
            time.sleep(1)
            # Had the window written the clipboard, xclip would have lost it and ended.
            untouched = owner.poll() is None and read_clipboard(env) == text
            owner.kill()
            owner.wait()
            if untouched:
                print(f"ok   left alone: {text!r}")
            else:
                failures += 1
                print(f"FAIL left alone: {text!r} became {read_clipboard(env)!r}")

        if window.poll() is not None:
            failures += 1
            print(f"FAIL the window ended with {window.returncode}")
    finally:
        stop(window)
        stop(server)
    total = len(CASES) + len(NOT_FORMULAS)
    print(f"clipboard_watch_e2e: {total - failures} of {total} cases hold")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
