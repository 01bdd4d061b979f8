"""End-to-end scenarios: each opens the fixture project "Demo.vantle" in the real vantle program
and does one thing a person does, through the accessibility tree and the keyboard.

    dbus-run-session -- /usr/bin/python3 scenarios.py <Scenario> --vantle build/bin/vantle \\
        --make-project build/bin/e2e_make_project

runs one scenario in a folder of its own, ./<Scenario>-<random>, so that runs side by side in
one folder leave each other alone; it goes when the scenario passes and is kept, with a
screenshot, the accessibility tree and vantle's output, when it fails. ctest runs each as
EndToEnd.<Scenario>.
"""

import argparse
import contextlib
import json
import os
import re
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib
from pathlib import Path

import vantle_session
from vantle_session import ScenarioFailure, Session, pyatspi, wait_until

DOCUMENT = "Demo"  # the document window's title, the package's name
QUICK_LOOK = "Demo Preview.png"


def check(condition, message):
    if not condition:
        raise ScenarioFailure(message)


def layers_list(app, window):
    return app.find(pyatspi.ROLE_LIST, "Layers", within=window)


def row_names(app, window):
    return [row.name for row in app.find_all(pyatspi.ROLE_LIST_ITEM, within=layers_list(app, window))]


def row(app, window, name):
    return app.find(pyatspi.ROLE_LIST_ITEM, name, within=layers_list(app, window))


def row_says_hidden(app, window, name):
    return "hidden" in row(app, window, name).description.split(", ")


def press_eye(app, window, name):
    # The row's visibility button is a button of its own, named for what it does to the layer.
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, re.compile(f"(Hide|Show) {re.escape(name)}"),
                       within=row(app, window, name)))


def saved_layer(project, name):
    layers = json.loads((project / "project.json").read_text())["layers"]
    return next(layer for layer in layers if layer["name"] == name)


def tool_folder(vantle):
    """Our tool programs, where the build puts them beside the application."""
    return Path(vantle).resolve().parent.parent / "libexec" / "vantle"


def save(app, project):
    before = (project / "project.json").stat().st_mtime_ns
    app.key(DOCUMENT, "ctrl+s")
    wait_until("Ctrl+S to write project.json",
               lambda: (project / "project.json").stat().st_mtime_ns != before)


def save_and_read_hidden(app, project, name):
    save(app, project)
    return saved_layer(project, name).get("isHidden", False)


def saved_text_style(project, name):
    return saved_layer(project, name)["content"]["text"]["_0"]


# The scenarios.

def opened_package_lists_its_layers(app, project):
    window = app.window(DOCUMENT)
    # Opened from the command line, it comes up in front of the start window, ready for keys.
    wait_until("the document window to be the active one",
               lambda: window.getState().contains(pyatspi.STATE_ACTIVE))
    check(app.find_window("Vantle") is not None, "the start window is not shown behind it")
    expected = ["Finder Items", "Window", "App", "Link", "Decorations",
                "Caption", "Install Arrow", "Panel", "Background"]
    wait_until(f"the layers panel to list {expected}", lambda: row_names(app, window) == expected)


def hiding_a_layer_from_its_row_and_showing_it_again(app, project):
    window = app.window(DOCUMENT)
    canvas = app.find(pyatspi.ROLE_FILLER, "Installer window canvas", within=window)
    check(not row_says_hidden(app, window, "Caption"), "the Caption layer is hidden from the start")
    app.find(pyatspi.ROLE_PUSH_BUTTON, "Caption", within=canvas)

    press_eye(app, window, "Caption")
    wait_until('the Caption row to say "hidden"', lambda: row_says_hidden(app, window, "Caption"))
    app.wait_gone(pyatspi.ROLE_PUSH_BUTTON, "Caption", within=canvas)
    check(save_and_read_hidden(app, project, "Caption"), "the saved Caption layer is not hidden")

    press_eye(app, window, "Caption")
    wait_until('the Caption row to no longer say "hidden"', lambda: not row_says_hidden(app, window, "Caption"))
    app.find(pyatspi.ROLE_PUSH_BUTTON, "Caption", within=canvas)
    check(not save_and_read_hidden(app, project, "Caption"), "the saved Caption layer is still hidden")


def undo_item_names_the_last_edit(app, project):
    window = app.window(DOCUMENT)
    press_eye(app, window, "Install Arrow")
    wait_until('the Install Arrow row to say "hidden"', lambda: row_says_hidden(app, window, "Install Arrow"))
    undo = app.menu_item(window, "Edit", re.compile("Undo.*"))
    wait_until('the Edit menu\'s undo item to read "Undo Hide Layer"', lambda: undo.name == "Undo Hide Layer")

    app.press(undo)
    wait_until("Undo to show the Install Arrow again", lambda: not row_says_hidden(app, window, "Install Arrow"))


def sidebar_row(app, window, page):
    """The sidebar's row of a page; the design page hides the sidebar, its View menu key brings it back."""
    if app.find_now(pyatspi.ROLE_TREE, "Sidebar", within=window) is None:
        app.key(DOCUMENT, "ctrl+alt+s")
    return app.find(pyatspi.ROLE_TABLE_CELL, page, within=app.find(pyatspi.ROLE_TREE, "Sidebar", within=window))


def is_selected(node):
    return node.getState().contains(pyatspi.STATE_SELECTED)


def activating_a_sidebar_row_opens_its_page(app, project):
    window = app.window(DOCUMENT)
    templates = sidebar_row(app, window, "Templates")
    # Its default action, what a screen reader's activate calls.
    app.press(templates)
    app.wait_gone(pyatspi.ROLE_FILLER, "Installer window canvas", within=window)
    app.find(pyatspi.ROLE_PUSH_BUTTON, "Dark", within=window)
    wait_until('the "Templates" row to be selected', lambda: is_selected(templates))

    design = sidebar_row(app, window, "Creative Atelier")
    app.press(design)
    app.find(pyatspi.ROLE_FILLER, "Installer window canvas", within=window)


def arrow_keys_cross_a_sidebar_heading(app, project):
    window = app.window(DOCUMENT)
    templates = sidebar_row(app, window, "Templates")
    app.click(templates)
    app.find(pyatspi.ROLE_PUSH_BUTTON, "Dark", within=window)
    quick_create = sidebar_row(app, window, "Quick Create")

    # Down passes the "Create" heading to the next page, Up comes back past it.
    app.key(DOCUMENT, "Down")
    wait_until('the "Quick Create" row to be selected', lambda: is_selected(quick_create))
    app.find(pyatspi.ROLE_PUSH_BUTTON, "Choose App…", within=window)
    app.key(DOCUMENT, "Up")
    wait_until('the "Templates" row to be selected again', lambda: is_selected(templates))
    app.find(pyatspi.ROLE_PUSH_BUTTON, "Dark", within=window)


def a_click_on_a_layers_heading_keeps_the_selection(app, project):
    window = app.window(DOCUMENT)
    link = row(app, window, "Link")
    app_row = row(app, window, "App")

    # A heading is no row: a click on one, or on the title of the one with a button, chooses
    # nothing, so Up then goes on from the row chosen before. Had the click taken the list to the
    # heading, Up would start there.
    for heading in ("Finder Items", "Decorations"):
        app.click(link)
        wait_until('the "Link" row to be selected', lambda: is_selected(link))
        app.click(row(app, window, heading), x=30)
        app.key(DOCUMENT, "Up")
        wait_until(f'Up after a click on "{heading}" to choose the "App" row', lambda: is_selected(app_row))

    # Down from the Link crosses the Decorations heading to the top decoration.
    app.click(link)
    wait_until('the "Link" row to be selected', lambda: is_selected(link))
    names = row_names(app, window)
    top = row(app, window, names[names.index("Decorations") + 1])
    app.key(DOCUMENT, "Down")
    wait_until("the top decoration to be selected", lambda: is_selected(top))


def ctrl_w_closes_quick_look(app, project):
    window = app.window(DOCUMENT)
    app.press(app.menu_item(window, "Canvas", "Quick Look Background"))
    app.window(QUICK_LOOK)
    app.key(QUICK_LOOK, "ctrl+w")
    app.wait_window_closed(QUICK_LOOK)
    check(app.find_window(DOCUMENT) is not None, "Ctrl+W closed the document window too")


def quit_leaves_no_preview_behind(app, project):
    window = app.window(DOCUMENT)
    previews = app.path("tmp") / f"vantle-{os.getuid()}" / "Vantle Previews"
    volumes = [app.path("runtime") / "vantle-volumes", app.path("tmp") / "vantle-volumes"]

    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Preview in Finder", within=window))
    # Each run keeps its previews in a folder of its own inside "Vantle Previews".
    wait_until("the preview DMG in " + str(previews), lambda: list(previews.rglob("*.dmg")), timeout=60)
    # The Finder preview window is titled with the volume's name, the app's: a second "Demo".
    wait_until('the Finder preview window "Demo"',
               lambda: [w.name for w in app.windows()].count(DOCUMENT) == 2, timeout=60)

    app.press(app.menu_item(window, "File", "Quit Vantle"))
    status = app.wait_exit(timeout=30)
    check(status == 0, f"vantle quit with status {status} (its output is in {app.path('vantle.log')})")
    left = [str(path) for path in previews.glob("Run *")]
    left += [str(path) for path in previews.rglob("*.dmg")]
    left += [str(path) for folder in volumes if folder.exists() for path in folder.iterdir()]
    check(not left, f"quitting left behind: {left}")


