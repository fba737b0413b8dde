#!/usr/bin/python3
"""Runs the moskelt-curve examples of README.md that show their output and
compares what they print with what the README shows.

An example is a line "    $ COMMAND" (continued by lines ending in a
backslash), its output the indented lines after it, up to the next command or
the first line that is not indented. `cat FILE` examples give the files the
others read (pond.txt, soil.txt); the tables of tests/cli are copied in too.
Standard error is shown in the README where the example does not send it
elsewhere, so it is merged into the output, as a terminal shows them.

    readme_examples.py README.md BUILD_CLI_FOLDER FIXTURE_FOLDER...
"""
import os
import shutil
import subprocess
import sys
import tempfile

# Examples whose output depends on what no file fixes (the clock, the
# machine's speed, programs outside the build) or that read a file the tree
# does not hold (a study of 2000 samples).
NOT_RUN = ("--randomize", "time ", "parallel ", "python3 -c", "study.tsv")


def examples(readme):
    lines = open(readme, encoding="utf-8").read().split("\n")
    found = []
    i = 0
    while i < len(lines):
        if not lines[i].startswith("    $ "):
            i += 1
            continue
        number = i + 1
        command = lines[i][len("    $ "):]
        while command.endswith("\\") and i + 1 < len(lines):
            i += 1
            command = command[:-1] + " " + lines[i].strip()
        output = []
        i += 1
        while i < len(lines) and lines[i].startswith("    ") and not lines[i].startswith("    $ "):
            output.append(lines[i][4:])
            i += 1
        found.append((number, command, output))
    return found


def main():
    readme, binaries, fixtures = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3:]
    environment = dict(os.environ, PATH=binaries + os.pathsep + os.environ.get("PATH", ""), LC_ALL="C.UTF-8")
    failures = 0
    checked = 0
    with tempfile.TemporaryDirectory() as folder:
        for fixture in fixtures:
            for name in os.listdir(fixture):
                if os.path.isfile(os.path.join(fixture, name)):
                    shutil.copy(os.path.join(fixture, name), folder)
        # The files the README shows with cat, wherever it shows them.
        for number, command, output in examples(readme):
            words = command.split()
            if words[:1] == ["cat"] and len(words) == 2:
                with open(os.path.join(folder, words[1]), "w", encoding="utf-8") as made:
                    made.write("".join(line + "\n" for line in output))
        for number, command, output in examples(readme):
            if "moskelt-curve" not in command or not output or any(word in command for word in NOT_RUN):
                continue
            run = subprocess.run(["bash", "-c", command], cwd=folder, env=environment, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, timeout=120)
            shown = run.stdout.decode("utf-8", "replace").replace("\r\n", "\n").rstrip("\n").split("\n")
            checked += 1
            if shown != output:
                failures += 1
                print(f"README.md:{number}: $ {command}")
                for line in output:
                    print(f"  shown:   {line}")
                for line in shown:
                    print(f"  printed: {line}")
    print(f"{checked} examples run, {failures} differ from the README")
    return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
