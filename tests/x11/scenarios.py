"""Scenarios in a real X session: the program started as a new user starts it, driven by keys and
the pointer, and judged by what the user sees: window titles and count, the active window, the
screen's pixels, the saved file's bytes and the clipboard.

  python3 scenarios.py PROGRAM ARTIFACT_FOLDER SCENARIO HELPER

HELPER is the stand-in for another program (dragsource.cpp): a window to switch to, and a drag
source.

Exit status 0 when the scenario passed; a failure leaves a screenshot in ARTIFACT_FOLDER."""

import os
import re
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import SLOWNESS, Failure, Session, contrast, wait_until  # noqa: E402

MAIN = r"^Velmora Lite v[0-9.]+ - "
TIPS = r"^Tip #\d+ of \d+$"
NOTICE = r"^Velmora Lite$"
QUESTION = r"^Velmora: View Getting Started Page\?$"
UPDATE_NOTE = r"^Velmora: New Update Notification$"
NO_MESSAGES = r"^Velmora: No Messages$"
PROGRESS = r"^Velmora: Open Progress - "
REPLACE = r"^Replace Text$"
REPLACE_RESULTS = r"^Velmora: Replace Results$"
CRLF_PAGE = b"<html>\r\n<body>\r\n<p>text</p>\r\n</body>\r\n</html>\r\n"
# Line 1 lacks a doctype and line 4 holds an element the validator warns about: F6 leaves
# message lines to highlight.
WARNED_PAGE = b"<html>\r\n<body>\r\n<p>x\r\n<blink>y</blink>\r\n</body>\r\n</html>\r\n"
# A style sheet the validator has nothing to say about: F6 answers "No messages available."
CLEAN_STYLES = b"body {\n  color: #333;\n}\n"


# ---- what the user sees ----

def is_message_yellow(rgb):
    r, g, b = rgb
    return r > 220 and g > 220 and b < 90


def message_highlight(s, window):
    """How many pixels of the window show the (default, yellow) message-line highlight."""
    x, y, w, h = s.geometry(window)
    shot = s.screenshot()
    count = 0
    for yy in range(y, min(y + h, shot.height), 2):
        for px in shot.row(yy, x, x + w):
            if is_message_yellow(px):
                count += 1
    return count


def validated(s, window):
    """F6 ran: message lines are highlighted."""
    return message_highlight(s, window) > 3000


def caret_line_band(s, window):
    """Rows and first column of the pale current-line colour in the editor: the caret's line
    before any message is shown."""
    x, y, w, h = s.geometry(window)
    shot = s.screenshot()
    rows = []
    left = None
    for yy in range(y, y + h):
        line = shot.row(yy, x + w // 3, x + w - 40)
        pale = sum(1 for r, g, b in line if r > 235 and g > 235 and 150 < b < 245 and b < r - 8)
        if pale > 0.8 * len(line):
            rows.append(yy)
            if left is None:
                xx = x + w // 3
                while xx > x and shot.pixel(xx - 1, yy)[2] < 245 and shot.pixel(xx - 1, yy)[0] > 235:
                    xx -= 1
                left = xx
        elif rows:
            break
    if not rows:
        raise Failure("no caret line to be seen")
    return rows, left


def text_contrast(s, rows, left):
    """The strongest contrast between the band's most common colour and its other pixels (the
    text), inside a margin that leaves out a frame and the caret."""
    shot = s.screenshot()
    counts = {}
    pixels = []
    for yy in rows[2:-2]:
        for px in shot.row(yy, left + 6, left + 400):
            counts[px] = counts.get(px, 0) + 1
            pixels.append(px)
    background = max(counts, key=counts.get)
    return background, max(contrast(background, px) for px in pixels)


# ---- starting the program ----

def start_editor(s, page=None, name="page.html", close_tips=True, env=None):
    """A new user's first start on a page; the start-up tips closed. Returns (program, main
    window, page path). env: variables added to the program's environment."""
    home = s.folder("home")
    args = []
    path = None
    if page is not None:
        path = os.path.join(home, name)
        with open(path, "wb") as f:
            f.write(page)
        args.append(path)
    program = s.start(*args, home=home, env=env)
    main = s.wait_window(MAIN, timeout=60)
    if close_tips:
        close_startup_tips(s)
    return program, main, path


def close_startup_tips(s):
    """The start-up tips leave the keys in the main window: the user brings them forward and
    closes them with Escape."""
    tips = s.wait_window(TIPS, timeout=30)
    for attempt in range(3):
        s.activate(tips)
        try:
            s.wait_active(TIPS, timeout=10)
            break
        except Failure:
            if attempt == 2:
                raise
    # The window manager may report the activation before the program has taken the keyboard
    # focus into the window (a loaded machine): a person presses Escape again.
    for attempt in range(5):
        s.key("Escape")
        try:
            s.wait_no_window(TIPS, timeout=4)
            break
        except Failure:
            if attempt == 4:
                raise
    s.wait_active(MAIN)


def write_user_settings(home, sections):
    """The user's settings store of a fresh home, holding these values ({key: {name: value}},
    strings only)."""
    folder = os.path.join(home, ".config", "velmora-lite")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "user.reg"), "w", encoding="utf-8") as f:
        for key, values in sections.items():
            f.write(f"[{key}]\n")
            for name, value in values.items():
                f.write(f"{name}=sz:{value}\n")


def main_title(s):
    window = s.window_named(MAIN)
    return s.title(window) if window else ""


def away(s):
    """The user is in the other program. Qt takes a focus loss shorter than 100 ms for none, and
    a person stays longer than that."""
    s.wait_active(r"^other program$")
    time.sleep(0.5)


def modified(s):
    return s.active_title().endswith("**")