def _processes_naming(text):
    """The processes whose command line names `text`: the tools a run started on its files."""
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            command = (entry / "cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")
            state = (entry / "stat").read_text().rsplit(")", 1)[1].split()[0]
        except OSError:
            continue
        if text in command and state != "Z":
            found.append(f"{entry.name}: {command.strip()}")
    return found


def make_the_app_large(project, mebibytes=192):
    """A large file nothing compresses keeps a build of the app busy long enough to be stopped in its middle."""
    resources = project.parent / "Demo.app" / "Contents" / "Resources"
    resources.mkdir(parents=True, exist_ok=True)
    with open(resources / "Large.bin", "wb") as large:
        for _ in range(mebibytes // 8):
            large.write(os.urandom(8 << 20))


class PreviewBuildRun:
    """A Finder-preview build of a large app, and what a run of vantle may leave of it on disk and in
    the process table."""

    def __init__(self, app, project):
        self.app = app
        self.temporary = app.path("tmp") / f"vantle-{os.getuid()}"
        self.previews = self.temporary / "Vantle Previews"
        self.volumes = [app.path("runtime") / "vantle-volumes", app.path("tmp") / "vantle-volumes"]
        self.registry = app.path("state") / "Vantle" / "hdiutil" / "attachments"
        make_the_app_large(project)

    def start_and_catch_in_its_middle(self):
        """Starts the build; answers the tools at work once its work folder holds the app's copy."""
        window = self.app.window(DOCUMENT)
        self.app.press(self.app.find(pyatspi.ROLE_PUSH_BUTTON, "Preview in Finder", within=window))
        return wait_until("a tool of the preview build working in its work folder",
                          lambda: self.temporary.exists() and list(self.temporary.glob("Vantle-*"))
                          and _processes_naming(str(self.temporary)), timeout=60)

    def start_and_catch_attached(self):
        """Starts the build; answers its attachments once the registry records one as attached (the
        build's read/write image or the preview's), when there is a volume to detach and a record to end."""
        window = self.app.window(DOCUMENT)
        self.app.press(self.app.find(pyatspi.ROLE_PUSH_BUTTON, "Preview in Finder", within=window))
        return wait_until("an attachment of the preview build recorded as attached", self.attached, timeout=90)

    def attached(self):
        found = []
        for record in self.registry.glob("*.json") if self.registry.exists() else []:
            try:
                fields = json.loads(record.read_text())
            except ValueError:  # a record being written
                continue
            if fields.get("state") == "attached":
                found.append(f"{fields.get('image')} attached at {fields.get('mountPoint')}")
        return found

    def tools(self):
        return _processes_naming(str(self.temporary))

    def leftovers(self):
        """Work folders, preview folders and images, mount folders, attachment records, tools."""
        def listed(folder, pattern):
            return [str(path) for path in folder.glob(pattern)] if folder.exists() else []
        left = listed(self.temporary, "Vantle-*") + listed(self.previews, "Run *")
        left += [str(path) for folder in self.volumes for path in listed(folder, "*")]
        return left + listed(self.registry, "*.json") + self.tools()


def terminated_mid_preview_build_leaves_nothing_behind(app, project, catch=PreviewBuildRun.start_and_catch_in_its_middle):
    run = PreviewBuildRun(app, project)
    tools = catch(run)
    os.kill(app.process.pid, signal.SIGTERM)
    status = app.wait_exit(timeout=60)
    check(status == 0, f"vantle ended with status {status} on SIGTERM, during {tools} "
                       f"(its output is in {app.path('vantle.log')})")
    left = run.leftovers()
    check(not left, f"SIGTERM during {tools} left behind: {left}")


def killed_mid_preview_build_is_cleared_by_the_next_start(app, project, catch=PreviewBuildRun.start_and_catch_in_its_middle):
    run = PreviewBuildRun(app, project)
    tools = catch(run)
    os.kill(app.process.pid, signal.SIGKILL)
    app.wait_exit(timeout=30)
    # Nothing runs on for a dead application: its tools end with it.
    wait_until(f"the tools {tools} to end with vantle", lambda: not run.tools(), timeout=30)
    check(run.leftovers(), "a killed run left nothing to clear: the build was not caught in its middle")

    app.start_again()
    app.window(DOCUMENT)
    wait_until("the next start to clear what the killed run left", lambda: not run.leftovers(), timeout=60)
    app.press(app.menu_item(app.window(DOCUMENT), "File", "Quit Vantle"))
    check(app.wait_exit(timeout=30) == 0, f"vantle did not quit cleanly (its output is in {app.path('vantle.log')})")

def recovery_copies(app):
    folder = app.path("state") / "Vantle" / "Recovery"
    return sorted(path.name for path in folder.iterdir()) if folder.exists() else []


def ended_by_a_signal_with_the_caption_hidden(app, project):
    """Hides the Caption layer without saving and ends vantle with SIGTERM; the recovery copies kept."""
    window = app.window(DOCUMENT)
    press_eye(app, window, "Caption")
    wait_until('the Caption row to say "hidden"', lambda: row_says_hidden(app, window, "Caption"))
    os.kill(app.process.pid, signal.SIGTERM)
    check(app.wait_exit(timeout=60) == 0, f"vantle did not end cleanly on SIGTERM (its output is in {app.path('vantle.log')})")
    kept = recovery_copies(app)
    check(len(kept) == 2, f"SIGTERM kept {kept}, not one recovery copy with its note")
    check(not saved_layer(project, "Caption").get("isHidden", False), "the package itself was changed")
    return kept


def unsaved_changes_ended_by_a_signal_are_offered_at_the_next_start(app, project):
    ended_by_a_signal_with_the_caption_hidden(app, project)

    # Started again with the package on the command line, as a file manager opens it.
    app.start_again()
    question = app.find(pyatspi.ROLE_ALERT, None)
    check(any("Demo" in (label.name or "") for label in app.find_all(pyatspi.ROLE_LABEL, within=question)),
          "the question does not name the document")
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Restore", within=question))
    window = app.window(DOCUMENT)
    wait_until("the restored Caption to be hidden", lambda: row_says_hidden(app, window, "Caption"))
    check(len([w for w in app.windows() if w.name.startswith(DOCUMENT)]) == 1,
          "opening the package again made a second window beside the restored one")
    check(recovery_copies(app), "the copy went before the changes were saved")
    check(save_and_read_hidden(app, project, "Caption"), "saving the restored document did not keep the change")
    wait_until("the recovery copy to go once saved", lambda: not recovery_copies(app))


def a_signal_during_the_restore_question_keeps_the_changes(app, project, stop):
    kept = ended_by_a_signal_with_the_caption_hidden(app, project)

    # Started again, it asks about the changes; the session ends (or the terminal closes) before
    # anyone answers.
    app.start_again()
    app.find(pyatspi.ROLE_ALERT, None)
    os.kill(app.process.pid, stop)
    check(app.wait_exit(timeout=60) == 0,
          f"vantle did not end on {stop.name} during the question (its output is in {app.path('vantle.log')})")
    check(recovery_copies(app) == kept, f"{stop.name} during the question left {recovery_copies(app)}, not {kept}")
    check(not saved_layer(project, "Caption").get("isHidden", False), "the package itself was changed")

    # The next start offers them again.
    app.start_again()
    question = app.find(pyatspi.ROLE_ALERT, None)
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Restore", within=question))
    window = app.window(DOCUMENT)
    wait_until("the restored Caption to be hidden", lambda: row_says_hidden(app, window, "Caption"))


def mode_tab_toggle_switches_the_page(app, project):
    window = app.window(DOCUMENT)
    modes = app.find(pyatspi.ROLE_FILLER, "Mode", within=window)
    app.find(pyatspi.ROLE_FILLER, "Installer window canvas", within=window)
    export = app.find(pyatspi.ROLE_CHECK_BOX, "Export", within=modes)
    app.press(export, "Toggle")
    app.wait_gone(pyatspi.ROLE_FILLER, "Installer window canvas", within=window)
    app.find(pyatspi.ROLE_LABEL, "Export", within=window)
    check(export.getState().contains(pyatspi.STATE_CHECKED), "the Export tab is not shown as checked")


def text_and_size_typed_in_the_inspector(app, project):
    window = app.window(DOCUMENT)
    app.click(row(app, window, "Caption"))
    text = app.find(pyatspi.ROLE_TEXT, "Text", within=window)
    app.click(text)
    app.key(DOCUMENT, "ctrl+a")
    app.type(DOCUMENT, "Drop Demo on Applications")
    size = app.find(pyatspi.ROLE_TEXT, "Size", within=window)
    app.click(size)
    app.key(DOCUMENT, "ctrl+a")
    app.type(DOCUMENT, "30")
    app.key(DOCUMENT, "Return")

    undo = app.menu_item(window, "Edit", re.compile("Undo.*"))
    wait_until('the Edit menu\'s undo item to read "Undo Font Size"', lambda: undo.name == "Undo Font Size")
    save(app, project)
    style = saved_text_style(project, "Caption")
    check(style["text"] == "Drop Demo on Applications", f"the saved text is {style['text']!r}")
    check(style["size"] == 30, f"the saved size is {style['size']!r}")


def export_and_validate_from_the_page(app, project):
    window = app.window(DOCUMENT)
    exports = project.parent / "Exports"
    app.key(DOCUMENT, "ctrl+2")
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Export DMG", within=window))
    # The result panel replaces the progress panel once the build has ended.
    app.find(pyatspi.ROLE_PUSH_BUTTON, "Done", within=window, timeout=120)
    dmgs = list(exports.glob("*.dmg"))
    check(len(dmgs) == 1, f"the export folder holds {dmgs}, not one DMG")

    # The result panel hands the new DMG to the Validation page, which checks it at once.
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Validate", within=window))
    app.find(pyatspi.ROLE_LABEL, "No blocking problems", within=window, timeout=120)

    save(app, project)
    last = json.loads((project / "project.json").read_text()).get("lastExport")
    check(last is not None, "the saved project records no last export")
    check(Path(last["path"]) == dmgs[0], f"the last export names {last['path']}, not {dmgs[0]}")
    check(last["byteSize"] == dmgs[0].stat().st_size, "the last export's size is not the DMG's")
    check(last["verified"] is True, "the last export is not recorded as verified")


SPARSE_LENGTH = 200 << 20
SPARSE_PIECES = {0: b"head of the store", SPARSE_LENGTH - 4: b"end!"}


def allocated_below(folder):
    """The bytes the regular files below `folder` take on the disk, holes left out."""
    total = 0
    for root, _, files in os.walk(folder):
        for name in files:
            try:
                total += os.lstat(os.path.join(root, name)).st_blocks * 512
            except OSError:  # removed meanwhile
                pass
    return total


def export_an_app_holding_a_sparse_file_from_the_page(app, project):
    window = app.window(DOCUMENT)
    exports = project.parent / "Exports"
    # A 200 MB store preallocated by the app: a few bytes of data, the rest a hole.
    store = project.parent / "Demo.app" / "Contents" / "Resources" / "Store.db"
    store.parent.mkdir(parents=True, exist_ok=True)
    with open(store, "wb") as file:
        file.truncate(SPARSE_LENGTH)
        for offset, piece in SPARSE_PIECES.items():
            file.seek(offset)
            file.write(piece)
    check(store.stat().st_blocks * 512 < SPARSE_LENGTH // 8, "the fixture's file system keeps no holes")

    # The build's work folder lies in the session's temporary folder: its use is looked at throughout.
    peak = [0]
    watching = threading.Event()

    def watch():
        while not watching.wait(0.05):
            peak[0] = max(peak[0], allocated_below(app.path("tmp")))

    watcher = threading.Thread(target=watch, daemon=True)
    watcher.start()
    try:
        app.key(DOCUMENT, "ctrl+2")
        app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Export DMG", within=window))
        wait_until("the export to end", lambda: app.find_now(pyatspi.ROLE_PUSH_BUTTON, "Done", within=window)
                   or app.find_now(pyatspi.ROLE_LABEL, "The DMG could not be created", within=window), timeout=120)
    finally:
        watching.set()
        watcher.join()
    check(app.find_now(pyatspi.ROLE_LABEL, "DMG Created Successfully", within=window) is not None,
          "the export failed")
    dmgs = list(exports.glob("*.dmg"))
    check(len(dmgs) == 1, f"the export folder holds {dmgs}, not one DMG")
    check(peak[0] < SPARSE_LENGTH // 4, f"the temporary folder took {peak[0]} bytes during the export")

    # 7-Zip reads the store back from the DMG: its length, its pieces and zeros everywhere else.
    listed = subprocess.run(["7zz", "l", "-slt", str(dmgs[0])], capture_output=True, text=True, check=True)
    paths = [line[len("Path = "):] for line in listed.stdout.splitlines() if line.startswith("Path = ")]
    inside = [path for path in paths if path.endswith("/Demo.app/Contents/Resources/Store.db")]
    check(len(inside) == 1, f"the DMG lists {inside} for the store")
    reader = subprocess.Popen(["7zz", "x", "-so", str(dmgs[0]), inside[0]], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL)
    at = 0
    while chunk := reader.stdout.read(1 << 20):
        expected = bytearray(len(chunk))
        for offset, piece in SPARSE_PIECES.items():
            start, end = max(offset, at), min(offset + len(piece), at + len(chunk))
            if start < end:
                expected[start - at:end - at] = piece[start - offset:end - offset]
        check(chunk == expected, f"the store read back from the DMG differs within the MiB at {at}")
        at += len(chunk)
    check(reader.wait() == 0, "7-Zip could not read the store from the DMG")
    check(at == SPARSE_LENGTH, f"the store read back from the DMG is {at} bytes long")


def spoken_percentage(bar):
    """The percentage a screen reader says for a progress bar: none when the bar says its value is
    indeterminate and gives no value above zero, or when it gives no range; else the value's share of
    its range."""
    value = bar.queryValue()
    low, current, high = value.minimumValue, value.currentValue, value.maximumValue
    if bar.getState().contains(pyatspi.STATE_INDETERMINATE) and current <= 0:
        return None
    if low == high:
        return None
    return int((current - low) / (high - low) * 100)


def escape_after_a_click_on_export_cancels_the_build(app, project):
    window = app.window(DOCUMENT)
    exports = project.parent / "Exports"
    make_the_app_large(project, mebibytes=512)
    app.key(DOCUMENT, "ctrl+2")

    # A person clicks "Export DMG" and presses Escape a moment later: the focus stays on the page.
    app.click(app.find(pyatspi.ROLE_PUSH_BUTTON, "Export DMG", within=window))
    check(app.find_now(pyatspi.ROLE_PUSH_BUTTON, "Cancel", within=window) is not None,
          "the progress panel shows no \"Cancel\"")
    time.sleep(1.5)
    check(app.find_now(pyatspi.ROLE_PUSH_BUTTON, "Cancel", within=window) is not None,
          "the build ended within 1.5 s, before Escape could stop it")
    app.key(DOCUMENT, "Escape")
    app.find(pyatspi.ROLE_LABEL, "Canceled", within=window, timeout=60)
    check(app.find_now(pyatspi.ROLE_LABEL, "DMG Created Successfully", within=window) is None,
          "the build ended as a success after Escape")
    left = sorted(path.name for path in exports.iterdir()) if exports.exists() else []
    check(not left, f"a canceled build left {left} in the export folder")

    # A whole build read by a screen reader: between steps with a share done, a step without one
    # sweeps: busy, with nothing to say as a percentage, where a bare 0 would be read as 0 %.
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "OK", within=window))
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Export DMG", within=window))
    bar = app.find(pyatspi.ROLE_PROGRESS_BAR, within=window)

    def sweeping_seen():
        states = bar.getState()
        check(states.contains(pyatspi.STATE_SHOWING) and not states.contains(pyatspi.STATE_DEFUNCT),
              "the build ended before its bar swept through a step without progress")
        spoken = spoken_percentage(bar)
        busy = states.contains(pyatspi.STATE_BUSY)
        if bar.getState().contains(pyatspi.STATE_BUSY) != busy:
            return False  # it changed while being read: look again
        if busy:
            check(spoken is None, f"a sweeping bar is read as {spoken} %")
            return True
        check(spoken is not None and 0 <= spoken <= 100, f"a determinate bar is read as {spoken} %")
        return False
    wait_until("the progress bar to sweep through a step without progress", sweeping_seen, timeout=120)
    app.find(pyatspi.ROLE_LABEL, "DMG Created Successfully", within=window, timeout=120)


def attachments_of(app, image):
    """The mount points at which the disk-image tool records `image` as attached."""
    registry = app.path("state") / "Vantle" / "hdiutil" / "attachments"
    points = []
    for record in registry.glob("*.json") if registry.exists() else []:
        try:
            fields = json.loads(record.read_text())
        except ValueError:  # a record being written
            continue
        if fields.get("image") == str(image.resolve()) and fields.get("state") == "attached":
            points.append(Path(fields["mountPoint"]))
    return points


def finder_preview_window(app):
    """Our Finder preview window, titled with the volume's name, the app's: a second "Demo" beside the
    document window, without its menu bar."""
    return next((shown for shown in app.windows()
                 if shown.name == DOCUMENT and app.find_now(pyatspi.ROLE_MENU_BAR, within=shown) is None), None)


def export_and_open_the_dmg(app, project):
    """Exports the project from the Export page and opens the new DMG with "Open DMG": the DMG, the
    Finder preview window and the mount point at which the DMG is attached."""
    window = app.window(DOCUMENT)
    exports = project.parent / "Exports"
    app.key(DOCUMENT, "ctrl+2")
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Export DMG", within=window))
    app.find(pyatspi.ROLE_PUSH_BUTTON, "Done", within=window, timeout=120)
    dmgs = list(exports.glob("*.dmg"))
    check(len(dmgs) == 1, f"the export folder holds {dmgs}, not one DMG")
    dmg = dmgs[0]

    check(finder_preview_window(app) is None, "a Finder preview window is open before \"Open DMG\"")
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Open DMG", within=window))
    preview = wait_until('the Finder preview window "Demo"', lambda: finder_preview_window(app), timeout=60)
    # A screen reader tells that a window opened, and names it.
    check(preview.getRole() in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW),
          f"the Finder preview window is a {preview.getRoleName()} to assistive technology, not a window")
    points = wait_until(f"{dmg} recorded as attached", lambda: attachments_of(app, dmg))
    check(len(points) == 1, f"{dmg} is attached at {points}, not at one mount point")
    check((points[0] / "Demo.app").is_dir(), f"the volume at {points[0]} does not hold Demo.app")
    return dmg, preview, points[0]


