#!/usr/bin/python3
"""The phonebook of the package's tests and, worked out by hand from the two entry layouts
(docs/format.md), the bytes its conversion must give.

  phonebook.py old FILE            writes the version 4.x phonebook to FILE
  phonebook.py converted FILE Y-M  writes its version 4.2 conversion, made in month Y-M

Entries 1 and 2 are empty; entry 3 uses every field, with bytes in the places the conversion
never reads; entry 4 has texts longer than their places; entries 5 and 200 (the last) have an
unknown code, a date with blanks inside its fields and one that is no date; entry 100 a date
text of another length than 8, which becomes the first day of the month of the run.
"""
import datetime
import struct
import sys

ENTRIES, SIZE = 200, 118


def counted(characters, places, length=None):
    """A length byte and the characters, zero after them, in 1 + places bytes."""
    length = len(characters) if length is None else length
    return bytes([length]) + characters.ljust(places, b"\0")[:places]


# The old entries: (entry number, {offset: bytes}), each byte where the 4.x layout puts it.
OLD = {
    3: {0: counted(b"  Anna Berg \x01", 27), 30: counted(b"+49 30 1234567 ", 19),
        50: struct.pack("<H", 0xBEEF), 52: struct.pack("<H", 0x1234),
        54: struct.pack("<H", 0xFEDC), 56: b"\x01", 57: counted(b"Office", 12),
        70: counted(b"12/25/89", 8), 79: struct.pack("<i", -123456), 83: b"\xAA\x55",
        85: b"\x07", 86: b"\x81", 87: counted(b"  Berlin  ", 14), 102: b"\x11\x22\x33\x44\x55",
        107: struct.pack("<H", 0x0102), 109: b"\x99" * 9},
    # Text0 says 29: 27 characters in its place and two more in bytes 28 and 29. Text30 says
    # 25 (19 are read), Text87 says 20 (14 are read, then stripped).
    4: {0: counted(b"Cedar Valley Computer Club ", 27, 29), 28: b"XY",
        30: counted(b"(555) 0103 ext. 123", 19, 25), 50: struct.pack("<H", 9600),
        56: b"\x02", 57: counted(b"weekends 7-9", 12), 70: counted(b"03-14-91", 8),
        79: struct.pack("<i", 2147483647), 87: counted(b"Lakeside Point", 14, 20),
        102: b"xxxxx", 107: struct.pack("<H", 257)},
    5: {0: counted(b"Dune Road", 27), 56: b"\x07", 70: counted(b" 1/ 5/91", 8),
        79: struct.pack("<i", -1)},
    100: {0: counted(b"Short Date", 27), 70: counted(b"1/5/91", 8)},
    200: {0: counted(b"Last One", 27), 30: counted(b"555-0200", 19),
          70: counted(b"13/01/89", 8), 85: b"\xFF", 86: b"\x01"},
}

EPOCH = datetime.date(1900, 1, 1)
NO_DATE = 0xFFFF


def day(year, month, dd):
    return (datetime.date(year, month, dd) - EPOCH).days


# The converted entries, field by field, as the 4.2 layout has them.
CONVERTED = {
    3: dict(text0=b"Anna Berg", text30=b"+49 30 1234567 ", word52=0x1234, word54=0xFEDC,
            letter=b"E", text57=b"Office", date=day(1989, 12, 25), long79=-123456,
            byte85=7, byte86=0x81, text87=b"Berlin", word107=0x0102, long111=0xBEEF),
    4: dict(text0=b"Cedar Valley Computer Club", text30=b"(555) 0103 ext. 123",
            letter=b"O", text57=b"weekends 7-9", date=day(1991, 3, 14), long79=2147483647,
            text87=b"Lakeside Point", word107=257, long111=9600),
    5: dict(text0=b"Dune Road", letter=b"\0", date=day(1991, 1, 5), long79=-1),
    100: dict(text0=b"Short Date"),
    200: dict(text0=b"Last One", text30=b"555-0200", date=NO_DATE, byte85=0xFF, byte86=1),
}


def old_file():
    data = bytearray(ENTRIES * SIZE)
    for number, fields in OLD.items():
        for offset, value in fields.items():
            start = (number - 1) * SIZE + offset
            data[start:start + len(value)] = value
    return bytes(data)


def converted_file(month_start):
    data = bytearray()
    for number in range(1, ENTRIES + 1):
        f = dict(text0=b"", text30=b"", word52=0, word54=0, letter=b"N", text57=b"",
                 date=month_start, long79=0, byte85=0, byte86=0, text87=b"", word107=0,
                 long111=0)
        f.update(CONVERTED.get(number, {}))
        entry = bytearray(SIZE)
        for offset, value in (
                (0, counted(f["text0"], 27)), (30, counted(f["text30"], 19)),
                (52, struct.pack("<HH", f["word52"], f["word54"])), (56, f["letter"]),
                (57, counted(f["text57"], 12)), (70, struct.pack("<H", f["date"])),
                (79, struct.pack("<i", f["long79"])), (85, bytes([f["byte85"], f["byte86"]])),
                (87, counted(f["text87"], 14)), (107, struct.pack("<H", f["word107"])),
                (111, struct.pack("<I", f["long111"]))):
            entry[offset:offset + len(value)] = value
        data += entry
    return bytes(data)


def main(argv):
    if len(argv) == 3 and argv[1] == "old":
        data = old_file()
    elif len(argv) == 4 and argv[1] == "converted":
        year, month = (int(part) for part in argv[3].split("-"))
        data = converted_file(day(year, month, 1))
    else:
        sys.exit(__doc__)
    with open(argv[2], "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main(sys.argv)
