#!/usr/bin/env python3
"""Runs the examples of the documentation and compares what they print.

An example is a command shown after "$ " in a ```console block of README.md or docs/*.md, or
between .nf and .fi in the EXAMPLE or EXAMPLES section of a manual page (man/*.in). The lines
after a command, up to the next command, are what it prints (standard output and standard
error as a terminal shows them, CR LF read as LF); a last line "[N]" is its exit status, which
is 0 otherwise. A command shown without lines after it must end with status 0, whatever it
prints. A command continues on the next line when its line ends in "\\" or "|".

Each block runs in a scratch folder of its own, in order, with the programs of the build first
on PATH, in the C.UTF-8 locale, time zone UTC, on 15 June 2026 (libfaketime), and phone.fon,
the sample phonebook of fonsample, in the folder. A comment before the block says more:
    <!-- example: keys=y setup="fonsample --full old.fon" -->      (Markdown)
    .\\" example: keys=y setup="fonsample --full old.fon"           (a manual page)
keys: the bytes each command of the block reads on standard input (none otherwise: its end);
setup: a shell command run in the folder first, not shown; date: the moment the block runs at
("2027-01-31 20:00:00", in UTC). A setup gives keys by a redirect (fonconv phone <<< y), not
from a shell builtin through a pipe (printf y | ...): the builtin's subshell is libfaketime's
creator of the shared semaphore, forked and not exec'd, and removes it as it ends, so that the
program on the right may fail to start.

Usage: doc_examples.py --bin BUILD_FOLDER SOURCE_FOLDER [--list]
Exit status: 0 when every example printed what its doc shows, 1 otherwise, 77 when an example
cannot run here (no libfaketime).
"""
import argparse
import calendar
import difflib
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

FAKETIME_LIBRARIES = [
    "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
    "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
    "/usr/lib/faketime/libfaketime.so.1",
]
PROGRAMS = ["fonconv", "fondump", "fonbuild", "fonsample"]
# Tools of the system that some examples pipe through; a block that needs one that is missing
# is skipped, and says so.
OTHER_TOOLS = ["jq", "sqlite3"]


class Example:
    def __init__(self, doc, line, command, options):
        self.doc, self.line, self.command, self.options = doc, line, command, options
        self.output = []  # the lines the doc shows; empty: not shown
        self.status = 0


def parse_options(comment):
    match = re.search(r"example:(.*)", comment)
    if not match:
        return None
    options = {}
    for word in shlex.split(match.group(1).strip().rstrip("->").strip()):
        key, _, value = word.partition("=")
        options[key] = value
    return options


def commands_of(lines, first_line, doc, options):
    """The examples of one block: its lines, the number of the first in the doc."""
    examples = []
    current = None
    continued = False
    for offset, text in enumerate(lines):
        if continued and current is not None:
            current.command += "\n" + text
            continued = text.endswith("\\") or text.endswith("|")
            continue
        if text.startswith("$ "):
            current = Example(doc, first_line + offset, text[2:], options)
            examples.append(current)
            continued = text.endswith("\\") or text.endswith("|")
        elif current is not None:
            current.output.append(text)
    for example in examples:
        while example.output and example.output[-1] == "" and len(example.output) > 1 and \
                example.output[-2] == "":
            example.output.pop()
        status = re.fullmatch(r"\[(\d+)\]", example.output[-1]) if example.output else None
        if status:
            example.status = int(status.group(1))
            example.output.pop()
    return examples


def markdown_blocks(path, doc):
    blocks = []
    lines = path.read_text(encoding="utf-8").split("\n")
    i = 0
    while i < len(lines):
        if lines[i].strip() == "```console":
            options = {}
            j = i - 1
            while j >= 0 and lines[j].strip() == "":
                j -= 1
            if j >= 0 and lines[j].lstrip().startswith("<!--"):
                options = parse_options(lines[j]) or {}
            end = i + 1
            while end < len(lines) and lines[end].strip() != "```":
                end += 1
            blocks.append(commands_of(lines[i + 1:end], i + 2, doc, options))
            i = end
        i += 1
    return blocks


def roff_text(line):
    line = re.sub(r"\\f[BIRP]", "", line)
    line = line.replace("\\(aq", "'").replace("\\(dq", '"').replace("\\&", "")
    line = line.replace("\\-", "-").replace("\\e", "\\")
    return line


