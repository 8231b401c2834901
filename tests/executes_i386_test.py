#!/usr/bin/env python3
"""Holds .ci/executes-i386, which tells CI whether this machine executes
32-bit x86 programs, to two witnesses of its own: on a kernel that refuses
them, as ../shared/tools/no-ia32 makes one for its command, it must say
"no"; where 32-bit Wine's loader, an i386 program, starts, it must say
"yes". A witness that is missing is skipped, and said so."""
import os
import pathlib
import subprocess
import sys

SOURCE = pathlib.Path(__file__).resolve().parent.parent
DETECTOR = SOURCE / ".ci" / "executes-i386"
NO_IA32 = SOURCE.parent / "shared" / "tools" / "no-ia32"
WINE32 = pathlib.Path("/usr/lib/wine/wine")
SKIPPED = 77  # as ctest's SKIP_RETURN_CODE says


NO_IA32_CANNOT_FILTER = 2  # its status where it cannot set its filter up


def answer(command):
    """What the command prints; None where no-ia32 cannot set its filter up
    (under another no-ia32, say, since a process has one such filter)."""
    result = subprocess.run(command, capture_output=True, text=True,
                            check=False)
    if command[0] == NO_IA32 and result.returncode == NO_IA32_CANNOT_FILTER:
        print(f"skipped: {result.stderr.strip()}")
        return None
    if result.returncode != 0:
        sys.exit(f"{' '.join(map(str, command))} failed: {result.stderr}")
    return result.stdout.strip()


def wine32_starts():
    try:
        return subprocess.run([WINE32, "--version"], capture_output=True,
                              check=False).returncode == 0
    except OSError:
        return False


def main():
    failures, witnessed = [], 0
    if os.access(NO_IA32, os.X_OK):
        found = answer([NO_IA32, DETECTOR])
        witnessed += found is not None
        if found not in (None, "no"):
            failures.append(f"under no-ia32 it says {found!r}, not 'no'")
    else:
        print(f"skipped: {NO_IA32} is missing")
    if wine32_starts():
        witnessed += 1
        if (found := answer([DETECTOR])) != "yes":
            failures.append(f"where {WINE32} starts it says {found!r}, "
                            "not 'yes'")
    else:
        print(f"skipped: {WINE32}, an i386 program, is missing or refused")
    for failure in failures:
        print(f"FAILED: {failure}")
    if failures:
        sys.exit(1)
    if witnessed == 0:
        sys.exit(SKIPPED)
    print(".ci/executes-i386 agrees with every witness here")


if __name__ == "__main__":
    main()
