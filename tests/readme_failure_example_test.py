#!/usr/bin/env python3
"""Holds the README's example of a failure to the built program.

The README shows a run that fails, the report it gives, the addr2line
command that turns the report's address into a source line, and says which
function and which check of the source that line is. The address differs
from build to build, so the example is run against this build: its report
must be the README's but for the address, and the README's addr2line
command, given this build's address in place of 0xADDRESS, must name the
function and the line of the check that the README says.

With --windows, the same for the Windows build that MERSENNE_WIN32_PROGRAM
names, started by the Wine that the build names beside it, through the
addr2line command for it that doc/windows.md gives (with the build's own
addr2line, where it is the 64-bit build of the same sources), which names
the function by the mangled name given there.
"""

import argparse
import os
import pathlib
import re
import shlex
import subprocess
import sys

SOURCE = pathlib.Path(__file__).resolve().parent.parent
README = SOURCE / "README.md"
WINDOWS_DOCUMENT = SOURCE / "doc" / "windows.md"
SKIPPED = 77  # as ctest's SKIP_RETURN_CODE says
# The paths by which the README's commands start the builds.
LINUX_PROGRAM = "build/mersenne"
WINDOWS_PROGRAM = "build-win32/mersenne.exe"
WINDOWS_ADDR2LINE = "i686-w64-mingw32-addr2line"
ADDRESS = re.compile(r"0x([0-9A-F]{8})")
# Where the README's addr2line command takes the reader's own address.
ADDRESS_PLACEHOLDER = "0xADDRESS"
CLAIM_OPENING = "For the report above it names"
failures = []


def section(text, title):
    """The README's section of that title, up to the next one of its level."""
    start = text.index(f"\n## {title}\n")
    end = text.find("\n## ", start + 1)
    return text[start:end] if end != -1 else text[start:]


def fenced_blocks(text):
    """Every fenced block of text, as (its info string, its content)."""
    return re.findall(r"^```(\w*)\n(.*?)^```$", text, re.M | re.S)


def sentence_from(text, opening):
    """The sentence of text that begins with opening, its lines joined, up to
    its full stop, the first outside a code span."""
    flat = " ".join(text.split())
    start = flat.find(opening)
    if start == -1:
        sys.exit(f"README: no sentence begins {opening!r}")
    in_code = False
    for at in range(start, len(flat)):
        if flat[at] == "`":
            in_code = not in_code
        elif flat[at] == "." and not in_code:
            return flat[start:at]
    sys.exit(f"README: the sentence {opening!r} has no end")


def prose(text):
    """Text without its fenced blocks, whose fences would pair with the
    backticks of code spans."""
    return re.sub(r"^```\w*\n.*?^```$", "", text, flags=re.M | re.S)


def code_spans(text):
    return re.findall(r"`([^`]+)`", text)


class Example:
    """What the README's section on failures shows and says."""

    def __init__(self, readme, windows_document):
        failures_section = section(readme, "Exit status and failures")
        blocks = fenced_blocks(failures_section)
        if [info for info, _ in blocks[:3]] != ["sh", "", "sh"]:
            sys.exit("README, Exit status and failures: the example is no "
                     "longer a command, its report and an addr2line command")
        self.command = blocks[0][1].strip()
        # Each line of the report is ended by CR LF.
        self.report = blocks[1][1].replace("\n", "\r\n")
        self.addr2line = blocks[2][1].strip()
        claim = code_spans(
            sentence_from(prose(failures_section), CLAIM_OPENING))
        if len(claim) < 3:
            sys.exit(f"README: {CLAIM_OPENING!r} names no function, file "
                     "and step")
        self.function, self.file, *self.step = claim

        windows = " ".join(prose(windows_document).split())
        self.windows_addr2line = next(
            (span for span in code_spans(windows)
             if span.startswith(WINDOWS_ADDR2LINE + " ")), None)
        self.windows_function = next(
            (span for span in code_spans(windows)
             if re.fullmatch(r"_Z\w+", span)), None)
        self.windows_report_addresses = [
            span for span in code_spans(windows)
            if re.fullmatch(r"[0-9A-F]{8}", span)]
        if self.windows_addr2line is None or self.windows_function is None:
            sys.exit("doc/windows.md: no addr2line command, or no mangled "
                     "name of the function it names")


def report_address(example, error, module):
    """The address of the report in error, which must be the README's report
    but for the address and the module name; None if it is not."""
    layout = re.fullmatch(r"(Exception \w+ in module )mersenne( at )"
                          r"[0-9A-F]{8}(\..*)", example.report, re.S)
    if layout is None:
        sys.exit("README: the example's report is not one report: "
                 f"{example.report!r}")
    pattern = (re.escape(layout[1] + module + layout[2]) + "([0-9A-F]{8})" +
               re.escape(layout[3]))
    found = re.fullmatch(pattern, error)
    if found is None:
        failures.append(f"the example reports {error!r}, the README shows "
                        f"{example.report!r}")
        return None
    return found[1]


def run(command, **options):
    return subprocess.run(["sh", "-c", command], capture_output=True,
                          check=False, cwd=SOURCE, **options)


def statement_lines(file):
    """The numbered lines of a source file that are neither blank nor
    comments."""
    lines = (SOURCE / file).read_text(encoding="utf-8").splitlines()
    return [(number, text) for number, text in enumerate(lines, 1)
            if text.strip() and not text.strip().startswith("//")]


def line_of_step(file, step):
    """The number of the line of the step's last statement, where
    consecutive statement lines hold the step's statements in order; None
    unless the step is found once."""
    lines = statement_lines(file)
    found = [lines[first + len(step) - 1][0]
             for first in range(len(lines) - len(step) + 1)
             if all(statement in lines[first + i][1]
                    for i, statement in enumerate(step))]
    if len(found) != 1:
        failures.append(f"the step {step} is in {file} {len(found)} times, "
                        "not once")
        return None
    return found[0]