def keys_reach_editor(s, main):
    """A typed letter changes the document (its title gains "**"); undone again."""
    before = s.title(main)
    s.type("q")
    wait_until("the typed key to reach the document", lambda: s.title(main).endswith("**") or None, timeout=10)
    s.key("ctrl+z")
    wait_until("Undo to take the change back", lambda: s.title(main) == before or None, timeout=10)


# ---- scenarios ----

def scenario_exit_code_minus_x(s, _):
    """`velmora-lite -x` on a fresh home: associations removed, exit 6, no window."""
    program = s.start("-x")
    code = program.wait_exit(timeout=60)
    if code != 6:
        raise Failure(f"-x ended with {code}, not 6")
    if s.clients():
        raise Failure(f"windows appeared: {s.titles()}")


def scenario_splash_without_frame(s, _):
    """The splash screen is a splash window, which the window manager shows without a frame.
    It may come and go too fast to be seen: then there is nothing to judge."""
    program = s.start()
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        for window in s.clients():
            title = s.title(window)
            if re.match(r"^Velmora Lite v[0-9.]+$", title):
                kind = s.window_property(window, "_NET_WM_WINDOW_TYPE")
                frame = s.window_property(window, "_NET_FRAME_EXTENTS")
                if "_NET_WM_WINDOW_TYPE_SPLASH" not in kind or re.search(r"[1-9]", frame):
                    raise Failure(f"the splash screen is {kind.strip()!r} with frame {frame.strip()!r}")
                return
            if re.match(MAIN, title):
                s.step("the splash screen was gone before it could be seen")
                return
        time.sleep(0.02)
    raise Failure("the program showed no window")


def scenario_gone_file_warns_once(s, _):
    """A page deleted on disk: one warning when the user comes back to the program, none when
    the warning is dismissed, and File > Close works."""
    program, main, path = start_editor(s, CRLF_PAGE)
    os.remove(path)
    other = s.start_other_window()
    away(s)
    s.activate(main)
    warning = s.wait_window(r"^Velmora: Warning$")
    s.wait_active(r"^Velmora: Warning$")
    s.key("Return")
    s.wait_no_window(r"^Velmora: Warning$")
    s.wait_active(MAIN)
    # The box closing re-activated the window: no new warning may follow, for a while.
    deadline = time.monotonic() + 4
    while time.monotonic() < deadline:
        if s.window_named(r"^Velmora: Warning$"):
            raise Failure("a second warning followed the first")
        time.sleep(0.2)
    del warning
    # A real return warns once more.
    s.activate(other)
    away(s)
    s.activate(main)
    s.wait_window(r"^Velmora: Warning$")
    s.key("Return")
    s.wait_no_window(r"^Velmora: Warning$")
    s.wait_active(MAIN)
    # File > Close: the document counts as modified, so it asks to save; Don't Save closes it.
    s.key("alt+f")
    time.sleep(0.5)
    s.key("c")
    s.wait_window(r"^Velmora: Save Changes\?$")
    s.wait_active(r"^Velmora: Save Changes\?$")
    s.key("alt+n")
    s.wait_no_window(r"^Velmora: Save Changes\?$")
    wait_until("the page to be closed", lambda: "page.html" not in main_title(s) or None, timeout=15)
    if s.window_named(r"^Velmora: Warning$"):
        raise Failure("a warning came back after the close")


def scenario_alt_keys_reach_main_menus(s, _):
    """With the default HTML inserter shown, Alt+F/E/T/A/H open the window's own menus (their
    items' keys then work), and Alt+I opens the colour dialog."""
    program, main, path = start_editor(s, CRLF_PAGE)
    keys_reach_editor(s, main)
    # Alt+F then N (File > New) makes a second document: the title names "Untitled".
    s.key("alt+f")
    time.sleep(0.5)
    s.key("n")
    wait_until("File > New from Alt+F, N", lambda: "Untitled" in s.title(main) or None, timeout=10)
    for letter in "etah":
        opened = s.override_redirect_windows()
        s.key("alt+" + letter)
        menu = wait_until(f"a menu from Alt+{letter.upper()}",
                          lambda: [w for w in s.override_redirect_windows() if w not in opened], timeout=10)
        shot_x, shot_y, _, _ = s.geometry(menu[0])
        mx, my, _, _ = s.geometry(main)
        # The window's menus open below its menu bar, at its left part; the inserter's would
        # open lower, below the inserter's own row.
        if shot_y - my > 60:
            raise Failure(f"Alt+{letter.upper()} opened a menu at {shot_y - my} px below the window's top")
        s.key("Escape")
        s.key("Escape")
        wait_until("the menu to close", lambda: not [w for w in s.override_redirect_windows() if w not in opened],
                   timeout=10)
    s.key("alt+i")
    s.wait_window(r"(?i)colou?r", timeout=15)
    s.key("Escape")
    s.wait_active(MAIN)


def scenario_escape_from_inserter_menu(s, _):
    """An inserter menu opened by mouse and left with Escape gives the keys back to the editor."""
    program, main, path = start_editor(s, CRLF_PAGE)
    x, y, w, h = s.geometry(main)
    # Text rows at the window's left: the menu bar, the toolbar, the inserter's caption, then
    # its menus.
    bands = s.text_bands(main, 4, 80)
    if len(bands) < 4:
        raise Failure(f"no inserter row to be seen (text rows {bands})")
    row = (bands[3][0] + bands[3][1]) // 2
    opened = s.override_redirect_windows()
    s.click(x + 30, row)
    wait_until("the inserter menu to open", lambda: [v for v in s.override_redirect_windows() if v not in opened],
               timeout=10)
    s.key("Escape")
    wait_until("the menu to close", lambda: not [v for v in s.override_redirect_windows() if v not in opened],
               timeout=10)
    keys_reach_editor(s, main)


