"""Fault trials: the real vantle program is stopped at each step of an export, a Finder-preview build
and a validation, by SIGKILL, SIGTERM and SIGHUP, caught while the step's tool works; after the stop
(and, for SIGKILL, the next start, whose sweep clears what a dead run left) nothing of ours may be
left in the temporary folder, the volumes' folders, the attachment records, the folder notes or the
export folder. Too long for every test run; run it by hand after changing the engine or the tools:

    /usr/bin/python3 tests/EndToEnd/fault_trials.py --vantle build/bin/vantle \\
        --make-project build/bin/e2e_make_project [--only export] [--rounds 1]

It prints one line per trial and the counts at the end; the folder of a failing trial is kept in the
temporary folder.
"""

import argparse
import itertools
import json
import os
import signal
import subprocess
import sys
import tempfile
from pathlib import Path

import scenarios
import vantle_session
from scenarios import DOCUMENT, PreviewBuildRun, _processes_naming, check
from vantle_session import ScenarioFailure, Session, pyatspi, wait_until

# Each road: how it starts and the words in a tool's command line that tell each of its steps.
ROADS = {
    "export": ["ditto", "hdiutil create", "hdiutil attach", "hdiutil detach", "hdiutil convert",
               "hdiutil verify", "hdiutil attach Exports"],
    "preview": ["ditto", "hdiutil create", "hdiutil attach", "hdiutil detach", "hdiutil convert",
                "hdiutil attach Previews"],
    "validation": ["hdiutil imageinfo", "hdiutil verify", "hdiutil attach", "codesign", "hdiutil detach"],
}
SIGNALS = {"SIGKILL": signal.SIGKILL, "SIGTERM": signal.SIGTERM, "SIGHUP": signal.SIGHUP}


def start_road(app, road):
    window = app.window(DOCUMENT)
    if road == "export":
        app.key(DOCUMENT, "ctrl+2")
        app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Export DMG", within=window))
    elif road == "preview":
        app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Preview in Finder", within=window))
    else:
        modes = app.find(pyatspi.ROLE_FILLER, "Mode", within=window)
        app.press(app.find(pyatspi.ROLE_CHECK_BOX, "Validate", within=modes), "Toggle")
        app.find(pyatspi.ROLE_LABEL, "Demo.dmg", within=window)
        app.press(app.find(pyatspi.ROLE_PUSH_BUTTON, "Validate", within=window))


def working(app, words):
    """The tools of this run whose arguments hold every word, in order: a tool by its program's name,
    a verb as a whole argument, a folder's name inside a path argument."""
    def holds(argument, word):
        return argument == word or argument.endswith("/" + word) or (word[0].isupper() and word in argument)

    found = []
    for line in _processes_naming(str(app.path("tmp"))) + _processes_naming("Demo.dmg"):
        arguments = line.split(": ", 1)[1].split()
        position = 0
        for word in words.split():
            position = next((index + 1 for index in range(position, len(arguments))
                             if holds(arguments[index], word)), None)
            if position is None:
                break
        else:
            found.append(line)
    return found


def leftovers(run, project):
    app = run.app
    left = run.leftovers()
    # Anything else of ours in the temporary folder, partial images beside the user's files, notes
    # of work folders whose owner is gone.
    left += [str(path) for path in app.path("tmp").glob("Vantle-*")]
    left += [str(path) for path in (project.parent / "Exports").iterdir() if path.name.startswith(".")]
    left += [str(path) for path in project.parent.iterdir() if path.name.startswith(".")]
    notes = app.path("state") / "Vantle" / "work-folders"
    left += [str(path) for path in notes.iterdir()] if notes.exists() else []
    return left


class StepNotCaught(Exception):
    pass


# A trial's exit status: the signal came while the step's tool worked and nothing was left; the
# step ended before it could be caught (nothing was tried); something was left or went wrong.
CLEAN, FAILED, NOT_CAUGHT = 0, 1, 2


