meta:
  id: phonebook
  title: Phone directory file (FON), in the version 4.x or the version 4.2 entry layout
  file-extension: fon
  ks-version: '0.11'
  endian: le
  encoding: IBM437
doc: |
  A phone file is 200 entries of 118 bytes, back to back, 23,600 bytes in all, with no header,
  trailer, count or version mark. Nothing in the file tells the two entry layouts apart, so
  both readings are given: entries_4x (the layout fonconv converts from) and entries_42 (the
  layout it writes). Integers are little-endian; a counted text is a length byte followed by
  its places, of which the first `length` (at most all of them) are the text's characters, in
  code page 437.

  The field names are those of the field table (src/model/field_table.h) in snake case:
  text0 is Text0, date_text70 is DateText70. Bytes of no field are `unused` in 4.x (never
  read by the conversion) and `zero` in 4.2 (0 in every entry the conversion writes).
  docs/format.md says what each field holds and how fondump tells the layouts apart; a test
  reads phonebooks of both layouts with this description and compares every field of every
  entry with fondump --json --all.
doc-ref: docs/format.md
instances:
  entries_4x:
    doc: The file's entries read in the version 4.x layout (200 in a phonebook).
    pos: 0
    size: 118
    type: entry_4x
    repeat: expr
    repeat-expr: _io.size / 118
  entries_42:
    doc: The file's entries read in the version 4.2 layout (200 in a phonebook).
    pos: 0
    size: 118
    type: entry_42
    repeat: expr
    repeat-expr: _io.size / 118
types:
  counted_text:
    doc: A length byte, then `capacity` places; the text is the first `length` of them.
    params:
      - id: capacity
        type: u1
    seq:
      - id: length
        type: u1
        doc: The text's length; above `capacity` in a damaged or an odd file, which still holds no more than its places.
      - id: text
        type: str
        size: 'length < capacity ? length : capacity'
      - id: rest
        size: 'capacity - (length < capacity ? length : capacity)'
        doc: The places past the text.
  entry_4x:
    doc: One entry in the version 4.x layout.
    seq:
      - id: text0
        type: counted_text(27)
      - id: unused28
        size: 2
        doc: Never read; a long text0 may fill it.
      - id: text30
        type: counted_text(19)
      - id: word50
        type: u2
      - id: word52
        type: u2
      - id: word54
        type: u2
      - id: code56
        type: u1
        doc: 0, 1 or 2 (or another code, which converts to no letter).
      - id: text57
        type: counted_text(12)
      - id: date_text70
        type: counted_text(8)
        doc: A date, month first, then day, then a two-digit year ("12/25/89"); read only when its length is 8.
      - id: long79
        type: s4
      - id: unused83
        size: 2
      - id: byte85
        type: u1
      - id: byte86
        type: u1
      - id: text87
        type: counted_text(14)
      - id: unused102
        size: 5
        doc: Never read; a long text87 may fill it.
      - id: word107
        type: u2
      - id: unused109
        size: 9
  entry_42:
    doc: One entry in the version 4.2 layout.
    seq:
      - id: text0
        type: counted_text(27)
      - id: zero28
        size: 2
      - id: text30
        type: counted_text(19)
      - id: zero50
        size: 2
        doc: Where the version 4.x word50 was; it is long111 now.
      - id: word52
        type: u2
      - id: word54
        type: u2
      - id: letter56
        type: u1
        doc: '"N", "E", "O", or 0 for none.'
      - id: text57
        type: counted_text(12)
      - id: date70
        type: u2
        doc: Days since 1 January 1900, 0 to 65,378 (31 December 2078), or 0xFFFF for no date.
      - id: zero72
        size: 7
      - id: long79
        type: s4
      - id: zero83
        size: 2
      - id: byte85
        type: u1
      - id: byte86
        type: u1
      - id: text87
        type: counted_text(14)
      - id: zero102
        size: 2
      - id: byte104
        type: u1
        doc: Always 0.
      - id: zero105
        size: 1
      - id: byte106
        type: u1
        doc: Always 0.
      - id: word107
        type: u2
      - id: zero109
        size: 2
      - id: long111
        type: u4
        doc: The version 4.x word50, moved and widened; 0 to 65,535, so its last two bytes are 0 too.
      - id: zero115
        size: 3