def scenario_edit_commands_after_menu_escape(s, _):
    """A main menu left with Escape keeps its menu bar in keyboard mode; meanwhile Undo still
    acts on the editor (its key works) and the menu bar hands the keys back on a second Escape."""
    program, main, path = start_editor(s, CRLF_PAGE)
    s.type("q")
    wait_until("the typed key to reach the document", lambda: s.title(main).endswith("**") or None, timeout=10)
    before = set(s.override_redirect_windows())
    s.key("alt+o")
    wait_until("the Options menu", lambda: set(s.override_redirect_windows()) - before, timeout=10)
    s.key("Escape")
    wait_until("the menu to close", lambda: not set(s.override_redirect_windows()) - before or None, timeout=10)
    s.key("ctrl+z")
    wait_until("Undo to take the typed key back", lambda: not s.title(main).endswith("**") or None, timeout=10)
    s.key("Escape")
    keys_reach_editor(s, main)


def scenario_f6_after_startup_tips(s, _):
    """F6 pressed right after the start-up tips close validates the page."""
    program, main, path = start_editor(s, WARNED_PAGE, close_tips=False)
    tips = s.wait_window(TIPS, timeout=30)
    # They come without the keys; the user brings them forward to read them.
    s.activate(tips)
    s.wait_active(TIPS)
    # The pointer rests outside the program's windows, and F6 follows the closing key as fast as
    # a person types.
    s.xdotool("mousemove", "--sync", 2, 2)
    s.xdotool("key", "--delay", "15", "Return", "F6")
    wait_until("F6 to validate the page", lambda: validated(s, main), timeout=20)


def saved_page(s, path):
    """Ctrl+S, then the page's bytes with LF line breaks."""
    s.key("ctrl+s")
    wait_until("the save", lambda: not modified(s) or None, timeout=15)
    with open(path, "rb") as f:
        return f.read().replace(b"\r\n", b"\n")


def recording_opener(s):
    """A stand-in for the desktop's opener (xdg-open) that notes what it was asked to open.
    Returns the PATH that finds it first and the file it writes to."""
    folder = s.folder("opener")
    record = os.path.join(folder, "opened.txt")
    script = os.path.join(folder, "xdg-open")
    with open(script, "w") as f:
        f.write(f'#!/bin/sh\necho "$@" >> "{record}"\n')
    os.chmod(script, 0o755)
    return folder + os.pathsep + os.environ.get("PATH", ""), record


def opened_so_far(record):
    if not os.path.exists(record):
        return ""
    with open(record) as f:
        return f.read()


def scenario_notice_leaves_the_keys(s, _):
    """The one-time F4 notice opens on the second end tag completed after "</"; the Return typed
    right after it goes into the page, not to the notice, which waits (titled with the program's
    name) until the user brings it forward and closes it."""
    program, main, path = start_editor(s, b"")
    for _ in range(2):
        s.xdotool("type", "--delay", "40", "<p>a</")
        s.xdotool("key", "Return")
    notice = s.wait_window(NOTICE)
    s.type("end")
    s.screenshot_png("notice")
    if s.active() != main:
        raise Failure(f"the notice took the activation ({s.active_title()!r} is active)")
    saved = saved_page(s, path)
    if saved != b"<p>a</p>\n<p>a</p>\nend":
        raise Failure(f"the page holds {saved!r}")
    if s.window_named(NOTICE) != notice:
        raise Failure("a typed key closed the notice")
    s.activate(notice)
    s.wait_active(NOTICE)
    s.key("Return")
    s.wait_no_window(NOTICE)
    s.wait_active(MAIN)
    keys_reach_editor(s, main)


def scenario_getting_started_question_leaves_keys(s, _):
    """The first-run question to open Getting Started (brought early by the tests' variable)
    comes in a pause of the typing; the words and Return typed next go into the page, the main
    window stays active and no browser is asked. Brought forward and answered Yes, it opens the
    page."""
    path_variable, record = recording_opener(s)
    program, main, path = start_editor(s, b"", env={"VLM_TEST_GETTING_STARTED_MS": "2000", "PATH": path_variable})
    s.type("first line")
    s.key("Return")
    question = s.wait_window(QUESTION, timeout=60)
    s.type("next word ")
    s.key("Return")
    s.type("end")
    s.screenshot_png("question")
    if s.active() != main:
        raise Failure(f"the question took the activation ({s.active_title()!r} is active)")
    saved = saved_page(s, path)
    if saved != b"first line\nnext word \nend":
        raise Failure(f"the page holds {saved!r}")
    if s.window_named(QUESTION) != question:
        raise Failure("a typed key answered the question")
    if opened_so_far(record):
        raise Failure(f"the desktop was asked to open {opened_so_far(record)!r}")
    s.activate(question)
    s.wait_active(QUESTION)
    s.key("alt+y")
    s.wait_no_window(QUESTION)
    wait_until("Yes to open Getting Started", lambda: "getting_started.htm" in opened_so_far(record) or None,
               timeout=20)
    s.wait_active(MAIN)
    keys_reach_editor(s, main)


def local_web_server(s, files):
    """python3 -m http.server on 127.0.0.1 serving these files (name: bytes) from a folder.
    Returns the base address, the folder and a function counting the fetches of a name."""
    folder = s.folder("web")
    for name, data in files.items():
        os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    log_path = os.path.join(s.folder("web-log"), "requests.log")
    with open(log_path, "wb") as log:
        s.processes.append(subprocess.Popen([sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1",
                                             "--directory", folder], stdout=subprocess.DEVNULL, stderr=log))

    def listening():
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return True
        except OSError:
            return False
    wait_until("the web server", listening, timeout=20)

    def fetched(name):
        with open(log_path, "rb") as f:
            return len(re.findall(rb'"GET /' + re.escape(name.encode()) + rb'[ ?]', f.read()))
    return f"http://127.0.0.1:{port}/", folder, fetched