def trial(arguments, road, words, name):
    folder = Path(tempfile.mkdtemp(prefix=f"vantle-trial-{road}-"))
    (folder / "files").mkdir()
    subprocess.run([arguments.make_project, str(folder / "files")], check=True,
                   preexec_fn=vantle_session.dies_with_driver)
    project = folder / "files" / "Demo.vantle"
    try:
        with Session(arguments.vantle, folder, arguments=[project]) as app:
            run = PreviewBuildRun(app, project)  # the large app that keeps each step busy
            if road == "validation":
                # The last export holds the large app too, so that each check takes a while.
                subprocess.run([str(scenarios.tool_folder(arguments.vantle) / "hdiutil"), "create", "-srcfolder",
                                str(project.parent / "Demo.app"), "-volname", "Demo", "-fs", "HFS+", "-size", "300m", "-format", "UDZO", "-ov",
                                str(project.parent / "Demo.dmg")], check=True, stdout=subprocess.DEVNULL,
                               env={**os.environ, "TMPDIR": str(app.path("tmp")),
                                    "XDG_STATE_HOME": str(app.path("state"))},
                               preexec_fn=vantle_session.dies_with_driver)
            start_road(app, road)
            try:
                caught = wait_until(f"a tool at '{words}'", lambda: working(app, words), timeout=60)
            except ScenarioFailure:
                caught = None
            if caught is None:
                raise StepNotCaught()
            os.kill(app.process.pid, SIGNALS[name])
            status = app.wait_exit(timeout=60)
            if name != "SIGKILL":
                check(status == 0, f"vantle ended with status {status} on {name}")
            else:
                wait_until("the dead run's tools to end", lambda: not working(app, ""), timeout=30)
                app.start_again()
                app.window(DOCUMENT)
            wait_until("nothing of ours left", lambda: not leftovers(run, project), timeout=60)
            if name == "SIGKILL":
                app.press(app.menu_item(app.window(DOCUMENT), "File", "Quit Vantle"))
                app.wait_exit(timeout=30)
                check(not leftovers(run, project), f"quitting left {leftovers(run, project)}")
            exported = list((project.parent / "Exports").glob("*.dmg"))
            check(not exported, f"a stopped export left {exported} where the user would take it as finished")
    except StepNotCaught:
        vantle_session.remove_folder(folder)
        return "not caught: the step ran too briefly", NOT_CAUGHT
    except ScenarioFailure as failure:
        return f"FAILED ({failure}); its folder: {folder}", FAILED
    vantle_session.remove_folder(folder)
    return f"clean ({caught[0].split(': ', 1)[1][:90]})", CLEAN


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--vantle", required=True)
    parser.add_argument("--make-project", required=True)
    parser.add_argument("--only", choices=ROADS)
    parser.add_argument("--rounds", type=int, default=1)
    # One trial, on the D-Bus session this process runs in; each trial gets a session of its own.
    parser.add_argument("--trial", nargs=3, metavar=("ROAD", "STEP", "SIGNAL"), help=argparse.SUPPRESS)
    arguments = parser.parse_args()
    if arguments.trial:
        outcome, status = trial(arguments, *arguments.trial)
        print(outcome, flush=True)
        return status
    results = []
    for _, (road, steps) in itertools.product(range(arguments.rounds), ROADS.items()):
        if arguments.only and road != arguments.only:
            continue
        for words, name in itertools.product(steps, SIGNALS):
            run = subprocess.run(["dbus-run-session", "--", "/usr/bin/python3", __file__, "--vantle", arguments.vantle,
                                  "--make-project", arguments.make_project, "--trial", road, words, name],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            outcome = (run.stdout.strip().splitlines() or [f"ended with status {run.returncode}"])[-1]
            print(f"{road:10} {words:26} {name:7} {outcome}", flush=True)
            results.append(run.returncode)
    clean, not_caught = results.count(CLEAN), results.count(NOT_CAUGHT)
    failed = len(results) - clean - not_caught
    print(f"{len(results)} trials: {clean} caught and clean, {not_caught} not caught (the step ended "
          f"before the signal), {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
