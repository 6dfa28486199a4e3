// The page: opens one phonebook or several, says what each is, shows fondump's listing of it,
// converts it with fonconv's core and offers the results as downloads (several as one zip). The
// user's files are only ever read, and only their first 23,600 bytes (the backup download
// hands the browser the file itself).
//
// The page is in one state at a time, named on <body data-state>: "empty" (nothing opened),
// "opened" (a phonebook), "not-a-phonebook", "caution" (a conversion waiting for "Convert
// anyway"), "converted", "many" (several files) and "failed".
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);

  let core = null;
  let opened = null; // the one file opened: see load()
  let openCount = 0; // tells files still being read from those opened after them
  let convertedAs = null; // the layout the shown conversion read the file as, or null
  let convertedBytes = null;
  let batch = null; // several files opened: { files: [described], zip: Uint8Array or null }
  let lossesOnly = false; // the tables show only the entries that the conversion loses something of

  // ---- Words and numbers for the reader ---------------------------------------------------

  const numberFormat = new Intl.NumberFormat(navigator.languages && navigator.languages.length
    ? [...navigator.languages] : undefined);
  const plurals = new Intl.PluralRules('en'); // the page's words are English

  function formatNumber(n) {
    return numberFormat.format(n);
  }

  // "1 byte", "23,600 bytes": the count in the reader's digits, the word as English has it.
  function count(n, one, other) {
    return `${formatNumber(n)} ${plurals.select(n) === 'one' ? one : other}`;
  }

  // A sentence from the module (fondump's notes) for the reader: its counts of bytes and
  // entries pluralised and its long numbers in the reader's digits, its first letter a capital.
  function readable(sentence) {
    const text = sentence
      .replace(/(?<![\d.])\b(\d+) (bytes?|entries|entry)\b/g, (_, digits, word) => {
        const n = Number(digits);
        return word.startsWith('byte') ? count(n, 'byte', 'bytes') : count(n, 'entry', 'entries');
      })
      .replace(/\b\d{4,}\b/g, (digits) => formatNumber(Number(digits)));
    return text.charAt(0).toUpperCase() + text.slice(1);
  }

  function say(text) {
    $('status').textContent = text;
  }

  function setState(state) {
    document.body.dataset.state = state;
  }

  // ---- Downloads --------------------------------------------------------------------------

  function download(name, blob) {
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  function downloadText(name, text, type) {
    download(name, new Blob([text], { type: type + ';charset=utf-8' }));
  }

  // ---- Tables -----------------------------------------------------------------------------

  // Control characters shown as their Unicode pictures, as fondump's table shows them.
  function showControls(text) {
    return text.replace(/[\u0000-\u001f\u007f]/g, (c) =>
      String.fromCharCode(c === '\u007f' ? 0x2421 : 0x2400 + c.charCodeAt(0)));
  }

  function shownValue(value) {
    return value === null || value === undefined ? '' : typeof value === 'number' ? String(value) : showControls(value);
  }

  // A field's kind in plain words, by its type in the module's field table: the column
  // heading a person reads first, over the field's name.
  const FieldKindWords = { text: 'Text', 'date-text': 'Date text', date: 'Date', word: 'Number', long: 'Number',
    ulong: 'Number', byte: 'Small number', letter: 'Letter' };
  function plainKind(name) {
    if (name === 'entry') return 'Entry';
    const field = [...core.fields['4x'], ...core.fields['42']].find((candidate) => candidate.name === name);
    return (field && FieldKindWords[field.type]) || name;
  }

  // The field of the original that a converted field is made from, where its name changes
  // (the module's field table says which), or undefined.
  function convertedFrom(name) {
    const field = core.fields['42'].find((candidate) => candidate.name === name);
    return field ? field.from : undefined;
  }

  // The type of the converted field `name` ('date', 'letter', 'text', ...), by the module's
  // field table.
  function typeOf42(name) {
    return core.fields['42'].find((field) => field.name === name).type;
  }
  // What the conversion did to a field it changed, in words; `from` is the 4.x field the value
  // was converted from, as the module's model names it.
  const ChangeWords = {
    strip: () => 'blanks stripped or the text cut',
    date: () => 'a date text that became a date',
    given: () => 'no date text of 8 characters, so the first day of the month',
    letter: () => 'a code that became a letter',
    moved: (from) => `the number moved from ${from}`,
  };

  // How the conversion changed the field `name` of a converted entry, or null: `original` is
  // the entry as the conversion read it (fondump's fields of the 4.x entry), `loss` what the
  // conversion does to its date and letter (core.losses()). A date or letter lost is 'lost'.
  function changeOf(name, value, original, loss) {
    if (!original) return null;
    const from = convertedFrom(name);
    if (from) {
      const type = typeOf42(name);
      if (type === 'date') return loss.date === 'lost' ? 'lost' : loss.date === 'start-month' ? 'given' : 'date';
      if (type === 'letter') return loss.letterReason ? 'lost' : 'letter';
      return 'moved';
    }
    if (!(name in original)) return null;
    return shownValue(original[name]) === shownValue(value) ? null : 'strip';
  }

  // The entries of a listing (fondump's JSON) as a table: a column per field, the entry's
  // number heading its row. Numbers are right-aligned; texts keep their blanks. With
  // `originals` (entry number to the original's fields) each field the conversion changed is
  // marked, its kind said to screen readers and its old value in its title; `losses` (as
  // core.losses() gives them) tells a date or letter lost, and why.
  function fillTable(table, captionText, listing, originals, losses) {
    const caption = document.createElement('caption');
    caption.id = table.querySelector('caption').id;
    caption.textContent = captionText;
    table.replaceChildren(caption);
    table.closest('.table-section').classList.toggle('no-entries', listing.entries.length === 0);
    if (listing.entries.length === 0) return;
    // The fields; not the bytes that no field shows, which fondump's JSON gives as "rest".
    const names = Object.keys(listing.entries[0]).filter((name) => name !== 'rest');
    const head = table.createTHead().insertRow();
    for (const name of names) {
      const cell = document.createElement('th');
      cell.scope = 'col';
      // The kind of field in plain words, its name below (the name fondump and fonbuild use).
      const plain = document.createElement('span');
      plain.className = 'plain-name';
      plain.textContent = plainKind(name);
      const technical = document.createElement('span');
      // The entry's number needs no second name.
      technical.className = name === 'entry' ? 'field-name visually-hidden' : 'field-name';
      technical.textContent = name;
      cell.append(plain, technical);
      head.append(cell);
    }
    // A new table starts at its left and top, whatever the last one was scrolled to.
    const frame = table.closest('.table-frame');
    frame.scrollLeft = 0;
    frame.scrollTop = 0;
    const body = table.createTBody();
    for (const entry of listing.entries) {
      const row = body.insertRow();
      const original = originals ? originals.get(entry.entry) : null;
      for (const name of names) {
        const value = entry[name];
        const cell = document.createElement(name === 'entry' ? 'th' : 'td');
        if (name === 'entry') cell.scope = 'row';
        if (typeof value === 'number') cell.className = 'number';
        cell.textContent = shownValue(value);
        const loss = losses ? losses[entry.entry - 1] : null;
        const change = name === 'entry' ? null : changeOf(name, value, original, loss);
        if (change) {
          cell.classList.add('changed', `change-${change}`);
          const from = convertedFrom(name) || name;
          const said = change === 'lost'
            ? `lost: ${typeOf42(name) === 'date' ? loss.dateReason : loss.letterReason}`
            : `changed: ${ChangeWords[change](from)}`;
          cell.title = `${said}; it was ${from} ${JSON.stringify(shownValue(original[from]))}`;
          const words = document.createElement('span');
          words.className = 'visually-hidden change-words';
          words.textContent = ` (${said})`;
          cell.append(words);
        }
        row.append(cell);
      }
    }
    watchScrolling(table.closest('.table-frame'));
  }

  // A frame whose table is wider or taller than itself says so: shadows on the sides that hold
  // more, and the hint below it.
  function showScrolling(frame) {
    const wide = frame.scrollWidth > frame.clientWidth + 1;
    frame.classList.toggle('scrolls', wide || frame.scrollHeight > frame.clientHeight + 1);
    frame.classList.toggle('more-left', wide && frame.scrollLeft > 1);
    frame.classList.toggle('more-right', wide && frame.scrollLeft + frame.clientWidth < frame.scrollWidth - 1);
    // The hint follows the frame's box, which draws the shadow on the right.
    const hint = frame.parentElement.nextElementSibling;
    if (hint && hint.classList.contains('scroll-hint')) hint.hidden = !wide;
  }

  const resizeWatch = new ResizeObserver((records) => records.forEach((record) => showScrolling(record.target)));
  function watchScrolling(frame) {
    if (!frame.dataset.watched) {
      frame.dataset.watched = 'true';
      frame.addEventListener('scroll', () => showScrolling(frame), { passive: true });
      resizeWatch.observe(frame);
    }
    // Once the table is laid out, at the next frame, rather than forcing a layout now.
    requestAnimationFrame(() => showScrolling(frame));
  }

  function captionOf(listing, what) {
    const which = lossesOnly ? 'only those that lose their date or letter'
      : $('show-empty').checked ? 'all entries, the empty ones too' : 'the entries in use';
    return `${what}: ${count(listing.entries.length, 'entry', 'entries')} (${which})`;
  }

  // ---- What the conversion loses --------------------------------------------------------

  // Of the entries numbered `numbers`, those whose date and those whose letter the conversion
  // loses, grouped by the reason: { dates: [{ reason, numbers }], letters: [...], entries: Set }.
  function lossesAmong(losses, numbers) {
    const found = { dates: [], letters: [], entries: new Set(), dateCount: 0, letterCount: 0 };
    const add = (groups, reason, number) => {
      let group = groups.find((g) => g.reason === reason);
      if (!group) groups.push(group = { reason, numbers: [] });
      group.numbers.push(number);
      found.entries.add(number);
    };
    for (const number of numbers) {
      const loss = losses[number - 1];
      if (loss.dateReason) { add(found.dates, loss.dateReason, number); ++found.dateCount; }
      if (loss.letterReason) { add(found.letters, loss.letterReason, number); ++found.letterCount; }
    }
    return found;
  }

  // "5, 12, 19 and 194"
  function numberList(numbers) {
    const words = numbers.map(formatNumber);
    return words.length === 1 ? words[0] : `${words.slice(0, -1).join(', ')} and ${words[words.length - 1]}`;
  }

  // Says in the block `id` (#losses before Convert, #result-losses after) how many of the
  // entries numbered `numbers` lose their date or their letter, and why; its button shows only
  // those entries in the tables.
  function showLosses(id, losses, numbers, after) {
    const found = lossesAmong(losses, numbers);
    const block = $(id);
    block.hidden = false;
    block.classList.toggle('none', found.entries.size === 0);
    const parts = [];
    if (found.dateCount) parts.push(`${count(found.dateCount, 'entry', 'entries')} ${after ? 'lost' : found.dateCount === 1 ? 'loses' : 'lose'} ${found.dateCount === 1 ? 'its' : 'their'} date`);
    if (found.letterCount) parts.push(`${count(found.letterCount, 'entry', 'entries')} ${after ? 'lost' : found.letterCount === 1 ? 'loses' : 'lose'} ${found.letterCount === 1 ? 'its' : 'their'} letter`);
    $(`${id}-text`).textContent = parts.length === 0
      ? (after ? 'Nothing was lost: every entry kept its date and its letter.' : 'Converting loses nothing: every entry keeps its date and its letter.')
      : `${after ? 'In the conversion' : 'If you convert it'}, ${parts.join(' and ')}:`;
    fillList($(`${id}-list`), [...found.dates, ...found.letters].map((group) =>
      `${group.reason.charAt(0).toUpperCase()}${group.reason.slice(1)}; ${group.numbers.length === 1 ? 'entry' : 'entries'} ${numberList(group.numbers)}.`));
    const button = $(`${id}-filter`);
    button.hidden = found.entries.size === 0;
    button.setAttribute('aria-pressed', String(lossesOnly));
    button.textContent = lossesOnly ? 'Show every entry again'
      : `Show only the ${found.entries.size === 1 ? 'entry' : `${formatNumber(found.entries.size)} entries`} that ${after ? 'lost' : found.entries.size === 1 ? 'loses' : 'lose'} something`;
    return found;
  }

  // The entries a table shows: all of the listing's, or those that lose something.
  function filtered(listing, losses) {
    if (!lossesOnly) return listing;
    const lost = lossesAmong(losses, listing.entries.map((entry) => entry.entry)).entries;
    return { ...listing, entries: listing.entries.filter((entry) => lost.has(entry.entry)) };
  }

  // ---- What a file is ---------------------------------------------------------------------

  // What a file is, once its first 23,600 bytes are read (see readFile()):
  //   kind  'phonebook' (23,600 bytes, the 4.x layout), 'converted' (23,600 bytes that look
  //         like 4.2) or 'not-a-phonebook' (any other size);
  //   layout  the layout fondump lists it in ('4x' when it lists it only when told one);
  //   used  the entries with texts; problem, notes, layoutNote  fondump's words on it;
  //   phoneName, backupName  the names fonconv gives the converted file and its backup.
  // Puts a file read into the module, which holds one at a time, and says what it is.
  function load(item) {
    core.open(item.name, item.size, item.firstBytes);
    const first = core.listing();
    const refused = first.refused === 'not-a-phonebook';
    const layout = refused ? '4x' : 'auto';
    const listing = JSON.parse(core.listing({ layout }).text);
    const looks42 = item.size > 0 && core.version42Reason() !== '';
    const kind = item.size !== core.PhonebookSize ? 'not-a-phonebook' : looks42 ? 'converted' : 'phonebook';
    return Object.assign(item, {
      kind, layout, looks42, used: listing.entries.length,
      problem: refused ? first.problem : '',
      notes: core.listing({ layout }).notes,
      layoutNote: listing.layout_note,
      usedNumbers: listing.entries.map((entry) => entry.entry),
      losses: core.losses(),
      phoneName: core.phoneFileName() || item.name,
      backupName: core.backupName() || `${item.name}.OLD`,
    });
  }

  // What a file is, in a sentence for someone who has never seen its bytes.
  function verdictOf(item) {
    if (item.kind === 'phonebook')
      return `A phonebook of the older 4.x kind, ${count(item.used, 'entry', 'entries')} used.`;
    if (item.kind === 'converted')
      return `A phonebook of the newer 4.2 kind, ${count(item.used, 'entry', 'entries')} used: it seems to be converted already.`;
    return `This is not a phonebook: ${sizeWords(item.size)}`;
  }

  function sizeWords(size) {
    const whole = `a phonebook holds exactly ${count(core.PhonebookSize, 'byte', 'bytes')} (${core.EntryCount} entries of ${core.EntrySize} bytes).`;
    if (size === 0) return `the file is empty, and ${whole}`;
    return `it holds ${count(size, 'byte', 'bytes')}, and ${whole}`;
  }

  // A note of fondump's as a sentence: "holds 100 bytes" is said of the file; "the length
  // byte of DateText70 ..." is a sentence of its own.
  function noteSentence(note) {
    return readable(/^the /.test(note) ? `${note}.` : `The file ${note}.`);
  }

  // The byte-level reasons behind the verdict: fondump's notes, in the reader's numbers.
  function detailsOf(item) {
    const lines = [];
    if (item.problem) lines.push(readable(`The file ${item.problem}; it is shown here read as the older 4.x kind.`));
    if (item.layoutNote && item.layout === 'auto') lines.push(noteSentence(item.layoutNote));
    for (const note of item.notes) lines.push(noteSentence(note));
    return lines;
  }

  function fillList(list, lines) {
    list.replaceChildren(...lines.map((line) => {
      const item = document.createElement('li');
      item.textContent = line;
      return item;
    }));
  }

  // ---- One file ---------------------------------------------------------------------------

  function listingText(csv) {
    return core.listing({ csv, layout: opened.layout, all: $('show-empty').checked }).text;
  }

  function showListing() {
    const whole = JSON.parse(core.listing({ layout: opened.layout, all: $('show-empty').checked }).text);
    // What converting would lose, for a phonebook of the older kind, of the entries listed.
    $('losses').hidden = true;
    if (opened.kind === 'phonebook')
      showLosses('losses', opened.losses, whole.entries.map((entry) => entry.entry), false);
    const listing = filtered(whole, opened.losses);
    fillTable($('entries-table'), captionOf(listing, 'The entries as they are'), listing);
    if (whole.entries.length === 0)
      $('entries-caption').textContent += '. Tick "Show empty entries" to see all 200.';
  }

  // The start month from the month field, given to the core; false when it is not a month.
  // A month field marks itself invalid, or not. Where the browser offers no month picker (a
  // text box, as in Firefox) the month is typed as yyyy-mm; 2026-1 is taken as 2026-01.
  function useStartMonth(input) {
    const match = /^\s*(\d{4})-(\d{1,2})\s*$/.exec(input.value);
    const month = match ? Number(match[2]) : 0;
    const good = match !== null && month >= 1 && month <= 12;
    if (good) input.removeAttribute('aria-invalid');
    else input.setAttribute('aria-invalid', 'true');
    if (good) core.setStartDate(Number(match[1]), month);
    return good;
  }

  // What to type in a month field that is not a month, for its note.
  function monthProblem(input) {
    return input.value.trim() === ''
      ? 'Give a month, as yyyy-mm (for example 2026-12): the entries without a date get its first day.'
      : `"${input.value}" is not a month: give it as yyyy-mm (for example 2026-12); the entries without a date get its first day.`;
  }

  function describeStartMonth() {
    $('default-date').classList.remove('field-problem');
    if (!useStartMonth($('start-month'))) {
      $('default-date').textContent = monthProblem($('start-month'));
      $('default-date').classList.add('field-problem');
      return false;
    }
    const date = core.defaultDate();
    $('default-date').textContent = date === ''
      ? 'That year lies outside 1900 to 2078: entries without a date will get none.'
      : `Entries without a date get ${date}, the first day of that month, as fonconv gives them on a run in that month.`;
    return true;
  }

  function hideConversion() {
    convertedAs = null;
    convertedBytes = null;
    $('result').hidden = true;
    $('preview-section').hidden = true;
    $('caution').hidden = true;
  }

  function restState() {
    setState(opened.kind === 'not-a-phonebook' ? 'not-a-phonebook' : 'opened');
  }

  function previewText(csv) {
    return core.listing({ csv, layout: convertedAs, all: $('show-empty').checked, converted: true }).text;
  }

  // Converts the file read as `layout`; `fromButton` moves the focus to the result, which a
  // conversion redone for a changed month or view does not.
  function convert(layout, fromButton) {
    if (!describeStartMonth()) return;
    $('caution').hidden = true;
    performance.mark('fonconv-convert-start');
    convertedBytes = core.convert();
    performance.measure('fonconv-convert-module', 'fonconv-convert-start');
    convertedAs = layout;
    const answer = core.listing({ layout, all: $('show-empty').checked, converted: true });
    const whole = JSON.parse(answer.text);
    const listing = filtered(whole, opened.losses);
    const originals = new Map(JSON.parse(core.listing({ layout: '4x', all: true }).text).entries
      .map((entry) => [entry.entry, entry]));
    fillTable($('preview-table'), captionOf(listing, 'The converted entries'), listing, originals, opened.losses);
    performance.measure('fonconv-convert', 'fonconv-convert-start');

    const used = JSON.parse(core.listing({ layout, converted: true }).text).entries.length;
    $('result-heading').textContent = `Converted to 4.2: ${count(used, 'entry', 'entries')} in use`;
    showLosses('result-losses', opened.losses, whole.entries.map((entry) => entry.entry), true);
    // What each download holds: the backup is the file as the page holds it, edited or built.
    const backupHolds = opened.edited ? 'the file as you edited it (the older 4.x kind)'
      : opened.builtFrom ? `the phonebook built from ${opened.builtFrom}` : 'the original, unchanged';
    $('result-note').textContent =
      `Download both files, named as fonconv names them: the converted phonebook is ${opened.phoneName}; ` +
      `its backup ${opened.backupName} holds ${backupHolds}.`;
    $('result-keep').textContent = opened.phoneName === opened.name
      ? `Put the converted ${opened.phoneName} where the old one was, and keep ${opened.backupName} beside it.`
      : `The file opened is named ${opened.name}: fonconv converts a file named ${opened.phoneName}, ` +
        `so the converted file takes that name and the original is its backup ${opened.backupName}.`;
    const details = answer.notes.map(noteSentence);
    details.push(readable(`The converted file holds all 200 entries (${formatNumber(core.PhonebookSize)} bytes), as fonconv writes it, ` +
      `read as the older 4.x kind; the backup is ${opened.edited ? 'the file with your edits' : opened.builtFrom ? 'the phonebook built' : 'the file exactly as it is'}.`));
    fillList($('result-details-list'), details);
    $('converted-button').textContent = `Download ${opened.phoneName}`;
    $('backup-button').textContent = `Download the backup ${opened.backupName}`;
    $('result').hidden = false;
    $('preview-section').hidden = false;
    watchScrolling($('preview-table').closest('.table-frame'));
    setState('converted');
    if (fromButton) $('result-heading').focus();
    say(`Converted ${opened.name}: download ${opened.phoneName} and its backup ${opened.backupName}.`);
  }

  // A conversion that needs "Convert anyway": of a file that is no phonebook, or of one that
  // seems converted already. Otherwise converts at once.
  function askToConvert() {
    hideConversion();
    if (!describeStartMonth()) {
      restState();
      $('start-month').focus();
      say(`Not converted: ${$('default-date').textContent}`);
      return;
    }
    let heading = '', words = '';
    if (opened.kind === 'not-a-phonebook') {
      heading = `Convert ${opened.name} although it is not a phonebook?`;
      words = `fonconv would read ${opened.size > core.PhonebookSize ? `its first ${count(core.PhonebookSize, 'byte', 'bytes')}` : 'it'} as ` +
        `200 entries of the older kind${opened.size < core.PhonebookSize ? ', the entries past its end empty' : ', and leave the rest out'}, ` +
        'and write them as a 4.2 phonebook. Whatever the file holds becomes names and numbers, most likely ' +
        `nonsense. The file itself stays as it is, as the backup ${opened.backupName}.`;
    } else if (opened.kind === 'converted') {
      heading = `${opened.name} seems to be converted already`;
      words = 'It looks like a phonebook of the newer 4.2 kind. Converted again, it would be read as the older ' +
        'kind: its entries would lose their dates and letters, and their numbers would move. ' +
        `The file itself stays as it is, as the backup ${opened.backupName}.`;
    }
    if (heading) {
      $('caution-heading').textContent = heading;
      $('caution-text').textContent = words;
      $('caution').hidden = false;
      setState('caution');
      $('cancel-button').focus();
      return;
    }
    convert(opened.layout, true);
  }

  function clearStartView() {
    $('start-message').hidden = true;
    $('start-message').textContent = '';
  }

  function showView(id) {
    for (const view of ['start-view', 'file-view', 'many-view', 'failure-view']) $(view).hidden = view !== id;
  }

  function showFile(item) {
    opened = item;
    batch = null;
    hideConversion();
    $('show-empty').checked = false;
    lossesOnly = false;
    $('file-name').textContent = item.name;
    $('file-eyebrow').textContent = `Opened, ${count(item.size, 'byte', 'bytes')}`;
    $('verdict').textContent = verdictOf(item);
    $('summary').classList.toggle('problem', item.kind === 'not-a-phonebook');
    $('summary').classList.toggle('warning', item.kind === 'converted');
    $('verdict-more').textContent = item.builtFrom
      ? `Made from the entries in ${item.builtFrom}. Download it as it is, or convert it${item.kind === 'phonebook' ? '' : ' anyway'}.`
      : item.kind === 'phonebook'
      ? `Convert it to the 4.2 kind: you get the converted ${item.phoneName} and the original as its backup ${item.backupName}.`
      : item.kind === 'converted'
        ? 'There is nothing to convert; converting it again would spoil its entries.'
        : item.size === 0 ? 'There is nothing in it to convert. Open a phonebook instead.'
        : 'It may be another kind of file, or a phonebook cut short or run on. Open a phonebook instead, ' +
          'or look at what its bytes would give.';
    fillList($('details-list'), detailsOf(item));
    $('convert-button').textContent = item.kind === 'phonebook' ? 'Convert to 4.2' : 'Convert anyway…';
    // An empty file has nothing to convert: it is not offered as a phonebook.
    $('convert-button').hidden = item.size === 0;
    $('convert-button').className = item.kind === 'phonebook' ? 'primary' : 'secondary';
    $('another-button').className = item.kind === 'phonebook' ? 'secondary' : 'primary';
    // A phonebook's entries are shown; those of any other file only when asked for.
    $('entries-section').open = item.kind !== 'not-a-phonebook';
    $('entries-heading').textContent = item.kind === 'not-a-phonebook'
      ? 'Its bytes read as phonebook entries' : 'The entries as they are';
    showListing();
    $('edit-section').hidden = item.kind === 'not-a-phonebook';
    $('edit-section').open = false;
    $('edit-form').hidden = true;
    showEdited();
    describeStartMonth();
    showView('file-view');
    restState();
    document.body.dataset.file = item.name;
    $('file-name').focus();
    say(`Opened ${item.name}: ${verdictOf(item)}`);
  }

  function showFailure(heading, words, lines = []) {
    opened = null;
    batch = null;
    $('failure-heading').textContent = heading;
    $('failure-text').textContent = words;
    fillList($('failure-list'), lines);
    $('failure-list').hidden = lines.length === 0;
    showView('failure-view');
    setState('failed');
    $('failure-heading').focus();
    say(`${heading} ${words}`);
  }

  // Edits not yet downloaded, as the edited file or in a conversion, would be lost with the file.
  function unsavedEdits() {
    return opened !== null && opened.edited === true && opened.kept !== true;
  }

  // True when the user lets the edits go (or there are none).
  function mayLeaveEdits() {
    return !unsavedEdits() || window.confirm(`Your edits to ${opened.name} have not been downloaded. ` +
      'Leave them and open another file?');
  }

  // Back to the start: the drop target and its pickers; the focus on the file picker.
  function reset(message) {
    ++openCount;
    opened = null;
    batch = null;
    hideConversion();
    clearStartView();
    if (message) {
      $('start-message').textContent = message;
      $('start-message').hidden = false;
    }
    showView('start-view');
    setState('empty');
    delete document.body.dataset.file;
    $('file-input').focus();
    say(message || 'Ready: choose a phonebook or drop it on the page.');
  }

  // ---- Opening ----------------------------------------------------------------------------

  function readProblem(error) {
    return error && error.name === 'NotFoundError'
      ? 'it is no longer where it was, or it is a folder.'
      : error && error.name === 'NotReadableError'
        ? 'the browser may not read it (it may have changed since it was chosen, or be locked).'
        : `${(error && (error.message || error.name)) || 'the browser gave no reason'}.`;
  }

  // Opens what was chosen or dropped: one file, or several.
  async function openFiles(list) {
    const files = [...list];
    if (files.length === 0 || !mayLeaveEdits()) return;
    const mine = ++openCount;
    if (files.length === 1 && /\.(csv|json)$/i.test(files[0].name)) {
      await buildFrom(files[0], mine);
      return;
    }
    say(files.length === 1 ? `Reading ${files[0].name}…` : `Reading ${count(files.length, 'file', 'files')}…`);
    const read = [];
    // A folder's files in the order of their names, as a file manager lists them; files chosen
    // or dropped together stay in the order given.
    if (files.some((file) => (file.webkitRelativePath || '').includes('/')))
      files.sort((x, y) => (x.webkitRelativePath || x.name).localeCompare(y.webkitRelativePath || y.name, 'en', { numeric: true }));
    let since = performance.now();
    for (const file of files) {
      if (files.length > 1 && performance.now() - since > 50) {
        showProgress('start-progress', 'Reading', read.length, files.length);
        say($('start-progress').textContent);
        since = performance.now();
      }
      try {
        read.push(await readFile(file));
      } catch (error) {
        if (mine !== openCount) return;
        if (files.length === 1) {
          showFailure(`Could not read ${file.name}`, `The page could not read the file: ${readProblem(error)} Try opening it again.`);
          return;
        }
        read.push({ file, name: file.name, size: file.size, path: file.webkitRelativePath || file.name, kind: 'unreadable', problem: readProblem(error) });
      }
      if (mine !== openCount) return;
    }
    $('start-progress').hidden = true;
    $('start-progress-bar').hidden = true;
    if (read.length === 1 && read[0].firstBytes) showFile(load(read[0]));
    else await showMany(read, mine);
  }

  // The file's first 23,600 bytes, and its names.
  async function readFile(file) {
    const firstBytes = new Uint8Array(await file.slice(0, core.PhonebookSize).arrayBuffer());
    return { file, name: file.name, size: file.size, path: file.webkitRelativePath || file.name, firstBytes };
  }

  // fondump's CSV or JSON of a phonebook, built into the phonebook as fonbuild builds it; its
  // problems, in fonbuild's words, when it makes none. The module is given the file's bytes as
  // they are, so that a file saved as UTF-16 or Windows-1252 is named as fonbuild names it
  // (the browser's decoding would hide what it was).
  async function buildFrom(file, mine) {
    say(`Reading ${file.name}…`);
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      if (mine === openCount) showFailure(`Could not read ${file.name}`, `The page could not read the file: ${readProblem(error)} Try opening it again.`);
      return;
    }
    if (mine !== openCount) return;
    const result = core.build(bytes, /\.csv$/i.test(file.name) ? 'csv' : 'json', file.name);
    if (result.problems.length > 0) {
      showFailure(`${file.name} does not make a phonebook`,
        `It was read as fondump's ${/\.csv$/i.test(file.name) ? 'CSV' : 'JSON'} of a phonebook, and fonbuild's checks found this:`,
        result.problems);
      return;
    }
    const name = core.phoneFileName();
    showFile(load({ file: null, name, size: core.PhonebookSize, path: name, firstBytes: core.phonebookBytes(), builtFrom: file.name }));
  }

  // ---- Editing an entry ---------------------------------------------------------------------

  // The layout the opened phonebook is edited in.
  function editLayout() {
    return opened.kind === 'converted' ? '42' : '4x';
  }

  // A field's value as fondump's CSV writes it, which is how it is typed: numbers in digits,
  // no value as empty, NUL as U+2400.
  function typedValue(value) {
    return value === null ? '' : typeof value === 'number' ? String(value) : value.replace(/\u0000/g, '\u2400');
  }

  function editedEntryNumber() {
    const number = Number($('edit-entry').value);
    return Number.isInteger(number) && number >= 1 && number <= core.EntryCount ? number : 0;
  }

  function openEditor() {
    const number = editedEntryNumber();
    $('edit-problems').hidden = true;
    if (number === 0) {
      fillList($('edit-problems'), ['Give an entry number from 1 to 200.']);
      $('edit-problems').hidden = false;
      $('edit-form').hidden = false;
      $('edit-fields').replaceChildren();
      $('edit-entry').focus();
      return;
    }
    const entry = JSON.parse(core.listing({ layout: editLayout(), all: true }).text).entries[number - 1];
    const fields = [];
    for (const [name, value] of Object.entries(entry)) {
      if (name === 'entry' || name === 'rest') continue;
      const row = document.createElement('div');
      row.className = 'edit-field';
      const label = document.createElement('label');
      label.htmlFor = `edit-${name}`;
      // The field's kind in plain words, its name beside it, as the table's headings give them.
      const kind = document.createElement('span');
      kind.textContent = plainKind(name);
      const technical = document.createElement('span');
      technical.className = 'field-name';
      technical.textContent = ` ${name}`;
      label.append(kind, technical);
      const input = document.createElement('input');
      input.type = 'text';
      input.id = `edit-${name}`;
      input.name = name;
      input.value = typedValue(value);
      input.dataset.initial = input.value;
      input.spellcheck = false;
      input.autocomplete = 'off';
      row.append(label, input);
      // The date's own form in this layout: a 4.x date text is its 8 characters.
      const type = core.fields[editLayout()].find((field) => field.name === name).type;
      if (type === 'date-text' || type === 'date') {
        const hint = document.createElement('span');
        hint.className = 'field-hint';
        hint.id = `edit-${name}-hint`;
        hint.textContent = type === 'date-text' ? 'its 8 characters, month/day/year: 12/31/99' : 'yyyy-mm-dd: 1999-12-31';
        input.setAttribute('aria-describedby', hint.id);
        row.append(hint);
      }
      fields.push(row);
    }
    $('edit-fields').replaceChildren(...fields);
    $('edit-form').dataset.entry = String(number);
    $('edit-hint').textContent = editLayout() === '42'
      ? 'Texts as they are, numbers in digits, the date as yyyy-mm-dd (1999-12-31); empty for none. Each field is checked as it would be in a phonebook of the 4.2 kind.'
      : 'Texts as they are, numbers in digits, the date text as its own 8 characters, month/day/year (12/31/99); empty for none. Each field is checked as it would be in a phonebook of the 4.x kind.';
    $('edit-saved').hidden = true;
    $('edit-form').hidden = false;
    fields[0].querySelector('input').focus();
  }

  // Sets the fields changed, all or none: a field fonbuild refuses leaves the entry as it was.
  function saveEntry(event) {
    event.preventDefault();
    const number = Number($('edit-form').dataset.entry);
    if (!number) return;
    const before = core.entryBytes(number);
    const problems = [];
    const inputs = [...$('edit-fields').querySelectorAll('input')];
    for (const input of inputs) {
      input.removeAttribute('aria-invalid');
      if (input.value === input.dataset.initial) continue;
      const problem = core.setField(number, input.name, input.value, editLayout());
      if (problem) {
        problems.push(problem);
        input.setAttribute('aria-invalid', 'true');
      }
    }
    if (problems.length > 0) {
      core.putEntryBytes(number, before);
      fillList($('edit-problems'), problems);
      $('edit-problems').hidden = false;
      inputs.find((input) => input.getAttribute('aria-invalid')).focus();
      say(`Entry ${number} was not saved: ${problems.join(' ')}`);
      return;
    }
    opened.edited = true;
    opened.kept = false;
    $('edit-form').hidden = true;
    $('edit-problems').hidden = true;
    hideConversion();
    showListing();
    showEdited();
    restState();
    $('edit-open-button').focus();
    $('edit-saved').textContent = `Entry ${number} saved. Download the edited file, or convert it.`;
    $('edit-saved').hidden = false;
    say(`Entry ${number} saved. Download the edited file, or convert it.`);
  }

  // An edited or built phonebook can be downloaded as it now is, in its own layout.
  function showEdited() {
    const layout = editLayout() === '42' ? '4.2' : '4.x';
    $('save-button').hidden = !(opened.edited || opened.builtFrom);
    $('save-button').textContent = opened.edited ? `Download the edited file as ${savedName()} (${layout})`
      : `Download the phonebook built as ${savedName()} (${layout})`;
    document.body.dataset.edited = opened.edited ? 'true' : 'false';
    if (opened.edited) {
      $('verdict-more').textContent = opened.kind === 'phonebook'
        ? `Edited: download it as ${savedName()}, or convert it: you get the converted ${opened.phoneName} and the ` +
          `edited file as its backup ${opened.backupName}.`
        : `Edited: download it as ${savedName()}.`;
    }
  }

  // The name the edited or built phonebook downloads under: never the name of its conversion
  // or of the file opened. PHONE.FON edited gives PHONE-edited.FON; book.fon built from
  // book.csv gives book-built.fon.
  function savedName() {
    const suffix = opened.edited ? '-edited' : '-built';
    const at = opened.name.lastIndexOf('.');
    return at > 0 ? `${opened.name.slice(0, at)}${suffix}${opened.name.slice(at)}` : `${opened.name}${suffix}`;
  }

  // The phonebook as it is now: the file itself, or the bytes held once edited or built.
  function currentFile() {
    return opened.edited || opened.builtFrom ? core.phonebookBytes() : opened.file;
  }

  // ---- Several files ----------------------------------------------------------------------

  const KindWords = {
    phonebook: 'a phonebook of the older 4.x kind',
    converted: 'a phonebook of the newer 4.2 kind',
    'not-a-phonebook': 'not a phonebook',
    unreadable: 'could not be read',
  };

  function folderOf(item) {
    const at = item.path.lastIndexOf('/');
    return at < 0 ? '' : item.path.slice(0, at + 1);
  }

  // Why the file is left out of "convert all", or '' when it is converted.
  function skipReason(item, taken) {
    if (item.kind === 'unreadable') return `it could not be read: ${item.problem}`;
    if (item.kind === 'not-a-phonebook') return item.size === 0 ? 'it is empty, not a phonebook'
      : `it is not a phonebook: it holds ${count(item.size, 'byte', 'bytes')}, not ${formatNumber(core.PhonebookSize)}`;
    if (item.kind === 'converted') return 'it seems to be converted already (a phonebook of the 4.2 kind)';
    const folder = folderOf(item);
    for (const name of [item.phoneName, item.backupName]) {
      const key = (folder + name).toUpperCase();
      const holder = taken.get(key);
      if (holder && holder !== item)
        return `${holder.path} is here too, under the name its ${name === item.backupName ? 'backup' : 'converted file'} ` +
          `${name} would take: fonconv converts no file whose backup is there already`;
    }
    return '';
  }

  // Runs `work` on each item, a few at a time, giving the browser back its thread every 50 ms
  // or so, so that the page stays responsive with hundreds of files; `progress(done)` says how
  // far it is. False when another opening overtook it (`mine` is no longer the last).
  async function inSteps(items, work, progress, mine) {
    let since = performance.now();
    for (let i = 0; i < items.length; ++i) {
      await work(items[i]);
      if (performance.now() - since > 50 || i === items.length - 1) {
        progress(i + 1);
        await new Promise((resolve) => setTimeout(resolve, 0));
        since = performance.now();
        if (mine !== openCount) return false;
      }
    }
    return true;
  }

  // Shows progress in the element `id`: "Reading 120 of 500 files…", announced now and then.
  function showProgress(id, words, done, total) {
    const element = $(id);
    element.hidden = false;
    element.textContent = `${words} ${formatNumber(done)} of ${count(total, 'file', 'files')}…`;
    const bar = element.nextElementSibling;
    if (bar && bar.tagName === 'PROGRESS') {
      bar.hidden = false;
      bar.max = total;
      bar.value = done;
    }
  }

  // What "Convert all" does with a file it converts, and how many of its entries in use lose
  // their date or letter: "Will be converted to G.FON, with the backup G.OLD; 28 entries lose
  // their date or letter", "Converted to ..." once it is.
  function fateWords(item, done) {
    const lost = lossesAmong(item.losses, item.usedNumbers || []).entries.size;
    const words = `${done ? 'Converted' : 'Will be converted'} to ${item.phoneName}, with the backup ${item.backupName}`;
    if (lost === 0) return words;
    return `${words}; ${count(lost, 'entry', 'entries')} ${done ? 'lost' : lost === 1 ? 'loses' : 'lose'} ` +
      `${lost === 1 ? 'its' : 'their'} date or letter`;
  }

  async function showMany(items, mine) {
    opened = null;
    batch = { items, zip: null };
    const readable = items.filter((item) => item.firstBytes);
    if (!(await inSteps(readable, (item) => load(item), (done) => {
      showProgress('start-progress', 'Looking at', done, readable.length);
      say($('start-progress').textContent);
    }, mine))) return;
    $('start-progress').hidden = true;
    $('start-progress-bar').hidden = true;
    // Every name the files hold in their folders, as fonconv finds them: in any letter case.
    const taken = new Map(items.map((item) => [item.path.toUpperCase(), item]));
    const body = $('files-table').tBodies[0];
    body.replaceChildren();
    let convertible = 0;
    for (const item of items) {
      item.skip = skipReason(item, taken);
      if (!item.skip) {
        ++convertible;
        taken.set((folderOf(item) + item.phoneName).toUpperCase(), item);
        taken.set((folderOf(item) + item.backupName).toUpperCase(), item);
      }
      const row = body.insertRow();
      const name = document.createElement('th');
      name.scope = 'row';
      name.textContent = item.path;
      row.append(name);
      const kind = row.insertCell();
      kind.textContent = KindWords[item.kind] + (item.kind === 'phonebook' || item.kind === 'converted'
        ? `, ${count(item.used, 'entry', 'entries')} used` : item.kind === 'not-a-phonebook'
          ? ` (${count(item.size, 'byte', 'bytes')})` : '');
      const fate = row.insertCell();
      fate.textContent = item.skip ? `Not converted: ${item.skip}.` : fateWords(item, false);
      item.fateCell = fate;
      row.classList.toggle('skipped', item.skip !== '');
    }
    batch.convertible = convertible;
    $('many-heading').textContent = count(items.length, 'file', 'files');
    $('many-verdict').textContent = convertible === 0
      ? 'None of them is a phonebook of the older kind: there is nothing to convert.'
      : `${count(convertible, 'phonebook', 'phonebooks')} of the older 4.x kind to convert; ` +
        (convertible === items.length ? 'that is all of them.' : `${count(items.length - convertible, 'file is', 'files are')} left as they are.`);
    $('convert-all-button').textContent = convertible === 0 ? 'Convert all'
      : convertible === 1 ? 'Convert the phonebook' : convertible === 2 ? 'Convert both phonebooks'
        : `Convert all ${count(convertible, 'phonebook', 'phonebooks')}`;
    $('convert-all-button').disabled = convertible === 0;
    $('many-month').value = $('start-month').value;
    $('zip-result').hidden = true;
    showView('many-view');
    setState('many');
    watchScrolling($('files-table').closest('.table-frame'));
    $('many-heading').focus();
    say(`Opened ${count(items.length, 'file', 'files')}: ${$('many-verdict').textContent}`);
  }

  // The zip's name for one of its files: the file's folder (a folder was opened) and its name.
  function zipPath(item, name) {
    return folderOf(item) + name;
  }

  // The CRC-32 of a zip member (the polynomial 0xEDB88320, as zip files take it).
  const crcTable = new Int32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c;
  });
  function crc32(bytes) {
    let c = -1;
    for (let i = 0; i < bytes.length; ++i) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return ~c >>> 0;
  }

  async function convertAll() {
    if (!useStartMonth($('many-month'))) {
      $('many-month-note').textContent = monthProblem($('many-month'));
      $('many-month-note').classList.add('field-problem');
      $('many-month-note').hidden = false;
      $('many-month').focus();
      say(`Not converted: ${$('many-month-note').textContent}`);
      return;
    }
    $('many-month-note').hidden = true;
    const mine = openCount;
    const button = $('convert-all-button');
    button.disabled = true;
    $('many-month').disabled = true;
    document.body.dataset.busy = 'true';
    // The zip is made as the files are converted, each deflated once into its chunks: the page
    // holds the zip, not every file as well.
    const chunks = [];
    let failure = null;
    const zip = new fflate.Zip((error, chunk) => {
      if (error) failure = error;
      else chunks.push(chunk);
    });
    // The same moment for every file: a zip made twice of the same files then differs only here.
    const mtime = new Date();
    // Each member deflated whole, as fflate's zipSync deflates it (its streaming deflate
    // spoils some phonebooks), and handed to the zip with its size and CRC.
    const add = (name, bytes) => {
      const member = { filename: name, size: bytes.length, crc: crc32(bytes), compression: 8, mtime };
      zip.add(member);
      member.ondata(null, fflate.deflateSync(bytes, { level: 6 }), true);
    };
    const done = [], skipped = batch.items.filter((item) => item.skip);
    const todo = batch.items.filter((item) => !item.skip);
    const finished = await inSteps(todo, async (item) => {
      load(item);
      add(zipPath(item, item.phoneName), core.convert());
      add(zipPath(item, item.backupName), new Uint8Array(await item.file.arrayBuffer()));
      item.fateCell.textContent = fateWords(item, true);
      done.push(item);
    }, (count_) => {
      showProgress('many-progress', 'Converting', count_, todo.length);
      say($('many-progress').textContent);
    }, mine);
    button.disabled = false;
    $('many-month').disabled = false;
    delete document.body.dataset.busy;
    $('many-progress').hidden = true;
    $('many-progress-bar').hidden = true;
    if (!finished) return;
    zip.end();
    if (failure) {
      showFailure('The zip could not be made', `The page could not make it: ${failure.message || failure}.`);
      return;
    }
    batch.zip = new Blob(chunks, { type: 'application/zip' });
    $('zip-heading').textContent = `Converted ${count(done.length, 'phonebook', 'phonebooks')}`;
    $('zip-note').textContent = `The zip holds each converted phonebook and its backup, named as fonconv names them ` +
      `(${count(done.length * 2, 'file', 'files')}, ${count(batch.zip.size, 'byte', 'bytes')}).`;
    fillList($('skipped-list'), skipped.map((item) => `${item.path}: ${item.skip}.`));
    $('skipped').hidden = skipped.length === 0;
    $('zip-result').hidden = false;
    setState('many-converted');
    $('zip-heading').focus();
    say(`${$('zip-heading').textContent}: download the zip.`);
  }

  // ---- Wiring -----------------------------------------------------------------------------

  // Files dropped, and the files of folders dropped where the browser gives them.
  async function droppedFiles(transfer) {
    const items = transfer.items ? [...transfer.items] : [];
    const entries = items.map((item) => item.webkitGetAsEntry && item.webkitGetAsEntry()).filter(Boolean);
    if (entries.length === 0 || entries.every((entry) => entry.isFile)) return [...transfer.files];
    const files = [];
    async function walk(entry, folder) {
      if (entry.isFile) {
        const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
        files.push(folder ? new File([file], file.name, { type: file.type, lastModified: file.lastModified }) : file);
        if (folder) Object.defineProperty(files[files.length - 1], 'webkitRelativePath', { value: folder + file.name });
        return;
      }
      const reader = entry.createReader();
      for (;;) {
        const batchOf = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
        if (batchOf.length === 0) break;
        for (const child of batchOf) await walk(child, `${folder}${entry.name}/`);
      }
    }
    for (const entry of entries) await walk(entry, '');
    return files;
  }

  function wireDropping() {
    const zone = $('drop-zone');
    let depth = 0;
    document.addEventListener('dragenter', (event) => {
      event.preventDefault();
      if (++depth === 1) document.body.classList.add('dragging');
    });
    document.addEventListener('dragleave', () => {
      if (--depth <= 0) {
        depth = 0;
        document.body.classList.remove('dragging');
      }
    });
    document.addEventListener('dragover', (event) => event.preventDefault());
    document.addEventListener('drop', async (event) => {
      event.preventDefault();
      depth = 0;
      document.body.classList.remove('dragging');
      if (!core || !event.dataTransfer) return;
      let files;
      try {
        files = await droppedFiles(event.dataTransfer);
      } catch (error) {
        showFailure('Could not read what was dropped', `The page could not read it: ${readProblem(error)}`);
        return;
      }
      openFiles(files);
    });
    zone.addEventListener('click', (event) => {
      if (event.target === zone) $('file-input').click();
    });
  }

  function wireControls() {
    for (const id of ['file-input', 'folder-input']) {
      $(id).addEventListener('change', (event) => {
        const files = [...event.target.files];
        // Emptied at once, so that choosing the same file again (changed on disk) reads it again.
        event.target.value = '';
        openFiles(files);
      });
    }
    for (const id of ['another-button', 'many-another-button'])
      $(id).addEventListener('click', () => {
        if (mayLeaveEdits()) reset();
      });
    // After a failure, the way out; when the converter itself could not start, a reload.
    $('failure-another-button').addEventListener('click', () => reset());
    window.addEventListener('beforeunload', (event) => {
      if (!unsavedEdits()) return;
      event.preventDefault();
      event.returnValue = '';
    });
    // Only the entries that lose something, in both tables, or every entry again.
    for (const id of ['losses-filter', 'result-losses-filter']) {
      $(id).addEventListener('click', () => {
        lossesOnly = !lossesOnly;
        showListing();
        if (convertedAs !== null) convert(convertedAs);
        $(id).focus();
        say(lossesOnly ? 'The tables show only the entries that lose their date or letter.' : 'The tables show every entry again.');
      });
    }
    $('show-empty').addEventListener('change', () => {
      showListing();
      if (convertedAs !== null) convert(convertedAs);
    });
    $('csv-button').addEventListener('click', () =>
      downloadText(`${opened.name}.csv`, listingText(true), 'text/csv'));
    $('json-button').addEventListener('click', () =>
      downloadText(`${opened.name}.json`, listingText(false), 'application/json'));
    // A month cleared or half typed takes the conversion away with it; a new month redoes it.
    $('start-month').addEventListener('input', () => {
      if (!describeStartMonth()) {
        if (convertedAs !== null) {
          hideConversion();
          restState();
          say('Give a month: the conversion depends on it.');
        }
      } else if (convertedAs !== null) {
        convert(convertedAs);
      }
    });
    $('start-month').addEventListener('change', () => {
      if (describeStartMonth() && convertedAs !== null) convert(convertedAs);
    });
    $('convert-button').addEventListener('click', askToConvert);
    $('convert-anyway-button').addEventListener('click', () => convert(opened.looks42 ? '4x' : opened.layout, true));
    $('cancel-button').addEventListener('click', () => {
      $('caution').hidden = true;
      restState();
      $('convert-button').focus();
      say(`${opened.name} was not converted.`);
    });
    $('converted-button').addEventListener('click', () => {
      download(opened.phoneName, new Blob([convertedBytes], { type: 'application/octet-stream' }));
      opened.kept = true;
    });
    // The file itself, as bytes of no type: a browser may otherwise give a backup of a
    // picture.png the extension of its type again.
    $('backup-button').addEventListener('click', () =>
      download(opened.backupName, new Blob([currentFile()], { type: 'application/octet-stream' })));
    $('save-button').addEventListener('click', () => {
      download(savedName(), new Blob([core.phonebookBytes()], { type: 'application/octet-stream' }));
      opened.kept = true;
    });
    $('edit-open-button').addEventListener('click', openEditor);
    $('edit-entry').addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        openEditor();
      }
    });
    $('edit-form').addEventListener('submit', saveEntry);
    $('edit-cancel-button').addEventListener('click', () => {
      $('edit-form').hidden = true;
      $('edit-problems').hidden = true;
      $('edit-open-button').focus();
    });
    $('preview-csv-button').addEventListener('click', () =>
      downloadText(`${opened.name}.converted.csv`, previewText(true), 'text/csv'));
    $('preview-json-button').addEventListener('click', () =>
      downloadText(`${opened.name}.converted.json`, previewText(false), 'application/json'));
    $('many-month').addEventListener('input', () => {
      $('start-month').value = $('many-month').value;
      if (useStartMonth($('many-month'))) $('many-month-note').hidden = true;
      if (batch && batch.zip) {
        batch.zip = null;
        $('zip-result').hidden = true;
        for (const item of batch.items) if (!item.skip)
          item.fateCell.textContent = fateWords(item, false);
        setState('many');
      }
    });
    $('convert-all-button').addEventListener('click', convertAll);
    $('zip-button').addEventListener('click', () =>
      download('converted.zip', batch.zip));
  }

  function thisMonth() {
    const today = new Date();
    return `${String(today.getFullYear()).padStart(4, '0')}-${String(today.getMonth() + 1).padStart(2, '0')}`;
  }

  async function start() {
    for (const id of ['file-input', 'folder-input']) $(id).disabled = true;
    say('Starting the converter…');
    try {
      core = await loadFonconvCore();
    } catch (error) {
      // Without WebAssembly (switched off, or a browser too old) the converter cannot run here.
      const words = typeof WebAssembly === 'undefined'
        ? 'This page needs WebAssembly to convert, and this browser has it switched off or does not offer it. ' +
          'Switch it on, or open the page in a current Firefox, Chrome, Edge or Safari.'
        : `This browser could not start it (${error.message || error}). Reload the page, or open it in a current ` +
          'Firefox, Chrome, Edge or Safari.';
      showFailure('The converter could not start', words);
      $('failure-another-button').textContent = 'Reload the page';
      $('failure-another-button').addEventListener('click', () => window.location.reload());
      document.body.dataset.ready = 'true';
      return;
    }
    $('start-month').value = thisMonth();
    // A browser without a month picker shows a text box: the form to type is shown with it.
    for (const id of ['start-month', 'many-month']) {
      if ($(id).type !== 'month') {
        $(id).placeholder = 'yyyy-mm';
        $(id).inputMode = 'numeric';
        document.querySelector(`label[for="${id}"] .month-form`).hidden = false;
      }
    }
    wireDropping();
    wireControls();
    for (const id of ['file-input', 'folder-input']) $(id).disabled = false;
    // Folders can be chosen only where the browser offers it.
    if (!('webkitdirectory' in $('folder-input'))) {
      $('folder-input').remove();
      document.querySelector('label[for="folder-input"]').remove();
    }
    setState('empty');
    document.body.dataset.ready = 'true';
    say('Ready: choose a phonebook or drop it on the page.');
  }

  start();
})();