def open_dmg_shows_the_exported_dmg_and_closing_it_detaches_it(app, project):
    dmg, preview, point = export_and_open_the_dmg(app, project)
    written = dmg.stat()

    app.key_in(preview, "Escape")
    wait_until("the Finder preview window to close", lambda: finder_preview_window(app) is None)
    wait_until(f"{dmg} to be detached", lambda: not attachments_of(app, dmg) and not point.exists(), timeout=60)
    check(app.find_window(DOCUMENT) is not None, "closing the Finder preview closed the document window too")
    now = dmg.stat()
    check((now.st_size, now.st_mtime_ns) == (written.st_size, written.st_mtime_ns),
          "the DMG was written to while it was shown")


def exporting_again_closes_the_open_dmg_and_detaches_it_first(app, project):
    dmg, preview, point = export_and_open_the_dmg(app, project)
    window = app.window(DOCUMENT)
    written = dmg.stat()

    # The same name again: the page asks before the file is replaced.
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Export DMG", within=window))
    question = app.find(pyatspi.ROLE_ALERT, None)
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Replace", within=question))
    wait_until("the old Finder preview window to close", lambda: finder_preview_window(app) is None, timeout=60)
    wait_until(f"{dmg} to be detached", lambda: not attachments_of(app, dmg) and not point.exists(), timeout=60)
    wait_until(f"a new {dmg.name} in place of the old one",
               lambda: dmg.exists() and dmg.stat().st_ino != written.st_ino, timeout=120)
    app.find(pyatspi.ROLE_PUSH_BUTTON, "Done", within=window, timeout=120)
    app.find(pyatspi.ROLE_LABEL, f"Exported {dmg.name}", within=window)
    check(app.find_window(DOCUMENT) is not None, "exporting again closed the document window too")
    check(finder_preview_window(app) is None, "a Finder preview window is open after exporting again")


