"""A throw-away X session for the real-window tests: Xvfb with the openbox window manager, a fresh
home for every program start, and the user's means of driving and reading the program: keys and
pointer through XTest (xdotool), window titles and stacking from the window manager's lists,
the clipboard (xclip) and the screen's pixels (ImageMagick's import).

Everything waits with a deadline instead of sleeping a fixed time: a loaded two-core machine may
take seconds for what takes milliseconds here."""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

# Slow machines and sanitizer builds: every wait scales with this.
SLOWNESS = float(os.environ.get("VLM_X11_SLOWNESS", "1"))


class Failure(AssertionError):
    pass


def wait_until(what, probe, timeout=10.0, interval=0.1):
    """Calls probe until it returns something true; returns that. Fails after timeout seconds."""
    deadline = time.monotonic() + timeout * SLOWNESS
    last = None
    while True:
        last = probe()
        if last:
            return last
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what} (last seen: {last!r})")
        time.sleep(interval)


class Screenshot:
    """The whole screen as RGB pixels."""

    def __init__(self, ppm):
        # P6 <width> <height> <max>\n<rgb bytes>
        fields = []
        pos = 0
        while len(fields) < 4:
            while ppm[pos:pos + 1].isspace():
                pos += 1
            if ppm[pos:pos + 1] == b"#":
                pos = ppm.index(b"\n", pos)
                continue
            end = pos
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise Failure("unexpected screenshot format")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = ppm[pos + 1:]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def row(self, y, x0, x1):
        return [self.pixel(x, y) for x in range(max(0, x0), min(self.width, x1))]


def luminance(rgb):
    def channel(c):
        c /= 255.0
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


class Program:
    """One start of the program with its own home."""

    def __init__(self, session, args, home, runtime, log, extra_env=None):
        self.session = session
        self.home = home
        self.runtime = runtime
        self.log = log
        env = dict(session.env)
        env.update(HOME=home, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"))
        env.update(extra_env or {})
        self.process = subprocess.Popen([session.program] + list(args), env=env, cwd=home,
                                        stdout=log, stderr=subprocess.STDOUT)

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=30.0):
        try:
            return self.process.wait(timeout=timeout * SLOWNESS)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")

    def stop(self):
        if self.running():
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def path(self, name):
        return os.path.join(self.home, name)


