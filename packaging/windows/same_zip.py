#!/usr/bin/env python3
"""Writes the Windows zip again so that two builds of one commit give the same bytes.

cpack's zip holds each file's times as the disk has them, its inode change time among them,
which no build can set. This writes the same entries, in the same order and with the same
contents and permission bits, each with the release's time (seconds since 1970, UTC) and no
extra fields.

Usage: same_zip.py ZIP EPOCH
"""
import sys
import time
import zipfile


def main():
    path, epoch = sys.argv[1], int(sys.argv[2])
    # DOS times have no time zone: the release's time in UTC, as every machine gives it.
    date_time = time.gmtime(epoch)[:6]
    with zipfile.ZipFile(path) as source:
        entries = [(info, source.read(info)) for info in source.infolist()]
    with zipfile.ZipFile(path, "w") as zipped:
        for info, data in entries:
            same = zipfile.ZipInfo(info.filename, date_time)
            same.create_system = 3  # Unix, so that the permission bits are read
            same.external_attr = info.external_attr
            same.compress_type = zipfile.ZIP_DEFLATED
            zipped.writestr(same, data, compresslevel=9)


if __name__ == "__main__":
    main()
