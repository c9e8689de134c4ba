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
from xsession import Failure, Session, contrast, wait_until  # noqa: E402

MAIN = r"^Velmora Lite v[0-9.]+ - "
TIPS = r"^Tip #\d+ of \d+$"
NOTICE = r"^Velmora Lite$"
QUESTION = r"^Velmora: View Getting Started Page\?$"
PROGRESS = r"^Velmora: Open Progress - "
REPLACE = r"^Replace Text$"
REPLACE_RESULTS = r"^Velmora: Replace Results$"
CRLF_PAGE = b"<html>\r\n<body>\r\n<p>text</p>\r\n</body>\r\n</html>\r\n"
# Line 1 lacks a doctype and line 4 holds an element the validator warns about: F6 leaves
# message lines to highlight.
WARNED_PAGE = b"<html>\r\n<body>\r\n<p>x\r\n<blink>y</blink>\r\n</body>\r\n</html>\r\n"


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
        s.wait_window(TIPS, timeout=30)
        s.wait_active(TIPS)
        s.key("Escape")
        s.wait_no_window(TIPS)
        s.wait_active(MAIN)
    return program, main, path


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
    s.wait_window(TIPS, timeout=30)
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
            return f.read().count(f'"GET /{name} '.encode())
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