def validating_the_last_export_records_it_verified(app, project):
    window = app.window(DOCUMENT)
    modes = app.find(pyatspi.ROLE_FILLER, "Mode", within=window)
    app.press(app.find(pyatspi.ROLE_CHECK_BOX, "Validate", within=modes), "Toggle")
    # The fixture's last export, "Demo.dmg", is preselected and waits for "Validate".
    app.find(pyatspi.ROLE_LABEL, "Demo.dmg", within=window)
    check(not json.loads((project / "project.json").read_text())["lastExport"]["verified"],
          "the fixture's last export is verified from the start")
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Validate", within=window))
    app.find(pyatspi.ROLE_LABEL, "No blocking problems", within=window, timeout=60)

    save(app, project)
    check(json.loads((project / "project.json").read_text())["lastExport"]["verified"],
          "the validated last export is not recorded as verified")


def template_card_gives_the_project_its_design(app, project):
    window = app.window(DOCUMENT)
    check(json.loads((project / "project.json").read_text()).get("templateID") != "builtin.dark",
          "the fixture already carries the Dark template")
    # The design page hides the sidebar; the View menu's shortcut brings it back.
    app.key(DOCUMENT, "ctrl+alt+s")
    sidebar = app.find(pyatspi.ROLE_TREE, "Sidebar", within=window)
    app.click(app.find(pyatspi.ROLE_TABLE_CELL, "Templates", within=sidebar))
    app.wait_gone(pyatspi.ROLE_FILLER, "Installer window canvas", within=window)
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Dark", within=window))
    app.find(pyatspi.ROLE_FILLER, "Installer window canvas", within=window)

    save(app, project)
    saved = json.loads((project / "project.json").read_text())
    check(saved.get("templateID") == "builtin.dark", f"the saved template is {saved.get('templateID')!r}")
def home_lists_the_opened_project_and_show_all_shows_its_row(app, project):
    app.window(DOCUMENT)  # the opened package is noted as recent
    start = app.window("Vantle")
    # The Home page follows the recent projects: the fixture appears as a card once it is noted.
    app.find(pyatspi.ROLE_PUSH_BUTTON, "Demo", within=start)
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Show All", within=start))
    app.find(pyatspi.ROLE_TEXT, "Search projects", within=start)
    app.find(pyatspi.ROLE_TABLE_CELL, "Demo", within=start)
    app.find(pyatspi.ROLE_TABLE_CELL, str(project.parent), within=start)


NOT_AN_APP = "“Documents” is not a Mac application. Choose a file that ends in .app."


def choose_in_app_chooser(app, button, folder):
    """Presses `button` and chooses `folder` in the app chooser it opens, which takes any folder:
    the folder's path typed into its name field."""
    app.press(button)
    app.window("Choose App")
    app.key("Choose App", "ctrl+a")
    app.type("Choose App", str(folder))
    app.key("Choose App", "Return")
    app.wait_window_closed("Choose App")


def a_folder_that_is_no_app_is_refused_on_home(app, project):
    app.window(DOCUMENT)
    start = app.window("Vantle")
    documents = project.parent / "Documents"
    documents.mkdir()

    choose_in_app_chooser(app, app.find(pyatspi.ROLE_PUSH_BUTTON, "Choose App…", within=start), documents)
    app.find(pyatspi.ROLE_LABEL, NOT_AN_APP, within=start)
    # Home stays where it was: nothing was handed to Quick Create.
    app.find(pyatspi.ROLE_LABEL, "Welcome to Vantle", within=start)
    check(app.find_now(pyatspi.ROLE_LABEL, "Import Application", within=start) is None,
          "the refused folder was handed to Quick Create")


def a_folder_that_is_no_app_is_refused_on_the_signing_page(app, project):
    window = app.window(DOCUMENT)
    documents = project.parent / "Documents"
    documents.mkdir()
    app.key(DOCUMENT, "ctrl+3")

    # The Application column's chooser is the drop zones': it takes any folder and remembers where.
    choose_in_app_chooser(app, app.find(pyatspi.ROLE_PUSH_BUTTON, "Choose Application", within=window),
                          documents)
    app.find(pyatspi.ROLE_LABEL, NOT_AN_APP, within=window)
    # The project's app stays the one checked.
    app.find(pyatspi.ROLE_LABEL, "Demo.app", within=window)
    settings = (app.path("config") / "Vantle" / "Vantle.conf").read_text()
    check(f"lastAppFolder={project.parent}" in settings,
          f"the chooser did not remember {project.parent} as Home's does:\n{settings}")


def quick_create_a_dmg_from_the_document_window(app, project):
    window = app.window(DOCUMENT)
    exports = project.parent / "Exports"
    before = set(exports.glob("*.dmg"))
    app.key(DOCUMENT, "ctrl+alt+n")

    # The drop zone's chooser is the file dialog: the app's path typed into its name field.
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Choose App…", within=window))
    app.window("Choose App")
    app.key("Choose App", "ctrl+a")
    app.type("Choose App", str(project.parent / "Demo.app"))
    app.key("Choose App", "Return")
    app.wait_window_closed("Choose App")

    # "Continue" through the style (choosing "Dark") and configure steps to the export step; each
    # press waits for the step it leads to, so no press lands on a step on its way out.
    export_subtitle = "Creates the DMG, then checks it by mounting it like a user would."
    for shown, card in (("Choose Style", "Dark"), ("Preview", None), (export_subtitle, None)):
        button = app.find(pyatspi.ROLE_PUSH_BUTTON, "Continue", within=window)
        wait_until('"Continue" to be enabled', lambda: button.getState().contains(pyatspi.STATE_ENABLED))
        app.press(button)
        app.find(pyatspi.ROLE_LABEL, shown, within=window)
        if card:
            app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, card, within=window))
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Create DMG", within=window))
    app.find(pyatspi.ROLE_PUSH_BUTTON, "Done", within=window, timeout=120)
    app.find(pyatspi.ROLE_PUSH_BUTTON, "Save as Project…", within=window)

    made = set(exports.glob("*.dmg")) - before
    check(len(made) == 1, f"the export folder gained {sorted(made)}, not one DMG")
    # The wizard's design belongs to no document: the open project records no last export of it.
    save(app, project)
    last = json.loads((project / "project.json").read_text()).get("lastExport")
    check(last is None or Path(last["path"]) not in made, "the open project records the wizard's DMG")



