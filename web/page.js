// The page: opens a phonebook, shows fondump's listing of it, converts it with fonconv's core
// and offers the results as downloads. The user's file is only ever read, and only its first
// 23,600 bytes (the backup download hands the browser the file itself).
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);

  let core = null;
  let opened = null; // { file, name, size }
  let openCount = 0; // tells a file still being read from one opened after it
  let viewLayout = 'auto'; // 'auto', or '4x' for a file fondump shows only when told a layout
  let convertedAs = null; // the layout the shown conversion read the file as, or null
  let convertedBytes = null;

  function say(text) {
    $('status').textContent = text;
  }

  function formatCount(n) {
    return n.toLocaleString('en-US');
  }

  // Control characters shown as their Unicode pictures, as fondump's table shows them.
  function showControls(text) {
    return text.replace(/[\u0000-\u001f\u007f]/g, (c) =>
      String.fromCharCode(c === '\u007f' ? 0x2421 : 0x2400 + c.charCodeAt(0)));
  }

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

  // The entries of a listing (fondump's JSON) as a table: a column per field, the entry's
  // number heading its row. Numbers are right-aligned; texts keep their blanks.
  function fillTable(table, captionText, listing) {
    const caption = document.createElement('caption');
    caption.id = table.querySelector('caption').id;
    caption.textContent = captionText;
    table.replaceChildren(caption);
    if (listing.entries.length === 0) return;
    const names = Object.keys(listing.entries[0]);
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
      for (const name of names) {
        const value = entry[name];
        const cell = document.createElement(name === 'entry' ? 'th' : 'td');
        if (name === 'entry') cell.scope = 'row';
        if (typeof value === 'number') {
          cell.className = 'number';
          cell.textContent = String(value);
        } else {
          cell.textContent = value === null ? '' : showControls(value);
        }
        row.append(cell);
      }
    }
  }

  function captionOf(listing, what) {
    const count = listing.entries.length;
    const shown = count === 1 ? '1 entry' : `${count} entries`;
    const which = $('show-empty').checked ? 'all entries' : 'entries with texts';
    return `${what} of ${listing.file}: ${shown} (${which})`;
  }

  // fondump's notes on the file's size, and why a file is shown as 4.x without being asked.
  function showNotes(element, notes, extra) {
    const lines = notes.map((note) => `${opened.name} ${note}.`);
    if (viewLayout === '4x' && opened.problem)
      lines.unshift(`${opened.name} ${opened.problem}; it is shown as fondump --layout 4x shows it.`);
    if (lines.length > 0 && extra) lines.push(extra);
    element.hidden = lines.length === 0;
    element.textContent = lines.join(' ');
  }

  // How the layout was chosen, in fondump's words; the page, not the user, chose version 4.x for
  // a file of no phonebook's size, so that choice is not "as asked".
  function layoutNote(note) {
    return viewLayout === '4x' ? note.replace(/, as asked$/, ', since its size is no phonebook\'s') : note;
  }

  // The listing of the file as shown: JSON, or CSV for a download.
  function listingText(csv) {
    return core.listing({ csv, layout: viewLayout, all: $('show-empty').checked }).text;
  }

  function showListing() {
    const answer = core.listing({ layout: viewLayout, all: $('show-empty').checked });
    const listing = JSON.parse(answer.text);
    $('file-heading').textContent = `Entries of ${listing.file}`;
    $('layout-note').textContent = `${listing.file} ${layoutNote(listing.layout_note)}.`;
    showNotes($('size-note'), answer.notes, '');
    fillTable($('entries-table'), captionOf(listing, 'Entries'), listing);
    if (listing.entries.length === 0)
      $('entries-caption').textContent += '. Tick "Show empty entries" to see all 200.';
    return listing;
  }

  // The start month from the month field, given to the core; false when it is not a month.
  function useStartMonth() {
    const match = /^(\d{4})-(\d{2})$/.exec($('start-month').value);
    const month = match ? Number(match[2]) : 0;
    if (!match || month < 1 || month > 12) {
      $('default-date').textContent = 'Give a month (year and month) for the entries without a date.';
      return false;
    }
    core.setStartDate(Number(match[1]), month);
    const date = core.defaultDate();
    $('default-date').textContent = date === ''
      ? `Entries without a date (a date text of other than 8 characters) get none: the year lies outside 1900 to 2078.`
      : `Entries without a date (a date text of other than 8 characters) get ${date}, the first day of that month, as fonconv gives them on a run in that month.`;
    return true;
  }

  function hideConversion() {
    convertedAs = null;
    convertedBytes = null;
    $('result').hidden = true;
    $('caution').hidden = true;
  }

  // The converted file as a listing (JSON, or CSV for a download).
  function previewText(csv) {
    return core.listing({ csv, layout: convertedAs, all: $('show-empty').checked, converted: true }).text;
  }

  // Converts the file read as `layout`; `fromButton` moves the focus to the result, which a
  // conversion redone for a changed month or view does not.
  function convert(layout, fromButton) {
    if (!useStartMonth()) return;
    $('caution').hidden = true;
    performance.mark('fonconv-convert-start');
    convertedBytes = core.convert();
    performance.measure('fonconv-convert-module', 'fonconv-convert-start');
    convertedAs = layout;
    const answer = core.listing({ layout, all: $('show-empty').checked, converted: true });
    const listing = JSON.parse(answer.text);
    fillTable($('preview-table'), captionOf(listing, 'Converted entries'), listing);
    performance.measure('fonconv-convert', 'fonconv-convert-start');

    const backup = core.backupName() || `${opened.name}.OLD`;
    const read = layoutNote(JSON.parse(core.listing({ layout }).text).layout_note);
    $('result-note').textContent =
      `Converted as fonconv converts it in ${$('start-month').value}; the file ${read}. ` +
      `The converted file keeps the name ${opened.name}; the original, unchanged, is its backup ${backup}.`;
    showNotes($('result-size-note'), answer.notes,
      'The converted file has all 200 entries (23,600 bytes), as fonconv writes it; the backup is the file as it is.');
    $('converted-button').textContent = `Download the converted ${opened.name}`;
    $('backup-button').textContent = `Download the original as ${backup}`;
    $('result').hidden = false;
    if (fromButton) $('result-heading').focus();
    say(`Converted ${opened.name}: download the converted file and keep the backup beside it.`);
  }

  function askToConvert() {
    hideConversion();
    if (!useStartMonth()) {
      $('start-month').focus();
      return;
    }
    // An empty file has nothing to tell a layout by; its zeros would pass for 4.2.
    const reason = opened.size > 0 ? core.version42Reason() : '';
    if (reason !== '') {
      $('caution-text').textContent =
        `${opened.name} looks like version 4.2: ${reason}. It seems to be converted already: converted ` +
        `again, its entries would lose their dates and letters. Convert it anyway, reading it ` +
        `as version 4.x?`;
      $('caution').hidden = false;
      $('cancel-button').focus();
      return;
    }
    convert(viewLayout, true);
  }

  async function openFile(file) {
    const count = ++openCount;
    say(`Reading ${file.name}…`);
    let firstBytes;
    try {
      firstBytes = new Uint8Array(await file.slice(0, core.PhonebookSize).arrayBuffer());
    } catch (error) {
      if (count === openCount) say(`Could not read ${file.name}: ${error.message || error.name}`);
      return;
    }
    if (count !== openCount) return;
    opened = { file, name: file.name, size: file.size, problem: '' };
    core.open(file.name, file.size, firstBytes);
    hideConversion();
    // fondump lists an empty file or one of part entries only when told the layout; the page
    // shows and converts it as 4.x, as fonconv converts it, and says so.
    const first = core.listing();
    viewLayout = first.refused === 'not-a-phonebook' ? '4x' : 'auto';
    opened.problem = first.problem;
    const listing = showListing();
    $('file-section').hidden = false;
    $('convert-section').hidden = false;
    say(`Opened ${file.name} (${formatCount(file.size)} bytes): version ${listing.layout}, ` +
        `${listing.entries.length} entries shown.`);
  }

  function wireDropping() {
    const zone = $('drop-zone');
    let depth = 0;
    document.addEventListener('dragenter', (event) => {
      event.preventDefault();
      if (++depth === 1) zone.classList.add('dragging');
    });
    document.addEventListener('dragleave', () => {
      if (--depth <= 0) {
        depth = 0;
        zone.classList.remove('dragging');
      }
    });
    document.addEventListener('dragover', (event) => event.preventDefault());
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      depth = 0;
      zone.classList.remove('dragging');
      const files = event.dataTransfer ? event.dataTransfer.files : [];
      if (!core || files.length === 0) return;
      openFile(files[0]);
      if (files.length > 1) say(`One file at a time: opening ${files[0].name}.`);
    });
  }

  function wireControls() {
    $('file-input').addEventListener('change', (event) => {
      const file = event.target.files[0];
      if (file) openFile(file);
    });
    $('show-empty').addEventListener('change', () => {
      showListing();
      if (convertedAs !== null) convert(convertedAs);
    });
    $('csv-button').addEventListener('click', () =>
      downloadText(`${opened.name}.csv`, listingText(true), 'text/csv'));
    $('json-button').addEventListener('click', () =>
      downloadText(`${opened.name}.json`, listingText(false), 'application/json'));
    $('start-month').addEventListener('change', () => {
      if (useStartMonth() && convertedAs !== null) convert(convertedAs);
    });
    $('convert-button').addEventListener('click', askToConvert);
    $('convert-anyway-button').addEventListener('click', () => convert('4x', true));
    $('cancel-button').addEventListener('click', () => {
      $('caution').hidden = true;
      $('convert-button').focus();
      say(`${opened.name} was not converted.`);
    });
    $('converted-button').addEventListener('click', () =>
      download(opened.name, new Blob([convertedBytes], { type: 'application/octet-stream' })));
    $('backup-button').addEventListener('click', () =>
      download(core.backupName() || `${opened.name}.OLD`, opened.file));
    $('preview-csv-button').addEventListener('click', () =>
      downloadText(`${opened.name}.converted.csv`, previewText(true), 'text/csv'));
    $('preview-json-button').addEventListener('click', () =>
      downloadText(`${opened.name}.converted.json`, previewText(false), 'application/json'));
  }

  function thisMonth() {
    const today = new Date();
    return `${String(today.getFullYear()).padStart(4, '0')}-${String(today.getMonth() + 1).padStart(2, '0')}`;
  }

  async function start() {
    const input = $('file-input');
    input.disabled = true;
    say('Starting the converter…');
    try {
      core = await loadFonconvCore();
    } catch (error) {
      say(`The converter could not start in this browser: ${error.message || error}`);
      return;
    }
    $('start-month').value = thisMonth();
    wireDropping();
    wireControls();
    input.disabled = false;
    document.body.dataset.ready = 'true';
    say('Ready: choose a phonebook.');
  }

  start();
})();
