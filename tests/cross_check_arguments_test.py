#!/usr/bin/env python3
"""Holds .ci/cross-check to refusing an architecture it does not know before
it does anything.

The script runs as root and installs packages. Given a name that is no
Debian architecture it knows, such as qemu's aarch64 or ppc64le, it must
stop with a message that names it and lists the known ones, having asked
nothing of apt, dpkg or the build. Here every command it could run is
replaced on the PATH by a recorder, so that nothing can be installed or
removed whatever the script does.
"""

import os
import pathlib
import subprocess
import sys
import tempfile

SOURCE = pathlib.Path(__file__).resolve().parent.parent
SCRIPT = SOURCE / ".ci" / "cross-check"
KNOWN = ("arm64", "armhf", "i386", "ppc64el", "riscv64", "s390x")
# What the script runs once past its arguments.
RECORDED = ("apt-get", "dpkg", "dpkg-architecture", "dpkg-query", "cmake",
            "ctest", "nproc")
USAGE = 2

# The arguments, and the name the message must give as unknown.
CASES = [
    (["aarch64"], "aarch64"),  # qemu's and GNU's name of arm64
    (["ppc64le"], "ppc64le"),  # qemu's name of ppc64el
    (["arm64", "amd64x"], "amd64x"),  # a known one first changes nothing
    (["arm64 s390x"], "arm64 s390x"),  # two names in one argument
    (["-g"], "-g"),
    ([""], ""),
]


def write_recorders(folder, log):
    for name in RECORDED:
        recorder = folder / name
        recorder.write_text(f'#!/bin/sh\necho "{name} $*" >> "{log}"\n',
                            encoding="utf-8")
        recorder.chmod(0o755)


def check(arguments, unknown, folder, log):
    """The failures of one run, as text."""
    log.write_text("", encoding="utf-8")
    environment = dict(os.environ, PATH=f"{folder}:{os.environ['PATH']}")
    result = subprocess.run([str(SCRIPT), *arguments], capture_output=True,
                            text=True, env=environment, check=False)
    failures = []
    if result.returncode != USAGE:
        failures.append(f"ends with status {result.returncode}, not {USAGE}")
    if f"'{unknown}'" not in result.stderr:
        failures.append(f"does not name '{unknown}': {result.stderr!r}")
    if not all(arch in result.stderr for arch in KNOWN):
        failures.append(f"does not list {' '.join(KNOWN)}: "
                        f"{result.stderr!r}")
    asked = log.read_text(encoding="utf-8")
    if asked:
        failures.append(f"ran {asked!r}")
    return [f".ci/cross-check {arguments}: {failure}" for failure in failures]


def main():
    with tempfile.TemporaryDirectory() as scratch:
        folder = pathlib.Path(scratch)
        log = folder / "asked.log"
        write_recorders(folder, log)
        failures = [failure for arguments, unknown in CASES
                    for failure in check(arguments, unknown, folder, log)]
    for failure in failures:
        print(f"FAILED: {failure}")
    if failures:
        sys.exit("an unknown architecture is not refused before anything "
                 "is run")
    print(f"{len(CASES)} unknown architectures refused, nothing run")


if __name__ == "__main__":
    main()
