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
      .replace(/\b(\d+) (bytes?|entries|entry)\b/g, (_, digits, word) => {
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

  // The field of the original that a converted field is made from, where its name changes
  // (the module's field table says which), or undefined.
  function convertedFrom(name) {
    const field = core.fields['42'].find((candidate) => candidate.name === name);
    return field ? field.from : undefined;
  }
  const ChangeWords = {
    strip: 'blanks stripped or the text cut',
    date: 'a date text that became a date',
    letter: 'a code that became a letter',
    moved: 'the number moved from Word50',
  };

  // How the conversion changed the field `name` of a converted entry, or null: `original` is
  // the entry as the conversion read it (fondump's fields of the 4.x entry).
  function changeOf(name, value, original) {
    if (!original) return null;
    const from = convertedFrom(name);
    if (from) {
      const type = core.fields['42'].find((field) => field.name === name).type;
      return type === 'date' ? 'date' : type === 'letter' ? 'letter' : 'moved';
    }
    if (!(name in original)) return null;
    return shownValue(original[name]) === shownValue(value) ? null : 'strip';
  }

  // The entries of a listing (fondump's JSON) as a table: a column per field, the entry's
  // number heading its row. Numbers are right-aligned; texts keep their blanks. With
  // `originals` (entry number to the original's fields) each field the conversion changed is
  // marked, its kind said to screen readers and its old value in its title.
  function fillTable(table, captionText, listing, originals) {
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
      cell.textContent = name;
      head.append(cell);
    }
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
        const change = name === 'entry' ? null : changeOf(name, value, original);
        if (change) {
          cell.classList.add('changed', `change-${change}`);
          const from = convertedFrom(name) || name;
          cell.title = `${ChangeWords[change]}; it was ${from} ${JSON.stringify(shownValue(original[from]))}`;
          const words = document.createElement('span');
          words.className = 'visually-hidden change-words';
          words.textContent = ` (changed: ${ChangeWords[change]})`;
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
    const hint = frame.nextElementSibling;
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
    const which = $('show-empty').checked ? 'all entries, the empty ones too' : 'the entries in use';
    return `${what}: ${count(listing.entries.length, 'entry', 'entries')} (${which})`;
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

  // The byte-level reasons behind the verdict: fondump's notes, in the reader's numbers.
  function detailsOf(item) {
    const lines = [];
    if (item.problem) lines.push(`The file ${item.problem}; it is shown here read as the older 4.x kind.`);
    if (item.layoutNote && item.layout === 'auto') lines.push(`The file ${item.layoutNote}.`);
    for (const note of item.notes) lines.push(`The file ${note}.`);
    return lines.map(readable);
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
    const listing = JSON.parse(core.listing({ layout: opened.layout, all: $('show-empty').checked }).text);
    fillTable($('entries-table'), captionOf(listing, 'The entries as they are'), listing);
    if (listing.entries.length === 0)
      $('entries-caption').textContent += '. Tick "Show empty entries" to see all 200.';
  }

  // The start month from the month field, given to the core; false when it is not a month.
  function useStartMonth(input) {
    const match = /^(\d{4})-(\d{2})$/.exec(input.value);
    const month = match ? Number(match[2]) : 0;
    if (!match || month < 1 || month > 12) return false;
    core.setStartDate(Number(match[1]), month);
    return true;
  }

  function describeStartMonth() {
    if (!useStartMonth($('start-month'))) {
      $('default-date').textContent = 'Give a month (year and month): the entries without a date get its first day.';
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
    const listing = JSON.parse(answer.text);
    const originals = new Map(JSON.parse(core.listing({ layout: '4x', all: true }).text).entries
      .map((entry) => [entry.entry, entry]));
    fillTable($('preview-table'), captionOf(listing, 'The converted entries'), listing, originals);
    performance.measure('fonconv-convert', 'fonconv-convert-start');

    const used = JSON.parse(core.listing({ layout, converted: true }).text).entries.length;
    $('result-heading').textContent = `Converted to 4.2: ${count(used, 'entry', 'entries')} in use`;
    $('result-note').textContent =
      `Download both files. The converted phonebook is ${opened.phoneName}; the original, unchanged, ` +
      `is its backup ${opened.backupName}, as fonconv names them.`;
    $('result-keep').textContent = opened.phoneName === opened.name
      ? `Put the converted ${opened.phoneName} where the old one was, and keep ${opened.backupName} beside it.`
      : `The file opened is named ${opened.name}: fonconv converts a file named ${opened.phoneName}, ` +
        `so the converted file takes that name and the original is its backup ${opened.backupName}.`;
    const details = answer.notes.map((note) => readable(`The file ${note}.`));
    details.push(readable(`The converted file holds all 200 entries (${formatNumber(core.PhonebookSize)} bytes), as fonconv writes it, ` +
      'read as the older 4.x kind; the backup is the file exactly as it is.'));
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
    $('file-name').textContent = item.name;
    $('file-eyebrow').textContent = `Opened, ${count(item.size, 'byte', 'bytes')}`;
    $('verdict').textContent = verdictOf(item);
    $('summary').classList.toggle('problem', item.kind === 'not-a-phonebook');
    $('summary').classList.toggle('warning', item.kind === 'converted');
    $('verdict-more').textContent = item.builtFrom
      ? `Built from ${item.builtFrom} as fonbuild builds it. Download it as it is, or convert it${item.kind === 'phonebook' ? '' : ' anyway'}.`
      : item.kind === 'phonebook'
      ? `Convert it to the 4.2 kind: you get the converted ${item.phoneName} and the original as its backup ${item.backupName}.`
      : item.kind === 'converted'
        ? 'There is nothing to convert; converting it again would spoil its entries.'
        : 'It may be another kind of file, or a phonebook cut short or run on. Open a phonebook instead, ' +
          'or look at what its bytes would give.';
    fillList($('details-list'), detailsOf(item));
    $('convert-button').textContent = item.kind === 'phonebook' ? 'Convert to 4.2' : 'Convert anyway…';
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
    if (files.length === 0) return;
    const mine = ++openCount;
    if (files.length === 1 && /\.(csv|json)$/i.test(files[0].name)) {
      await buildFrom(files[0], mine);
      return;
    }
    say(files.length === 1 ? `Reading ${files[0].name}…` : `Reading ${count(files.length, 'file', 'files')}…`);
    const read = [];
    for (const file of files) {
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
    if (read.length === 1 && read[0].firstBytes) showFile(load(read[0]));
    else showMany(read);
  }

  // The file's first 23,600 bytes, and its names.
  async function readFile(file) {
    const firstBytes = new Uint8Array(await file.slice(0, core.PhonebookSize).arrayBuffer());
    return { file, name: file.name, size: file.size, path: file.webkitRelativePath || file.name, firstBytes };
  }

  // fondump's CSV or JSON of a phonebook, built into the phonebook as fonbuild builds it; its
  // problems, in fonbuild's words, when it makes none.
  async function buildFrom(file, mine) {
    say(`Reading ${file.name}…`);
    let text;
    try {
      text = await file.text();
    } catch (error) {
      if (mine === openCount) showFailure(`Could not read ${file.name}`, `The page could not read the file: ${readProblem(error)} Try opening it again.`);
      return;
    }
    if (mine !== openCount) return;
    const result = core.build(text, /\.csv$/i.test(file.name) ? 'csv' : 'json', file.name);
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
      label.textContent = name;
      const input = document.createElement('input');
      input.type = 'text';
      input.id = `edit-${name}`;
      input.name = name;
      input.value = typedValue(value);
      input.dataset.initial = input.value;
      input.spellcheck = false;
      input.autocomplete = 'off';
      row.append(label, input);
      fields.push(row);
    }
    $('edit-fields').replaceChildren(...fields);
    $('edit-form').dataset.entry = String(number);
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
    $('edit-form').hidden = true;
    $('edit-problems').hidden = true;
    hideConversion();
    showListing();
    showEdited();
    restState();
    $('edit-open-button').focus();
    say(`Entry ${number} saved. Download the edited file, or convert it.`);
  }

  // An edited or built phonebook can be downloaded as it now is, in its own layout.
  function showEdited() {
    const layout = editLayout() === '42' ? '4.2' : '4.x';
    $('save-button').hidden = !(opened.edited || opened.builtFrom);
    $('save-button').textContent = opened.edited ? `Download the edited ${opened.name} (${layout})` : `Download ${opened.name} (${layout})`;
    document.body.dataset.edited = opened.edited ? 'true' : 'false';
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

  function showMany(items) {
    opened = null;
    batch = { items, zip: null };
    for (const item of items) if (item.firstBytes) load(item);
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
      fate.textContent = item.skip ? `Not converted: ${item.skip}.` : `Converted to ${item.phoneName}, with the backup ${item.backupName}`;
      row.classList.toggle('skipped', item.skip !== '');
    }
    batch.convertible = convertible;
    $('many-heading').textContent = count(items.length, 'file', 'files');
    $('many-verdict').textContent = convertible === 0
      ? 'None of them is a phonebook of the older kind: there is nothing to convert.'
      : `${count(convertible, 'phonebook', 'phonebooks')} of the older 4.x kind to convert; ` +
        (convertible === items.length ? 'that is all of them.' : `${count(items.length - convertible, 'file is', 'files are')} left as they are.`);
    $('convert-all-button').textContent = convertible === 0 ? 'Convert all'
      : convertible === 1 ? 'Convert the phonebook' : `Convert all ${count(convertible, 'phonebook', 'phonebooks')}`;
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

  async function convertAll() {
    if (!useStartMonth($('many-month'))) {
      $('many-month').focus();
      say('Give a month (year and month) for the entries without a date.');
      return;
    }
    const entries = {};
    // The same moment for every file: a zip made twice of the same files then differs only here.
    const mtime = new Date();
    const done = [], skipped = [];
    for (const item of batch.items) {
      if (item.skip) {
        skipped.push(item);
        continue;
      }
      load(item);
      const converted = core.convert();
      const backup = new Uint8Array(await item.file.arrayBuffer());
      entries[zipPath(item, item.phoneName)] = [converted, { mtime }];
      entries[zipPath(item, item.backupName)] = [backup, { mtime }];
      done.push(item);
    }
    batch.zip = fflate.zipSync(entries, { level: 6 });
    $('zip-heading').textContent = `Converted ${count(done.length, 'phonebook', 'phonebooks')}`;
    $('zip-note').textContent = `The zip holds each converted phonebook and its backup, named as fonconv names them ` +
      `(${count(done.length * 2, 'file', 'files')}, ${count(batch.zip.length, 'byte', 'bytes')}).`;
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
    for (const id of ['another-button', 'many-another-button', 'failure-another-button'])
      $(id).addEventListener('click', () => reset());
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
    $('converted-button').addEventListener('click', () =>
      download(opened.phoneName, new Blob([convertedBytes], { type: 'application/octet-stream' })));
    // The file itself, as bytes of no type: a browser may otherwise give a backup of a
    // picture.png the extension of its type again.
    $('backup-button').addEventListener('click', () =>
      download(opened.backupName, new Blob([currentFile()], { type: 'application/octet-stream' })));
    $('save-button').addEventListener('click', () =>
      download(opened.name, new Blob([core.phonebookBytes()], { type: 'application/octet-stream' })));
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
      if (batch && batch.zip) {
        batch.zip = null;
        $('zip-result').hidden = true;
        setState('many');
      }
    });
    $('convert-all-button').addEventListener('click', convertAll);
    $('zip-button').addEventListener('click', () =>
      download('converted.zip', new Blob([batch.zip], { type: 'application/zip' })));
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
      showFailure('The converter could not start', `This browser could not start it: ${error.message || error}. ` +
        'A browser of the last few years, with WebAssembly on, runs it.');
      return;
    }
    $('start-month').value = thisMonth();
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