def _focused(window):
    """The object of `window`'s shown tree that has the keyboard focus, or None. Qt calls the current
    item of a list or tree focused whether or not its view has the focus: an item counts only
    under a focused view."""
    items = (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TREE_ITEM)
    queue = [(window, False)]
    while queue:
        node, parent_focused = queue.pop(0)
        try:
            states = node.getState()
            if not states.contains(pyatspi.STATE_SHOWING):
                continue
            focused = states.contains(pyatspi.STATE_FOCUSED)
            if focused and (node.getRole() not in items or parent_focused):
                if not any(child.getRole() in items and child.getState().contains(pyatspi.STATE_FOCUSED)
                           for child in vantle_session._children(node)):
                    return node
        except vantle_session.GLib.Error:  # an object that went away mid-walk
            continue
        queue.extend((child, focused) for child in vantle_session._children(node))
    return None


def _stop(node):
    """What tells one focused object from the next: its role, name and place."""
    if node is None:
        return None
    try:
        return node.getRoleName(), node.name, tuple(node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
    except vantle_session.GLib.Error:  # gone since it was found
        return None


def key_to(app, title, role, name, key="Tab", limit=80):
    """Presses `key` in the window titled `title` until its control `role` `name` has the focus and
    returns it; fails naming the stops passed."""
    window = app.window(title)
    passed = []
    for _ in range(limit):
        node = _focused(window)
        if node is not None and node.getRole() == role and node.name == name:
            return node
        before = _stop(node)
        passed.append(_label(node) if node is not None else "nothing")
        app.key(title, key)
        with contextlib.suppress(ScenarioFailure):  # a single stop leaves the focus where it was
            wait_until(f"{key} to move the focus from {passed[-1]}", lambda: _stop(_focused(window)) != before,
                       timeout=3)
    raise ScenarioFailure(f"{key} never reached {vantle_session.describe(role, name)}; it stopped at:\n  "
                          + "\n  ".join(passed))


def keyboard_only_quick_create(app, project):
    """From the start window to the result panel with Tab, the arrows, Space and Return only: no click
    and no accessible action."""
    start = "Vantle"
    exports = project.parent / "Exports"  # the default destination
    app.window(start)
    key_to(app, start, pyatspi.ROLE_PUSH_BUTTON, "Choose App…")
    app.key(start, "space")

    # The chooser is the file dialog: the app's path typed into its name field, which has the focus.
    app.window("Choose App")
    app.key("Choose App", "ctrl+a")
    app.type("Choose App", str(project.parent / "Demo.app"))
    app.key("Choose App", "Return")
    app.wait_window_closed("Choose App")

    window = app.window(start)
    export_subtitle = "Creates the DMG, then checks it by mounting it like a user would."
    for shown, card in (("Choose Style", "Dark"), ("Preview", None), (export_subtitle, None)):
        button = app.find(pyatspi.ROLE_PUSH_BUTTON, "Continue", within=window)
        wait_until('"Continue" to be enabled', lambda: button.getState().contains(pyatspi.STATE_ENABLED))
        key_to(app, start, pyatspi.ROLE_PUSH_BUTTON, "Continue")
        app.key(start, "space")
        app.find(pyatspi.ROLE_LABEL, shown, within=window)
        if card:
            key_to(app, start, pyatspi.ROLE_PUSH_BUTTON, card)
            app.key(start, "space")
    key_to(app, start, pyatspi.ROLE_PUSH_BUTTON, "Create DMG")
    app.key(start, "Return")
    app.find(pyatspi.ROLE_PUSH_BUTTON, "Done", within=window, timeout=120)
    key_to(app, start, pyatspi.ROLE_PUSH_BUTTON, "Done")
    made = list(exports.glob("*.dmg"))
    check(len(made) == 1, f"the export folder holds {sorted(made)}, not one DMG")


LIBRARY_PICTURE = "Backdrop"
LIBRARY_PICTURE_ID = "0F8A6A3C-2B1D-4C4E-9A7B-5D6E7F809A1B"


def png(width, height):
    """A small PNG of one colour, made without any picture library."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\x00" + bytes([40, 90, 200]) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


# The picture library's folder in the application's data folder.
LIBRARY = "Vantle/Assets"


def picture_library(folder):
    """The picture library of a scenario's throwaway folders."""
    return folder / "data" / LIBRARY


def a_picture_in_the_library():
    """The picture library holding one picture, as an import leaves it: its files by their paths."""
    stored = f"{LIBRARY_PICTURE_ID}.png"
    return {f"{LIBRARY}/{stored}": png(64, 40),
            f"{LIBRARY}/index.json": json.dumps([{
                "id": LIBRARY_PICTURE_ID, "name": LIBRARY_PICTURE, "fileName": stored,
                "addedAt": "2026-01-02T03:04:05Z", "pixelWidth": 64, "pixelHeight": 40}])}


def a_library_picture_becomes_the_background(app, project):
    window = app.window(DOCUMENT)
    # The design page hides the sidebar; the View menu's shortcut brings it back.
    app.key(DOCUMENT, "ctrl+alt+s")
    sidebar = app.find(pyatspi.ROLE_TREE, "Sidebar", within=window)
    app.click(app.find(pyatspi.ROLE_TABLE_CELL, "Assets", within=sidebar))
    app.find(pyatspi.ROLE_LIST_ITEM, LIBRARY_PICTURE, within=app.find(pyatspi.ROLE_LIST, "Assets", within=window))
    app.click(app.find(pyatspi.ROLE_TABLE_CELL, "Backgrounds", within=sidebar))
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, LIBRARY_PICTURE, within=window))
    # The click lands on the design page, where the picture now is the window's background.
    app.find(pyatspi.ROLE_FILLER, "Installer window canvas", within=window)

    save(app, project)
    image = json.loads((project / "project.json").read_text())["background"].get("image")
    check(image, "the saved project has no background picture")
    # The package keeps a picture under its key and the extension its bytes suggest.
    stored = list((project / "Assets").glob(image["assetID"] + ".*"))
    library_file = picture_library(project.parent.parent) / f"{LIBRARY_PICTURE_ID}.png"
    check(len(stored) == 1 and stored[0].read_bytes() == library_file.read_bytes(),
          f"the project does not carry the library picture's bytes (found {stored})")


def signing_notarizing_and_stapling_the_last_export(app, project):
    window = app.window(DOCUMENT)
    app.key(DOCUMENT, "ctrl+3")
    # The fixture's last export, "Demo.dmg", is the page's disk image; the test identity is chosen
    # by itself, being the only Developer ID Application identity.
    app.find(pyatspi.ROLE_LABEL, "Demo.dmg", within=window)
    sign = app.find(pyatspi.ROLE_PUSH_BUTTON, "Sign DMG", within=window)
    wait_until('"Sign DMG" to be enabled', lambda: sign.getState().contains(pyatspi.STATE_ENABLED))
    app.press(sign)
    # The confirmation is a window of its own.
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Sign"))

    # "Notarize" waits for the re-inspection to find the image signed.
    notarize = app.find(pyatspi.ROLE_PUSH_BUTTON, "Notarize", within=window)
    wait_until('"Notarize" to be enabled', lambda: notarize.getState().contains(pyatspi.STATE_ENABLED), 60)
    app.press(notarize)
    app.find(pyatspi.ROLE_LABEL, "Accepted", within=window, timeout=60)
    # The submission line: "Submission " and the id, which is a text of its own to select and copy.
    app.find(pyatspi.ROLE_LABEL, "Submission ", within=window)
    submission = app.find(pyatspi.ROLE_TEXT, "Submission ID", within=window)
    check(len(app.text(submission)) > 0, "the submission line shows no id")
    # A screen reader hears each check as one line: the symbol's meaning in words, then the texts.
    checks = [label for label in app.find_all(pyatspi.ROLE_LABEL, within=window)
              if label.name.split(", ")[0] in ("Passed", "Warning", "Failed", "Information", "Skipped")]
    check(len(checks) >= 2, "the checklists' rows are not read as single lines")
    for row in checks:
        check(row.childCount == 0, f"the check {row.name!r} is read in parts")
    check(not any(label.name in ("pass", "warning", "fail", "info", "skipped")
                  for label in app.find_all(pyatspi.ROLE_LABEL, within=window)),
          "a check's symbol is read as its raw value")
    # The sidebar's project line is one element too.
    project_line = app.find(pyatspi.ROLE_LABEL, "Project Demo", within=window)
    check(project_line.childCount == 0, "the sidebar's project line is read in parts")
    log = app.find(pyatspi.ROLE_TEXT, "Activity", within=window)
    wait_until('"Notarized and stapled." in the activity log', lambda: "Notarized and stapled." in app.text(log), 60)

    image = project.parent / "Demo.dmg"
    for tool, arguments in (("codesign", ["--verify", "--strict"]), ("xcrun", ["stapler", "validate"])):
        checked = subprocess.run([str(tool_folder(app.vantle) / tool), *arguments, str(image)], capture_output=True,
                                 text=True)
        check(checked.returncode == 0, f"{tool} {' '.join(arguments)} refuses the DMG: {checked.stderr}")

    save(app, project)
    last = json.loads((project / "project.json").read_text())["lastExport"]
    check(last["signed"] is True, "the signed last export is not recorded as signed")
    check(last["notarized"] is True, "the notarized last export is not recorded as notarized")


