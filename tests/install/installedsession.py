"""The installed program in a real X session, as a new user meets it: installed with cmake --install
into a prefix, file associations added with "-6", a page opened through the desktop entry with
gio launch; then the prefix copied elsewhere and the first one deleted, and the copy started with
the same home.

  python3 installedsession.py BUILD_FOLDER ARTIFACT_FOLDER

Exit status 0 when every step passed; a failure leaves a screenshot in ARTIFACT_FOLDER."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "x11"))
from xsession import Failure, Session, wait_until  # noqa: E402
from scenarios import close_startup_tips  # noqa: E402

MAIN = r"^Velmora Lite v[0-9.]+ - "
ASK_ADD = r"^Velmora: Add Associations To The Registry\?$"
SCHEME_BOX = r"^Velmora: Could Not Load Scheme"


def install(build, prefix):
    result = subprocess.run(["cmake", "--install", build, "--prefix", prefix], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT)
    if result.returncode != 0:
        raise Failure("cmake --install failed: " + result.stdout.decode(errors="replace"))


def desktop_value(path, key):
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith(key + "="):
                return line[len(key) + 1:].rstrip("\n")
    return None


def quit_program(s, program):
    s.wait_active(MAIN)
    s.key("alt+F4")
    code = program.wait_exit(timeout=60)
    if code != 0:
        raise Failure(f"the program ended with {code}")


def run(s, build, scratch):
    home = s.folder("home")
    prefix = os.path.join(scratch, "prefix")
    install(build, prefix)
    program_file = os.path.join(prefix, "bin", "velmora-lite")
    s.program = program_file

    s.step("first start with -6: add file associations")
    program = s.start("-6", home=home)
    s.wait_window(ASK_ADD, timeout=90)
    s.wait_active(ASK_ADD)
    s.key("alt+y")
    s.wait_no_window(ASK_ADD)
    s.wait_window(MAIN, timeout=60)
    close_startup_tips(s)
    entry = os.path.join(home, ".local", "share", "applications", "velmora-lite-edit.desktop")
    wait_until("the desktop entry", lambda: os.path.exists(entry), timeout=30)
    exec_line = desktop_value(entry, "Exec")
    if exec_line != f'"{program_file}" -o %F':
        raise Failure(f"the desktop entry runs {exec_line!r}, not the installed program {program_file}")

    s.step("open a page through the desktop entry")
    page = os.path.join(home, "through-desktop.html")
    with open(page, "wb") as f:
        f.write(b"<!DOCTYPE html>\n<title>t</title>\n<p>x</p>\n")
    env = dict(s.env, HOME=home, XDG_RUNTIME_DIR=program.runtime, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"))
    launched = subprocess.run(["gio", "launch", entry, page], env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=60)
    if launched.returncode != 0:
        raise Failure("gio launch failed: " + launched.stdout.decode(errors="replace"))
    wait_until("the page in the running program", lambda: any("through-desktop.html" in t for t in s.titles()),
               timeout=60)
    quit_program(s, program)

    s.step("the installed copy moved: copied elsewhere, the first prefix deleted")
    moved = os.path.join(scratch, "moved")
    shutil.copytree(prefix, moved, symlinks=True)
    shutil.rmtree(prefix)
    s.program = os.path.join(moved, "bin", "velmora-lite")
    program = s.start(home=home)
    s.wait_window(MAIN, timeout=90)
    close_startup_tips(s)
    if s.window_named(SCHEME_BOX):
        raise Failure("a scheme could not be loaded after the move: " + " | ".join(s.titles()))
    quit_program(s, program)
    with open(os.path.join(home, ".config", "velmora-lite", "user.reg"), encoding="utf-8", errors="replace") as f:
        stored = f.read()
    if os.path.join(prefix, "share") in stored:
        raise Failure("the settings still name the deleted prefix")
    if os.path.join(moved, "share", "velmora-lite") not in stored:
        raise Failure("the settings do not name the moved data folder")


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    build, artifacts = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(artifacts, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="vlm-installed-")
    started = time.monotonic()
    try:
        with Session("", artifacts) as s:
            run(s, build, scratch)
    except Failure as failure:
        print(f"FAILED: {failure}\n(screenshots and logs: {artifacts})")
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"passed in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
