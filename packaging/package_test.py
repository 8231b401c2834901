#!/usr/bin/env python3
"""Makes the build's package with cpack and checks what it holds.

The .deb of the Linux build holds the program, its manual page and its
change log, with the package's fields, and the program it holds runs. The
.tar.gz of the static Linux build holds, in one folder, the program, which
needs no library and no loader and runs, its manual page and the README, in
the order of their names. The .zip of the Windows build holds mersenne.exe,
a 32-bit console executable that needs no DLL but the system's, and the
README. Every member of each has the time that SOURCE_DATE_EPOCH gives, and
no owner but root; the .deb's ar members have the permissions that dpkg-deb
gives them, and its folders 0755. cpack runs at the umask 077, which a
package must not show.
"""

import argparse
import gzip
import io
import os
import pathlib
import platform
import re
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import time
import zipfile

from normalise_package import (AR_GROUP, AR_HEADER_SIZE, AR_MODE, AR_OWNER,
                               AR_TIME, ar_headers)

SUMMARY = "Finds the Mersenne numbers in an array"
SOURCE_DATE_EPOCH = 1234567890
# A builder's strictest umask: every folder it makes is 0700.
STRICT_UMASK = 0o077
CONTACT = re.compile(r"[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+>")
SOURCE = pathlib.Path(__file__).resolve().parent.parent
SKIPPED = 77  # as ctest's SKIP_RETURN_CODE says
# What cpack makes the .deb with, to find the libraries that the program
# needs, and Debian's package of each: a minimal system may have neither.
DEB_TOOLS = {"file": "file", "dpkg-shlibdeps": "dpkg-dev"}
PE_MACHINE_I386 = 0x014C
PE_SUBSYSTEM_CONSOLE = 3
GZIP_NAME_FLAG = 0x08
# ADVAPI32 gives the stack protector its random guard.
SYSTEM_DLLS = {"advapi32.dll", "kernel32.dll", "msvcrt.dll", "user32.dll"}
failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def make_package(cpack, config, folder, suffix):
    environment = dict(os.environ, SOURCE_DATE_EPOCH=str(SOURCE_DATE_EPOCH))
    subprocess.run([cpack, "--config", config, "-B", str(folder)],
                   check=True, stdout=subprocess.DEVNULL, env=environment,
                   umask=STRICT_UMASK)
    packages = list(folder.glob(f"*{suffix}"))
    if len(packages) != 1:
        sys.exit(f"cpack made {packages}, not one {suffix}")
    return packages[0]


def check_deb_times_and_owners(package):
    archive = package.read_bytes()
    for offset in ar_headers(archive):
        header = archive[offset:offset + AR_HEADER_SIZE]
        expect(int(header[AR_TIME]) == SOURCE_DATE_EPOCH
               and int(header[AR_OWNER]) == int(header[AR_GROUP]) == 0
               and header[AR_MODE].strip() == b"100644",
               f"ar member of the .deb: {header!r}")
    for part in ("--ctrl-tarfile", "--fsys-tarfile"):
        tar_bytes = subprocess.run(["dpkg-deb", part, package], check=True,
                                   capture_output=True).stdout
        with tarfile.open(fileobj=io.BytesIO(tar_bytes)) as tar:
            for member in tar:
                expect(member.mtime == SOURCE_DATE_EPOCH
                       and member.uid == member.gid == 0
                       and member.uname == member.gname == "root",
                       f"{member.name} in the .deb: time {member.mtime}, "
                       f"owner {member.uname}:{member.gname}")
                expect(not member.isdir() or member.mode == 0o755,
                       f"{member.name} in the .deb: mode {member.mode:o}")


def check_deb(package, folder, version):
    listing = subprocess.run(["dpkg-deb", "--contents", package], check=True,
                             capture_output=True, text=True).stdout
    files = {line.split()[-1]: line.split()[0] for line in listing.splitlines()
             if not line.startswith("d")}
    expect(set(files) == {"./usr/bin/mersenne",
                          "./usr/share/doc/mersenne/changelog.gz",
                          "./usr/share/man/man1/mersenne.1.gz"},
           f"the .deb holds {sorted(files)}")
    expect(files.get("./usr/bin/mersenne", "").count("x") == 3,
           "the program is not executable for all")

    def field(name):
        return subprocess.run(["dpkg-deb", "--field", package, name],
                              check=True, capture_output=True,
                              text=True).stdout.strip()

    architecture = subprocess.run(["dpkg", "--print-architecture"], check=True,
                                  capture_output=True, text=True).stdout.strip()
    expect(field("Package") == "mersenne", "Package")
    expect(field("Version") == version, "Version")
    expect(field("Architecture") == architecture, "Architecture")
    expect("libc6" in field("Depends"), f"Depends: {field('Depends')}")
    expect(CONTACT.fullmatch(field("Maintainer")),
           f"Maintainer: {field('Maintainer')}")
    description = (SOURCE / "packaging/description.txt").read_text()
    expect(field("Description").splitlines()
           == [SUMMARY] + [f" {line}" if line else " ."
                           for line in description.splitlines()],
           f"Description: {field('Description')}")
    check_deb_times_and_owners(package)

    root = folder / "root"
    subprocess.run(["dpkg-deb", "--extract", package, root], check=True)
    page = gzip.decompress((root / "usr/share/man/man1/mersenne.1.gz")
                           .read_bytes())
    expect(page == (SOURCE / "doc/mersenne.1").read_bytes(),
           "the manual page is not doc/mersenne.1")
    expect(f'"mersenne {version}"'.encode() in page.split(b"\n", 2)[1],
           f"the manual page's title line does not name {version}")
    change_log = gzip.decompress(
        (root / "usr/share/doc/mersenne/changelog.gz").read_bytes())
    expect(change_log == (SOURCE / "packaging/changelog").read_bytes(),
           "the change log is not packaging/changelog")
    check_runs(root / "usr/bin/mersenne")


