#!/usr/bin/env python3
"""Checks the claims of the documentation that cannot be shown as an example: what the
manual pages list, the exit status of each way out, the files a run reads and what it leaves
unchanged. Each check names the doc and the claim it guards; the examples with their output
are run by doc_examples.py.

Usage: doc_claims.py --bin BUILD_FOLDER SOURCE_FOLDER
Exit status: 0 when every claim holds, 1 otherwise, 77 when every claim that could be checked
holds but one could not be checked here (no strace, or no tracing allowed).
"""
import argparse
import hashlib
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

FAILURES = []
SKIPPED = []


def check(doc, claim, ok, detail=""):
    if not ok:
        FAILURES.append(f"{doc}: \"{claim}\" does not hold{': ' + detail if detail else ''}")


def man_text(path, section=None):
    """The words of a manual page's source (or of one section), roff requests and fonts
    removed, blanks folded, as a reader sees them."""
    lines = []
    current = None
    for line in path.read_text(encoding="utf-8").split("\n"):
        if line.startswith(".SH"):
            current = line[3:].strip().strip('"')
            continue
        if section is not None and current != section:
            continue
        if line.startswith('.\\"'):
            continue
        if line.startswith("."):
            request, _, rest = line.partition(" ")
            if request in (".B", ".I", ".BR", ".RB", ".IR", ".BI", ".IB", ".RI"):
                # Alternating fonts join their words without a blank.
                words = re.findall(r'"[^"]*"|\S+', rest)
                line = "".join(word.strip('"') for word in words) if request not in (
                    ".B", ".I") else rest.strip('"')
            else:
                continue
        line = re.sub(r"\\f[BIRP]", "", line)
        line = line.replace("\\-", "-").replace("\\(aq", "'").replace("\\&", "")
        line = line.replace("\\(lq", "").replace("\\(rq", "").replace("\\e", "\\")
        lines.append(line)
    return re.sub(r"\s+", " ", " ".join(lines))


def run_texts(header):
    """Each constant of the run's texts: its name and its pieces of text (a NamedLine's two
    parts, an array's lines, a text's lines), blanks at their ends trimmed."""
    texts = {}
    source = header.read_text(encoding="utf-8")
    for match in re.finditer(r"inline constexpr (?:std::string_view|NamedLine) (\w+)(?:\[\])?\s*="
                             r"(.*?);\n", source, re.S):
        literals = re.findall(r'"((?:[^"\\]|\\.)*)"', match.group(2))
        pieces = []
        for literal in literals:
            literal = literal.encode().decode("unicode_escape")
            pieces += [piece.strip() for piece in literal.split("\n") if piece.strip()]
        texts[match.group(1)] = pieces
    return texts


# The texts of fonconv's run that are not messages: the transcript's lines and the pieces put
# around names and counts, shown in DESCRIPTION and OPTIONS; the lines of --help, checked below
# against OPTIONS; and the texts of the Windows build's own pattern expansion, which
# docs/windows.md describes.
NOT_MESSAGES = {
    "kBanner", "kOptionsHeading", "kVersion", "kWillConvert", "kContinue", "kStarting",
    "kRenaming", "kRenamingTo", "kWriting", "kComplete", "kReasonFollows", "kRenameTo",
    "kStandardInput", "kProgressOf", "kProgressDone", "kConverted", "kRefused", "kFailed",
    "kTooManyMatches", "kFewerAtATime", "kNoMatch", "kSeveralMatches", "kGiveYesFirst",
}


def check_messages_in_full(source):
    doc = "man/fonconv.1.in, DIAGNOSTICS"
    diagnostics = man_text(source / "man/fonconv.1.in", "DIAGNOSTICS")
    for name, pieces in run_texts(source / "src/convert/run_texts.h").items():
        if name in NOT_MESSAGES or name.endswith("Help"):
            continue
        for piece in pieces:
            piece = re.sub(r"\s+", " ", piece).lstrip(": ")
            check(doc, "Each message is given in full below", piece in diagnostics,
                  f"{name}'s \"{piece}\" is not there")


def options_of_help(text):
    return set(re.findall(r"(?<![\w-])(--?[a-zA-Z][a-zA-Z-]*)", text))


def options_of_man(path):
    """The options that OPTIONS lists, from its tags (.TP then the line after it)."""
    lines = path.read_text(encoding="utf-8").split("\n")
    options, section = set(), None
    for i, line in enumerate(lines):
        if line.startswith(".SH"):
            section = line[3:].strip()
        elif section == "OPTIONS" and line.strip() == ".TP" and i + 1 < len(lines):
            tag = lines[i + 1].replace("\\-", "-").replace("\\fB", "").replace("\\fR", "")
            tag = re.sub(r"\\f[BIRP]", "", tag)
            options |= {word for word in options_of_help(tag) if len(word) > 1}
    return options


def check_options(source, bin_folder):
    for program in ["fonconv", "fondump", "fonbuild", "fonsample"]:
        doc = f"man/{program}.1.in, OPTIONS"
        shown = subprocess.run([str(bin_folder / program), "--help"], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT).stdout.decode("utf-8", "replace")
        # The options are the first column of the lines that start with blanks.
        helped = options_of_help("\n".join(line.strip().split("  ")[0]
                                           for line in shown.split("\n")
                                           if line.startswith("  ")))
        listed = options_of_man(source / f"man/{program}.1.in")
        for option in sorted(helped - listed):
            check(doc, "the options", False, f"{program} --help shows {option}, OPTIONS lacks it")
        for option in sorted(listed - helped):
            check(f"{program} --help", "the options", False,
                  f"{doc} lists {option}, --help lacks it")