def first_launch_setup_checks_this_computer_and_leads_to_quick_create(app, project):
    sheet = app.window("Welcome to Vantle")
    # Each press waits for the step it leads to, so no press lands on a step on its way out.
    for shown in ("Your Preferences", "Ready for Web Distribution?"):
        app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Continue", within=sheet))
        app.find(pyatspi.ROLE_LABEL, shown, within=sheet)
    # The real checks of this computer, run on a worker: our own disk-image and notarization tools
    # are found, and the fresh home has no identity and no notary profile. A screen reader reads
    # each row as one line: the status in words, the title, the detail and the advice.
    for spoken in ("Passed, Disk image tools, Vantle’s own disk-image tools are installed. DMGs can be created "
                   "on this computer.",
                   "Passed, Notarization tools, notarytool and stapler are available.",
                   "Information, Developer ID certificate, Not found in your identities folder. Requires the Apple "
                   "Developer Program.",
                   "Information, Notarization credentials, Not set up yet. Set them up now or later in Signing & "
                   "Notarization."):
        wait_until(f"the check {spoken!r}",
                   lambda: any(label.name.startswith(spoken) and label.childCount == 0
                               for label in app.find_all(pyatspi.ROLE_LABEL, within=sheet)), 60)
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Continue", within=sheet))
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Quick Create", within=sheet))
    app.wait_window_closed("Welcome to Vantle")
    app.find(pyatspi.ROLE_PUSH_BUTTON, "Choose App…", within=app.window("Vantle"))
    settings = app.path("config") / "Vantle" / "Vantle.conf"
    wait_until("setup to be recorded as completed",
               lambda: settings.exists() and "setupAssistantCompleted=true" in settings.read_text())


def window_brightness(app, title):
    """How light the window titled `title` is drawn, 0 (black) to 1 (white): the whole window, and the
    empty right end of its menu bar, which only the appearance colours."""
    window = app.x_window(title)
    app._xdotool("windowraise", window)
    picture = app.path(f"{title}.png")
    subprocess.run(["import", "-display", app.display, "-window", window, str(picture)], check=True,
                   capture_output=True, timeout=30, preexec_fn=vantle_session.dies_with_driver)

    def mean(*crop):
        measured = subprocess.run(["convert", str(picture), *crop, "-colorspace", "Gray", "-format", "%[fx:mean]",
                                   "info:"], check=True, capture_output=True, text=True, timeout=30)
        return float(measured.stdout)
    return mean(), mean("-gravity", "NorthEast", "-crop", "40x8+4+4", "+repage")


def choose_appearance(app, settings, title):
    """Opens the Settings window's Appearance picker and clicks `title` in its list, as a person does.
    A combo box is named by the entry it shows: the picker is the one beside the label "Appearance"."""
    label = app.find(pyatspi.ROLE_LABEL, "Appearance", within=settings)
    picker = app.find(pyatspi.ROLE_COMBO_BOX, within=label.parent)
    app.click(picker)
    item = app.find(pyatspi.ROLE_LIST_ITEM, title, within=picker)
    wait_until("the Appearance picker's list to open", lambda: item.queryComponent().getExtents(
        pyatspi.DESKTOP_COORDS)[2] > 0)
    app.click(item)


def switching_the_appearance_in_settings_turns_every_window_dark(app, project):
    app.window(DOCUMENT)
    windows = [DOCUMENT, "Vantle"]
    light = {}
    for title in windows:
        light[title], menu_bar = window_brightness(app, title)
        check(menu_bar > 0.7, f'the window "{title}" is not drawn light at first ({menu_bar:.2f})')

    app.key(DOCUMENT, "ctrl+comma")
    settings = app.window("Settings")
    choose_appearance(app, settings, "Dark")
    stored = app.path("config") / "Vantle" / "Vantle.conf"
    wait_until('"appearance=dark" in the settings file', lambda: "appearance=dark" in stored.read_text().split())
    # Every window follows at once, without being opened again, its pages as well as its menu bar.
    for title in windows:
        wait_until(f'the window "{title}" to be drawn dark',
                   lambda: window_brightness(app, title)[1] < 0.3, timeout=5)
        whole = window_brightness(app, title)[0]
        check(whole < light[title] - 0.3, f'the window "{title}" is {whole:.2f} light, {light[title]:.2f} before')
    check(window_brightness(app, "Settings")[1] < 0.3, "the Settings window is not drawn dark")

    choose_appearance(app, app.window("Settings"), "Light")
    wait_until('"appearance=light" in the settings file', lambda: "appearance=light" in stored.read_text().split())
    for title in windows:
        wait_until(f'the window "{title}" to be drawn light again',
                   lambda: window_brightness(app, title)[1] > 0.7, timeout=5)


def show_page(app, window, page):
    """Shows a page of the sidebar; the design page hides the sidebar, its View menu key brings it back."""
    app.key(DOCUMENT, "ctrl+alt+s")
    sidebar = app.find(pyatspi.ROLE_TREE, "Sidebar", within=window)
    app.click(app.find(pyatspi.ROLE_TABLE_CELL, page, within=sidebar))
    app.wait_gone(pyatspi.ROLE_FILLER, "Installer window canvas", within=window)


def saved_preset_names(app):
    presets = json.loads((app.path("data") / "Vantle" / "ExportPresets.json").read_text())
    return [preset["name"] for preset in presets]


def a_saved_preset_is_applied_and_deleted_from_its_page(app, project):
    window = app.window(DOCUMENT)
    file_name = json.loads((project / "project.json").read_text())["export"]["fileName"]
    show_page(app, window, "Saved Presets")
    presets = app.find(pyatspi.ROLE_LIST, "Saved Presets", within=window)
    nightly = app.find(pyatspi.ROLE_LIST_ITEM, "Nightly", within=presets)
    check(nightly.description == "Read/write", f"the Nightly row is summarised as {nightly.description!r}")

    # "Apply" stands at the row's right end; the project keeps its own file name.
    app.click(nightly, x=-40)
    undo = app.menu_item(window, "Edit", re.compile("Undo.*"))
    wait_until('the Edit menu\'s undo item to read "Undo Apply Export Preset"',
               lambda: undo.name == "Undo Apply Export Preset")
    save(app, project)
    export = json.loads((project / "project.json").read_text())["export"]
    check(export["imageFormat"] == "readWrite" and not export["verifyChecksum"] and not export["mountTest"],
          f"the saved export settings are not the preset's: {export}")
    check(export["fileName"] == file_name, f"applying the preset changed the file name to {export['fileName']!r}")

    # The list's delete action: the selected row goes, from the list and from the presets file.
    app.click(app.find(pyatspi.ROLE_LIST_ITEM, "Release", within=presets), x=20)
    app.key(DOCUMENT, "Delete")
    app.wait_gone(pyatspi.ROLE_LIST_ITEM, "Release", within=presets)
    wait_until("the presets file to hold Nightly alone", lambda: saved_preset_names(app) == ["Nightly"])


def help_names_a_key_that_does_what_it_says(app, project):
    window = app.window(DOCUMENT)
    # The Help menu's own key shows the page.
    app.key(DOCUMENT, "F1")
    keyboard = app.find(pyatspi.ROLE_FILLER, "Keyboard", within=window)
    # The Mac's keys do nothing here: the table names this computer's.
    app.find(pyatspi.ROLE_LABEL, "Quick Create", within=keyboard)
    app.find(pyatspi.ROLE_LABEL, "Ctrl+Alt+N", within=keyboard)
    check(not [label.name for label in app.find_all(pyatspi.ROLE_LABEL, within=keyboard) if "⌘" in label.name],
          "the keyboard table still names the Mac's ⌘ keys")
    app.key(DOCUMENT, "ctrl+alt+n")
    app.find(pyatspi.ROLE_PUSH_BUTTON, "Choose App…", within=window)


def _hint(node):
    """What a person could tell the object by: its description, its text, its actions and its place."""
    parts = []
    if node.description:
        parts.append(f"described {node.description!r}")
    with contextlib.suppress(Exception):
        text = node.queryText().getText(0, 40)
        if text:
            parts.append(f"text {text!r}")
    with contextlib.suppress(Exception):
        parts.append(f"actions {Session.actions(node)}")
    with contextlib.suppress(Exception):
        left, top, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        parts.append(f"at {left},{top} {width}x{height}")
    return ", ".join(parts)


def _label(node):
    return f'{node.getRoleName()} "{node.name}"'


