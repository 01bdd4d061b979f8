"""Runs the real vantle program under Xvfb and drives it through its accessibility tree.

A Session starts, in a folder of its own: an X server (Xvfb), the AT-SPI bus
(at-spi-bus-launcher) on the D-Bus session the caller runs in (dbus-run-session), and vantle
with a throwaway HOME, XDG folders and TMPDIR. Controls are found by role and accessible name,
as a screen reader finds them, and pressed, typed into and read through AT-SPI; keys and
clicks a person makes go through XTEST (xdotool). Every wait polls with a deadline and fails
naming what it waited for. Leaving the session ends every process it started.
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# libatspi looks for the accessibility bus in AT_SPI_BUS_ADDRESS, then on $DISPLAY's root window,
# and only then asks the session bus: the caller's desktop must not answer for our Xvfb. Nothing the
# driver starts inherits them either; vantle and xdotool get our display explicitly.
for _variable in ("DISPLAY", "WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS"):
    os.environ.pop(_variable, None)

try:
    import pyatspi
    from gi.repository import Atspi, GLib
except ImportError as missing:
    raise SystemExit(f"{missing}: the end-to-end tests need Debian's python3-pyatspi, run with /usr/bin/python3 "
                     "(scripts/setup.sh installs it)")

POLL_SECONDS = 0.1
DEFAULT_TIMEOUT = 20
SCREEN = "1600x1000x24"


class ScenarioFailure(AssertionError):
    pass


_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def dies_with_driver():
    """preexec_fn for every child: the kernel kills it when the driver ends, however abruptly
    (SIGKILL, an abort in libatspi). Xvfb, the bus launcher and vantle run in sessions of their
    own, out of reach of the signals a terminal or ctest sends the driver's group."""
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


# PDEATHSIG reaches only the driver's own children, not what they start: the accessibility bus's
# dbus-daemon, vantle's tool programs. A watcher outside the driver's group reads the groups
# started until the driver's end closes the pipe, however it ends, and kills what is left of them.
_GROUP_KILLER = """
import os, signal, sys
for group in [int(line) for line in sys.stdin]:
    try:
        os.killpg(group, signal.SIGKILL)
    except OSError:
        pass
"""
_group_killer = None


def _kill_group_when_driver_ends(group):
    global _group_killer
    if _group_killer is None:
        _group_killer = subprocess.Popen([sys.executable, "-c", _GROUP_KILLER], stdin=subprocess.PIPE,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                         text=True, start_new_session=True)
    _group_killer.stdin.write(f"{group}\n")
    _group_killer.stdin.flush()


_DRIVER = os.getpid()


def _end_on_signal(number, frame):
    if os.getpid() != _DRIVER:  # a child between fork and exec: end as the signal would
        os._exit(128 + number)
    # A cancelled CI job or `timeout` sends SIGTERM: leave through the sessions' __exit__.
    raise SystemExit(128 + number)


for _signal in (signal.SIGTERM, signal.SIGHUP):
    signal.signal(_signal, _end_on_signal)