def check_runs(program):
    run = subprocess.run([program], input=b"3\n3 7 8\n\n",
                         capture_output=True)
    expect(run.returncode == 0 and run.stdout.endswith(b": 3 7 ")
           and run.stderr == b"", f"the packaged program ran as {run}")


def check_static_program(program):
    """No program interpreter, and no library the program needs."""
    headers = subprocess.run(["readelf", "--program-headers", "--dynamic",
                              program], check=True, capture_output=True,
                             text=True).stdout
    expect("INTERP" not in headers and "(NEEDED)" not in headers,
           f"the program needs a loader or libraries:\n{headers}")
    check_runs(program)


def check_tgz(package, folder, version):
    top = package.name.removesuffix(".tar.gz")
    expect(top == f"mersenne-{version}-linux-{platform.machine()}",
           f"the .tar.gz is called {package.name}")
    with tarfile.open(package) as archive:
        members = archive.getmembers()
        names = [member.name for member in members]
        expect(names == [f"{top}/README", f"{top}/mersenne",
                         f"{top}/mersenne.1"], f"the .tar.gz holds {names}")
        for member in members:
            mode = 0o755 if member.name.endswith("/mersenne") else 0o644
            expect(member.isfile() and member.mode == mode
                   and member.mtime == SOURCE_DATE_EPOCH
                   and member.uid == member.gid == 0
                   and member.uname == member.gname == "root",
                   f"{member.name} in the .tar.gz: mode {member.mode:o}, "
                   f"time {member.mtime}, owner {member.uname}:{member.gname}")
        archive.extractall(folder)
    header = package.read_bytes()[:10]
    expect(header[4:8] == b"\0\0\0\0" and not header[3] & GZIP_NAME_FLAG,
           f"the gzip header has a time or a name: {header.hex()}")
    for member, source in (("README", "packaging/README-linux.txt"),
                           ("mersenne.1", "doc/mersenne.1")):
        expect((folder / top / member).read_bytes()
               == (SOURCE / source).read_bytes(),
               f"{member} is not {source}")
    expect((folder / top / "README").read_text().startswith(
        f"mersenne {version} for "), f"the README does not name {version}")
    check_static_program(folder / top / "mersenne")


def check_exe(executable, folder):
    image = executable.read_bytes()
    expect(image[:2] == b"MZ", "mersenne.exe is no executable")
    header = struct.unpack_from("<I", image, 0x3C)[0]
    expect(image[header:header + 4] == b"PE\0\0", "mersenne.exe is no PE")
    machine = struct.unpack_from("<H", image, header + 4)[0]
    expect(machine == PE_MACHINE_I386, f"machine {machine:#x}")
    optional_header = header + 24
    subsystem = struct.unpack_from("<H", image, optional_header + 68)[0]
    expect(subsystem == PE_SUBSYSTEM_CONSOLE, f"subsystem {subsystem}")
    objdump = shutil.which("i686-w64-mingw32-objdump")
    if objdump:
        headers = subprocess.run([objdump, "-p", executable], check=True,
                                 capture_output=True, text=True).stdout
        dlls = {line.split(":", 1)[1].strip().lower()
                for line in headers.splitlines() if "DLL Name:" in line}
        expect(dlls <= SYSTEM_DLLS, f"mersenne.exe needs {sorted(dlls)}")


def check_zip(package, folder, version):
    top = f"mersenne-{version}-win32"
    member_time = time.gmtime(SOURCE_DATE_EPOCH)[:6]
    with zipfile.ZipFile(package) as archive:
        files = {name for name in archive.namelist() if not name.endswith("/")}
        expect(files == {f"{top}/mersenne.exe", f"{top}/README.txt"},
               f"the .zip holds {sorted(files)}")
        names = archive.namelist()
        expect(names == sorted(names), f"the .zip's order is {names}")
        for info in archive.infolist():
            # An extra field would hold the owner or other times.
            expect(info.date_time == member_time and not info.extra,
                   f"{info.filename} in the .zip: time {info.date_time}, "
                   f"extra fields {info.extra.hex()}")
        archive.extractall(folder)
    readme = folder / top / "README.txt"
    expect(readme.exists() and readme.read_bytes()
           == (SOURCE / "packaging/README.txt").read_bytes(),
           "the README is not packaging/README.txt")
    expect(readme.exists() and readme.read_text().startswith(
        f"mersenne {version} for "), f"the README does not name {version}")
    if (folder / top / "mersenne.exe").exists():
        check_exe(folder / top / "mersenne.exe", folder)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--config", required=True)
    parser.add_argument("--kind", choices=["deb", "tgz", "zip"],
                        required=True)
    parser.add_argument("--version", required=True,
                        help="the project's version, which the package has")
    args = parser.parse_args()
    missing = [tool for tool in DEB_TOOLS if shutil.which(tool) is None]
    if args.kind == "deb" and missing:
        print(f"skipped: cpack makes the .deb with {' and '.join(missing)}, "
              "missing here. Debian's packages: "
              f"{' '.join(DEB_TOOLS[tool] for tool in missing)}")
        sys.exit(SKIPPED)
    with tempfile.TemporaryDirectory(prefix="mersenne-package-") as folder:
        folder = pathlib.Path(folder)
        suffix, check = {"deb": (".deb", check_deb),
                         "tgz": (".tar.gz", check_tgz),
                         "zip": (".zip", check_zip)}[args.kind]
        package = make_package(args.cpack, args.config, folder, suffix)
        check(package, folder, args.version)
    for failure in failures:
        print(f"FAILED: {failure}")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
