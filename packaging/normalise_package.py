#!/usr/bin/env python3
"""Writes a package again where cpack leaves the builder's settings in it.

A .zip is written anew: the members follow in the order of their names,
each with the time of SOURCE_DATE_EPOCH (the time of the call if it is not
set) as a UTC date, its Unix permissions, and no extra fields, so no owner,
no access or change times, nothing of the local time zone. In a .deb, the
permissions of the ar members, which follow the umask of the build, become
0644, as dpkg-deb writes them. A .tar.gz is written anew: the members in
the order of their names, each with the time of SOURCE_DATE_EPOCH, root as
its owner and the permissions 0755 or 0644, whatever the umask; and gzip
with no name or time in its header.
"""

import gzip
import io
import os
import pathlib
import sys
import tarfile
import time
import zipfile

UNIX = 3  # the system a zip member's external attributes are read for
AR_MAGIC = b"!<arch>\n"
AR_HEADER_SIZE = 60
# the fields of a member's header that follow its 16-byte name
AR_TIME, AR_OWNER, AR_GROUP, AR_MODE, AR_SIZE = (
    slice(16, 28), slice(28, 34), slice(34, 40), slice(40, 48), slice(48, 58))


def ar_headers(archive):
    """The offset of each member's header in an ar archive."""
    if not archive.startswith(AR_MAGIC):
        sys.exit("no ar archive")
    offset = len(AR_MAGIC)
    while offset < len(archive):
        yield offset
        size = int(archive[offset:offset + AR_HEADER_SIZE][AR_SIZE])
        offset += AR_HEADER_SIZE + size + size % 2


def epoch():
    return int(os.environ.get("SOURCE_DATE_EPOCH", time.time()))


def member_time():
    return time.gmtime(epoch())[:6]


def normalise_zip(package):
    date_time = member_time()
    rewritten = package.with_suffix(".rewritten.zip")
    with zipfile.ZipFile(package) as old, \
            zipfile.ZipFile(rewritten, "w") as new:
        for info in sorted(old.infolist(), key=lambda info: info.filename):
            member = zipfile.ZipInfo(info.filename, date_time)
            member.create_system = UNIX
            member.external_attr = info.external_attr
            member.compress_type = zipfile.ZIP_DEFLATED
            new.writestr(member, old.read(info), compresslevel=9)
    rewritten.replace(package)


def normalise_tar_gz(package):
    with tarfile.open(package) as old:
        members = sorted(((info, old.extractfile(info)) for info in old),
                         key=lambda member: member[0].name)
        tar_bytes = io.BytesIO()
        with tarfile.open(fileobj=tar_bytes, mode="w",
                          format=tarfile.PAX_FORMAT) as new:
            for info, content in members:
                info.mtime = epoch()
                info.uid = info.gid = 0
                info.uname = info.gname = "root"
                info.mode = 0o755 if info.isdir() or info.mode & 0o100 else 0o644
                new.addfile(info, content)
    with open(package, "wb") as raw, gzip.GzipFile(
            filename="", mode="wb", fileobj=raw, compresslevel=9,
            mtime=0) as compressed:
        compressed.write(tar_bytes.getvalue())


def normalise_deb(package):
    archive = bytearray(package.read_bytes())
    for offset in list(ar_headers(archive)):
        archive[offset + AR_MODE.start:offset + AR_MODE.stop] = b"100644  "
    package.write_bytes(archive)


if __name__ == "__main__":
    for path in map(pathlib.Path, sys.argv[1:]):
        if path.name.endswith(".tar.gz"):
            normalise_tar_gz(path)
        else:
            (normalise_zip if path.suffix == ".zip" else normalise_deb)(path)
