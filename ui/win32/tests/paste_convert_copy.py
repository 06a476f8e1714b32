#!/usr/bin/env python3
"""The window as a user drives it, under Wine on an X display.

Starts tamblix.exe, and for each case: picks the wrapping, clicks into Edit1
(the first click selects its text), pastes from the X clipboard, presses
Enter, copies Memo1 back with Ctrl+A Ctrl+C, and compares the copy with what
tamblix-convert.exe gives for the same text and mode. Wine turns CR LF into LF
on its way out to the X clipboard and back, so line breaks are compared
normalised; the exact units are the in-process tests' business.

    paste_convert_copy.py WINDOW_EXE FILTER_EXE

Needs DISPLAY and the Wine environment (scripts/wine-env), xdotool and xclip.
Exit status 0 when every case matches.
"""
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "scripts"))
from xdesktop import copy, normalised, read_clipboard, stop, wait_for_window  # noqa: E402

# Client coordinates at 96 dpi: the middle of Edit1, and of each radio
# button's caption box in Panel2 (which starts 66 pixels down).
EDIT1 = (355, 39)
RADIO = {
    "equation": (75, 91),
    "double-dollar": (182, 91),
    "dollar": (258, 91),
    "none": (330, 91),
}

CASES = [
    ("equation", "\\[\\sqrt {{b^2} - 4ac} \\user1\\]"),
    # The equation editor can put a comment line first: all lines must arrive.
    ("dollar", "% MathType!MTEF!2!1!+-\n\\[\\frac{{{q_a}{P_a}}}{2}\\]"),
    ("double-dollar", "{}_{92}^{238}U \\text{{铀}}\\user2"),
    ("none", "\\[\\left[ {\\begin{array}{*{20}{c}}\n{{a_{11}}}&{{a_{12}}}\n\\end{array}} \\right]\\]"),
]


def run(*args, **kwargs):
    return subprocess.run(args, check=True, **kwargs)


def xdotool(*args):
    return run("xdotool", *args, capture_output=True, text=True).stdout.strip()


def click(window, point):
    xdotool("mousemove", "--window", window, str(point[0]), str(point[1]))
    xdotool("click", "1")
    time.sleep(0.3)


def keys(*names):
    xdotool("key", "--clearmodifiers", *names)
    time.sleep(0.3)


def expected(filter_exe, text, mode, workdir):
    # Through files: Wine's helper processes may keep a pipe open.
    source = os.path.join(workdir, "in.tex")
    target = os.path.join(workdir, "out.tex")
    with open(source, "wb") as f:
        f.write(text.encode("utf-8"))
    with open(source, "rb") as stdin, open(target, "wb") as stdout:
        subprocess.run(["wine", filter_exe, "--wrap=" + mode], stdin=stdin, stdout=stdout,
                       check=True, timeout=120)
    with open(target, "rb") as f:
        return f.read().decode("utf-8")


def convert_in_window(window, text, mode):
    # xclip keeps serving the clipboard until the window takes it over.
    owner = copy(text)
    try:
        deadline = time.monotonic() + 10
        while read_clipboard() != text:
            if time.monotonic() > deadline:
                return None  # xclip did not take the clipboard
            time.sleep(0.1)
        click(window, RADIO[mode])
        click(window, EDIT1)
        # Wine fetches the X clipboard while it pastes; on a busy machine that
        # takes a while, so each step gets time to land before the next.
        keys("ctrl+v")
        time.sleep(1)
        keys("Return")
        time.sleep(1)
        # Memo1 has the focus now; the keys go to the window under the pointer.
        # Copying again is harmless, so a copy that was too early is repeated.
        deadline = time.monotonic() + 15
        while True:
            keys("ctrl+a")
            keys("ctrl+c")
            for _ in range(10):
                copied = read_clipboard()
                if copied is not None and copied != text:
                    return copied
                time.sleep(0.2)
            if time.monotonic() > deadline:
                return copied
    finally:
        owner.kill()
        owner.wait()


def start_window(window_exe, log):
    process = subprocess.Popen(["wine", window_exe], stdin=subprocess.DEVNULL,
                               stdout=log, stderr=log)
    return process, wait_for_window(process, timeout=90)


def stop_window(process):
    stop(process, timeout=20)
    # Wine's clipboard bridge lives in the Wine server's session, not in the
    # window; ending the session gives every case a fresh one.
    subprocess.run(["wineserver", "-k"], check=False)
    subprocess.run(["wineserver", "-w"], check=False)


def run_cases(script, cases, wants, one_go, verbs):
    """Each (mode, text) case, one_go(mode, text, want) giving the clipboard's
    text; verbs name what was done with text and what came back. The exit
    status: 1 when a case fails."""
    failures = 0
    for (mode, text), want in zip(cases, wants):
        # Under load, Wine's clipboard bridge to X can lose a round to xclip
        # (seen with a window that had already converted once); the window's
        # own handling is tested in process, so each go runs in a fresh window
        # and Wine session, and a case has a second go.
        for _ in range(2):
            got = one_go(mode, text, want)
            if got is not None and normalised(got) == normalised(want):
                break
            print(f"retry {mode}: the clipboard gave {got!r}")
        if got is None or normalised(got) != normalised(want):
            failures += 1
            print(f"FAIL {mode}: {verbs[0]} {text!r}\n  expected {want!r}\n"
                  f"  {verbs[1]:<8} {got!r}")
        else:
            print(f"ok   {mode}: {normalised(got)!r}")
    print(f"{script}: {len(cases) - failures} of {len(cases)} cases match")
    return 1 if failures else 0


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    window_exe, filter_exe = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as workdir:
        # All before the window starts: another Wine program starting while the
        # window is driven can take its focus away between two keys.
        wants = [expected(filter_exe, text, mode, workdir) for mode, text in CASES]
        with open(os.path.join(workdir, "wine.log"), "wb") as log:
            def one_go(mode, text, want):
                process, window = start_window(window_exe, log)
                try:
                    return convert_in_window(window, text, mode)
                finally:
                    stop_window(process)

            return run_cases("paste_convert_copy", CASES, wants, one_go, ("pasted", "copied"))


if __name__ == "__main__":
    sys.exit(main())