def scenario_typed_keys_after_web_reload(s, _):
    """A page opened from a local web server, then reloaded from the web (Ctrl+Shift+R): a click
    into the text and a typed Q reach the page, and Ctrl+A, Ctrl+C copy the reloaded text."""
    base, folder, fetched = local_web_server(s, {"page.html": b"<p>first</p>\n"})
    program, main, path = start_editor(s)
    s.key("ctrl+shift+o")
    dialog = wait_until("the Open from the Web dialog", lambda: s.active() if s.active() != main else None,
                        timeout=20)
    s.type(base + "page.html")
    s.key("Return")
    wait_until("the dialog to close", lambda: dialog not in s.clients() or None, timeout=20)
    wait_until("the page to open", lambda: "page.html" in s.title(main) or None, timeout=30)
    # The transfer's window stays open to be read (DONE); the user closes it.
    progress = s.window_named(PROGRESS)
    if progress:
        s.activate(progress)
        s.wait_active(PROGRESS)
        s.key("Escape")
        s.wait_no_window(PROGRESS)
    s.wait_active(MAIN)
    with open(os.path.join(folder, "page.html"), "wb") as f:
        f.write(b"<p>second</p>\n")
    s.key("ctrl+shift+r")
    wait_until("the reload's fetch", lambda: fetched("page.html") >= 2 or None, timeout=30)
    wait_until("the reload's progress window to go", lambda: s.window_named(PROGRESS) is None or None, timeout=30)
    s.wait_active(MAIN)
    s.screenshot_png("reloaded")
    x, y, w, h = s.geometry(main)
    s.click(x + w // 2, y + 160)  # into the text, above where the progress window was
    s.type("Q")
    wait_until("the typed Q to reach the page", lambda: main_title(s).endswith("**") or None, timeout=15)
    s.key("ctrl+a", "ctrl+c")
    clip = wait_until("Ctrl+C to copy the page", lambda: s.clipboard() or None, timeout=10)
    if "Q" not in clip or "second" not in clip:
        raise Failure(f"the clipboard holds {clip!r}")


# Serves the files of a folder; while a file named "slow" is in it, each answer comes 12 s late.
# Notes each request's path in the log; ends by itself after five minutes.
DELAYING_SERVER = r"""
import http.server, os, sys, threading, time
folder, port, log = sys.argv[1], int(sys.argv[2]), sys.argv[3]
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(log, "a") as f:
            f.write(self.path + "\n")
        if os.path.exists(os.path.join(folder, "slow")):
            time.sleep(12)
        try:
            with open(os.path.join(folder, os.path.basename(self.path)), "rb") as f:
                body = f.read()
        except OSError:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except OSError:
            pass
    def log_message(self, *args):
        pass
threading.Timer(300, os._exit, [0]).start()
http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
"""

FAILED_BOX = r"^Velmora: Open From The Web Failed$"


def delaying_web_server(s, files):
    """DELAYING_SERVER on 127.0.0.1 serving these files (name: bytes). Returns the base address,
    its folder, a function making the answers slow (True) or quick, and one counting the requests
    of a name."""
    folder = s.folder("web")
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    log_path = os.path.join(s.folder("web-log"), "requests.log")
    s.processes.append(subprocess.Popen([sys.executable, "-c", DELAYING_SERVER, folder, str(port), log_path],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))

    def listening():
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return True
        except OSError:
            return False
    wait_until("the web server", listening, timeout=20)

    def slow(on):
        marker = os.path.join(folder, "slow")
        if on:
            open(marker, "wb").close()
        elif os.path.exists(marker):
            os.remove(marker)

    def fetched(name):
        try:
            with open(log_path) as f:
                return f.read().split().count("/" + name)
        except OSError:
            return 0
    return f"http://127.0.0.1:{port}/", folder, slow, fetched


def open_from_web(s, main, address):
    """File > Open from the Web (Ctrl+Shift+O) with this address."""
    s.key("ctrl+shift+o")
    dialog = wait_until("the Open from the Web dialog", lambda: s.active() if s.active() != main else None,
                        timeout=20)
    s.type(address)
    s.key("Return")
    wait_until("the dialog to close", lambda: dialog not in s.clients() or None, timeout=20)


def page_text(s, holding):
    """The page's text, copied with Ctrl+A, Ctrl+C, once the clipboard holds this."""
    s.key("ctrl+a", "ctrl+c")
    return wait_until(f"Ctrl+C to copy a page holding {holding!r}",
                      lambda: s.clipboard() if holding in s.clipboard() else None, timeout=10)


def cancelled_by_escape(s, progress, click_first, then_box=None):
    """The progress window of a running transfer takes the keys a moment after it shows; Escape
    (after a click into its log when click_first) stops the transfer: the failure box says so,
    where the 12 s answer would have closed the window without one. The box, then_box (a caller's
    own report that follows it) and the window, left open to be read, are closed with Escape."""
    if click_first:
        x, y, w, h = s.geometry(progress)
        # Into the log view (without waiting for the pointer: a window that holds the others
        # may keep xdotool's wait from ending).
        s.xdotool("mousemove", x + w // 2, y + h // 2)
        s.xdotool("click", 1)
    s.wait_active(PROGRESS)
    s.key("Escape")
    s.wait_window(FAILED_BOX, timeout=60)
    s.screenshot_png("cancelled")
    s.wait_active(FAILED_BOX)
    s.key("Escape")
    s.wait_no_window(FAILED_BOX)
    if then_box:
        s.wait_window(then_box, timeout=30)
        s.wait_active(then_box)
        s.key("Escape")
        s.wait_no_window(then_box)
    if s.window_named(PROGRESS) == progress:
        s.activate(progress)
        s.wait_active(PROGRESS)
        s.key("Escape")
        wait_until("Escape to close the finished progress window", lambda: progress not in s.clients() or None,
                   timeout=15)


def scenario_keys_reach_page_after_open_from_web(s, _):
    """A page opened from a local web server has the keys at once: a Q typed without a click goes
    into it, and Ctrl+Shift+R reloads it, while the transfer's window stays open (DONE) to be
    read; brought forward, Escape closes it."""
    base, folder, slow, fetched = delaying_web_server(s, {"page.html": b"<p>first</p>\n"})
    program, main, path = start_editor(s)
    open_from_web(s, main, base + "page.html")
    wait_until("the page to open", lambda: "page.html" in s.title(main) or None, timeout=30)
    s.type("Q")
    wait_until("the typed Q to reach the page", lambda: main_title(s).endswith("**") or None, timeout=15)
    s.screenshot_png("typed")
    text = page_text(s, "first")
    if "Qfirst" not in text.replace("<p>", ""):
        raise Failure(f"the page holds {text!r}")
    progress = s.window_named(PROGRESS)
    if not progress:
        raise Failure("the transfer's window did not stay open to be read")
    s.key("ctrl+z")
    wait_until("Undo to take the Q back", lambda: not main_title(s).endswith("**") or None, timeout=10)
    s.key("ctrl+shift+r")
    wait_until("Ctrl+Shift+R to reload the page", lambda: fetched("page.html") >= 2 or None, timeout=30)
    wait_until("the reload's own progress window to go",
               lambda: [w for w in s.clients() if re.search(PROGRESS, s.title(w))] == [progress] or None, timeout=30)
    s.wait_active(MAIN)
    s.activate(progress)
    s.wait_active(PROGRESS)
    s.key("Escape")
    wait_until("Escape to close the finished progress window", lambda: progress not in s.clients() or None,
               timeout=15)
    s.wait_active(MAIN)
    keys_reach_editor(s, main)


def scenario_escape_cancels_slow_reload(s, _):
    """File > Reload (Ctrl+Shift+R) from a server that answers after 12 s: Escape stops it, once
    pressed at once and once after a click into the transfer's window; the text stays as it was
    and the editor has the keys afterwards."""
    base, folder, slow, fetched = delaying_web_server(s, {"page.html": b"<p>first</p>\n"})
    program, main, path = start_editor(s)
    open_from_web(s, main, base + "page.html")
    wait_until("the page to open", lambda: "page.html" in s.title(main) or None, timeout=30)
    opened = s.window_named(PROGRESS)
    if opened:
        s.activate(opened)
        s.wait_active(PROGRESS)
        s.key("Escape")
        wait_until("the finished progress window to close", lambda: opened not in s.clients() or None, timeout=15)
    s.wait_active(MAIN)
    # A reload that is not cancelled brings "second" after 12 s.
    with open(os.path.join(folder, "page.html"), "wb") as f:
        f.write(b"<p>second</p>\n")
    slow(True)
    for round_, click_first in enumerate((False, True), start=2):
        s.key("ctrl+shift+r")
        wait_until("the reload's request", lambda: fetched("page.html") >= round_ or None, timeout=30)
        progress = s.wait_window(PROGRESS, timeout=30)
        cancelled_by_escape(s, progress, click_first, then_box=r"^Velmora: Error$")
        s.wait_active(MAIN)
        text = page_text(s, "first")
        if "second" in text:
            raise Failure(f"after the cancelled reload the page holds {text!r}")
        keys_reach_editor(s, main)


def scenario_escape_cancels_slow_open_from_web(s, _):
    """Open from the Web from a server that answers after 12 s: the transfer's window takes the
    keys while it waits, Escape stops it and no page opens."""
    base, folder, slow, fetched = delaying_web_server(s, {"slow.html": b"<p>late</p>\n"})
    slow(True)
    program, main, path = start_editor(s)
    open_from_web(s, main, base + "slow.html")
    wait_until("the request", lambda: fetched("slow.html") >= 1 or None, timeout=30)
    progress = s.wait_window(PROGRESS, timeout=30)
    cancelled_by_escape(s, progress, click_first=False)
    s.wait_active(MAIN)
    if "slow.html" in main_title(s):
        raise Failure("the cancelled page opened")
    keys_reach_editor(s, main)


def type_words(s, seconds, until=lambda: True, limit=90):
    """Types numbered words, eight to a line, for about this many seconds and on while until()
    is false (at most limit seconds), as a user types on whatever the program does meanwhile.
    Returns the lines typed."""
    lines, words = [], []
    started = time.monotonic()
    number = 0
    while True:
        elapsed = time.monotonic() - started
        if (elapsed >= seconds and until()) or elapsed >= limit * SLOWNESS:
            break
        number += 1
        word = f"w{number}x"
        s.xdotool("type", "--delay", "40", word if not words else " " + word)
        words.append(word)
        if len(words) == 8:
            s.xdotool("key", "Return")
            lines.append(" ".join(words))
            words = []
    if words:
        lines.append(" ".join(words))
    else:
        lines.append("")
    s.step(f"typed {number} words in {time.monotonic() - started:.1f} s")
    return lines


def covers_caret_line(s, box, rows):
    """The box's window with its frame lies over some of the caret line's rows."""
    x, y, w, h = s.geometry(box)
    extents = [int(n) for n in re.findall(r"\d+", s.window_property(box, "_NET_FRAME_EXTENTS").split("=")[-1])]
    top, bottom = (extents[2], extents[3]) if len(extents) == 4 else (30, 5)
    return y - top <= rows[-1] and y + h + bottom >= rows[0]


def check_boxes_beside_the_caret(s, main, titles):
    """Every box titled so is open, not active, and off the caret's line (which is still to be
    seen whole); the boxes do not lie over each other."""
    if s.active() != main:
        raise Failure(f"a box took the activation ({s.active_title()!r} is active)")
    rows, left = caret_line_band(s, main)
    frames = []
    for title in titles:
        box = s.window_named(title)
        if not box:
            raise Failure(f"the box /{title}/ was closed by typed keys (windows: {s.titles()})")
        if covers_caret_line(s, box, rows):
            raise Failure(f"the box /{title}/ lies over the caret's line (rows {rows[0]}-{rows[-1]}, "
                          f"box at {s.geometry(box)})")
        frames.append(s.geometry(box))
    for i, (x, y, w, h) in enumerate(frames):
        for (x2, y2, w2, h2) in frames[i + 1:]:
            if x < x2 + w2 and x2 < x + w and y < y2 + h2 and y2 < y + h:
                raise Failure(f"two boxes lie over each other: {frames}")


def scenario_typing_through_the_update_notice(s, _):
    """A first start whose quick update check is answered (by a local server) with a note to show
    in a box. The user types from the window's first second for 20 seconds: the start-up tips and
    the note open meanwhile, take no key, and sit off the line being typed; every word is in the
    page."""
    base, folder, fetched = local_web_server(
        s, {"php/quickupdatecheck.php": b":MSGBOX::Velmora Lite 13 is available: see the web site."})
    home = s.folder("home")
    write_user_settings(home, {r"Software\Corvanel\Velmora Lite v6\Editor\Options":
                               {"UpdateCheckBaseAddress": base.rstrip("/")}})
    path = os.path.join(home, "page.html")
    with open(path, "wb") as f:
        f.write(b"")
    s.start(path, home=home)
    main = s.wait_window(MAIN, timeout=60)
    s.wait_active(MAIN)
    lines = type_words(s, 20, until=lambda: bool(s.window_named(UPDATE_NOTE) and s.window_named(TIPS)))
    if not fetched("php/quickupdatecheck.php"):
        raise Failure("the quick update check did not ask the server")
    s.screenshot_png("boxes-while-typing")
    check_boxes_beside_the_caret(s, main, [UPDATE_NOTE, TIPS])
    saved = saved_page(s, path)
    if saved != "\n".join(lines).encode():
        raise Failure(f"words are missing: the page holds {saved!r}, typed {lines!r}")
    # The note is read and closed with the pointer's help: brought forward, Return closes it.
    s.activate(s.window_named(UPDATE_NOTE))
    s.wait_active(UPDATE_NOTE)
    s.key("Return")
    s.wait_no_window(UPDATE_NOTE)
    close_startup_tips(s)
    keys_reach_editor(s, main)


def scenario_startup_tips_leave_the_keys(s, _):
    """Typing as the window of a first start appears: the start-up tips open meanwhile without
    the keys, off the line being typed, and every word is in the page."""
    home = s.folder("home")
    path = os.path.join(home, "page.html")
    with open(path, "wb") as f:
        f.write(b"")
    s.start(path, home=home)
    main = s.wait_window(MAIN, timeout=60)
    s.wait_active(MAIN)
    seen = []

    def tips_open_a_while():
        # On for two seconds more once the tips are there: keys typed while they are open.
        if not seen and s.window_named(TIPS):
            seen.append(time.monotonic())
        return bool(seen) and time.monotonic() - seen[0] > 2
    lines = type_words(s, 3, until=tips_open_a_while)
    check_boxes_beside_the_caret(s, main, [TIPS])
    saved = saved_page(s, path)
    if saved != "\n".join(lines).encode():
        raise Failure(f"words are missing: the page holds {saved!r}, typed {lines!r}")
    close_startup_tips(s)


def scenario_reload_revalidation_leaves_the_keys(s, _):
    """A clean style sheet validated with F6 (its "No messages available." box is the user's and
    is answered), then changed on disk and reloaded with File > Reload while the user types on:
    the reload validates it again by itself, and its box takes none of the keys."""
    program, main, path = start_editor(s, CLEAN_STYLES, name="styles.css")
    s.key("F6")
    s.wait_window(NO_MESSAGES, timeout=30)
    s.wait_active(NO_MESSAGES)
    s.key("Return")
    s.wait_no_window(NO_MESSAGES)
    s.wait_active(MAIN)
    with open(path, "wb") as f:
        f.write(CLEAN_STYLES.replace(b"#333", b"#444"))
    s.key("ctrl+End")
    s.xdotool("key", "ctrl+shift+r")
    s.type(" /* end */ ")
    s.wait_window(NO_MESSAGES, timeout=30)
    s.type("more words")
    s.screenshot_png("revalidated-while-typing")
    check_boxes_beside_the_caret(s, main, [NO_MESSAGES])
    saved = saved_page(s, path)
    if b"#444" not in saved or b" /* end */ more words" not in saved:
        raise Failure(f"the page holds {saved!r}")


def scenario_typed_key_after_replace_all(s, _):
    """The caret on line 41, Replace All of a word on the first lines with a longer one: the letter
    typed next lands where the caret was in the text, as the saved page shows."""
    lines = [b"<p>%s %d</p>" % (b"word" if i < 5 else b"line", i) for i in range(60)]
    page = b"\n".join(lines) + b"\n"
    program, main, path = start_editor(s, page)
    s.key("ctrl+Home")
    s.key(*["Down"] * 40)
    s.key("Right", "Right", "Right")
    s.key("ctrl+r")
    s.wait_active(REPLACE)
    s.type("word")  # into the search text, which starts selected
    s.key("alt+i")  # Replace with
    s.type("longer word")
    s.key("alt+e")  # origin: the entire scope
    s.key("alt+a")  # Replace All
    s.wait_active(REPLACE_RESULTS)
    s.screenshot_png("replaced")
    s.key("Return")
    s.wait_no_window(REPLACE_RESULTS)
    s.wait_active(MAIN)
    s.type("X")
    saved = saved_page(s, path)
    expected = [line.replace(b"word", b"longer word") for line in lines]
    expected[40] = b"<p>Xline 40</p>"
    if saved != b"\n".join(expected) + b"\n":
        wrong = [(i, line) for i, line in enumerate(saved.split(b"\n")) if i >= len(expected) or line != expected[i]]
        raise Failure(f"the saved page differs on lines {wrong[:3]!r}")


def scenario_validate_full_alt_1(s, _):
    """Alt+1, the key the Validate drop-down's Full item shows, validates the page."""
    program, main, path = start_editor(s, WARNED_PAGE)
    s.key("alt+1")
    wait_until("Alt+1 to validate the page", lambda: validated(s, main), timeout=20)


def scenario_modal_dialog_returns_focus(s, _):
    """A modal dialog (Go to Line, Ctrl+G) closed with Escape gives the keys back to the editor,
    those typed right after the Escape included."""
    program, main, path = start_editor(s, CRLF_PAGE)
    s.xdotool("mousemove", "--sync", 2, 2)
    s.key("ctrl+g")
    dialog = wait_until("the Go to Line dialog", lambda: s.active() if s.active() != main else None, timeout=15)
    s.xdotool("key", "--delay", "15", "Escape", "q")
    wait_until("the dialog to close", lambda: dialog not in s.clients() or None, timeout=10)
    s.wait_active(MAIN)
    wait_until("the key typed after Escape to reach the document", lambda: main_title(s).endswith("**") or None,
               timeout=10)
    s.key("ctrl+z")
    keys_reach_editor(s, main)


def busy_cores(s):
    """Other work on every core for the rest of the session: the program answers late, as on a
    loaded machine."""
    for _ in range(os.cpu_count() or 2):
        s.start_plain([sys.executable, "-c", "while True: pass"])


def scenario_modal_dialog_returns_focus_under_load(s, _):
    """Twenty times on a machine with every core busy: Go to Line opened and closed with Escape,
    and the key typed 15 ms after the Escape reaches the document."""
    program, main, path = start_editor(s, CRLF_PAGE)
    s.xdotool("mousemove", "--sync", 2, 2)
    busy_cores(s)
    before = s.title(main)
    for run in range(20):
        s.step(f"run {run + 1} of 20")
        s.key("ctrl+g")
        dialog = wait_until("the Go to Line dialog", lambda: s.active() if s.active() != main else None, timeout=30)
        s.xdotool("key", "--delay", "15", "Escape", "q")
        wait_until("the dialog to close", lambda: dialog not in s.clients() or None, timeout=30)
        wait_until(f"the key typed after Escape to reach the document (run {run + 1})",
                   lambda: main_title(s).endswith("**") or None, timeout=30)
        s.key("ctrl+z")
        wait_until("Undo to take the key back", lambda: main_title(s) == before or None, timeout=30)


def menu_bar_title_rows(s, main):
    """The screen rows of the menu bar's titles, found by their dark text."""
    bands = s.text_bands(main, 2, 40, limit=40)
    if not bands:
        raise Failure("no menu bar to be seen")
    return bands[0]


def menu_bar_title_pixels(s, main, rows):
    """The pixels around the menu bar's first title ("File")."""
    x, y, w, h = s.geometry(main)
    top, bottom = rows
    shot = s.screenshot()
    return [px for yy in range(max(y, top - 3), bottom + 4) for px in shot.row(yy, x, x + 44)]


def scenario_typing_after_menus_opened_twice(s, _):
    """Alt+F, Escape, Alt+F, Escape, Escape: no menu is open, and typed keys reach the editor; its
    Undo takes them back."""
    program, main, path = start_editor(s, CRLF_PAGE)
    before = set(s.override_redirect_windows())
    for _ in range(2):
        s.key("alt+f")
        wait_until("the File menu", lambda: set(s.override_redirect_windows()) - before, timeout=10)
        s.key("Escape")
        wait_until("the menu to close", lambda: not set(s.override_redirect_windows()) - before or None, timeout=10)
    s.key("Escape")
    keys_reach_editor(s, main)
    # And once more with the keyboard alone, Undo included.
    s.key("alt+f")
    wait_until("the File menu", lambda: set(s.override_redirect_windows()) - before, timeout=10)
    s.key("Escape", "alt+f", "Escape", "Escape")
    wait_until("the menu to close", lambda: not set(s.override_redirect_windows()) - before or None, timeout=10)
    keys_reach_editor(s, main)


def scenario_held_menu_bar_shows_where_keys_go(s, _):
    """A menu left with Escape leaves its menu bar holding the keys: its title is then drawn
    highlighted; a second Escape gives the keys back to the editor and the highlight goes."""
    program, main, path = start_editor(s, CRLF_PAGE)
    s.xdotool("mousemove", "--sync", 2, 2)
    rows = menu_bar_title_rows(s, main)
    plain = menu_bar_title_pixels(s, main, rows)
    before = set(s.override_redirect_windows())
    s.key("alt+f")
    wait_until("the File menu", lambda: set(s.override_redirect_windows()) - before, timeout=10)
    s.key("Escape")
    wait_until("the menu to close", lambda: not set(s.override_redirect_windows()) - before or None, timeout=10)

    def highlighted():
        now = menu_bar_title_pixels(s, main, rows)
        changed = sum(1 for a, b in zip(plain, now) if sum(abs(p - q) for p, q in zip(a, b)) > 60)
        return changed if changed > len(plain) // 4 else None
    wait_until("the held menu bar's File title to be drawn highlighted", highlighted, timeout=10)
    s.screenshot_png("held-menu-bar")
    s.key("Escape")
    wait_until("the highlight to go", lambda: not highlighted() or None, timeout=10)
    keys_reach_editor(s, main)


def scenario_bookmark_keys_after_submenu(s, _):
    """Ctrl+digit goes to a bookmark set after the Goto Bookmark submenu was opened."""
    program, main, path = start_editor(s, b"one\r\ntwo\r\nthree\r\nfour\r\n", name="marks.html")
    x, y, w, h = s.geometry(main)
    # The editor popup's Goto Bookmark submenu, opened and closed with the keyboard.
    before = set(s.override_redirect_windows())  # the window manager keeps one of its own
    s.click(x + w // 2, y + h // 3, button=3)
    wait_until("the editor popup", lambda: set(s.override_redirect_windows()) - before, timeout=10)
    s.key("g")  # &Goto Bookmark
    wait_until("the submenu", lambda: len(set(s.override_redirect_windows()) - before) > 1, timeout=10)
    s.key("Escape", "Escape")
    wait_until("the menus to close", lambda: not set(s.override_redirect_windows()) - before or None, timeout=10)
    # Bookmark 5 on line 3 (ctrl+End puts the caret at the end), then back to the top and Ctrl+5.
    s.key("ctrl+Home", "Down", "Down", "ctrl+shift+5", "ctrl+Home", "ctrl+5")
    s.type("X")
    s.key("ctrl+s")
    wait_until("the save", lambda: not modified(s) or None, timeout=15)
    with open(path, "rb") as f:
        saved = f.read()
    if saved != b"one\r\ntwo\r\nXthree\r\nfour\r\n":
        raise Failure(f"the typed X did not land on the bookmarked line: {saved!r}")


def scenario_crlf_page_saved_with_crlf(s, _):
    """Three lines typed into a page loaded with CR LF are saved with CR LF on every line."""
    program, main, path = start_editor(s, CRLF_PAGE)
    s.key("ctrl+End")
    for line in ("one", "two", "three"):
        s.type(line)
        s.key("Return")
    s.key("ctrl+s")
    wait_until("the save", lambda: not modified(s) or None, timeout=15)
    with open(path, "rb") as f:
        saved = f.read()
    lines = saved.split(b"\n")[:-1]
    if not saved.endswith(b"\n") or any(not line.endswith(b"\r") for line in lines) or b"\r\r" in saved:
        raise Failure(f"mixed line breaks saved: {saved!r}")
    if b"one\r\ntwo\r\nthree\r\n" not in saved:
        raise Failure(f"the typed lines are missing: {saved!r}")
    # Copied text reaches other programs with LF line breaks.
    s.key("ctrl+a", "ctrl+c")
    clip = wait_until("the clipboard", lambda: s.clipboard() or None, timeout=10)
    if "\r" in clip or "one\ntwo\nthree\n" not in clip:
        raise Failure(f"clipboard holds {clip!r}")


def scenario_caret_message_line_readable(s, _):
    """After F6 the caret's line, which carries a message, keeps its text readable."""
    program, main, path = start_editor(s, WARNED_PAGE)
    rows, left = caret_line_band(s, main)
    s.key("F6")
    wait_until("F6 to validate the page", lambda: validated(s, main), timeout=20)
    # The line flashes green when the caret is sent to its message, then shows its colour.
    background, best = wait_until("the caret's line to show its message colour",
                                  lambda: (lambda seen: seen if is_message_yellow(seen[0]) else None)(
                                      text_contrast(s, rows, left)), timeout=15)
    s.screenshot_png("caret-line-after-f6")
    if best < 4.5:
        raise Failure(f"the caret line's text is unreadable: contrast {best:.2f} on {background}")


def scenario_drop_from_drag_source(s, _):
    """A page dragged from another program and dropped on the window opens."""
    program, main, path = start_editor(s, CRLF_PAGE)
    dropped = os.path.join(s.folder("drop"), "dropped.html")
    with open(dropped, "wb") as f:
        f.write(b"<p>dropped</p>\r\n")
    source = s.start_plain([s.helper, dropped])
    source_window = s.wait_window(r"^drag source$", timeout=30)
    sx, sy, sw, sh = s.geometry(source_window)
    x, y, w, h = s.geometry(main)
    s.xdotool("mousemove", "--sync", sx + sw // 2, sy + sh // 2)
    s.xdotool("mousedown", 1)
    tx, ty = x + w // 2, y + h // 2
    for i in range(1, 21):
        s.xdotool("mousemove", "--sync", sx + sw // 2 + (tx - sx - sw // 2) * i // 20,
                  sy + sh // 2 + (ty - sy - sh // 2) * i // 20)
        time.sleep(0.05)
    time.sleep(0.5)
    s.xdotool("mousemove", "--sync", tx + 3, ty + 3)
    time.sleep(0.3)
    s.xdotool("mouseup", 1)
    wait_until("the dropped page to open", lambda: "dropped.html" in s.title(main) or None, timeout=20)
    del source


SCENARIOS = {name[len("scenario_"):]: fn for name, fn in globals().items() if name.startswith("scenario_")}


def main():
    if len(sys.argv) < 4 or sys.argv[3] not in SCENARIOS:
        print(__doc__)
        print("scenarios:", " ".join(sorted(SCENARIOS)))
        return 2
    program, artifacts, name = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    extra = os.path.abspath(sys.argv[4]) if len(sys.argv) > 4 else None
    artifacts = os.path.join(artifacts, name)
    os.makedirs(artifacts, exist_ok=True)
    started = time.monotonic()
    try:
        with Session(program, artifacts, helper=extra) as s:
            SCENARIOS[name](s, extra)
    except Failure as failure:
        print(f"FAILED {name}: {failure}\n(screenshots and logs: {artifacts})")
        return 1
    print(f"passed {name} in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