def wait_until(what, probe, timeout=DEFAULT_TIMEOUT):
    """Polls `probe` until it returns something true and returns that; fails naming `what`."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            result = probe()
        except OSError:  # a file between its removal and its replacement
            result = None
        except (GLib.Error, LookupError):  # an object that went away mid-walk: look again
            result = None
        if result:
            return result
        if time.monotonic() > deadline:
            raise ScenarioFailure(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(POLL_SECONDS)


def describe(role, name):
    role_name = Atspi.role_get_name(role)
    return f'{role_name} "{name}"' if isinstance(name, str) else f"{role_name} matching {name!r}"


def _name_matches(node_name, name):
    if name is None:
        return True
    if isinstance(name, re.Pattern):
        return bool(name.fullmatch(node_name))
    return node_name == name


def _title_pattern(title):
    # Qt shows "[*]" in a title as "*" while the document has unsaved changes.
    return re.compile(re.escape(title) + r"\*?")


def _extended_regex(text):
    # xdotool reads POSIX extended expressions, where re.escape's "\\ " is undefined.
    return "".join(f"\\{c}" if c in ".[]()*+?{}|^$\\" else c for c in text)


def _children(node):
    try:
        return [child for child in (node.getChildAtIndex(i) for i in range(node.childCount)) if child]
    except Exception:
        return []


def _walk(node):
    queue = [node]
    while queue:
        current = queue.pop(0)
        yield current
        queue.extend(_children(current))


def _showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def _stop_group(process, grace=5):
    """Ends a process started in a session of its own and whatever it started, even once it has gone."""
    if process is None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()


class Session:
    def __init__(self, vantle, folder, arguments=(), setup_done=True, settings=None, environment=None):
        self.vantle = str(vantle)
        self.settings = dict(settings or {})
        self.extra_environment = dict(environment or {})
        self.folder = Path(folder)
        self.arguments = [str(argument) for argument in arguments]
        self.setup_done = setup_done
        self.display = None
        self._xvfb = self._bus = self.process = None
        self.root = None
        # The runtime folder holds the accessibility bus's socket, whose path may not exceed 107
        # bytes: it lives under /tmp, however deep the build folder is.
        self._runtime = Path(tempfile.mkdtemp(prefix="vantle-e2e-"))

    # Throwaway folders the application sees as its home, settings and temporary folders.
    def path(self, name):
        return self._runtime if name == "runtime" else self.folder / name

    def _environment(self):
        environment = {key: value for key, value in os.environ.items()
                       if not key.startswith(("XDG_", "QT_", "AT_SPI"))}
        folders = {"HOME": "home", "XDG_CONFIG_HOME": "config", "XDG_DATA_HOME": "data",
                   "XDG_STATE_HOME": "state", "XDG_CACHE_HOME": "cache",
                   "XDG_RUNTIME_DIR": "runtime", "TMPDIR": "tmp"}
        for variable, name in folders.items():
            self.path(name).mkdir(mode=0o700, parents=True, exist_ok=True)
            environment[variable] = str(self.path(name))
        environment.update(DISPLAY=self.display, QT_QPA_PLATFORM="xcb",
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        environment.update(self.extra_environment)
        return environment

    def start(self):
        self.folder.mkdir(parents=True, exist_ok=True)
        self._start_xvfb()
        environment = self._environment()
        lines = ["setupAssistantCompleted=true", "hasLaunchedBefore=true"] if self.setup_done else []
        lines += [f"{key}={value}" for key, value in self.settings.items()]
        if lines:
            settings = self.path("config") / "Vantle" / "Vantle.conf"
            settings.parent.mkdir(parents=True, exist_ok=True)
            settings.write_text("\n".join(["[General]", *lines, ""]))
        self._bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                     env=environment, start_new_session=True, preexec_fn=dies_with_driver,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _kill_group_when_driver_ends(self._bus.pid)
        wait_until("our AT-SPI bus launcher to own org.a11y.Bus on the session bus", self._bus_is_ours)
        self._start_program(environment, "wb")
        return self

    def start_again(self):
        """Starts vantle once more in this session, on the same folders, as a person starts it again
        after it ended; its output goes on in the same log."""
        if self.process.poll() is None:
            raise ScenarioFailure("vantle is still running")
        self._start_program(self._environment(), "ab")

    def _start_program(self, environment, log_mode):
        log = open(self.path("vantle.log"), log_mode)
        self.process = subprocess.Popen([self.vantle, *self.arguments], env=environment,
                                        stdout=log, stderr=subprocess.STDOUT, start_new_session=True,
                                        preexec_fn=dies_with_driver)
        log.close()
        _kill_group_when_driver_ends(self.process.pid)
        self.root = wait_until("the vantle program on the accessibility bus", self._application)

    def _start_xvfb(self):
        read, write = os.pipe()
        with open(self.path("xvfb.log"), "wb") as log:
            # No reset when the last client leaves: the AT-SPI launcher's brief visit would
            # otherwise reset the server just as vantle connects.
            self._xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", SCREEN,
                                           "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                                          start_new_session=True, preexec_fn=dies_with_driver,
                                          stdout=log, stderr=subprocess.STDOUT)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise ScenarioFailure("Xvfb did not start")
        self.display = f":{number}"

    def _bus_is_ours(self):
        # Anyone asking for org.a11y.Bus before our launcher holds it (vantle, the first pyatspi
        # call) makes D-Bus start a second launcher, and either may win: nothing asks until ours has.
        if self._bus.poll() is not None:
            raise ScenarioFailure(f"the AT-SPI bus launcher exited with status {self._bus.returncode}: "
                                  "did another launcher take org.a11y.Bus on this session bus?")
        owner = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.freedesktop.DBus",
                                "/org/freedesktop/DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                                "string:org.a11y.Bus"], capture_output=True, text=True,
                               timeout=DEFAULT_TIMEOUT, preexec_fn=dies_with_driver)
        # Before the launcher has asked for the name, NameHasNoOwner and nothing on stdout.
        return owner.returncode == 0 and owner.stdout.split()[-1:] == [str(self._bus.pid)]

    def _application(self):
        if self.process.poll() is not None:
            raise ScenarioFailure(f"vantle exited with status {self.process.returncode} "
                                  f"(its output is in {self.path('vantle.log')})")
        desktop = pyatspi.Registry.getDesktop(0)
        for application in _children(desktop):
            if application.get_process_id() == self.process.pid:
                return application
        return None

    def stop(self):
        # vantle's group holds the tool programs it runs; the bus launcher's the registry daemon.
        for process in (self.process, self._bus, self._xvfb):
            _stop_group(process)
        remove_folder(self._runtime)

    def __enter__(self):
        try:
            return self.start()
        except BaseException:
            self.stop()
            raise

    def __exit__(self, kind, error, trace):
        if isinstance(error, Exception):  # not when a signal or Ctrl+C ends the run
            self.record_failure()
        self.stop()
        return False

    # Finding controls.
    def find_now(self, role, name=None, within=None, showing=True):
        for node in _walk(within or self.root):
            if node.getRole() == role and _name_matches(node.name, name) and (not showing or _showing(node)):
                return node
        return None

    def find(self, role, name=None, within=None, showing=True, timeout=DEFAULT_TIMEOUT):
        where = f" in {describe(within.getRole(), within.name)}" if within else ""
        return wait_until(describe(role, name) + where,
                          lambda: self.find_now(role, name, within, showing), timeout)

    def find_all(self, role, within=None, showing=True):
        return [node for node in _walk(within or self.root)
                if node.getRole() == role and (not showing or _showing(node))]

    def wait_gone(self, role, name=None, within=None, timeout=DEFAULT_TIMEOUT):
        wait_until(describe(role, name) + " to disappear",
                   lambda: self.find_now(role, name, within) is None, timeout)

    def windows(self):
        """The top-level windows shown: main windows and the Finder preview are frames, the other small ones fillers."""
        return [window for window in _children(self.root) if _showing(window)]

    def find_window(self, title):
        pattern = _title_pattern(title)
        return next((window for window in self.windows() if pattern.fullmatch(window.name)), None)

    def window(self, title, timeout=DEFAULT_TIMEOUT):
        """The top-level window titled `title`, with or without the mark of unsaved changes."""
        return wait_until(f'a window titled "{title}"', lambda: self.find_window(title), timeout)

    def wait_window_closed(self, title, timeout=DEFAULT_TIMEOUT):
        wait_until(f'the window titled "{title}" to close', lambda: self.find_window(title) is None, timeout)

    # Acting on them.
    @staticmethod
    def actions(node):
        action = node.queryAction()
        return [action.getName(index) for index in range(action.nActions)]

    def press(self, node, action=None):
        """Performs the control's `action` (its first, the default a screen reader uses, when none)."""
        names = self.actions(node)
        if not names or (action and action not in names):
            raise ScenarioFailure(f'{describe(node.getRole(), node.name)} has no action "{action}" '
                                  f"(it has {names})")
        node.queryAction().doAction(names.index(action) if action else 0)

    @staticmethod
    def type_text(node, text):
        node.queryEditableText().setTextContents(text)

    @staticmethod
    def text(node):
        try:
            return node.queryText().getText(0, -1)
        except NotImplementedError:
            return node.name

    def menu_item(self, window, menu, item, timeout=DEFAULT_TIMEOUT):
        """The item of a window's menu bar menu, e.g. ("Edit", re.compile("Undo.*"))."""
        bar = self.find(pyatspi.ROLE_MENU_BAR, within=window, timeout=timeout)
        title = self.find(pyatspi.ROLE_MENU_ITEM, menu, within=bar, showing=False, timeout=timeout)
        return self.find(pyatspi.ROLE_MENU_ITEM, item, within=title, showing=False, timeout=timeout)

    # What a person does with keyboard and mouse, through XTEST.
    def _xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], check=True, timeout=DEFAULT_TIMEOUT,
                       env={**os.environ, "DISPLAY": self.display}, capture_output=True,
                       preexec_fn=dies_with_driver)

    def x_window(self, title):
        def search():
            found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.process.pid),
                                    "--name", f"^{_extended_regex(title)}[*]?$"], capture_output=True, text=True,
                                   env={**os.environ, "DISPLAY": self.display}, preexec_fn=dies_with_driver)
            return found.stdout.split()
        windows = wait_until(f'an X window titled "{title}"', search)
        if len(windows) > 1:
            raise ScenarioFailure(f'{len(windows)} X windows are titled "{title}": keys would go to either')
        return windows[0]

    def x_window_of(self, window):
        """The X window of the top-level accessible `window`, told apart from other windows of its
        title by its place and size."""
        left, top, width, height = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        wanted = {"X": left, "Y": top, "WIDTH": width, "HEIGHT": height}

        def search():
            found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.process.pid),
                                    "--name", f"^{_extended_regex(window.name)}[*]?$"], capture_output=True,
                                   text=True, env={**os.environ, "DISPLAY": self.display},
                                   preexec_fn=dies_with_driver)
            for candidate in found.stdout.split():
                shown = subprocess.run(["xdotool", "getwindowgeometry", "--shell", candidate], capture_output=True,
                                       text=True, env={**os.environ, "DISPLAY": self.display},
                                       preexec_fn=dies_with_driver)
                fields = dict(line.split("=", 1) for line in shown.stdout.split() if "=" in line)
                if all(fields.get(key) == str(value) for key, value in wanted.items()):
                    return candidate
            return None
        return wait_until(f'the X window of "{window.name}" at {wanted}', search)

    def _activate(self, window, x_window):
        self._xdotool("windowfocus", "--sync", x_window)
        # Qt sends keys to the window it believes active, which it learns a moment after X does.
        wait_until(f'the window titled "{window.name}" to become active',
                   lambda: window.getState().contains(pyatspi.STATE_ACTIVE))

    def _focus(self, window_title):
        self._activate(self.window(window_title), self.x_window(window_title))

    def key(self, window_title, keys):
        """Focuses the top-level window titled `window_title` and types `keys` ("ctrl+w")."""
        self._focus(window_title)
        self._xdotool("key", "--clearmodifiers", keys)

    def key_in(self, window, keys):
        """Focuses the top-level accessible `window`, whose title another window may share, and
        types `keys`."""
        self._activate(window, self.x_window_of(window))
        self._xdotool("key", "--clearmodifiers", keys)

    def type(self, window_title, text):
        """Focuses the top-level window titled `window_title` and types `text` into its focused control."""
        self._focus(window_title)
        self._xdotool("type", "--clearmodifiers", "--delay", "20", text)

    def click(self, node, x=None, y=None):
        """Clicks a point of the control, given in pixels from its top-left corner (its centre by default)."""
        left, top, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x = width // 2 if x is None else (x if x >= 0 else width + x)
        y = height // 2 if y is None else (y if y >= 0 else height + y)
        # No --sync: it waits forever when the pointer is already there; the server keeps the order.
        self._xdotool("mousemove", str(left + x), str(top + y), "click", "1")

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        wait_until("vantle to quit", lambda: self.process.poll() is not None, timeout)
        return self.process.returncode

    # What a failure leaves behind in the session's folder.
    def record_failure(self):
        try:
            subprocess.run(["import", "-display", self.display, "-window", "root",
                            str(self.path("failure.png"))], timeout=30, capture_output=True,
                           preexec_fn=dies_with_driver)
            print(f"screenshot: {self.path('failure.png')}")
        except (OSError, subprocess.SubprocessError):
            pass
        if self.root is not None and self.process.poll() is None:
            try:
                self.path("tree.txt").write_text(self.dump())
                print(f"accessibility tree: {self.path('tree.txt')}")
            except Exception as error:
                print(f"the accessibility tree could not be read: {error}")
        print(f"vantle's output: {self.path('vantle.log')}")

    def dump(self, node=None, depth=0):
        node = node or self.root
        try:
            states = node.getState()
            flags = [name for state, name in ((pyatspi.STATE_SHOWING, "showing"),
                                               (pyatspi.STATE_CHECKED, "checked"),
                                               (pyatspi.STATE_FOCUSED, "focused"))
                     if states.contains(state)]
            line = f'{"  " * depth}{node.getRoleName()} "{node.name}"'
            if node.description:
                line += f" ({node.description})"
            lines = [line + (f" [{', '.join(flags)}]" if flags else "")]
        except Exception as error:
            return f'{"  " * depth}<gone: {error}>\n'
        return "\n".join(lines) + "\n" + "".join(self.dump(child, depth + 1) for child in _children(node))


def remove_folder(path):
    shutil.rmtree(path, ignore_errors=True)