def unnamed_controls(window):
    """The objects a screen reader reaches in `window`'s shown tree but cannot tell a person about:
    each that takes the keyboard focus or can be pressed (it has an action) and has no name, and
    each that says it is expanded or collapsed without that being its state. One line each: role,
    path and a hint. A scroll bar is told by its role and place, as the desktop's own toolkits
    leave it."""
    found = []

    def visit(node, path):
        try:
            states = node.getState()
            if not states.contains(pyatspi.STATE_SHOWING):
                return
            role = node.getRole()
            try:
                actions = Session.actions(node)
            except NotImplementedError:
                actions = []
            where = " > ".join(path)
            if ((states.contains(pyatspi.STATE_FOCUSABLE) or actions) and not node.name.strip()
                    and role != pyatspi.ROLE_SCROLL_BAR):
                found.append(f"{node.getRoleName()} without a name in {where} ({_hint(node)})")
            elif node.description in ("Expanded", "Collapsed") and not (
                    states.contains(pyatspi.STATE_EXPANDABLE)
                    and states.contains(pyatspi.STATE_EXPANDED) == (node.description == "Expanded")):
                found.append(f"{_label(node)} says {node.description} but not in its state, in {where}")
            children = vantle_session._children(node)
        except vantle_session.GLib.Error:  # an object that went away mid-walk: a page changed under us
            return
        for child in children:
            visit(child, path + [_label(node)])

    visit(window, [])
    return found


class NameWalk:
    """The walk of every page: what each place shown left unnamed, gathered so that one run names
    them all."""

    def __init__(self):
        self.found = []

    def walk(self, place, window):
        self.found += [f"{place}: {line}" for line in unnamed_controls(window)]

    def check(self):
        check(not self.found, "controls without a name or state:\n  " + "\n  ".join(self.found))


def open_page(app, window, page):
    """Shows a page of the sidebar, bringing the sidebar back with its View menu key where the page
    hides it (the design page does)."""
    if app.find_now(pyatspi.ROLE_TREE, "Sidebar", within=window) is None:
        app.key(DOCUMENT, "ctrl+alt+s")
    cell = app.find(pyatspi.ROLE_TABLE_CELL, page, within=app.find(pyatspi.ROLE_TREE, "Sidebar", within=window))
    app.click(cell)
    wait_until(f'the sidebar row "{page}" to be selected', lambda: cell.getState().contains(pyatspi.STATE_SELECTED))