class Session:
    """Xvfb + openbox; ends with everything it started."""

    def __init__(self, program, artifacts, helper=None, size="1280x900"):
        self.program = program
        self.helper = helper
        self.artifacts = artifacts
        self.size = size
        self.processes = []
        self.programs = []
        self.folders = []
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("QT_", "XDG_", "WAYLAND", "DBUS_SESSION"))}
        self.env.update(QT_QPA_PLATFORM="xcb", NO_AT_BRIDGE="1", QT_ACCESSIBILITY="0",
                        ASAN_OPTIONS="detect_leaks=0:abort_on_error=0")
        self.env.pop("DISPLAY", None)
        self.shots = 0
        self.started = time.monotonic()

    def step(self, what):
        """Notes a step with the time since the session began (the test's output tells where a
        slow or failed run spent its time)."""
        print(f"[{time.monotonic() - self.started:6.1f} s] {what}", flush=True)

    # ---- life ----

    def __enter__(self):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.size + "x24",
                                 "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.processes.append(xvfb)
        number = b""
        deadline = time.monotonic() + 20 * SLOWNESS
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or xvfb.poll() is not None:
                raise Failure("Xvfb did not start")
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        self.env["DISPLAY"] = ":" + number.decode().strip()
        wm_home = self.folder("wm-home")
        wm_env = dict(self.env, HOME=wm_home)
        self.processes.append(subprocess.Popen(["openbox", "--sm-disable"], env=wm_env,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_until("the window manager", lambda: "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                                          check=False), timeout=20)
        return self

    def __exit__(self, kind, value, tb):
        if kind is not None:
            try:
                self.screenshot_png("failure")
            except Exception:
                pass
        for p in self.programs:
            p.stop()
        for p in reversed(self.processes):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        for f in self.folders:
            shutil.rmtree(f, ignore_errors=True)
        return False

    def folder(self, what):
        path = tempfile.mkdtemp(prefix=f"vlm-x11-{what}-")
        self.folders.append(path)
        return path

    def start(self, *args, home=None, env=None):
        """Starts the program with a fresh home (or the given one) and a private runtime folder;
        env: variables added to its environment."""
        home = home or self.folder("home")
        runtime = self.folder("run")
        os.chmod(runtime, 0o700)
        log = open(os.path.join(self.artifacts, f"program-{len(self.programs)}.log"), "wb")
        program = Program(self, args, home, runtime, log, env)
        self.programs.append(program)
        return program

    def start_plain(self, argv):
        """Starts a helper program (another program on the desktop) in the session."""
        env = dict(self.env, HOME=self.folder("helper-home"))
        process = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def start_other_window(self, title="other program"):
        """Another program's window, which takes the activation from ours."""
        self.start_plain([self.helper, "--title", title])
        return self.wait_window("^" + re.escape(title) + "$", timeout=30)

    # ---- commands ----

    def run(self, argv, check=True, data=None):
        result = subprocess.run(argv, env=self.env, input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=30 * SLOWNESS)
        if check and result.returncode != 0:
            raise Failure(f"{' '.join(argv)} failed: {result.stderr.decode(errors='replace')}")
        return result.stdout.decode(errors="replace")

    def xdotool(self, *args, check=True):
        return self.run(["xdotool"] + [str(a) for a in args], check=check)

    # ---- windows as the window manager lists them ----

    def clients(self):
        """The managed top-level windows, oldest first."""
        out = self.run(["xprop", "-root", "-notype", "_NET_CLIENT_LIST"], check=False)
        return [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", out)]

    def title(self, window):
        return self.run(["xdotool", "getwindowname", str(window)], check=False).rstrip("\n")

    def titles(self):
        return [self.title(w) for w in self.clients()]

    def window_property(self, window, name):
        return self.run(["xprop", "-id", str(window), "-notype", name], check=False)

    def window_named(self, pattern):
        for w in self.clients():
            if re.search(pattern, self.title(w)):
                return w
        return None

    def wait_window(self, pattern, timeout=30.0):
        self.step(f"wait for window /{pattern}/")
        return wait_until(f"a window titled /{pattern}/ (windows: {self.titles()})",
                          lambda: self.window_named(pattern), timeout=timeout)

    def wait_no_window(self, pattern, timeout=15.0):
        wait_until(f"no window titled /{pattern}/", lambda: self.window_named(pattern) is None, timeout=timeout)

    def active(self):
        out = self.run(["xprop", "-root", "-notype", "_NET_ACTIVE_WINDOW"], check=False)
        m = re.search(r"0x[0-9a-fA-F]+", out)
        return int(m.group(0), 16) if m and int(m.group(0), 16) else None

    def active_title(self):
        w = self.active()
        return self.title(w) if w else ""

    def wait_active(self, pattern, timeout=15.0):
        return wait_until(f"the active window to be /{pattern}/ (now: {self.active_title()!r})",
                          lambda: re.search(pattern, self.active_title()) and self.active(), timeout=timeout)

    def geometry(self, window):
        """x, y, width, height of the window's inside on the screen."""
        out = self.run(["xwininfo", "-id", str(window)])
        value = {}
        for key, name in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"), ("w", "Width"),
                          ("h", "Height")):
            m = re.search(name + r":\s+(-?\d+)", out)
            if not m:
                raise Failure(f"no {name} for window {window:#x}")
            value[key] = int(m.group(1))
        return value["x"], value["y"], value["w"], value["h"]

    def text_bands(self, window, x0, x1, limit=300):
        """Rows holding dark (text) pixels between columns x0 and x1 of the window, as (top,
        bottom) screen rows, from the window's top down to limit pixels."""
        x, y, w, h = self.geometry(window)
        shot = self.screenshot()
        bands = []
        for yy in range(y, min(y + limit, y + h)):
            dark = any(sum(px) < 300 for px in shot.row(yy, x + x0, x + x1))
            # An underlined letter's line, a pixel or two below its word, belongs to the word.
            if dark and (not bands or bands[-1][1] < yy - 3):
                bands.append([yy, yy])
            elif dark:
                bands[-1][1] = yy
        return [tuple(b) for b in bands]

    def override_redirect_windows(self):
        """Visible unmanaged windows (open menus, tooltips, drag icons) of any program."""
        out = self.run(["xwininfo", "-root", "-children"], check=False)
        found = []
        for m in re.finditer(r"^\s+(0x[0-9a-f]+) .*?(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", out, re.M):
            w = int(m.group(1), 16)
            info = self.run(["xwininfo", "-id", str(w)], check=False)
            if "Override Redirect State: yes" in info and "IsViewable" in info:
                found.append(w)
        return found

    # ---- input ----

    def key(self, *keys):
        self.step("keys " + " ".join(keys))
        self.xdotool("key", "--delay", "60", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "40", text)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("click", button)

    def activate(self, window):
        self.xdotool("windowactivate", window, check=False)

    # ---- output ----

    def clipboard(self):
        return self.run(["xclip", "-o", "-selection", "clipboard"], check=False)

    def screenshot(self):
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, timeout=30 * SLOWNESS, check=True).stdout
        return Screenshot(ppm)

    def screenshot_png(self, what):
        self.shots += 1
        path = os.path.join(self.artifacts, f"{self.shots:02d}-{what}.png")
        subprocess.run(["import", "-window", "root", path], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30 * SLOWNESS)
        return path
