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
import subprocess
import sys
import tempfile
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
    # The row's visibility button is drawn at its right end, 16 points wide, 8 from the edge.
    app.click(row(app, window, name), x=-16)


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


class PreviewBuildRun:
    """A Finder-preview build of a large app, and what a run of vantle may leave of it on disk and in
    the process table."""

    def __init__(self, app, project):
        self.app = app
        self.temporary = app.path("tmp") / f"vantle-{os.getuid()}"
        self.previews = self.temporary / "Vantle Previews"
        self.volumes = [app.path("runtime") / "vantle-volumes", app.path("tmp") / "vantle-volumes"]
        self.registry = app.path("state") / "Vantle" / "hdiutil" / "attachments"
        # A large file nothing compresses keeps the build busy long enough to be stopped in its middle.
        resources = project.parent / "Demo.app" / "Contents" / "Resources"
        resources.mkdir(parents=True, exist_ok=True)
        with open(resources / "Large.bin", "wb") as large:
            for _ in range(24):
                large.write(os.urandom(8 << 20))

    def start_and_catch_in_its_middle(self):
        """Starts the build; answers the tools at work once its work folder holds the app's copy."""
        window = self.app.window(DOCUMENT)
        self.app.press(self.app.find(pyatspi.ROLE_PUSH_BUTTON, "Preview in Finder", within=window))
        return wait_until("a tool of the preview build working in its work folder",
                          lambda: self.temporary.exists() and list(self.temporary.glob("Vantle-*"))
                          and _processes_naming(str(self.temporary)), timeout=60)

    def tools(self):
        return _processes_naming(str(self.temporary))

    def leftovers(self):
        """Work folders, preview folders and images, mount folders, attachment records, tools."""
        def listed(folder, pattern):
            return [str(path) for path in folder.glob(pattern)] if folder.exists() else []
        left = listed(self.temporary, "Vantle-*") + listed(self.previews, "Run *")
        left += [str(path) for folder in self.volumes for path in listed(folder, "*")]
        return left + listed(self.registry, "*.json") + self.tools()


def terminated_mid_preview_build_leaves_nothing_behind(app, project):
    run = PreviewBuildRun(app, project)
    tools = run.start_and_catch_in_its_middle()
    os.kill(app.process.pid, signal.SIGTERM)
    status = app.wait_exit(timeout=60)
    check(status == 0, f"vantle ended with status {status} on SIGTERM, during {tools} "
                       f"(its output is in {app.path('vantle.log')})")
    left = run.leftovers()
    check(not left, f"SIGTERM during {tools} left behind: {left}")


def killed_mid_preview_build_is_cleared_by_the_next_start(app, project):
    run = PreviewBuildRun(app, project)
    tools = run.start_and_catch_in_its_middle()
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


SCENARIOS = {
    "OpenedPackageListsItsLayers": opened_package_lists_its_layers,
    "HidingALayerFromItsRowAndShowingItAgain": hiding_a_layer_from_its_row_and_showing_it_again,
    "UndoItemNamesTheLastEdit": undo_item_names_the_last_edit,
    "CtrlWClosesQuickLook": ctrl_w_closes_quick_look,
    "QuitLeavesNoPreviewBehind": quit_leaves_no_preview_behind,
    "TerminatedMidPreviewBuildLeavesNothingBehind": terminated_mid_preview_build_leaves_nothing_behind,
    "KilledMidPreviewBuildIsClearedByTheNextStart": killed_mid_preview_build_is_cleared_by_the_next_start,
    "ModeTabToggleSwitchesThePage": mode_tab_toggle_switches_the_page,
    "TextAndSizeTypedInTheInspector": text_and_size_typed_in_the_inspector,
    "ExportAndValidateFromThePage": export_and_validate_from_the_page,
    "ValidatingTheLastExportRecordsItVerified": validating_the_last_export_records_it_verified,
    "TemplateCardGivesTheProjectItsDesign": template_card_gives_the_project_its_design,
    "HomeListsTheOpenedProjectAndShowAllShowsItsRow": home_lists_the_opened_project_and_show_all_shows_its_row,
    "QuickCreateADMGFromTheDocumentWindow": quick_create_a_dmg_from_the_document_window,
    "SigningNotarizingAndStaplingTheLastExport": signing_notarizing_and_stapling_the_last_export,
}

# Settings a scenario starts with, given the fixture's folder.
SETTINGS = {
    # Quick Create's project takes its destination from the default destination.
    "QuickCreateADMGFromTheDocumentWindow": lambda files: {"defaultDestination": str(files / "Exports")},
    # The profile SigningServices stores before the session.
    "SigningNotarizingAndStaplingTheLastExport": lambda files: {"notaryKeychainProfile": NOTARY_PROFILE},
}

NOTARY_PROFILE = "Vantle Notary"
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
        with contextlib.ExitStack() as stack:
            environment = {}
            if arguments.scenario in SIGNING_SCENARIOS:
                services = SigningServices(arguments, folder, tool_folder(arguments.vantle))
                environment = stack.enter_context(services).environment
            app = stack.enter_context(Session(arguments.vantle, folder, arguments=[project], settings=settings,
                                              environment=environment))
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