def double_click(app, node):
    left, top, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    app._xdotool("mousemove", str(left + width // 2), str(top + height // 2), "click", "--repeat", "2", "1")


def every_control_of_every_page_has_a_name(app, project):
    walk = NameWalk()
    window = app.window(DOCUMENT)
    walk.walk("the start window", app.window("Vantle"))

    # The inspector of each thing the canvas can select, chosen from its row in the layers list.
    for name in ("Window", "Background", "App", "Link", "Caption", "Panel", "Install Arrow"):
        app.click(row(app, window, name))
        wait_until(f"the {name} row to be selected",
                   lambda: row(app, window, name).getState().contains(pyatspi.STATE_SELECTED))
        walk.walk(f"the design page with {name} selected", window)
    # A section of the inspector collapsed, and a screen reader told so.
    size = app.find(pyatspi.ROLE_PUSH_BUTTON, "Position & Size", within=window)
    app.press(size)
    wait_until('the section "Position & Size" to be collapsed',
               lambda: size.getState().contains(pyatspi.STATE_COLLAPSED))
    walk.walk("the design page with a section collapsed", window)
    app.press(size)
    wait_until('the section "Position & Size" to be expanded',
               lambda: size.getState().contains(pyatspi.STATE_EXPANDED))
    # A picture: the library's, added from the layers panel's Assets tab with a double click.
    app.press(app.find(pyatspi.ROLE_PAGE_TAB, "Assets", within=window))
    picker = app.find(pyatspi.ROLE_LIST, "Assets", within=window)
    walk.walk("the design page's Assets tab", window)
    double_click(app, app.find(pyatspi.ROLE_LIST_ITEM, LIBRARY_PICTURE, within=picker))
    app.press(app.find(pyatspi.ROLE_PAGE_TAB, "Layers", within=window))
    app.click(row(app, window, LIBRARY_PICTURE))
    walk.walk("the design page with a picture selected", window)

    for page in ("Home", "Recent Projects", "Templates", "Quick Create", "Export", "Signing & Notarization",
                 "Validation", "Backgrounds", "Assets", "Saved Presets", "Help"):
        open_page(app, window, page)
        walk.walk(f"the page {page}", window)

    # Quick Create's later steps, once an app is chosen: its path typed into the chooser's name field.
    open_page(app, window, "Quick Create")
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Choose App…", within=window))
    app.window("Choose App")
    app.key("Choose App", "ctrl+a")
    app.type("Choose App", str(project.parent / "Demo.app"))
    app.key("Choose App", "Return")
    app.wait_window_closed("Choose App")
    for shown in ("Choose Style", "Preview", "Creates the DMG, then checks it by mounting it like a user would."):
        button = app.find(pyatspi.ROLE_PUSH_BUTTON, "Continue", within=window)
        wait_until('"Continue" to be enabled', lambda: button.getState().contains(pyatspi.STATE_ENABLED))
        app.press(button)
        app.find(pyatspi.ROLE_LABEL, shown, within=window)
        walk.walk(f'the Quick Create step "{shown}"', window)

    # The credentials sheet, from the Signing page.
    open_page(app, window, "Signing & Notarization")
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Set Up Notarization", within=window))
    sheet = app.window("Set Up Notarization")
    walk.walk("the notarization credentials sheet", sheet)
    app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Cancel", within=sheet))
    app.wait_window_closed("Set Up Notarization")

    # Settings, each of its four tabs.
    app.key(DOCUMENT, "ctrl+comma")
    settings = app.window("Settings")
    for tab in ("General", "Canvas", "Signing", "Advanced"):
        app.press(app.find(pyatspi.ROLE_PAGE_TAB, tab, within=settings))
        walk.walk(f"the Settings tab {tab}", settings)
    app.key("Settings", "ctrl+w")
    app.wait_window_closed("Settings")

    # The setup assistant, each of its steps; each press waits for the step it leads to.
    app.press(app.menu_item(window, "Help", "Setup Assistant…"))
    setup = app.window("Welcome to Vantle")
    steps = ("Welcome to Vantle", "Your Preferences", "Ready for Web Distribution?", "You’re All Set")
    for index, step in enumerate(steps):
        app.find(pyatspi.ROLE_LABEL, step, within=setup)
        walk.walk(f'the setup assistant\'s step "{step}"', setup)
        if index + 1 < len(steps):
            app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Continue", within=setup))
    walk.check()


SCENARIOS = {
    "OpenedPackageListsItsLayers": opened_package_lists_its_layers,
    "HidingALayerFromItsRowAndShowingItAgain": hiding_a_layer_from_its_row_and_showing_it_again,
    "UndoItemNamesTheLastEdit": undo_item_names_the_last_edit,
    "ActivatingASidebarRowOpensItsPage": activating_a_sidebar_row_opens_its_page,
    "ArrowKeysCrossASidebarHeading": arrow_keys_cross_a_sidebar_heading,
    "AClickOnALayersHeadingKeepsTheSelection": a_click_on_a_layers_heading_keeps_the_selection,
    "CtrlWClosesQuickLook": ctrl_w_closes_quick_look,
    "QuitLeavesNoPreviewBehind": quit_leaves_no_preview_behind,
    "TerminatedMidPreviewBuildLeavesNothingBehind": terminated_mid_preview_build_leaves_nothing_behind,
    "KilledMidPreviewBuildIsClearedByTheNextStart": killed_mid_preview_build_is_cleared_by_the_next_start,
    # The same once a volume is attached: there is a volume to detach and a registry record to end.
    "TerminatedWithAPreviewVolumeAttachedLeavesNothingBehind": lambda app, project:
        terminated_mid_preview_build_leaves_nothing_behind(app, project, PreviewBuildRun.start_and_catch_attached),
    "KilledWithAPreviewVolumeAttachedIsClearedByTheNextStart": lambda app, project:
        killed_mid_preview_build_is_cleared_by_the_next_start(app, project, PreviewBuildRun.start_and_catch_attached),
    "UnsavedChangesEndedByASignalAreOfferedAtTheNextStart":
        unsaved_changes_ended_by_a_signal_are_offered_at_the_next_start,
    "ASigtermDuringTheRestoreQuestionKeepsTheChanges": lambda app, project:
        a_signal_during_the_restore_question_keeps_the_changes(app, project, signal.SIGTERM),
    "ASighupDuringTheRestoreQuestionKeepsTheChanges": lambda app, project:
        a_signal_during_the_restore_question_keeps_the_changes(app, project, signal.SIGHUP),
    "ModeTabToggleSwitchesThePage": mode_tab_toggle_switches_the_page,
    "TextAndSizeTypedInTheInspector": text_and_size_typed_in_the_inspector,
    "ExportAndValidateFromThePage": export_and_validate_from_the_page,
    "ExportAnAppHoldingASparseFileFromThePage": export_an_app_holding_a_sparse_file_from_the_page,
    "EscapeAfterAClickOnExportCancelsTheBuild": escape_after_a_click_on_export_cancels_the_build,
    "OpenDMGShowsTheExportedDMGAndClosingItDetachesIt": open_dmg_shows_the_exported_dmg_and_closing_it_detaches_it,
    "ExportingAgainClosesTheOpenDMGAndDetachesItFirst": exporting_again_closes_the_open_dmg_and_detaches_it_first,
    "ValidatingTheLastExportRecordsItVerified": validating_the_last_export_records_it_verified,
    "TemplateCardGivesTheProjectItsDesign": template_card_gives_the_project_its_design,
    "HomeListsTheOpenedProjectAndShowAllShowsItsRow": home_lists_the_opened_project_and_show_all_shows_its_row,
    "QuickCreateADMGFromTheDocumentWindow": quick_create_a_dmg_from_the_document_window,
    "AFolderThatIsNoAppIsRefusedOnHome": a_folder_that_is_no_app_is_refused_on_home,
    "AFolderThatIsNoAppIsRefusedOnTheSigningPage": a_folder_that_is_no_app_is_refused_on_the_signing_page,
    "SigningNotarizingAndStaplingTheLastExport": signing_notarizing_and_stapling_the_last_export,
    "FirstLaunchSetupChecksThisComputerAndLeadsToQuickCreate":
        first_launch_setup_checks_this_computer_and_leads_to_quick_create,
    "SwitchingTheAppearanceInSettingsTurnsEveryWindowDark": switching_the_appearance_in_settings_turns_every_window_dark,
    "ALibraryPictureBecomesTheBackground": a_library_picture_becomes_the_background,
    "ASavedPresetIsAppliedAndDeletedFromItsPage": a_saved_preset_is_applied_and_deleted_from_its_page,
    "HelpNamesAKeyThatDoesWhatItSays": help_names_a_key_that_does_what_it_says,
    "EveryControlOfEveryPageHasAName": every_control_of_every_page_has_a_name,
    "KeyboardOnlyQuickCreate": keyboard_only_quick_create,
}

# Settings a scenario starts with, given the fixture's folder.
SETTINGS = {
    # Quick Create's project takes its destination from the default destination.
    "QuickCreateADMGFromTheDocumentWindow": lambda files: {"defaultDestination": str(files / "Exports")},
    "KeyboardOnlyQuickCreate": lambda files: {"defaultDestination": str(files / "Exports")},
    # The profile SigningServices stores before the session.
    "SigningNotarizingAndStaplingTheLastExport": lambda files: {"notaryKeychainProfile": NOTARY_PROFILE},
}

def two_saved_presets():
    """Two presets as the Export page saves them, the newest first."""
    return {"Vantle/ExportPresets.json": json.dumps([
        {"id": "6F1C2A4E-0D3B-4F7A-9C2E-1A2B3C4D5E6F", "name": "Nightly", "createdAt": "2026-01-02T10:00:00Z",
         "settings": {"fileName": "{appName}-nightly", "volumeName": "Nightly", "imageFormat": "readWrite",
                      "compression": "UDZO", "useAppIconForVolume": True, "verifyChecksum": False,
                      "mountTest": False}},
        {"id": "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", "name": "Release", "createdAt": "2026-01-01T10:00:00Z",
         "settings": {"fileName": "{appName}-{version}", "volumeName": "", "imageFormat": "compressed",
                      "compression": "UDZO", "useAppIconForVolume": True, "verifyChecksum": True,
                      "mountTest": True}}])}


# Files a scenario finds in the application's data folder (XDG_DATA_HOME) when it starts, given the
# fixture's folder: each path in that folder with its text or its bytes.
DATA = {
    "ALibraryPictureBecomesTheBackground": lambda files: a_picture_in_the_library(),
    # Each page with something to list.
    "EveryControlOfEveryPageHasAName": lambda files: {**a_picture_in_the_library(), **two_saved_presets()},
    "ASavedPresetIsAppliedAndDeletedFromItsPage": lambda files: two_saved_presets(),
}

NOTARY_PROFILE = "Vantle Notary"
# Scenarios of a first launch: no project is opened and setup has not been completed.
FIRST_LAUNCH_SCENARIOS = {"FirstLaunchSetupChecksThisComputerAndLeadsToQuickCreate"}
# Scenarios that start on the start window alone: setup is done and no project is opened.
START_WINDOW_SCENARIOS = {"KeyboardOnlyQuickCreate"}
# Scenarios that run with SigningServices.
SIGNING_SCENARIOS = {"SigningNotarizingAndStaplingTheLastExport"}


class SigningServices:
    """The services signing and notarizing talk to, faked on 127.0.0.1 by e2e_fake_services for as long
    as the scenario runs, with the test identity in the session's identities folder and the test API
    key stored as the notary profile, both made by e2e_make_signing_material. `environment` points
    vantle's tools at the fakes."""

    def __init__(self, programs, folder, tools):
        self.programs = programs
        self.folder = folder
        self.tools = tools
        self.process = None
        self.environment = {}

    def __enter__(self):
        try:
            return self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise

    def _start(self):
        data = self.folder / "data"  # the session's XDG_DATA_HOME
        material = self.folder / "signing"
        made = subprocess.run([self.programs.make_signing_material, str(material),
                               str(data / "Vantle" / "Identities")], check=True, capture_output=True,
                              text=True, preexec_fn=vantle_session.dies_with_driver)
        key = json.loads(made.stdout)
        self.process = subprocess.Popen([self.programs.fake_services, str(material)], stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True, start_new_session=True,
                                        preexec_fn=vantle_session.dies_with_driver)
        vantle_session._kill_group_when_driver_ends(self.process.pid)
        addresses = json.loads(self.process.stdout.readline() or "{}")
        if set(addresses) != {"timestamp", "notary", "upload", "ticket"}:
            raise ScenarioFailure(f"e2e_fake_services printed {addresses}, not its four addresses")
        self.environment = {"VANTLE_TIMESTAMP_URL": addresses["timestamp"],
                            "VANTLE_NOTARY_URL": addresses["notary"],
                            "VANTLE_UPLOAD_URL": addresses["upload"],
                            "VANTLE_TICKET_URL": addresses["ticket"],
                            "VANTLE_NOTARY_POLL_MILLISECONDS": "200"}
        data.mkdir(mode=0o700, parents=True, exist_ok=True)
        stored = subprocess.run([str(self.tools / "xcrun"), "notarytool", "store-credentials", NOTARY_PROFILE,
                                 "--key", key["key"], "--key-id", key["keyID"], "--issuer", key["issuer"]],
                                env={**os.environ, **self.environment, "XDG_DATA_HOME": str(data)},
                                capture_output=True, text=True, preexec_fn=vantle_session.dies_with_driver)
        if stored.returncode != 0:
            raise ScenarioFailure(f"notarytool store-credentials failed: {stored.stderr.strip()}")
        return self

    def __exit__(self, kind, error, trace):
        vantle_session._stop_group(self.process)
        return False


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("scenario", choices=SCENARIOS)
    parser.add_argument("--vantle", required=True, help="the vantle program")
    parser.add_argument("--make-project", required=True, help="the program that writes the fixture")
    parser.add_argument("--make-signing-material", help="the program that makes the test identity and API key")
    parser.add_argument("--fake-services", help="the program that fakes the signing and notary services")
    arguments = parser.parse_args()
    if arguments.scenario in SIGNING_SCENARIOS and not (arguments.make_signing_material and arguments.fake_services):
        parser.error(f"{arguments.scenario} needs --make-signing-material and --fake-services")

    folder = Path(tempfile.mkdtemp(prefix=f"{arguments.scenario}-", dir=Path.cwd()))
    (folder / "files").mkdir()
    subprocess.run([arguments.make_project, str(folder / "files")], check=True,
                   preexec_fn=vantle_session.dies_with_driver)
    project = folder / "files" / "Demo.vantle"
    try:
        settings = SETTINGS.get(arguments.scenario, lambda files: {})(folder / "files")
        for name, content in DATA.get(arguments.scenario, lambda files: {})(folder / "files").items():
            path = folder / "data" / name
            path.parent.mkdir(mode=0o700, parents=True, exist_ok=True)
            if isinstance(content, bytes):
                path.write_bytes(content)
            else:
                path.write_text(content)
        with contextlib.ExitStack() as stack:
            environment = {}
            if arguments.scenario in SIGNING_SCENARIOS:
                services = SigningServices(arguments, folder, tool_folder(arguments.vantle))
                environment = stack.enter_context(services).environment
            first_launch = arguments.scenario in FIRST_LAUNCH_SCENARIOS
            opened = [] if first_launch or arguments.scenario in START_WINDOW_SCENARIOS else [project]
            app = stack.enter_context(Session(arguments.vantle, folder, arguments=opened,
                                              settings=settings, environment=environment,
                                              setup_done=not first_launch))
            SCENARIOS[arguments.scenario](app, project)
    except ScenarioFailure as failure:
        print(f"{arguments.scenario} failed: {failure}\nits folder: {folder}")
        return 1
    except BaseException:
        print(f"{arguments.scenario} ended early; its folder: {folder}")
        raise
    print(f"{arguments.scenario} passed")
    vantle_session.remove_folder(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