def bare_function_name(name):
    """A function's own name, without its namespaces and parameters."""
    if name.startswith("_Z"):
        name = subprocess.run(["c++filt", name], capture_output=True,
                              text=True, check=True).stdout.strip()
    name = name.replace("(anonymous namespace)::", "")
    return name.split("(")[0].split("::")[-1]


def check_location(example, command, expected_function):
    """Runs the README's addr2line command for this build's address and
    checks that it names the README's function and check."""
    output = run(command, text=True).stdout.splitlines()
    if len(output) != 2:
        failures.append(f"{command} gives {output}, not a function and a "
                        "line")
        return
    function, location = output
    if expected_function is not None and function != expected_function:
        failures.append(f"{command} names {function}, the README "
                        f"{expected_function}")
    if bare_function_name(function) != example.function:
        failures.append(f"{command} names {function}, not the README's "
                        f"{example.function}")
    place = re.fullmatch(r"(.*):(\d+)( \(discriminator \d+\))?", location)
    path = os.path.normpath(place[1]).replace("\\", "/") if place else ""
    if not ("/" + path).endswith("/" + example.file):
        failures.append(f"{command} names {location}, not a line of "
                        f"{example.file}")
        return
    line = line_of_step(example.file, example.step)
    if line is not None and int(place[2]) != line:
        failures.append(f"{command} names line {place[2]}, the README the "
                        f"check of the step {example.step}, line {line}")


def with_address(command, address):
    return ADDRESS.sub("0x" + address, command)


def check_linux_build(example, program):
    result = run(example.command.replace(LINUX_PROGRAM, shlex.quote(program)))
    if result.returncode != 1:
        failures.append(f"the example ends with status {result.returncode}")
    address = report_address(example, result.stderr.decode("latin-1"),
                             "mersenne")
    if example.addr2line.count(ADDRESS_PLACEHOLDER) != 1:
        failures.append(f"README: {example.addr2line} does not take the "
                        f"reader's address as {ADDRESS_PLACEHOLDER}")
    if address is not None:
        command = example.addr2line.replace(
            LINUX_PROGRAM, shlex.quote(program)).replace(
                ADDRESS_PLACEHOLDER, "0x" + address)
        check_location(example, command, None)


def hold_wine_session(wine, environment):
    """Starts the Wine session before the example's run, and holds it until
    the end of the interpreter's input.

    Wine's system processes, started by the first process of a session,
    keep its Linux standard error until the session ends: the example's
    run, had it started the session, would take what they write there. A
    Wine command interpreter, its standard error on /dev/null, starts the
    session instead; it reads from a pipe of this script and leaves at the
    end of its input.
    """
    holder = subprocess.Popen([wine, "cmd.exe"], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, env=environment)
    # Its banner comes once its process, and so the session, has started.
    if not holder.stdout.read(1):
        sys.exit("Wine's command interpreter did not start")
    return holder


def build_description(program):
    """What the Windows build says of itself beside its program: name=value
    lines, among them its Wine, its Wine prefix and its addr2line."""
    path = pathlib.Path(program).parent / "emulated-target.txt"
    lines = path.read_text(encoding="utf-8").splitlines()
    return dict(line.split("=", 1) for line in lines if "=" in line)


def check_windows_build(example):
    program = os.environ.get("MERSENNE_WIN32_PROGRAM")
    description = (build_description(program)
                   if program and os.path.exists(program) else {})
    wine = description.get("wine", "")
    if not wine or not os.path.exists(wine):
        print("The Windows build's example was skipped: it needs Wine and the "
              "Windows build. It runs with\n"
              "  cmake --workflow --preset win32 && ctest --preset wine")
        sys.exit(SKIPPED)
    if (ADDRESS.findall(example.windows_addr2line) !=
            example.windows_report_addresses):
        failures.append(f"doc/windows.md: {example.windows_addr2line} is not "
                        "given the address of the Windows build's report, "
                        f"{example.windows_report_addresses}")
    launch = f"{shlex.quote(wine)} {shlex.quote(program)}"
    environment = dict(os.environ, WINEDEBUG="-all")
    if description.get("wine_prefix"):
        environment["WINEPREFIX"] = description["wine_prefix"]
    session = hold_wine_session(wine, environment)
    result = run(example.command.replace(LINUX_PROGRAM, launch),
                 env=environment)
    session.stdin.close()
    session.wait()
    if result.returncode != 1:
        failures.append(f"the example ends with status {result.returncode}")
    address = report_address(example, result.stderr.decode("latin-1"),
                             "mersenne.exe")
    if address is not None:
        command = with_address(
            example.windows_addr2line
            .replace(WINDOWS_PROGRAM, shlex.quote(program))
            .replace(WINDOWS_ADDR2LINE, description["addr2line"], 1), address)
        check_location(example, command, example.windows_function)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    target = parser.add_mutually_exclusive_group(required=True)
    target.add_argument("--program", help="the Linux build's program")
    target.add_argument("--windows", action="store_true",
                        help="the Windows build, started by Wine")
    arguments = parser.parse_args()
    example = Example(README.read_text(encoding="utf-8"),
                      WINDOWS_DOCUMENT.read_text(encoding="utf-8"))
    if arguments.program:
        check_linux_build(example, arguments.program)
    else:
        check_windows_build(example)
    for failure in failures:
        print(f"FAILED: {failure}")
    if failures:
        sys.exit("The README's example of a failure is not what this build "
                 "does: correct the README, or the program")
    print("The README's example of a failure is what this build does")


if __name__ == "__main__":
    main()
