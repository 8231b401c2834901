#!/usr/bin/env python3
"""Writes a .zip again so that the same contents give the same bytes.

The members follow in the order of their names, each with the time of
SOURCE_DATE_EPOCH (the time of the call if it is not set) as a UTC date,
its Unix permissions, and no extra fields: no owner, no access or change
times, none of the local time zone.
"""

import os
import pathlib
import sys
import time
import zipfile

UNIX = 3  # the system a member's external attributes are read for


def member_time():
    seconds = int(os.environ.get("SOURCE_DATE_EPOCH", time.time()))
    return time.gmtime(seconds)[:6]


def normalise(package):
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


if __name__ == "__main__":
    for path in sys.argv[1:]:
        normalise(pathlib.Path(path))