def man_blocks(path, doc):
    blocks = []
    lines = path.read_text(encoding="utf-8").split("\n")
    in_examples = False
    options = {}
    i = 0
    while i < len(lines):
        text = lines[i]
        if text.startswith(".SH"):
            in_examples = text.split()[1:2] in (["EXAMPLE"], ["EXAMPLES"])
        elif in_examples and text.startswith('.\\"'):
            options = parse_options(text) or options
        elif in_examples and text.strip() == ".nf":
            end = i + 1
            while end < len(lines) and lines[end].strip() != ".fi":
                end += 1
            body = [roff_text(line) for line in lines[i + 1:end] if not line.startswith(".")]
            blocks.append(commands_of(body, i + 2, doc, options))
            options = {}
            i = end
        i += 1
    return blocks


def all_blocks(source):
    blocks = []
    for path in [source / "README.md", *sorted((source / "docs").glob("*.md"))]:
        blocks += markdown_blocks(path, str(path.relative_to(source)))
    for path in sorted((source / "man").glob("*.in")):
        blocks += man_blocks(path, str(path.relative_to(source)))
    return [block for block in blocks if block]


def environment(bin_folder, home, faketime, date):
    env = {
        "PATH": f"{bin_folder}:/usr/local/bin:/usr/bin:/bin",
        "HOME": home,
        "LC_ALL": "C.UTF-8",
        "TZ": "UTC",
        "LD_PRELOAD": faketime,
        # The moment in seconds since the epoch: a date and time would be read in the local
        # time zone.
        "FAKETIME_FMT": "%s",
        "FAKETIME": "@%d" % calendar.timegm(time.strptime(date, "%Y-%m-%d %H:%M:%S")),
        "FAKETIME_DONT_RESET": "1",
    }
    return env


def run_block(block, bin_folder, faketime):
    """The examples of the block that failed, each with the lines that tell how."""
    failures = []
    with tempfile.TemporaryDirectory(prefix="fonconv-doc-") as scratch:
        env = environment(bin_folder, scratch, faketime,
                          block[0].options.get("date", "2026-06-15 12:00:00"))
        subprocess.run(["fonsample", "phone.fon"], cwd=scratch, env=env, check=True,
                       stdout=subprocess.DEVNULL)
        setup = block[0].options.get("setup")
        if setup:
            subprocess.run(["bash", "-c", setup], cwd=scratch, env=env, check=True,
                           stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        keys = block[0].options.get("keys", "").encode().decode("unicode_escape").encode("latin-1")
        for example in block:
            ran = subprocess.run(["bash", "-c", example.command], cwd=scratch, env=env,
                                 input=keys, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 timeout=60)
            printed = ran.stdout.decode("utf-8", "replace").replace("\r\n", "\n").split("\n")
            if printed and printed[-1] == "":
                printed.pop()
            problems = []
            if ran.returncode != example.status:
                problems.append(f"exit status {ran.returncode}, the doc says {example.status}")
            if example.output and printed != example.output:
                problems += difflib.unified_diff(example.output, printed, "as the doc shows it",
                                                 "as it printed", lineterm="")
            elif ran.returncode != example.status:
                problems += ["it printed:"] + printed[-20:]
            if problems:
                failures.append((example, problems))
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="the build folder that holds the programs")
    parser.add_argument("source")
    parser.add_argument("--list", action="store_true", help="list the examples and run none")
    arguments = parser.parse_args()
    source = pathlib.Path(arguments.source).resolve()
    blocks = all_blocks(source)
    if arguments.list:
        for block in blocks:
            for example in block:
                print(f"{example.doc}:{example.line}: $ {example.command}")
        return 0
    faketime = next((path for path in FAKETIME_LIBRARIES if os.path.exists(path)), None)
    if faketime is None:
        print("skipped: libfaketime (Debian's faketime) is not installed, and the examples run "
              "on a fixed date")
        return 77
    bin_folder = pathlib.Path(arguments.bin).resolve()
    for program in PROGRAMS:
        if not (bin_folder / program).exists():
            print(f"{bin_folder / program}: not built")
            return 1
    passed = failed = skipped = 0
    for block in blocks:
        missing = [tool for tool in OTHER_TOOLS if shutil.which(tool) is None and
                   any(re.search(rf"\b{tool}\b", example.command) for example in block)]
        if missing:
            skipped += len(block)
            print(f"{block[0].doc}:{block[0].line}: skipped: {', '.join(missing)} not installed")
            continue
        failures = run_block(block, bin_folder, faketime)
        failed += len(failures)
        passed += len(block) - len(failures)
        for example, problems in failures:
            print(f"{example.doc}:{example.line}: $ {example.command}")
            for problem in problems:
                print(f"    {problem}")
    print(f"{passed} examples passed, {failed} failed, {skipped} skipped")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
