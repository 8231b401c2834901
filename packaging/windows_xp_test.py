#!/usr/bin/env python3
"""Checks what Windows XP SP3's loader asks of mersenne.exe.

It imports exactly the functions that packaging/windows_imports.txt names
for the MinGW GCC it was built with, each of which XP SP3 has, and its
header asks for no later Windows than XP's 5.1, as the version of the
system and of its console subsystem.
"""

import argparse
import pathlib
import re
import struct
import sys

SOURCE = pathlib.Path(__file__).resolve().parent.parent
IMPORT_LIST = SOURCE / "packaging/windows_imports.txt"
WINDOWS_XP = (5, 1)
PE32_MAGIC = 0x10B
IMPORT_DIRECTORY = 1
IMPORT_BY_ORDINAL = 0x80000000


class PeImage:
    """The parts of a 32-bit PE image that its loader reads first."""

    def __init__(self, image):
        self.image = image
        header = struct.unpack_from("<I", image, 0x3C)[0]
        if image[:2] != b"MZ" or image[header:header + 4] != b"PE\0\0":
            sys.exit("not a PE image")
        sections, optional_size = struct.unpack_from("<2xH12xH", image,
                                                     header + 4)
        self.optional = header + 24
        if struct.unpack_from("<H", image, self.optional)[0] != PE32_MAGIC:
            sys.exit("not a 32-bit PE image")
        table = self.optional + optional_size
        # Each section's size and address in memory, and its file offset.
        self.sections = [struct.unpack_from("<8xII4xI", image, table + 40 * i)
                         for i in range(sections)]

    def field(self, offset, layout="<H"):
        return struct.unpack_from(layout, self.image, self.optional + offset)[0]

    def versions(self):
        """The OS and the subsystem versions, each as (major, minor)."""
        return {"OS": (self.field(40), self.field(42)),
                "subsystem": (self.field(48), self.field(50))}

    def offset(self, address):
        for size, start, raw in self.sections:
            if start <= address < start + size:
                return raw + address - start
        sys.exit(f"address {address:#x} lies in no section")

    def text(self, address):
        start = self.offset(address)
        return self.image[start:self.image.index(b"\0", start)].decode()

    def imports(self):
        """Every import, as DLL!function."""
        table = self.field(96 + 8 * IMPORT_DIRECTORY, "<I")
        names = set()
        while True:
            lookup, dll, bound = struct.unpack_from(
                "<I8xII", self.image, self.offset(table))
            if dll == 0:
                return names
            entry = self.offset(lookup or bound)
            while (thunk := struct.unpack_from("<I", self.image, entry)[0]):
                if thunk & IMPORT_BY_ORDINAL:
                    name = f"#{thunk & 0xFFFF}"
                else:
                    name = self.text(thunk + 2)  # after the hint
                names.add(f"{self.text(dll)}!{name}")
                entry += 4
            table += 20


def imported_by(toolchain, gcc_major):
    """Whether the builds of that GCC major version import a line marked
    with toolchain: gcc<N, gcc>=N, or nothing for every one."""
    if not toolchain:
        return True
    for mark, applies in (("gcc>=", lambda n: gcc_major >= n),
                          ("gcc<", lambda n: gcc_major < n)):
        if toolchain.startswith(mark) and toolchain[len(mark):].isdigit():
            return applies(int(toolchain[len(mark):]))
    return None


def listed_imports(gcc_major):
    """The list's DLL!function entries, each with whether the builds of
    that GCC major version import it."""
    entries = {}
    for number, line in enumerate(IMPORT_LIST.read_text().splitlines(), 1):
        if not line or line.startswith("#"):
            continue
        fields = line.split() + [""]
        applies = imported_by(fields[2], gcc_major)
        if (len(fields) not in (3, 4) or not fields[1].startswith("https://")
                or applies is None):
            sys.exit(f"{IMPORT_LIST.name}:{number}: not DLL!function page "
                     "[gcc<N or gcc>=N]")
        entries[fields[0]] = applies
    return entries


def case_free(entry):
    """DLL!function with the DLL's name in lower case: Windows finds a DLL
    whatever the case of its name, but not a function."""
    dll, _, function = entry.partition("!")
    return f"{dll.lower()}!{function}"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("executable", type=pathlib.Path)
    parser.add_argument("--gcc-version", required=True,
                        help="the version of the MinGW GCC that built it")
    args = parser.parse_args()
    # 14.2.0 as CMake gives it, 14-win32 as Debian's MinGW GCC says.
    major = re.match(r"\d+", args.gcc_version)
    if major is None:
        sys.exit(f"{args.gcc_version}: not a GCC version")
    gcc_major = int(major.group())
    image = PeImage(args.executable.read_bytes())
    failures = []
    for what, version in image.versions().items():
        if version > WINDOWS_XP:
            failures.append(f"the header's {what} version is "
                            f"{version[0]}.{version[1]}, later than XP's")
    imported = {case_free(name): name for name in image.imports()}
    entries = listed_imports(gcc_major)
    listed = {case_free(name): name for name in entries}
    expected = {case_free(name) for name, applies in entries.items()
                if applies}
    toolchain = f"MinGW GCC {gcc_major}"
    for key in sorted(imported.keys() - listed.keys()):
        failures.append(f"{imported[key]} is imported but not in "
                        f"{IMPORT_LIST.name}: check that Windows XP SP3 has "
                        "it, then add it with its page")
    for key in sorted((imported.keys() & listed.keys()) - expected):
        failures.append(f"{imported[key]} is imported by {toolchain}'s "
                        f"build, which its mark in {IMPORT_LIST.name} leaves "
                        "out: mark it for this toolchain too")
    for key in sorted(expected - imported.keys()):
        failures.append(f"{listed[key]} is no longer imported by "
                        f"{toolchain}'s build: take it out of "
                        f"{IMPORT_LIST.name}, or mark it for the toolchains "
                        "that import it")
    for failure in failures:
        print(f"FAILED: {failure}")
    print(f"{len(imported)} imports, all in {IMPORT_LIST.name}"
          if not failures else f"{len(failures)} failures")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
