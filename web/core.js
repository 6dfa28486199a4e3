// The page's way into the WebAssembly module (fonconv-core.js): JavaScript values in, texts and
// bytes out. The module holds one phonebook at a time. A classic script, not a module: browsers
// refuse module scripts on pages opened from file://.
'use strict';

// Loads the module; resolves to the calls the page makes.
async function loadFonconvCore() {
  const module = await createFonconvCore();
  // The phonebook's model, from the module: the entries' size and count, and each layout's
  // fields (name, type, offset, width, capacity, and for a 4.2 field made from a 4.x field of
  // another name, `from`).
  const model = JSON.parse(module.UTF8ToString(module._PhonebookModel()));
  const EntrySize = model.entrySize;
  const EntryCount = model.entryCount;
  const PhonebookSize = EntrySize * EntryCount;

  function withText(text, use) {
    const size = module.lengthBytesUTF8(text) + 1;
    const at = module._malloc(size);
    try {
      module.stringToUTF8(text, at, size);
      return use(at);
    } finally {
      module._free(at);
    }
  }

  const LayoutCodes = { auto: 0, '4x': 1, '42': 2 };

  return {
    PhonebookSize,
    EntrySize,
    EntryCount,
    // The fields of each layout, in the order fondump shows them: fields['4x'], fields['42'].
    fields: model.layouts,

    // A new file: its name, its size in bytes and its first bytes (at most PhonebookSize;
    // the module reads zeros past them, as fonconv does past a file's end).
    open(name, size, firstBytes) {
      const at = withText(name, (nameAt) => module._StartPhonebook(nameAt, size));
      module.HEAPU8.set(firstBytes.subarray(0, PhonebookSize), at);
    },

    // Today's year and month, or the month the user chose.
    setStartDate(year, month) {
      module._UseStartDate(year, month);
    },

    // The date an entry without a date text gets (yyyy-mm-dd), or '' for none.
    defaultDate() {
      return module.UTF8ToString(module._DefaultDateText());
    },

    // fondump's listing: `text` is what `fondump --json` (or `--csv`) writes, with --layout,
    // --all and --converted as asked, and `notes` what it says of the file's size. When
    // fondump would refuse, `text` is '', `refused` is 'not-a-phonebook' (an empty file or one
    // of part entries, without a chosen layout) or 'looks-4.2' (a conversion of a file that
    // looks converted), and `problem` says why, after the file's name.
    listing({ csv = false, layout = 'auto', all = false, converted = false } = {}) {
      const text = module.UTF8ToString(
        module._ListingOf(csv ? 1 : 0, LayoutCodes[layout], all ? 1 : 0, converted ? 1 : 0));
      const status = module._ListingStatusCode();
      return {
        text,
        refused: status === 1 ? 'not-a-phonebook' : status === 2 ? 'looks-4.2' : null,
        problem: module.UTF8ToString(module._ListingProblem()),
        notes: module.UTF8ToString(module._ListingNotes()).split('\n').filter((note) => note !== ''),
      };
    },

    // Why the file looks like version 4.2 already, after "looks like version 4.2: ", as
    // fondump says it; '' when it does not.
    version42Reason() {
      return module.UTF8ToString(module._Version42Reason());
    },

    // The converted phonebook, as fonconv writes it (a copy the page may keep).
    convert() {
      const at = module._ConvertPhonebook();
      return module.HEAPU8.slice(at, at + PhonebookSize);
    },

    // What the conversion does to each entry's date and letter, the entries read as 4.x: for
    // entry n, losses[n - 1] is { date: 'read', 'start-month' or 'lost', dateReason,
    // letterReason }, a reason '' unless that is lost ("02/29/00 is not a date: 1900 had no
    // 29 February", "code 7 gives no letter ...").
    losses() {
      return module.UTF8ToString(module._ConversionLosses()).split('\n').slice(0, 200).map((line) => {
        const [date, dateReason, letterReason] = line.split('\t');
        return { date, dateReason, letterReason };
      });
    },

    // The name the converted file takes as fonconv leaves it (PHONE.FON for PHONE.FON, and for
    // a PHONE.OLD opened again), or '' when the name is too long for fonconv.
    phoneFileName() {
      return module.UTF8ToString(module._PhoneFileNameOf());
    },

    // Sets a field of entry `number` (1 to 200), read in `layout` ('4x' or '42'), to `value`
    // as fondump's CSV writes it, with fonbuild's checks: '' when set, or fonbuild's message.
    setField(number, field, value, layout) {
      return withText(field, (fieldAt) => withText(value, (valueAt) =>
        module.UTF8ToString(module._SetEntryField(number, fieldAt, valueAt, layout === '42' ? 2 : 1))));
    },

    // The EntrySize bytes of entry `number` as held, and the same put back.
    entryBytes(number) {
      const at = module._PhonebookBytes() + (number - 1) * EntrySize;
      return module.HEAPU8.slice(at, at + EntrySize);
    },
    putEntryBytes(number, bytes) {
      module.HEAPU8.set(bytes, module._PhonebookBytes() + (number - 1) * EntrySize);
    },

    // The phonebook held, with its edits (a copy).
    phonebookBytes() {
      const at = module._PhonebookBytes();
      return module.HEAPU8.slice(at, at + PhonebookSize);
    },

    // Builds a phonebook from fondump's CSV or JSON as fonbuild does ('csv', 'json' or 'auto'),
    // given as the file's bytes (a Uint8Array) or as a text: on success `problems` is [] and the
    // module holds the phonebook, named as phoneFileName() says, in `layout` ('4x' or '42');
    // otherwise `problems` are fonbuild's messages. The module is given the input's length, so
    // a NUL byte is read as fonbuild reads it, and not taken for the end.
    build(input, form, inputName) {
      const bytes = typeof input === 'string' ? new TextEncoder().encode(input) : input;
      const inputAt = module._malloc(Math.max(bytes.length, 1));
      let problems;
      try {
        module.HEAPU8.set(bytes, inputAt);
        problems = withText(inputName, (nameAt) => module.UTF8ToString(
          module._BuildFromText(inputAt, bytes.length, form === 'csv' ? 1 : form === 'json' ? 2 : 0, nameAt)));
      } finally {
        module._free(inputAt);
      }
      return {
        problems: problems.split('\n').filter((line) => line !== ''),
        layout: module._BuiltLayout() === 2 ? '42' : '4x',
      };
    },

    // The name fonconv gives the converted file's backup, or '' when the name is too long.
    backupName() {
      return module.UTF8ToString(module._BackupFileName());
    },
  };
}