def folder_state(folder):
    return {path.name: hashlib.sha256(path.read_bytes()).hexdigest() if path.is_file() else "dir"
            for path in sorted(pathlib.Path(folder).iterdir())}


def run(bin_folder, folder, command, keys=b""):
    env = {"PATH": f"{bin_folder}:/usr/bin:/bin", "LC_ALL": "C.UTF-8", "TZ": "UTC"}
    return subprocess.run(["bash", "-c", command], cwd=folder, env=env, input=keys,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


# Ways out of fonconv: what is set up, the command, the keys, the exit status that
# docs/usage.md gives ("Exit status of a run without -y: 0 on every way out of the conversion,
# the refusals and a failed write included ... With -y, 0 only when every file was converted.
# 1 when the version or the usage text could not be written, and 2 for a --layout with
# another value than 4x"), and whether the files stay as they were (docs/reliability.md's
# state table: the refusals leave both files untouched).
WAYS_OUT = [
    ("the usage text", "", "fonconv", b"", 0, True),
    ("the answer N", "", "fonconv phone", b"n", 0, True),
    ("the end of the input", "", "fonconv phone", b"", 0, True),
    ("a backup present", "cp phone.fon phone.old", "fonconv phone", b"y", 0, True),
    ("the phone file missing", "", "fonconv gone", b"y", 0, True),
    ("a file in the 4.2 layout", "printf y | fonconv phone >/dev/null && rm phone.old",
     "fonconv phone", b"y", 0, True),
    ("a failed write", "", "ulimit -f 10; fonconv phone", b"y", 0, False),
    ("a complete conversion", "", "fonconv phone", b"y", 0, False),
    ("-y, every file converted", "fonsample two.fon", "fonconv -y phone two", b"", 0, False),
    ("-y, one file refused", "", "fonconv -y phone gone", b"", 1, False),
    ("-y without a name", "", "fonconv -y", b"", 1, True),
    ("the version not written", "", "fonconv --version >/dev/full", b"", 1, True),
    ("the usage text not written", "", "fonconv --help >/dev/full", b"", 1, True),
    ("--layout with another value", "", "fonconv --layout=42 phone", b"y", 2, True),
    ("--files-from without a list", "", "fonconv --files-from", b"", 2, True),
    ("--files-from with a list that cannot be opened", "", "fonconv --files-from=gone",
     b"", 2, True),
]


def check_ways_out(bin_folder):
    for what, setup, command, keys, status, unchanged in WAYS_OUT:
        with tempfile.TemporaryDirectory(prefix="fonconv-claims-") as folder:
            run(bin_folder, folder, "fonsample phone.fon >/dev/null" +
                (" && " + setup if setup else ""))
            before = folder_state(folder)
            ran = run(bin_folder, folder, command, keys)
            check("docs/usage.md", f"exit status {status}: {what}", ran.returncode == status,
                  f"{command} ended with {ran.returncode}")
            if unchanged:
                check("docs/reliability.md", f"{what}: untouched", folder_state(folder) == before,
                      f"{command} changed the folder")


def check_files_read(bin_folder):
    """docs/usage.md and fonconv(1): "Nothing is read but the command line, the keys, the
    phonebook, the locale's character set and the clock's date in the local time zone"."""
    strace = shutil.which("strace")
    if strace is None:
        SKIPPED.append("the files read: strace is not installed")
        return
    with tempfile.TemporaryDirectory(prefix="fonconv-claims-") as folder:
        run(bin_folder, folder, "fonsample phone.fon >/dev/null")
        ran = run(bin_folder, folder,
                  f"{strace} -f -qq -e trace=open,openat,openat2,execve -e signal=none "
                  f"-o trace.txt fonconv phone >/dev/null", b"y")
        if ran.returncode != 0 or not (pathlib.Path(folder) / "phone.old").exists():
            SKIPPED.append("the files read: strace cannot trace here: " +
                           ran.stdout.decode("utf-8", "replace").strip())
            return
        trace = (pathlib.Path(folder) / "trace.txt").read_text()
    allowed = re.compile(r"^(\.|phone\.fon|phone\.old|\.phone\.fon\.fonconv-new\.tmp|"
                         r"/etc/ld\.so\.cache|/(usr/)?lib(64)?/.*\.so[.0-9]*|"
                         r"/usr/share/zoneinfo/.*|/usr/lib/locale/.*|/usr/lib/.*/gconv/.*|"
                         r"/dev/null|)$")
    for line in trace.split("\n"):
        match = re.search(r"(?:open|openat|openat2)\((?:[^,]*, )?\"([^\"]*)\"", line)
        if match and "execve" not in line and not allowed.match(match.group(1)):
            check("docs/usage.md and fonconv(1)", "Nothing is read but the command line, the "
                  "keys, the phonebook, the locale's character set and the clock's date", False,
                  f"the run opens {match.group(1)}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="the build folder that holds the programs")
    parser.add_argument("source")
    arguments = parser.parse_args()
    source = pathlib.Path(arguments.source).resolve()
    bin_folder = pathlib.Path(arguments.bin).resolve()
    check_messages_in_full(source)
    check_options(source, bin_folder)
    check_ways_out(bin_folder)
    check_files_read(bin_folder)
    for failure in FAILURES:
        print(failure)
    if FAILURES:
        print(f"{len(FAILURES)} claims do not hold")
        return 1
    if SKIPPED:
        print("the other claims hold; skipped: " + "; ".join(SKIPPED))
        return 77
    print("every claim holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
