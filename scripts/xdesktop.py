"""Driving the Tamblix window on an X display, for the scripts that test and
time it as a user has it: a virtual X server of its own (Xvfb), the X
clipboard through xclip, the window found and typed to through xdotool.

Import it from a script by putting this directory on sys.path:

    sys.path.insert(0, str(Path(__file__).resolve().parents[N] / "scripts"))
    import xdesktop

Every function takes env, the environment of the X clients it runs (None:
this process's own, DISPLAY included). Errors end the calling script with a
message that starts with the script's name.
"""
import os
import subprocess
import sys
import time
from pathlib import Path

WINDOW_NAME = "Tamblix"


def fail(message):
    sys.exit(f"{Path(sys.argv[0]).stem}: {message}")


def start_xvfb():
    """A virtual X server on a free display: (its process, ":N")."""
    # Xvfb picks the display itself and tells its number, so that parallel
    # callers never race for one.
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        stop(server)
        fail("Xvfb did not start")
    return server, ":" + number


def stop(process, timeout=10):
    """Ends a process politely, or by force after timeout seconds."""
    process.terminate()
    try:
        process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def copy(text, env=None):
    """Another X client copies text and serves it until someone else copies.

    The caller ends the returned xclip process (kill, wait); while it runs,
    it still owns the clipboard."""
    owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"], env=env,
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    owner.stdin.write(text.encode("utf-8"))
    owner.stdin.close()
    return owner


def read_clipboard(env=None, timeout=10, unanswered_is_none=False):
    """The X clipboard's text, or None when there is none.

    An owner that never answers raises subprocess.TimeoutExpired after
    timeout seconds, or with unanswered_is_none gives None, so that a poll
    asks again (Wine's bridge to X now and then leaves a request unanswered)."""
    try:
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=env,
                                capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        if unanswered_is_none:
            return None
        raise
    return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else None


def normalised(text):
    """CR LF as LF: Wine turns CR LF into LF on its way to X, Qt copies LF."""
    return text.replace("\r\n", "\n")


def wait_for_window(process, timeout, env=None):
    """The X id of the visible window named Tamblix, once process shows it."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if process.poll() is not None:
            fail(f"the window program ended with {process.returncode}")
        found = subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", f"^{WINDOW_NAME}$"], env=env,
            capture_output=True, text=True)
        if found.stdout.split():
            return found.stdout.split()[0]
        time.sleep(0.2)
    fail(f"no window named {WINDOW_NAME} came up")


def tick_from_start(window_id, settle, env=None):
    """Ticks the clipboard watch's check box as a user does right after the
    start: Tab, Tab, Space from Edit1. settle: seconds for the window to take
    the focus, and then the keys."""
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], env=env, check=True)
    time.sleep(settle)
    subprocess.run(["xdotool", "key", "--delay", "100", "Tab", "Tab", "space"], env=env,
                   check=True)
    time.sleep(settle)
