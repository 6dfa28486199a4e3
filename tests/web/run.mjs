// The page in real browsers: Debian's chromium and firefox-esr, headless, driven by
// puppeteer-core (over the DevTools protocol and over WebDriver BiDi), against the page served
// from 127.0.0.1 and opened from file://. What the page shows and downloads is checked against
// the real programs: fondump's listings and fonconv's converted files and backups, for
// phonebooks made by fonsample and by this script. Every state of the page is reached and
// checked, with axe-core (from node_modules, put into the page by the test) in each.
//
//   node tests/web/run.mjs --page build-web/web --tools build --out build-web
//                          [--browsers chromium,firefox] [--shots DIR]
//
// Screenshots of every state, at 375 and 1280 pixels in light and dark, go to --shots (by
// default OUT/page-shots). Ends with "N passed, M failed"; exits 1 when a case failed, 77 when
// there is no browser at all (a browser that is missing is named as skipped).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { unzipSync } from 'fflate';
import puppeteer from 'puppeteer-core';

import { startServer } from './static_server.mjs';

const require = createRequire(import.meta.url);
const options = { page: 'build-web/web', tools: 'build', out: 'build-web', browsers: 'chromium,firefox', shots: '' };
for (let i = 2; i + 1 < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const pageDir = path.resolve(options.page);
const tool = (name) => path.resolve(options.tools, name);
const outDir = path.resolve(options.out);
const shotDir = path.resolve(options.shots || path.join(outDir, 'page-shots'));

const Executables = {
  chromium: process.env.CHROMIUM || '/usr/bin/chromium',
  firefox: process.env.FIREFOX || '/usr/bin/firefox-esr',
};
const browserNames = options.browsers.split(',').filter((name) => {
  if (fs.existsSync(Executables[name])) return true;
  console.log(`SKIP: ${name}: no browser at ${Executables[name]} (apt-get install ${name === 'firefox' ? 'firefox-esr' : name})`);
  return false;
});
if (browserNames.length === 0) process.exit(77);
for (const name of ['fonconv', 'fondump', 'fonsample']) {
  if (!fs.existsSync(tool(name))) throw new Error(`${tool(name)} is missing: build the default preset first`);
}
if (!fs.existsSync(path.join(pageDir, 'index.html'))) throw new Error(`no page in ${pageDir}: build the web preset first`);
// The page's copy of fflate is the one package-lock.json pins.
if (!fs.readFileSync(path.join(pageDir, 'vendor/fflate.js')).equals(fs.readFileSync(path.join(path.dirname(require.resolve('fflate/package.json')), 'umd/index.js'))))
  throw new Error('web/vendor/fflate.js is not the fflate of package-lock.json: copy node_modules/fflate/umd/index.js');
const axeSource = fs.readFileSync(path.join(path.dirname(require.resolve('axe-core/package.json')), 'axe.min.js'), 'utf8');

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'fonconv-web-'));

// ---- The real programs -------------------------------------------------------------------

function run(program, args, { cwd = scratch, input = '' } = {}) {
  const result = spawnSync(tool(program), args, { cwd, input, maxBuffer: 1 << 24 });
  if (result.error) throw result.error;
  return result;
}

// fondump's standard output and standard error for the file, run beside it under its name.
function fondump(file, ...args) {
  const result = run('fondump', [...args, path.basename(file)], { cwd: path.dirname(file) });
  return { out: result.stdout, err: result.stderr.toString(), status: result.status };
}

// fonconv run on a copy of the file named `name`, answering Y: the converted file, the backup
// and the backup's name as fonconv made them. With --layout=4x, as the page converts a file
// that looks like 4.2 once the user confirms it, where fonconv alone refuses.
function fonconv(file, name) {
  const dir = fs.mkdtempSync(path.join(scratch, 'fonconv-'));
  fs.copyFileSync(file, path.join(dir, name));
  const result = run('fonconv', ['--layout=4x', name], { cwd: dir, input: 'y' });
  if (!result.stdout.toString().includes('Conversion Complete')) throw new Error(`fonconv did not convert ${name}: ${result.stdout}`);
  const backupName = fs.readdirSync(dir).find((entry) => entry !== name);
  return {
    converted: fs.readFileSync(path.join(dir, name)),
    backupName,
    backup: fs.readFileSync(path.join(dir, backupName)),
  };
}

// ---- Phonebooks ----------------------------------------------------------------------------

const EntrySize = 118;
const PhoneFileSize = 200 * EntrySize;

function fixture(name, bytes) {
  const dir = fs.mkdtempSync(path.join(scratch, 'file-'));
  const file = path.join(dir, name);
  fs.writeFileSync(file, bytes);
  return file;
}

// Texts that hold every byte value, and entries of random bytes with dates that read.
function adversarialPhonebook() {
  const bytes = Buffer.alloc(PhoneFileSize);
  let seed = 12345;
  const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) >>> 8;
  for (let n = 0; n < 200; ++n) {
    const entry = bytes.subarray(n * EntrySize, (n + 1) * EntrySize);
    if (n < 10) {
      entry[0] = 27;
      for (let j = 1; j <= 27; ++j) entry[j] = (n * 27 + j - 1) % 256;
      entry[30] = 19;
      for (let j = 31; j < 50; ++j) entry[j] = 'Plain text 437 ok.!'.charCodeAt(j - 31);
    } else if (n < 40) {
      for (let j = 0; j < EntrySize; ++j) entry[j] = random() & 0xff;
      if (n % 3 === 0) entry.write('\x0811/05/75', 70, 'latin1');
    }
  }
  return bytes;
}

const sampleFile = path.join(scratch, 'sample.fon');
run('fonsample', [sampleFile]);
const fullFile = path.join(scratch, 'full.fon');
run('fonsample', ['--full', fullFile]);
const oddFile = path.join(scratch, 'odd.fon');
run('fonsample', ['--odd', oddFile]);
const sample = fs.readFileSync(sampleFile);
const full = fs.readFileSync(fullFile);
const convertedByFonconv = fonconv(sampleFile, 'new.fon').converted;

const files = {
  sample: fixture('phone.fon', sample),
  odd: fixture('odd.fon', fs.readFileSync(oddFile)),
  full: fixture('PHONE.FON', full),
  adversarial: fixture('Phone.Fon', adversarialPhonebook()),
  converted: fixture('new.fon', convertedByFonconv),
  short: fixture('short.fon', sample.subarray(0, 10 * EntrySize)),
  part: fixture('part.fon', sample.subarray(0, 1000)),
  long: fixture('long.fon', Buffer.concat([full, Buffer.alloc(500, 0x41)])),
  empty: fixture('empty.fon', Buffer.alloc(0)),
  oneByte: fixture('one.fon', Buffer.from([0x41])),
  picture: fixture('picture.png', Buffer.from(Array.from({ length: 5000 }, (_, i) => (i * 7919 + 13) % 251))),
  backup: fixture('PHONE.OLD', full),
  fullOther: fixture('FULL.FON', full),
};

// ---- The browsers ------------------------------------------------------------------------

const server = await startServer(pageDir);
const pageUrl = server.url;
const fileUrl = pathToFileURL(path.join(pageDir, 'index.html')).href;

// Requests each page made after it said it was ready, other than to blob: and data: URLs,
// which stay inside the browser.
const lateRequests = [];

// Starts a browser and gives what the cases need of it: `name`, `browser`, `download()`'s way
// of catching a download, and whether it can show the page in dark.
async function startBrowser(name) {
  const downloads = fs.mkdtempSync(path.join(scratch, `downloads-${name}-`));
  if (name === 'chromium') {
    const browser = await puppeteer.launch({
      executablePath: Executables.chromium,
      headless: true,
      args: ['--no-sandbox', '--disable-dev-shm-usage', '--no-first-run'],
    });
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: downloads, eventsEnabled: true });
    const finished = new Map(); // download guid -> 'completed' or 'canceled'
    cdp.on('Browser.downloadProgress', (event) => {
      if (event.state !== 'inProgress') finished.set(event.guid, event.state);
    });
    return {
      name, browser, themes: ['light', 'dark'],
      // Clicks (or presses Enter on) what `act` acts on and gives the file saved: name and bytes.
      async catchDownload(page, act, what) {
        const begun = new Promise((resolve) => cdp.once('Browser.downloadWillBegin', resolve));
        await act();
        const { guid, suggestedFilename } = await within(begun, `no download from ${what}`);
        await until(() => finished.has(guid), `the download from ${what} did not finish`);
        if (finished.get(guid) !== 'completed') throw new Error(`the download from ${what} was canceled`);
        return { name: suggestedFilename, bytes: fs.readFileSync(path.join(downloads, guid)) };
      },
    };
  }
  // Firefox saves downloads into the folder its preferences name, under their own names; the
  // folder is emptied before each, and the file is taken once Firefox's .part is gone.
  // Puppeteer cannot ask Firefox for the dark theme page by page, so a second Firefox, started
  // when first needed, is told by its preferences to give pages the dark one.
  const launchFirefox = (prefs) => puppeteer.launch({
    browser: 'firefox',
    executablePath: Executables.firefox,
    headless: true,
    extraPrefsFirefox: {
      ...prefs,
      'browser.download.folderList': 2,
      'browser.download.dir': downloads,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
      'browser.download.manager.showWhenStarting': false,
      'browser.download.alwaysOpenPanel': false,
    },
  });
  const browser = await launchFirefox({});
  let darkBrowser = null;
  return {
    name, browser, themes: ['light', 'dark'],
    async dark() {
      darkBrowser ||= await launchFirefox({ 'layout.css.prefers-color-scheme.content-override': 0 });
      return darkBrowser;
    },
    async close() {
      if (darkBrowser) await darkBrowser.close();
    },
    async catchDownload(page, act, what) {
      for (const entry of fs.readdirSync(downloads)) fs.rmSync(path.join(downloads, entry), { force: true });
      await act();
      let saved = null;
      await until(() => {
        const entries = fs.readdirSync(downloads);
        if (entries.length !== 1 || entries[0].endsWith('.part')) return false;
        const bytes = fs.readFileSync(path.join(downloads, entries[0]));
        if (saved && saved.name === entries[0] && saved.bytes.equals(bytes)) return true;
        saved = { name: entries[0], bytes };
        return false;
      }, `no download from ${what}`);
      // The download takes the window's focus from the page; a person would click back in.
      await page.bringToFront();
      return saved;
    },
  };
}

async function within(promise, message, ms = 10000) {
  let timer;
  try {
    return await Promise.race([promise, new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(message)), ms); })]);
  } finally {
    clearTimeout(timer);
  }
}

async function until(test, message, ms = 10000) {
  for (let waited = 0; !test(); waited += 50) {
    if (waited > ms) throw new Error(message);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// A new tab on the page, ready. Its console errors and failures are kept in `problems`, which
// each case checks before it closes the tab.
async function openPage(b, { url = pageUrl, width = 1280, theme = 'light', beforeLoad = null } = {}) {
  const page = await (theme === 'dark' && b.dark ? await b.dark() : b.browser).newPage();
  await page.setViewport({ width, height: 900 });
  if (theme === 'dark' && !b.dark) await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  const problems = [];
  // A question the page asks (edits not yet downloaded) is kept and answered as a case says:
  // yes, unless it set page.answer to false.
  page.dialogs = [];
  page.answer = true;
  page.on('dialog', async (dialog) => {
    page.dialogs.push({ type: dialog.type(), message: dialog.message() });
    if (page.answer) await dialog.accept();
    else await dialog.dismiss();
  });
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  let ready = false;
  page.reloads = false; // a case that reloads the page on purpose sets it
  page.on('request', (request) => {
    if (ready && !page.reloads && !/^(blob|data):/.test(request.url())) lateRequests.push(`${b.name}: ${request.url()}`);
  });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => document.body.dataset.ready === 'true', { timeout: 10000 });
  ready = true;
  check(await page.evaluate((dark) => matchMedia('(prefers-color-scheme: dark)').matches === dark, theme === 'dark'),
    `the browser gives the page the ${theme} theme`);
  page.problems = problems;
  page.b = b;
  return page;
}

async function closePage(page) {
  check(page.problems.length === 0, `the page said: ${page.problems.join('\n')}`);
  await page.close();
}

const text = (page, selector) => page.$eval(selector, (element) => element.textContent);
const shown = (page, selector) => page.$eval(selector, (element) => !element.closest('[hidden]') &&
  getComputedStyle(element).display !== 'none' && element.getClientRects().length > 0);
const state = (page) => page.evaluate(() => document.body.dataset.state);
const focused = (page) => page.evaluate(() => document.activeElement && document.activeElement.id);

async function waitForState(page, states, what, timeout = 10000) {
  const wanted = [].concat(states);
  try {
    await page.waitForFunction((list) => list.includes(document.body.dataset.state), { timeout }, wanted);
  } catch {
    throw new Error(`${what}: the page is in the state ${await state(page)}, not ${wanted.join(' or ')}`);
  }
}

// Chooses the files with the page's file picker, and waits for the page to say what they are.
async function openFiles(page, ...paths) {
  await page.evaluate(() => { delete document.body.dataset.state; });
  const input = await page.$('#file-input');
  await input.uploadFile(...paths);
  const states = paths.length === 1 ? ['opened', 'not-a-phonebook', 'failed'] : ['many', 'failed'];
  await waitForState(page, states, `opening ${paths.slice(0, 5).map((file) => path.basename(file)).join(', ')}`, 60000);
  // A CSV or JSON opened is built into a phonebook named after it.
  if (paths.length === 1 && (await state(page)) !== 'failed' && !/\.(csv|json)$/.test(paths[0])) {
    const name = await page.evaluate(() => document.body.dataset.file);
    check(name === path.basename(paths[0]), `the page opened ${name}, not ${path.basename(paths[0])}`);
  }
}
const openFile = openFiles;

// Drops the files on the page as a person drags them from a file manager.
async function dropFiles(page, paths, target = '#drop-zone') {
  const list = paths.map((file) => ({ name: path.basename(file), base64: fs.readFileSync(file).toString('base64') }));
  await page.evaluate(() => { delete document.body.dataset.state; });
  await page.$eval(target, (element, files) => {
    const transfer = new DataTransfer();
    for (const { name, base64 } of files) {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      transfer.items.add(new File([bytes], name));
    }
    for (const type of ['dragenter', 'dragover', 'drop'])
      element.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer }));
  }, list);
}

async function download(page, selector) {
  return page.b.catchDownload(page, () => page.click(selector), selector);
}

async function setChecked(page, selector, checked) {
  if ((await page.$eval(selector, (box) => box.checked)) !== checked) await page.click(selector);
}

// Convert, and "Convert anyway" when the page asks for it.
async function convert(page, { anyway = false } = {}) {
  await page.click('#convert-button');
  if (anyway) {
    await waitForState(page, 'caution', 'Convert');
    await page.click('#convert-anyway-button');
  }
  await waitForState(page, 'converted', anyway ? 'Convert anyway' : 'Convert');
}

// Opens a closed disclosure (the entries of a file that is no phonebook are in one).
async function openDisclosure(page, selector) {
  if (!(await page.$eval(selector, (details) => details.open))) await page.click(`${selector} > summary`);
}

// The table's header and rows as the user sees them; the words for screen readers on a
// changed field left out.
function readTable(page, selector) {
  return page.$eval(selector, (table) => {
    const cellText = (cell) => [...cell.childNodes].filter((node) => !(node.classList && node.classList.contains('visually-hidden')))
      .map((node) => node.textContent).join('');
    return {
      // A heading's field name, under its plain words.
      names: table.tHead ? [...table.tHead.rows[0].cells].map((cell) => cell.querySelector('.field-name').textContent) : [],
      rows: table.tBodies.length ? [...table.tBodies[0].rows].map((row) => [...row.cells].map(cellText)) : [],
    };
  });
}

// What the table should show for fondump's JSON: every field under its name, numbers as
// written, no value as an empty cell, control characters as their Unicode pictures; the bytes
// no field shows ("rest") are not a column.
function expectedTable(json) {
  const picture = (c) => String.fromCharCode(c === 0x7f ? 0x2421 : 0x2400 + c);
  const cell = (value) => value === null ? '' : typeof value === 'number' ? String(value)
    : [...value].map((c) => (c.charCodeAt(0) < 0x20 || c.charCodeAt(0) === 0x7f ? picture(c.charCodeAt(0)) : c)).join('');
  const fields = (entry) => Object.entries(entry).filter(([name]) => name !== 'rest');
  return {
    names: json.entries.length ? fields(json.entries[0]).map(([name]) => name) : [],
    rows: json.entries.map((entry) => fields(entry).map(([, value]) => cell(value))),
  };
}

// fondump's note as the page puts it for a reader in en-US: a sentence, numbers of four
// digits and more grouped, "1 byte" for one.
// A note that starts "the ..." is a sentence of its own; "4.2 entry" counts nothing.
function asReadable(note) {
  const start = /^the /.test(note) ? `${note.charAt(0).toUpperCase()}${note.slice(1)}.` : `The file ${note}.`;
  const sentence = start.replace(/(?<![\d.])\b(\d+) (bytes?|entries|entry)\b/g, (_, digits, word) =>
    `${digits} ${word.startsWith('byte') ? (digits === '1' ? 'byte' : 'bytes') : digits === '1' ? 'entry' : 'entries'}`);
  return sentence.replace(/\b\d{4,}\b/g, (digits) => Number(digits).toLocaleString('en-US'));
}

// fondump's notes on standard error for the file, without its "fondump: NAME: " prefix, each
// as one sentence: the lines fondump breaks a note into within 80 columns (indented by two
// spaces after its first) joined again.
function fondumpNotes(file, ...args) {
  const prefix = `fondump: ${path.basename(file)}: `;
  return fondump(file, ...args).err.replace(/\n {2}/g, ' ').split('\n').filter((line) => line.startsWith(prefix)).map((line) => line.slice(prefix.length));
}

// axe-core's findings on the page as it stands: none is allowed.
async function axeFindings(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((node) => node.target.join(' ')).slice(0, 3).join(', ')}`);
  });
}

async function noAxeFindings(page, what) {
  const findings = await axeFindings(page);
  check(findings.length === 0, `axe-core in ${what}: ${findings.join('; ')}`);
}

// ---- Checks --------------------------------------------------------------------------------

function check(condition, message) {
  if (!condition) throw new Error(message);
}
function sameBytes(actual, expected, what) {
  if (Buffer.compare(Buffer.from(actual), Buffer.from(expected)) !== 0) {
    let at = 0;
    while (at < Math.min(actual.length, expected.length) && actual[at] === expected[at]) ++at;
    throw new Error(`${what}: differs at byte ${at} (${actual.length} bytes, expected ${expected.length})`);
  }
}
function sameJson(actual, expected, what) {
  const a = JSON.stringify(actual), e = JSON.stringify(expected);
  if (a !== e) throw new Error(`${what}:\n  page    ${a.slice(0, 300)}\n  fondump ${e.slice(0, 300)}`);
}

// Runs one round of a case, its failure naming the round.
async function round(what, body) {
  try {
    await body();
  } catch (error) {
    error.message = `${what}: ${error.message}`;
    throw error;
  }
}

const cases = [];
const test = (name, body) => cases.push({ name, body });
// ---- The cases -----------------------------------------------------------------------------

test('the table and the details are what fondump --json lists and notes', async (b) => {
  const page = await openPage(b);
  for (const file of [files.sample, files.odd, files.adversarial, files.converted, files.full]) await round(path.basename(file), async () => {
    await openFile(page, file);
    const json = JSON.parse(fondump(file, '--json').out);
    sameJson(await readTable(page, '#entries-table'), expectedTable(json), 'the table');
    // Each heading in plain words first: no field's name alone in view.
    const plain = await page.$$eval('#entries-table thead th .plain-name', (cells) => cells.map((cell) => cell.textContent));
    check(plain.every((words) => /^(Entry|Text|Date text|Date|Number|Small number|Code|Letter)$/.test(words)), `the headings: ${plain.join(', ')}`);
    const details = await page.$$eval('#details-list li', (items) => items.map((item) => item.textContent));
    check(details.includes(asReadable(json.layout_note)), `the details say how the layout was told: ${details.join(' | ')}`);
    for (const note of fondumpNotes(file).filter((line) => !line.startsWith('looks like')))
      check(details.includes(asReadable(note)), `the details hold fondump's note "${note}": ${details.join(' | ')}`);
    check(!(await page.$eval('#details', (element) => element.open)), 'the details are closed until asked for');
  });
  await openFile(page, files.sample);
  await setChecked(page, '#show-empty', true);
  const all = JSON.parse(fondump(files.sample, '--all', '--json').out);
  check(all.entries.length === 200, 'fondump --all lists 200 entries');
  sameJson(await readTable(page, '#entries-table'), expectedTable(all), 'the table with empty entries shown');
  await closePage(page);
});

// Chromium lets a tab start ten downloads without asking, so rounds that download take a tab
// of their own.
test('CSV and JSON downloads equal fondump --csv and --json', async (b) => {
  const rounds = [
    [files.sample, false, []], [files.sample, true, ['--all']], [files.adversarial, false, []],
    [files.converted, false, []], [files.part, false, ['--layout', '4x']], [files.empty, true, ['--layout', '4x', '--all']],
  ];
  for (const [file, all, args] of rounds) await round(`${path.basename(file)} ${args.join(' ')}`, async () => {
    const page = await openPage(b);
    await openFile(page, file);
    await openDisclosure(page, '#entries-section');
    await setChecked(page, '#show-empty', all);
    const name = path.basename(file);
    const csv = await download(page, '#csv-button');
    check(csv.name === `${name}.csv`, `CSV named ${csv.name}`);
    sameBytes(csv.bytes, fondump(file, ...args, '--csv').out, 'the CSV');
    const json = await download(page, '#json-button');
    check(json.name === `${name}.json`, `JSON named ${json.name}`);
    sameBytes(json.bytes, fondump(file, ...args, '--json').out, 'the JSON');
    await closePage(page);
  });
});

// The names the page gives both downloads are those fonconv leaves when it converts the file
// under the name the page gives the converted file.
test('Convert downloads what fonconv writes, under the names fonconv gives both files', async (b) => {
  for (const [file, args, phoneName, anyway] of [
    [files.sample, [], 'phone.fon', false], [files.full, [], 'PHONE.FON', false], [files.adversarial, [], 'Phone.Fon', false],
    [files.backup, [], 'PHONE.FON', false], [files.short, [], 'short.fon', true],
    [files.long, ['--layout', '4x'], 'long.fon', true], [files.part, ['--layout', '4x'], 'part.fon', true],
    [files.picture, ['--layout', '4x'], 'picture.fon', true],
  ]) await round(path.basename(file), async () => {
    const name = path.basename(file);
    const page = await openPage(b);
    await openFile(page, file);
    await convert(page, { anyway });
    const expected = fonconv(file, phoneName);
    const converted = await download(page, '#converted-button');
    check(converted.name === phoneName, `the converted file is named ${converted.name}, not ${phoneName}`);
    sameBytes(converted.bytes, expected.converted, `the conversion of ${name}`);
    const backup = await download(page, '#backup-button');
    check(backup.name === expected.backupName, `the backup is named ${backup.name}; fonconv names it ${expected.backupName}`);
    check(backup.name !== converted.name, 'the two downloads have two names');
    sameBytes(backup.bytes, fs.readFileSync(file), `the backup of ${name}`);
    const json = fondump(file, ...args, '--converted', '--json');
    check(json.status === 0, json.err);
    sameJson(await readTable(page, '#preview-table'), expectedTable(JSON.parse(json.out)), 'the converted entries');
    sameBytes((await download(page, '#preview-json-button')).bytes, json.out, 'the JSON of the converted entries');
    sameBytes((await download(page, '#preview-csv-button')).bytes, fondump(file, ...args, '--converted', '--csv').out,
      'the CSV of the converted entries');
    await closePage(page);
  });
});

test('a file that looks like 4.2 is converted only after "Convert anyway"; the safe choice is the primary one', async (b) => {
  const page = await openPage(b);
  await openFile(page, files.converted);
  check((await state(page)) === 'opened', 'a 4.2 file is a phonebook');
  check((await text(page, '#verdict')) === `A phonebook of the newer 4.2 kind, ${JSON.parse(fondump(files.converted, '--json').out).entries.length} entries used: it seems to be converted already.`,
    `the verdict: ${await text(page, '#verdict')}`);
  await page.click('#convert-button');
  await waitForState(page, 'caution', 'Convert on a 4.2 file');
  check(await shown(page, '#caution') && !(await shown(page, '#result')), 'the caution, and nothing converted');
  check((await text(page, '#caution-heading')) === 'new.fon seems to be converted already', 'the caution\'s heading');
  check((await text(page, '#caution-text')).includes('lose their dates and letters'), 'the caution says what would happen');
  check(await page.$eval('#cancel-button', (button) => button.classList.contains('primary')), '"Don\'t convert" is the primary action');
  check(await page.$eval('#convert-anyway-button', (button) => button.classList.contains('secondary')), '"Convert anyway" is the secondary one');
  check((await focused(page)) === 'cancel-button', 'the focus is on "Don\'t convert"');
  await page.keyboard.press('Enter');
  await waitForState(page, 'opened', '"Don\'t convert"');
  check(!(await shown(page, '#caution')) && !(await shown(page, '#result')), '"Don\'t convert" converts nothing');
  await convert(page, { anyway: true });
  sameBytes((await download(page, '#converted-button')).bytes, fonconv(files.converted, 'new.fon').converted, 'the conversion');
  sameBytes((await download(page, '#preview-json-button')).bytes,
    fondump(files.converted, '--layout', '4x', '--converted', '--json').out, 'the converted entries');
  await closePage(page);
});

test('a file that is no phonebook says so, in one voice, and converts only after "Convert anyway"', async (b) => {
  const page = await openPage(b);
  for (const [file, holds] of [
    [files.oneByte, 'it holds 1 byte'], [files.empty, 'the file is empty'], [files.picture, 'it holds 5,000 bytes'],
    [files.part, 'it holds 1,000 bytes'], [files.short, 'it holds 1,180 bytes'], [files.long, 'it holds 24,100 bytes'],
  ]) await round(path.basename(file), async () => {
    const name = path.basename(file);
    await openFile(page, file);
    check((await state(page)) === 'not-a-phonebook', `the state is ${await state(page)}`);
    const verdict = await text(page, '#verdict');
    check(verdict === `This is not a phonebook: ${holds}, and a phonebook holds exactly 23,600 bytes (200 entries of 118 bytes).`,
      `the verdict: ${verdict}`);
    // One thing said of the file: not a phonebook, and nowhere one of the newer kind.
    check(!(await text(page, '#summary')).includes('4.2 kind'), 'the summary does not call it a 4.2 phonebook');
    check(!(await page.$eval('#entries-section', (details) => details.open)), 'its bytes are shown as entries only when asked');
    check(await page.$eval('#another-button', (button) => button.classList.contains('primary')), '"Open another file" is the primary action');
    const details = await page.$$eval('#details-list li', (items) => items.map((item) => item.textContent));
    for (const note of fondumpNotes(file, '--layout', '4x').filter((line) => line.startsWith('holds ')))
      check(details.includes(asReadable(note)), `the details hold fondump's note "${note}": ${details.join(' | ')}`);
    const refused = fondumpNotes(file).find((line) => line.includes('it is not a phonebook'));
    if (refused) check(details[0] === `${asReadable(refused).slice(0, -1)}; it is shown here read as the older 4.x kind.`,
      `the details say why fondump would not list it: ${details[0]}`);
    check(details.every((line) => !/--|fondump /.test(line)), `no command in the details: ${details.join(' | ')}`);
    // An empty file holds nothing to convert: it is not offered for conversion.
    if (file === files.empty) {
      check(!(await shown(page, '#convert-button')), 'an empty file is not offered for conversion');
      check((await text(page, '#verdict-more')).startsWith('There is nothing in it to convert'), await text(page, '#verdict-more'));
      return;
    }
    await page.click('#convert-button');
    await waitForState(page, 'caution', 'Convert anyway…');
    check((await text(page, '#caution-heading')) === `Convert ${name} although it is not a phonebook?`, 'the caution\'s heading');
    check((await text(page, '#caution-text')).includes('most likely nonsense'), 'the caution says what will happen');
    check((await focused(page)) === 'cancel-button', 'the focus is on "Don\'t convert"');
    await page.click('#cancel-button');
    await waitForState(page, 'not-a-phonebook', '"Don\'t convert"');
  });
  // Converted anyway, the result is fonconv's, with fondump's note on the size behind its details.
  await openFile(page, files.part);
  await convert(page, { anyway: true });
  const note = (await page.$$eval('#result-details-list li', (items) => items.map((item) => item.textContent))).join(' ');
  check(note.includes(asReadable(fondumpNotes(files.part, '--layout', '4x')[0]).slice(0, -1)) && note.includes('all 200 entries'),
    `the conversion's details: ${note}`);
  await closePage(page);
});

test('the month chosen gives the date of entries without one; a month cleared takes the result away', async (b) => {
  const page = await openPage(b);
  const today = new Date();
  const thisMonth = `${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, '0')}`;
  check((await page.$eval('#start-month', (input) => input.value)) === thisMonth, 'the month is this month');
  await openFile(page, files.sample);
  // Entry 4 of the sample has an empty date text. June 2024 is day 45,442 (0x82 0xB1), and a
  // year past 2078 gives no date (0xFFFF).
  for (const [month, shownDate, bytes] of [['2024-06', '2024-06-01', [0x82, 0xb1]], ['2079-01', null, [0xff, 0xff]]]) {
    // A new month typed in redoes a conversion shown; the first is asked for.
    await page.$eval('#start-month', (input, value) => { input.value = value; input.dispatchEvent(new Event('input', { bubbles: true })); }, month);
    if ((await state(page)) !== 'converted') await convert(page);
    const line = await text(page, '#default-date');
    check(shownDate ? line.includes(shownDate) : line.includes('will get none'), `the default date for ${month}: ${line}`);
    const converted = (await download(page, '#converted-button')).bytes;
    const at = 3 * EntrySize + 70;
    check(converted[at] === bytes[0] && converted[at + 1] === bytes[1], `Date70 of entry 4 for ${month}: ${converted[at]} ${converted[at + 1]}`);
  }
  // Cleared, the month takes the conversion and its downloads with it.
  await page.$eval('#start-month', (input) => { input.value = ''; input.dispatchEvent(new Event('input', { bubbles: true })); });
  await waitForState(page, 'opened', 'the month cleared');
  check(!(await shown(page, '#result')) && !(await shown(page, '#preview-section')), 'no result is left once the month is cleared');
  check((await text(page, '#default-date')).startsWith('Give a month'), 'the page asks for a month');
  await page.click('#convert-button');
  check((await state(page)) === 'opened' && (await focused(page)) === 'start-month', 'Convert without a month asks for one');
  await closePage(page);
});

test('"Open another file" goes back to the start; the same file chosen again is read again', async (b) => {
  const page = await openPage(b);
  const file = fixture('again.fon', sample);
  await openFile(page, file);
  await convert(page);
  await page.click('#another-button');
  await waitForState(page, 'empty', 'Open another file');
  check(await shown(page, '#drop-zone') && !(await shown(page, '#file-view')), 'the drop target is back');
  check((await focused(page)) === 'file-input', 'the focus is on the file picker');
  // The file changed on disk and chosen again: the page reads it again.
  await openFile(page, file);
  check((await text(page, '#verdict')).startsWith('A phonebook of the older 4.x kind'), 'the first reading');
  fs.writeFileSync(file, Buffer.alloc(100));
  await openFile(page, file);
  check((await text(page, '#verdict')).startsWith('This is not a phonebook: it holds 100 bytes'), `the second reading: ${await text(page, '#verdict')}`);
  await closePage(page);
});

test('counts are in the reader\'s numbers and words', async (b) => {
  // A reader in Germany groups thousands with a dot.
  const page = await openPage(b, {
    beforeLoad: () => Object.defineProperty(navigator, 'languages', { get: () => ['de-DE', 'de'] }),
  });
  await openFile(page, files.part);
  const verdict = await text(page, '#verdict');
  check(verdict === 'This is not a phonebook: it holds 1.000 bytes, and a phonebook holds exactly 23.600 bytes (200 entries of 118 bytes).',
    `the verdict for a German reader: ${verdict}`);
  check((await text(page, '#file-eyebrow')) === 'Opened, 1.000 bytes', `the size: ${await text(page, '#file-eyebrow')}`);
  await openFile(page, files.oneByte);
  check((await text(page, '#file-eyebrow')) === 'Opened, 1 byte', 'one byte');
  const sample1 = fixture('single.fon', (() => { const bytes = Buffer.alloc(PhoneFileSize); bytes.set(sample.subarray(0, EntrySize)); return bytes; })());
  await openFile(page, sample1);
  check((await text(page, '#verdict')) === 'A phonebook of the older 4.x kind, 1 entry used.', `one entry: ${await text(page, '#verdict')}`);
  const caption = await text(page, '#entries-caption');
  check(caption.includes(': 1 entry ('), `the caption of one entry: ${caption}`);
  await closePage(page);
});

test('the converted entries mark what the conversion changed, with a legend', async (b) => {
  const page = await openPage(b);
  for (const file of [files.sample, files.adversarial]) await round(path.basename(file), async () => {
    await openFile(page, file);
    await setChecked(page, '#show-empty', false);
    await convert(page);
    check(await shown(page, '#legend'), 'the legend is shown');
    // fondump's own two listings tell which fields changed: the same field (or the one it moved
    // to) shown otherwise.
    const before = new Map(JSON.parse(fondump(file, '--layout', '4x', '--all', '--json').out).entries.map((entry) => [entry.entry, entry]));
    const after = JSON.parse(fondump(file, '--converted', '--json').out).entries;
    const marks = await page.$$eval('#preview-table tbody tr', (rows) => rows.map((row) =>
      [...row.cells].map((cell) => (/change-(\w+)/.exec(cell.className) || [null, ''])[1])));
    const names = Object.keys(after[0]).filter((name) => name !== 'rest');
    const bytes = fs.readFileSync(file);
    after.forEach((entry, row) => {
      names.forEach((name, column) => {
        const was = before.get(entry.entry);
        // A date text of 8 characters whose conversion holds no date is lost; one of another
        // length is not read and takes the first day of the month; a code above 2 gives no letter.
        const dateLength = bytes[(entry.entry - 1) * EntrySize + 70];
        const expected = name === 'Date70' ? (dateLength !== 8 ? 'given' : entry.Date70 === null ? 'lost' : 'date')
          : name === 'Letter56' ? (was.Code56 > 2 ? 'lost' : 'letter') : name === 'Long111' ? 'moved'
          : name !== 'entry' && name in was && JSON.stringify(was[name]) !== JSON.stringify(entry[name]) ? 'strip' : '';
        check(marks[row][column] === expected, `entry ${entry.entry}, ${name}: marked "${marks[row][column]}", expected "${expected}"`);
      });
    });
    check(marks.flat().includes('strip'), 'some text is marked as stripped');
    // What the screen reader hears of a lost field: lost, not changed.
    const words = await page.$$eval('#preview-table td.change-lost .change-words', (spans) => spans.map((span) => span.textContent));
    check(words.every((said) => / \(lost: .+ (is not a date|gives no letter)/.test(said)), `the words of a lost field: ${words.slice(0, 3).join(' | ')}`);
    // A number moved to a field of another name is said with the name it had, the field that
    // fondump's 4.x listing shows holding the same value.
    const moved = await page.$$eval('#preview-table td.change-moved', (cells) => cells.map((cell) => [cell.title, cell.querySelector('.change-words').textContent]));
    const movedFrom = Object.keys(before.get(after[0].entry)).filter((name) => !(name in after[0]) &&
      after.every((entry) => before.get(entry.entry)[name] === entry.Long111));
    check(movedFrom.length === 1 && moved.length > 0 && moved.every(([title, said]) => said === ` (changed: the number moved from ${movedFrom[0]})` && title.startsWith(`changed: the number moved from ${movedFrom[0]}; it was ${movedFrom[0]} `)),
      `the words of a moved number (from ${movedFrom.join(', ')}): ${moved.slice(0, 2).join(' | ')}`);
    // A mark looks as the legend shows it (the lost one in the colour of a problem), and it
    // leaves its line as it was: the marked cell's text stands level with its entry's number.
    const look = await page.evaluate(() => {
      const colour = (element) => getComputedStyle(element, '::after').color;
      const top = (element) => {
        const range = document.createRange();
        range.selectNodeContents(element.firstChild);
        return range.getBoundingClientRect().top;
      };
      const lost = document.querySelector('#preview-table td.change-lost');
      return {
        lost: lost ? colour(lost) : null, legend: colour(document.querySelector('#legend .change-lost')),
        changed: colour(document.querySelector('#preview-table td.change-letter')),
        offsets: [...document.querySelectorAll('#preview-table td.changed:not(.change-lost)')]
          .map((cell) => Math.abs(top(cell) - top(cell.parentElement.cells[0]))),
      };
    });
    check(look.lost === null || (look.lost === look.legend && look.lost !== look.changed), `the lost mark's colour: ${JSON.stringify(look)}`);
    check(Math.max(...look.offsets) <= 1, `a marked cell's text stands level with its row's: ${Math.max(...look.offsets)} pixels off`);
  });
  await closePage(page);
});

// The entries in use of a 4.x file that its conversion leaves without their date (a date text
// of 8 characters that fondump's preview shows with no date) or their letter (a code above 2).
function lostEntries(file) {
  const bytes = fs.readFileSync(file);
  const before = JSON.parse(fondump(file, '--json').out).entries;
  const after = new Map(JSON.parse(fondump(file, '--converted', '--json').out).entries.map((entry) => [entry.entry, entry]));
  const dateLost = before.filter((entry) => bytes[(entry.entry - 1) * EntrySize + 70] === 8 && after.get(entry.entry).Date70 === null)
    .map((entry) => entry.entry);
  const letterLost = before.filter((entry) => entry.Code56 > 2).map((entry) => entry.entry);
  return { dateLost, letterLost, either: new Set([...dateLost, ...letterLost]).size };
}

// The entries that lose their date or letter, told before Convert and after it, against what
// a person works out from the file: a date text of 8 characters that the conversion gives no
// date (fondump's preview of it), a code above 2; and the filter that shows only them.
test('what the conversion loses is said before and after Convert, with the reason, and can be shown alone', async (b) => {
  const page = await openPage(b);
  await openFile(page, files.full);
  const bytes = fs.readFileSync(files.full);
  const before = JSON.parse(fondump(files.full, '--json').out).entries;
  const after = new Map(JSON.parse(fondump(files.full, '--converted', '--json').out).entries.map((entry) => [entry.entry, entry]));
  const { dateLost, letterLost } = lostEntries(files.full);
  check(dateLost.length === 28 && letterLost.length === 28 && dateLost.includes(5), `the sample loses ${dateLost.length} dates, ${letterLost.length} letters`);
  const lost = [...new Set([...dateLost, ...letterLost])].sort((x, y) => x - y);
  check(await shown(page, '#losses'), 'the losses are told before Convert');
  check((await text(page, '#losses-text')) === 'If you convert it, 28 entries lose their date and 28 entries lose their letter:',
    `before: ${await text(page, '#losses-text')}`);
  const items = await page.$$eval('#losses-list li', (list) => list.map((item) => item.textContent));
  check(items[0] === `02/29/00 is not a date: 1900 had no 29 February; entries ${dateLost.slice(0, -1).join(', ')} and ${dateLost[dateLost.length - 1]}.`,
    `the date's reason: ${items[0]}`);
  check(items[1].startsWith('Code 7 gives no letter: only 0, 1 and 2 give one (N, E and O); entries 5, 12'), `the letter's reason: ${items[1]}`);
  // Only those entries, then every entry again.
  await page.click('#losses-filter');
  const numbers = async (table) => page.$$eval(`${table} tbody th`, (cells) => cells.map((cell) => Number(cell.textContent)));
  sameJson(await numbers('#entries-table'), lost, 'the entries shown alone');
  check(await page.$eval('#losses-filter', (button) => button.getAttribute('aria-pressed') === 'true'), 'the filter button is pressed');
  await convert(page);
  check((await text(page, '#result-losses-text')) === 'In the conversion, 28 entries lost their date and 28 entries lost their letter:',
    `after: ${await text(page, '#result-losses-text')}`);
  sameJson(await numbers('#preview-table'), lost, 'the converted entries shown alone');
  await page.click('#result-losses-filter');
  check((await numbers('#preview-table')).length === 200, 'every converted entry again');
  // A phonebook that loses nothing says so.
  await openFile(page, files.sample);
  const sampleLoses = JSON.parse(fondump(files.sample, '--json').out).entries.some((entry) => entry.Code56 > 2);
  if (!sampleLoses) check((await text(page, '#losses-text')) === 'Converting loses nothing: every entry keeps its date and its letter.',
    `nothing lost: ${await text(page, '#losses-text')}`);
  await closePage(page);
});

test('at 375 pixels the entry number stays in view and the table shows that it scrolls', async (b) => {
  const page = await openPage(b, { width: 375 });
  await openFile(page, files.full);
  await convert(page);
  for (const table of ['#preview-table', '#entries-table']) await round(table, async () => {
    const frame = `${table.slice(0, -6)}-frame`;
    const result = await page.$eval(table, async (element) => {
      const box = element.closest('.table-frame');
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      // The shadow on the right is drawn by the frame's box, over the sticky headings.
      const shade = () => getComputedStyle(box.parentElement, '::after').opacity;
      const before = { more: box.classList.contains('more-right'), hint: !box.parentElement.nextElementSibling.hidden, shade: shade() };
      box.scrollLeft = box.scrollWidth;
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      const shadeAfter = shade();
      const cell = element.tBodies[0].rows[0].cells[0];
      return {
        before, scrolled: box.scrollLeft, left: cell.getBoundingClientRect().left - box.getBoundingClientRect().left,
        moreLeft: box.classList.contains('more-left'), moreRight: box.classList.contains('more-right'), number: cell.textContent,
        shadeAfter,
      };
    });
    check(result.before.more && result.before.hint && result.before.shade === '1', `${frame}: the frame shows it scrolls (${JSON.stringify(result.before)})`);
    check(result.scrolled > 100, 'the table scrolled sideways');
    check(Math.abs(result.left) <= 2 && result.number === '1', `the entry number stays at the left: ${JSON.stringify(result)}`);
    check(result.moreLeft && !result.moreRight && result.shadeAfter === '0', `the shadow moved to the left: ${JSON.stringify(result)}`);
  });
  await closePage(page);
});

// The names in the zip and their bytes come from fonconv, each run in a folder of its own on
// a copy named as the page names the converted file.
test('several files: listed with their kind; "Convert all" gives one zip of what fonconv writes', async (b) => {
  const pair = [fixture('OTHER.FON', sample), fixture('OTHER.OLD', sample)];
  const chosen = [files.sample, files.fullOther, fixture('PHONE2.OLD', adversarialPhonebook()), files.converted, files.picture, files.empty, ...pair];
  const page = await openPage(b);
  await openFiles(page, ...chosen);
  const rows = await page.$$eval('#files-table tbody tr', (list) => list.map((row) => [...row.cells].map((cell) => cell.textContent)));
  const sampleUsed = JSON.parse(fondump(files.sample, '--json').out).entries.length;
  // Each file converted says how many of its entries lose their date or letter.
  const loses = (file, done) => {
    const n = lostEntries(file).either;
    return n === 0 ? '' : `; ${n} ${n === 1 ? 'entry' : 'entries'} ${done ? 'lost' : n === 1 ? 'loses' : 'lose'} ${n === 1 ? 'its' : 'their'} date or letter`;
  };
  const expectedRows = [
    ['phone.fon', `a phonebook of the older 4.x kind, ${sampleUsed} entries used`, `Will be converted to phone.fon, with the backup phone.old${loses(files.sample)}`],
    ['FULL.FON', 'a phonebook of the older 4.x kind, 200 entries used', `Will be converted to FULL.FON, with the backup FULL.OLD${loses(files.fullOther)}`],
    ['PHONE2.OLD', null, null],
    ['new.fon', `a phonebook of the newer 4.2 kind, ${sampleUsed} entries used`, 'Not converted: it seems to be converted already (a phonebook of the 4.2 kind).'],
    ['picture.png', 'not a phonebook (5,000 bytes)', 'Not converted: it is not a phonebook: it holds 5,000 bytes, not 23,600.'],
    ['empty.fon', 'not a phonebook (0 bytes)', 'Not converted: it is empty, not a phonebook.'],
    ['OTHER.FON', null, 'Not converted: OTHER.OLD is here too, under the name its backup OTHER.OLD would take: fonconv converts no file whose backup is there already.'],
    ['OTHER.OLD', null, 'Not converted: OTHER.FON is here too, under the name its converted file OTHER.FON would take: fonconv converts no file whose backup is there already.'],
  ];
  check(rows.length === expectedRows.length, `${rows.length} files listed`);
  expectedRows.forEach((expected, i) => expected.forEach((cell, j) => {
    if (cell !== null) check(rows[i][j] === cell, `row ${i + 1}, column ${j + 1}: "${rows[i][j]}", expected "${cell}"`);
  }));
  check((await text(page, '#convert-all-button')) === 'Convert all 3 phonebooks', await text(page, '#convert-all-button'));
  await page.click('#convert-all-button');
  await waitForState(page, 'many-converted', 'Convert all');
  const after = await page.$$eval('#files-table tbody tr', (list) => list.map((row) => row.cells[2].textContent));
  check(after[0] === `Converted to phone.fon, with the backup phone.old${loses(files.sample, true)}` && after[3].startsWith('Not converted'),
    `once converted, the rows say so: ${after.slice(0, 4).join(' | ')}`);
  const skipped = await page.$$eval('#skipped-list li', (items) => items.map((item) => item.textContent));
  check(skipped.length === 5 && skipped[0].startsWith('new.fon: it seems to be converted already'), `the files not converted: ${skipped.join(' | ')}`);
  const zip = await download(page, '#zip-button');
  check(zip.name === 'converted.zip', `the zip is named ${zip.name}`);
  // Every member's CRC as a zip program checks it (fflate's reader does not).
  const tested = spawnSync('unzip', ['-tq', fixture('converted.zip', zip.bytes)]);
  if (!tested.error) check(tested.status === 0, `unzip -t: ${tested.stdout}${tested.stderr}`);
  const inside = unzipSync(new Uint8Array(zip.bytes));
  const expected = new Map();
  for (const [file, phoneName] of [[chosen[0], 'phone.fon'], [chosen[1], 'FULL.FON'], [chosen[2], 'PHONE2.FON']]) {
    const made = fonconv(file, phoneName);
    expected.set(phoneName, made.converted);
    expected.set(made.backupName, made.backup);
  }
  sameJson(Object.keys(inside).sort(), [...expected.keys()].sort(), 'the names in the zip');
  for (const [name, bytes] of expected) sameBytes(inside[name], bytes, `${name} in the zip`);
  await closePage(page);
});

// 500 files: the page says how far it is, keeps Convert all from running twice, and hands the
// browser back its thread (the longest task is printed, measured, not asserted).
test('500 files: progress shown and announced, the button disabled while busy, the zip whole', async (b) => {
  const dir = fs.mkdtempSync(path.join(scratch, 'many-'));
  const paths = Array.from({ length: 500 }, (_, i) => {
    const file = path.join(dir, `G${String(i).padStart(3, '0')}.FON`);
    fs.writeFileSync(file, i % 2 ? full : sample);
    return file;
  });
  const page = await openPage(b);
  await page.evaluate(() => {
    window.longest = 0;
    let last = performance.now();
    const beat = () => { const now = performance.now(); window.longest = Math.max(window.longest, now - last); last = now; setTimeout(beat, 0); };
    beat();
  });
  await openFiles(page, ...paths);
  check((await text(page, '#many-heading')) === '500 files', await text(page, '#many-heading'));
  const opening = await page.evaluate(() => window.longest);
  await page.evaluate(() => {
    window.seen = [];
    window.longest = 0;
    new MutationObserver(() => window.seen.push([document.getElementById('many-progress').textContent,
      document.getElementById('convert-all-button').disabled, document.getElementById('status').textContent]))
      .observe(document.getElementById('many-progress'), { childList: true, characterData: true, subtree: true });
  });
  await page.click('#convert-all-button');
  // A second click while busy does nothing: the button is disabled.
  await page.$eval('#convert-all-button', (button) => button.click());
  await waitForState(page, 'many-converted', 'Convert all 500', 60000);
  const seen = await page.evaluate(() => window.seen);
  check(seen.length > 1 && seen.every(([words, disabled]) => disabled && /^Converting [\d,]+ of 500 files…$/.test(words)),
    `the progress: ${JSON.stringify(seen.slice(0, 3))}`);
  check(seen.some(([, , status]) => /^Converting [\d,]+ of 500 files…$/.test(status)), 'the progress is announced');
  check(!(await page.$eval('#convert-all-button', (button) => button.disabled)), 'the button is enabled again');
  const converting = await page.evaluate(() => window.longest);
  const inside = unzipSync(new Uint8Array((await download(page, '#zip-button')).bytes));
  check(Object.keys(inside).length === 1000, `${Object.keys(inside).length} files in the zip`);
  sameBytes(inside['G001.FON'], fonconv(paths[1], 'G001.FON').converted, 'G001.FON in the zip');
  sameBytes(inside['G498.OLD'], sample, 'G498.OLD in the zip');
  const heap = await page.evaluate(() => (performance.memory ? performance.memory.usedJSHeapSize : 0));
  console.log(`figure: in ${b.name}, 500 files: the longest task ${opening.toFixed(0)} ms opening them, ${converting.toFixed(0)} ms converting them` +
    (heap ? `; the page's heap ${(heap / 1e6).toFixed(0)} MB once zipped` : ''));
  await closePage(page);
});

test('a folder chosen lists its files in the order of their names', async (b) => {
  const dir = path.join(fs.mkdtempSync(path.join(scratch, 'folder-')), 'books');
  fs.mkdirSync(dir);
  for (const name of ['b.fon', 'a10.fon', 'a2.fon', 'C.FON']) fs.writeFileSync(path.join(dir, name), sample);
  const page = await openPage(b);
  try {
    await (await page.$('#folder-input')).uploadFile(dir);
    await waitForState(page, 'many', 'a folder chosen');
  } catch (error) {
    console.log(`  SKIP: ${b.name}: puppeteer cannot choose a folder here: ${String(error).split('\n')[0]}`);
    await closePage(page);
    return;
  }
  const names = await page.$$eval('#files-table tbody th', (cells) => cells.map((cell) => cell.textContent));
  sameJson(names, ['books/a2.fon', 'books/a10.fon', 'books/b.fon', 'books/C.FON'], 'the files of the folder');
  await closePage(page);
});

test('two files dropped are both opened; one file dropped opens it', async (b) => {
  const page = await openPage(b);
  await dropFiles(page, [files.sample, files.picture]);
  await waitForState(page, 'many', 'two files dropped');
  await new Promise((resolve) => setTimeout(resolve, 300));
  check((await state(page)) === 'many' && (await text(page, '#many-heading')) === '2 files', 'both files are listed, and stay listed');
  await dropFiles(page, [files.full], 'body');
  await waitForState(page, 'opened', 'a file dropped on the list');
  check((await text(page, '#file-name')) === 'PHONE.FON', 'the file dropped is opened');
  await closePage(page);
});

test('the page works opened from file://', async (b) => {
  const page = await openPage(b, { url: fileUrl });
  await openFile(page, files.full);
  await convert(page);
  sameBytes((await download(page, '#converted-button')).bytes, fonconv(files.full, 'PHONE.FON').converted, 'the conversion from file://');
  await openFiles(page, files.sample, files.fullOther);
  await page.click('#convert-all-button');
  await waitForState(page, 'many-converted', 'Convert all from file://');
  const inside = unzipSync(new Uint8Array((await download(page, '#zip-button')).bytes));
  sameBytes(inside['FULL.FON'], fonconv(files.fullOther, 'FULL.FON').converted, 'the zip from file://');
  await closePage(page);
});

test('keyboard alone opens, converts and downloads; every control has a name', async (b) => {
  const page = await openPage(b);
  const unnamed = await page.evaluate(() => [...document.querySelectorAll('input, button, [role=region]')]
    .filter((element) => {
      if (element.tagName === 'INPUT') return element.labels.length === 0;
      if (element.tagName === 'BUTTON') return element.textContent.trim() === '';
      return !element.getAttribute('aria-labelledby');
    }).map((element) => element.id));
  check(unnamed.length === 0, `controls without a name: ${unnamed}`);
  await page.keyboard.press('Tab');
  check((await focused(page)) === 'file-input', 'Tab goes first to the file picker');
  await openFile(page, files.sample);
  check((await focused(page)) === 'file-name', 'the focus moves to the file opened');
  // Forward with Tab, or back with Shift+Tab: past the page's last control the focus would
  // leave for the browser's own.
  const tabTo = async (id, back = false) => {
    for (let i = 0; i < 60; ++i) {
      if ((await focused(page)) === id) return;
      if (back) await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      if (back) await page.keyboard.up('Shift');
    }
    throw new Error(`Tab never reaches #${id}`);
  };
  await tabTo('details-summary');
  await page.keyboard.press('Enter');
  check(await page.$eval('#details', (details) => details.open), 'Enter opens the details');
  await tabTo('convert-button');
  await page.keyboard.press('Enter');
  await waitForState(page, 'converted', 'Enter on Convert');
  check((await focused(page)) === 'result-heading', 'the focus moves to the result');
  await tabTo('converted-button');
  const saved = await b.catchDownload(page, () => page.keyboard.press('Enter'), 'Enter on the converted file\'s button');
  check(saved.name === 'phone.fon', 'Enter on the button downloads the converted file');
  await tabTo('another-button', true);
  await page.keyboard.press('Enter');
  await waitForState(page, 'empty', 'Enter on "Open another file"');
  check((await focused(page)) === 'file-input', 'the focus is back on the file picker');
  await closePage(page);
});

test('the month field shows its form where it is a text box, marks a month that is none, and Convert says why', async (b) => {
  const page = await openPage(b);
  await openFile(page, files.sample);
  const textBox = await page.$eval('#start-month', (input) => input.type !== 'month');
  if (textBox) {
    check((await text(page, 'label[for="start-month"]')) === 'Month for entries without a date (yyyy-mm)', 'the label gives the form');
    check((await page.$eval('#start-month', (input) => input.placeholder)) === 'yyyy-mm', 'the placeholder gives the form');
    for (const [typed, good] of [['12/2026', false], ['December 2026', false], ['2026-1', true], ['2026-12', true]]) {
      await page.$eval('#start-month', (input) => { input.value = ''; });
      await page.type('#start-month', typed);
      const invalid = await page.$eval('#start-month', (input) => input.getAttribute('aria-invalid') === 'true');
      check(invalid === !good, `"${typed}": marked ${invalid ? 'invalid' : 'valid'}`);
      if (!good) check((await text(page, '#default-date')) === `"${typed}" is not a month: give it as yyyy-mm (for example 2026-12); the entries without a date get its first day.`,
        `the note on "${typed}": ${await text(page, '#default-date')}`);
    }
  }
  await page.$eval('#start-month', (input) => { input.value = ''; input.dispatchEvent(new Event('input', { bubbles: true })); });
  check(await page.$eval('#start-month', (input) => input.getAttribute('aria-invalid') === 'true'), 'an empty month is marked');
  await page.click('#convert-button');
  check((await state(page)) === 'opened' && (await focused(page)) === 'start-month', 'Convert without a month goes to the month');
  check((await text(page, '#status')).startsWith('Not converted: Give a month, as yyyy-mm'), `the message: ${await text(page, '#status')}`);
  check(await page.$eval('#default-date', (note) => note.classList.contains('field-problem')), 'the note is shown as a problem');
  // Several files: the same.
  await openFiles(page, files.sample, files.fullOther);
  await page.$eval('#many-month', (input) => { input.value = ''; input.dispatchEvent(new Event('input', { bubbles: true })); });
  await page.click('#convert-all-button');
  check((await state(page)) === 'many' && (await focused(page)) === 'many-month', 'Convert all without a month goes to the month');
  check((await text(page, '#many-month-note')).startsWith('Give a month, as yyyy-mm') && await shown(page, '#many-month-note'), 'its note');
  await noAxeFindings(page, 'a month that is none');
  await closePage(page);
});

test('the table starts at its left for each file', async (b) => {
  const page = await openPage(b, { width: 375 });
  await openFile(page, files.full);
  await page.$eval('#entries-table', (table) => { table.closest('.table-frame').scrollLeft = 400; });
  check((await page.$eval('#entries-table', (table) => table.closest('.table-frame').scrollLeft)) > 100, 'the table scrolled');
  await openFile(page, files.sample);
  check((await page.$eval('#entries-table', (table) => table.closest('.table-frame').scrollLeft)) === 0, 'the next file\'s table is at its left');
  await closePage(page);
});

test('without WebAssembly or JavaScript the page says what it needs, with a way out', async (b) => {
  const page = await openPage(b, { beforeLoad: () => { delete window.WebAssembly; } });
  check((await state(page)) === 'failed', `the state is ${await state(page)}`);
  const words = await text(page, '#failure-text');
  check(words.startsWith('This page needs WebAssembly to convert') && !words.includes('not defined'), `the words: ${words}`);
  check((await text(page, '#failure-another-button')) === 'Reload the page', 'the way out');
  await noAxeFindings(page, 'no WebAssembly');
  page.reloads = true;
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#failure-another-button')]);
  page.problems.length = 0;
  await closePage(page);
  // Without JavaScript: where the browser lets the test switch it off, the page's noscript.
  const quiet = await b.browser.newPage();
  try {
    await quiet.setJavaScriptEnabled(false);
    await quiet.goto(pageUrl, { waitUntil: 'load' });
    const said = await quiet.$eval('noscript', (element) => element.textContent);
    check(said.includes('This page needs JavaScript') && said.includes('Switch JavaScript on'), `the noscript: ${said}`);
  } catch (error) {
    if (!/not supported|Protocol error|not implemented/i.test(String(error))) throw error;
    console.log(`  SKIP: ${b.name} cannot switch JavaScript off for a page: ${String(error).split('\n')[0]}`);
  }
  await quiet.close();
});

test('plain words: the name of every button its own, no command in view, an empty file called empty', async (b) => {
  const page = await openPage(b);
  check(!(await text(page, '.drop-hint')).includes("fondump's"), 'the drop hint');
  check(!(await text(page, 'footer')).includes('WebAssembly'), 'the footer');
  await openFile(page, files.converted);
  await openDisclosure(page, '#details');
  const details = await page.$$eval('#details-list li', (items) => items.map((item) => item.textContent));
  check(details.every((line) => !line.includes('4.2 entries')), `a 4.2 entry is not counted: ${details.join(' | ')}`);
  await openFile(page, files.full);
  await convert(page);
  const names = await page.$$eval('button', (buttons) => buttons.filter((button) => button.getClientRects().length > 0)
    .map((button) => button.textContent.replace(/\s+/g, ' ').trim()));
  const twice = names.filter((name, i) => names.indexOf(name) !== i);
  check(twice.length === 0, `buttons with the same name: ${twice.join(', ')}`);
  await openFile(page, files.empty);
  check((await text(page, '#verdict')).startsWith('This is not a phonebook: the file is empty'), await text(page, '#verdict'));
  check(!(await shown(page, '#convert-button')), 'no Convert for an empty file');
  await closePage(page);
});

// ---- Editing and building, checked by fondump on the result and by fonbuild where it is built

const fonbuildBuilt = fs.existsSync(tool('fonbuild'));

// fonbuild's own result for the CSV, over the base when one is given: its bytes, or its
// messages on standard error. Null when fonbuild is not built.
function fonbuild(csvText, base = null) {
  if (!fonbuildBuilt) return null;
  const dir = fs.mkdtempSync(path.join(scratch, 'fonbuild-'));
  fs.writeFileSync(path.join(dir, 'edit.csv'), csvText);
  const args = base ? ['--base', base] : [];
  const result = run('fonbuild', [...args, 'edit.csv', '-o', 'out.fon'], { cwd: dir });
  return result.status === 0 ? { bytes: fs.readFileSync(path.join(dir, 'out.fon')) } : { err: result.stderr.toString() };
}

async function editEntry(page, number, values, { save = true } = {}) {
  await openDisclosure(page, '#entries-section');
  await openDisclosure(page, '#edit-section');
  await page.$eval('#edit-entry', (input, value) => { input.value = value; }, String(number));
  await page.click('#edit-open-button');
  await page.waitForFunction(() => !document.getElementById('edit-form').hidden);
  for (const [name, value] of Object.entries(values)) {
    await page.$eval(`#edit-${name}`, (input) => { input.value = ''; });
    await page.type(`#edit-${name}`, value);
  }
  if (save) await page.click('#edit-save-button');
}

test('an entry edited in the page is what fonbuild makes of the same edit; bad values are refused with fonbuild\'s message', async (b) => {
  for (const [file, layout, edits, bad] of [
    [files.sample, '4x', { Text0: 'Zed Street Hall', Word52: '7', Code56: '2', DateText70: '01/02/93', Long79: '-5' },
      ['Word52', '70000']],
    [files.converted, '42', { Text30: '555-0199', Letter56: 'E', Date70: '2001-02-03', Long111: '123456' },
      ['Letter56', 'X']],
  ]) await round(path.basename(file), async () => {
    const name = path.basename(file);
    const page = await openPage(b);
    await openFile(page, file);
    // A bad value: refused with fonbuild's message, the entry left as it was.
    await editEntry(page, 2, { [bad[0]]: bad[1] });
    await page.waitForFunction(() => !document.getElementById('edit-problems').hidden);
    const problem = await text(page, '#edit-problems');
    check(problem.startsWith(`${name}: entry 2, ${bad[0]} "${bad[1]}": `), `the message: ${problem}`);
    check(await page.$eval(`#edit-${bad[0]}`, (input) => input.getAttribute('aria-invalid') === 'true'), 'the field is marked');
    check((await focused(page)) === `edit-${bad[0]}`, 'the focus is on the field refused');
    const csvBefore = fondump(file, '--layout', layout, '--all', '--csv').out.toString();
    const refused = fonbuild(csvBefore.replace(/\n2,[^\n]*/, (row) => row), null);
    if (refused) {
      const header = csvBefore.split('\n')[0].split(',');
      const rows = csvBefore.split('\n');
      const cells = rows[2].split(',');
      cells[header.indexOf(bad[0])] = bad[1];
      rows[2] = cells.join(',');
      const err = fonbuild(rows.join('\n')).err;
      check(err && err.includes(problem.slice(name.length + 2)), `fonbuild says: ${err}; the page: ${problem}`);
    }
    // Good values: saved, and the edited file downloaded.
    await page.click('#edit-cancel-button');
    await editEntry(page, 2, edits);
    await page.waitForFunction(() => document.body.dataset.edited === 'true');
    const saved = await download(page, '#save-button');
    const editedName = name.replace(/\.(\w+)$/, '-edited.$1');
    check(saved.name === editedName, `the edited file is named ${saved.name}, not ${editedName}`);
    const edited = fixture(name, saved.bytes);
    const after = JSON.parse(fondump(edited, '--layout', layout, '--all', '--json').out).entries;
    const before = JSON.parse(fondump(file, '--layout', layout, '--all', '--json').out).entries;
    // Entry 2 has the values typed (the bytes past a shorter text keep what they held, as
    // fonbuild leaves them, so its rest is not compared); every other entry is as it was.
    for (const entry of after) {
      const expected = { ...before[entry.entry - 1] };
      if (entry.entry === 2) {
        for (const [field, value] of Object.entries(edits)) expected[field] = typeof before[1][field] === 'number' ? Number(value) : value;
        delete expected.rest;
        delete entry.rest;
      }
      sameJson(entry, expected, `entry ${entry.entry} of the edited file, as fondump lists it`);
    }
    const made = fonbuild(fondump(edited, '--layout', layout, '--all', '--csv').out.toString(), file);
    if (made) sameBytes(saved.bytes, made.bytes, 'the edited file and fonbuild\'s');
    // The edited phonebook converted: what fonconv makes of the edited file.
    if (layout === '4x') {
      await convert(page);
      sameBytes((await download(page, '#converted-button')).bytes, fonconv(edited, name).converted, 'the edited file converted');
      sameBytes((await download(page, '#backup-button')).bytes, saved.bytes, 'the backup is the edited file');
      // Three files, three names; the notes say which bytes each holds.
      check((await text(page, '#converted-button')) === `Download ${name}` && editedName !== name, 'the edited file and its conversion have two names');
      check((await text(page, '#result-note')).includes(`its backup ${name.replace(/\.\w+$/, '.old')} holds the file as you edited it`),
        `the note says what the backup holds: ${await text(page, '#result-note')}`);
      check(!(await text(page, '#result')).includes('unchanged'), 'nothing calls the edited file unchanged');
    }
    await closePage(page);
  });
  if (!fonbuildBuilt) console.log('  (fonbuild is not built: the edits are checked by fondump alone)');
});

test('the edit form gives the form of the date in its layout, says when it is saved, and edits are not thrown away unasked', async (b) => {
  const page = await openPage(b);
  await openFile(page, files.converted);
  await editEntry(page, 2, {}, { save: false });
  check((await text(page, '#edit-Date70-hint')).includes('yyyy-mm-dd'), `the 4.2 date's hint: ${await text(page, '#edit-Date70-hint')}`);
  check((await text(page, '#edit-hint')).includes('yyyy-mm-dd'), 'the form\'s hint for 4.2');
  await openFile(page, files.sample);
  await editEntry(page, 2, { DateText70: '12/31/99' });
  await page.waitForFunction(() => document.body.dataset.edited === 'true');
  check((await text(page, '#edit-saved')) === 'Entry 2 saved. Download the edited file, or convert it.' && await shown(page, '#edit-saved'),
    'a visible confirmation');
  await editEntry(page, 2, {}, { save: false });
  check((await text(page, '#edit-DateText70-hint')).includes('12/31/99'), `the 4.x date text's hint: ${await text(page, '#edit-DateText70-hint')}`);
  check((await text(page, '#edit-hint')).includes('its own 8 characters') && !(await text(page, '#edit-hint')).includes('yyyy-mm-dd'), 'the form\'s hint for 4.x');
  check((await page.$eval('#edit-DateText70', (input) => input.value)) === '12/31/99', 'the date text saved');
  await page.click('#edit-cancel-button');
  // Edits not downloaded: "Open another file" asks, and "no" keeps them; closing the tab asks too.
  page.answer = false;
  await page.click('#another-button');
  check(page.dialogs.length === 1 && page.dialogs[0].type === 'confirm' && page.dialogs[0].message.includes('phone.fon'),
    `the question: ${JSON.stringify(page.dialogs)}`);
  check((await state(page)) === 'opened' && (await page.evaluate(() => document.body.dataset.edited)) === 'true', 'the edits are kept');
  check(await page.evaluate(() => { const event = new Event('beforeunload', { cancelable: true }); window.dispatchEvent(event); return event.defaultPrevented; }),
    'closing the tab asks');
  // Downloaded, they are safe: no question.
  await download(page, '#save-button');
  check(!(await page.evaluate(() => { const event = new Event('beforeunload', { cancelable: true }); window.dispatchEvent(event); return event.defaultPrevented; })),
    'nothing to ask once downloaded');
  await page.click('#another-button');
  await waitForState(page, 'empty', 'Open another file once downloaded');
  check(page.dialogs.length === 1, 'no second question');
  await closePage(page);
});

test('fondump\'s JSON or CSV opened builds the phonebook as fonbuild does; a bad one says why', async (b) => {
  const page = await openPage(b);
  // fondump's JSON carries every byte: the phonebook comes back as it was.
  for (const file of [files.sample, files.converted, files.adversarial]) await round(path.basename(file), async () => {
    const json = fixture(`${path.basename(file, path.extname(file))}.json`, fondump(file, '--json').out);
    await openFile(page, json);
    check((await text(page, '#file-name')) === path.basename(json).replace(/\.json$/, path.basename(file) === 'Phone.Fon' ? '.FON' : '.fon'),
      `the built phonebook's name: ${await text(page, '#file-name')}`);
    const saved = await download(page, '#save-button');
    sameBytes(saved.bytes, fs.readFileSync(file), `${path.basename(json)} built`);
  });
  // CSV carries the fields only: what fondump lists of the built file is what it listed.
  const csv = fixture('book.csv', fondump(files.sample, '--csv').out);
  await openFile(page, csv);
  check((await text(page, '#verdict')).startsWith('A phonebook of the older 4.x kind'), await text(page, '#verdict'));
  const built = fixture('book.fon', (await download(page, '#save-button')).bytes);
  sameBytes(fondump(built, '--csv').out, fondump(files.sample, '--csv').out.toString().replace(/^/, ''), 'the CSV of the built file');
  const made = fonbuild(fs.readFileSync(csv, 'utf8'));
  if (made) sameBytes(fs.readFileSync(built), made.bytes, 'the file built and fonbuild\'s');
  // A bad CSV: fonbuild's messages, and the way back.
  const bad = fixture('bad.csv', fondump(files.sample, '--csv').out.toString().replace(/\n1,([^,]*),([^,]*),2400,/, '\n1,$1,$2,99999,'));
  await openFile(page, bad);
  check((await state(page)) === 'failed' && (await text(page, '#failure-heading')) === 'bad.csv does not make a phonebook', 'the failure');
  const messages = await page.$$eval('#failure-list li', (items) => items.map((item) => item.textContent));
  check(messages.length === 1 && messages[0].startsWith('bad.csv:2: entry 1, Word50 "99999": '), `fonbuild's message: ${messages.join(' | ')}`);
  const said = fonbuild(fs.readFileSync(bad, 'utf8'));
  // fonbuild reads the same CSV as edit.csv: its message names that file.
  if (said) check(said.err.includes(messages[0].replace(/^bad\.csv/, 'edit.csv')), `fonbuild says: ${said.err}`);
  // A CSV saved as UTF-16 or in Windows-1252: the page reads its bytes as fonbuild does, and
  // gives the command line's message, written here as fonbuild gives it.
  const sampleCsv = fondump(files.sample, '--csv').out.toString();
  const saved = [
    ['utf16.csv', Buffer.concat([Buffer.from([0xFF, 0xFE]), Buffer.from(sampleCsv, 'utf16le')]),
      'utf16.csv:1: UTF-16 text, which fonbuild does not read: save it as UTF-8 (a spreadsheet\'s "CSV UTF-8", an editor\'s encoding UTF-8)'],
    ['cp1252.csv', Buffer.from(sampleCsv.replace('\n1,', '\n1,Caf\u00e9 '), 'latin1'),
      'cp1252.csv:2:6: the file is not UTF-8 text (the byte 0xE9 here, of Windows-1252 or Latin-1 perhaps): save it as UTF-8, as a spreadsheet\'s "CSV UTF-8" does'],
  ];
  for (const [name, bytes, message] of saved) await round(name, async () => {
    await openFile(page, fixture(name, bytes));
    check((await state(page)) === 'failed' && (await text(page, '#failure-heading')) === `${name} does not make a phonebook`, 'the failure');
    const shownMessages = await page.$$eval('#failure-list li', (items) => items.map((item) => item.textContent));
    check(shownMessages.length === 1 && shownMessages[0] === message, `the page says: ${shownMessages.join(' | ')}`);
    const commandLine = fonbuild(bytes);
    if (commandLine) check(commandLine.err.includes(message.replace(name, 'edit.csv')), `fonbuild says: ${commandLine.err}`);
  });
  await closePage(page);
});

// Each table in view shows what it holds where it stands: the screen is the same after the
// browser has been made to lay the frame out and paint it again. (Chromium once left a frame's
// sticky cells, the entry numbers and the headings, blank or where they stood before the page
// above the frame changed height.) In Chromium only: Firefox places text at fractions of a
// pixel, which a second layout may round otherwise.
async function paintedInPlace(page, where) {
  if (page.b.name !== 'chromium') return;
  const count = await page.$$eval('.table-frame', (frames) => frames.length);
  for (let i = 0; i < count; ++i) {
    const inView = await page.evaluate(async (n) => {
      const frame = document.querySelectorAll('.table-frame')[n];
      if (frame.getClientRects().length === 0 || !frame.querySelector('tbody tr')) return false;
      frame.scrollIntoView({ block: 'start' });
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      return true;
    }, i);
    if (!inView) continue;
    const before = await page.screenshot({ captureBeyondViewport: false });
    await page.evaluate(async (n) => {
      const frame = document.querySelectorAll('.table-frame')[n];
      const { scrollLeft, scrollTop } = frame;
      frame.style.display = 'none';
      void frame.offsetHeight;
      frame.style.display = '';
      Object.assign(frame, { scrollLeft, scrollTop });
      frame.scrollIntoView({ block: 'start' });
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    }, i);
    const after = await page.screenshot({ captureBeyondViewport: false });
    const caption = await page.evaluate((n) => document.querySelectorAll('.table-frame')[n].querySelector('caption')?.textContent, i);
    // A few pixels of a rounded corner may be smoothed otherwise; a cell drawn elsewhere is hundreds.
    const differing = await page.evaluate(async (...shots) => {
      const pixels = await Promise.all(shots.map(async (base64) => {
        const image = new Image();
        image.src = `data:image/png;base64,${base64}`;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        return context.getImageData(0, 0, image.width, image.height).data;
      }));
      let count = 0;
      for (let i = 0; i < pixels[0].length; i += 4) {
        if (Math.max(...[0, 1, 2].map((c) => Math.abs(pixels[0][i + c] - pixels[1][i + c]))) > 24) ++count;
      }
      return count;
    }, Buffer.from(before).toString('base64'), Buffer.from(after).toString('base64'));
    check(differing <= 20, `${where}: the table "${caption}" is painted where it stands (${differing} pixels differ once it is painted again)`);
  }
  await page.evaluate(() => window.scrollTo(0, 0));
}

// The page's states, each reached as a person reaches it and checked, with axe-core in each,
// no sideways scrolling of the page, and a screenshot of each at 375 and 1280 pixels.
async function walkStates(b, width, theme, shots) {
  const page = await openPage(b, { width, theme });
  const where = `${b.name}, ${width} px, ${theme}`;
  const at = async (name, expected) => {
    check((await state(page)) === expected, `${name}: the state is ${await state(page)}, not ${expected}`);
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    check(overflow <= 0, `${name}: the page is ${overflow} pixels too wide`);
    await noAxeFindings(page, `${name} (${where})`);
    await page.evaluate(() => document.activeElement && document.activeElement.blur());
    await page.mouse.move(0, 0);
    await paintedInPlace(page, `${name} (${where})`);
    if (shots) {
      fs.mkdirSync(shotDir, { recursive: true });
      await page.evaluate(() => new Promise((resolve) => {
        window.scrollTo(0, 0);
        requestAnimationFrame(() => requestAnimationFrame(resolve));
      }));
      await page.screenshot({ path: path.join(shotDir, `${name}-${width}-${theme}.png`), fullPage: true });
    }
  };
  check(await shown(page, '#drop-zone') && await page.$eval('#drop-zone', (zone) => zone.contains(document.getElementById('file-input'))),
    'nothing opened: the drop target, with the picker inside it');
  check(await page.$eval('#drop-zone', (zone) => zone.getBoundingClientRect().height >= 220), 'the drop target is large');
  await at('empty', 'empty');
  await openFile(page, files.sample);
  check((await text(page, '#verdict')) === `A phonebook of the older 4.x kind, ${JSON.parse(fondump(files.sample, '--json').out).entries.length} entries used.`,
    `the verdict: ${await text(page, '#verdict')}`);
  await at('opened', 'opened');
  // Editing, with a value refused.
  await editEntry(page, 2, { Word52: '70000' });
  await page.waitForFunction(() => !document.getElementById('edit-problems').hidden);
  await at('edit', 'opened');
  await page.click('#edit-cancel-button');
  await page.$eval('#edit-section', (details) => { details.open = false; });
  await convert(page);
  check((await text(page, '#converted-button')) === 'Download phone.fon' && (await text(page, '#backup-button')) === 'Download the backup phone.old',
    'the downloads are named');
  await at('converted', 'converted');
  // A phonebook whose conversion loses dates and letters: told before and after.
  await openFile(page, files.full);
  await at('losses', 'opened');
  await convert(page);
  await at('lost', 'converted');
  // An entry saved, and a month that is none.
  await editEntry(page, 3, { Text57: 'evenings' });
  await page.waitForFunction(() => !document.getElementById('edit-saved').hidden);
  await at('edit-saved', 'opened');
  await page.$eval('#start-month', (input) => { input.value = ''; input.dispatchEvent(new Event('input', { bubbles: true })); });
  await page.click('#convert-button');
  await at('month-invalid', 'opened');
  await page.$eval('#start-month', (input) => {
    const today = new Date();
    input.value = `${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, '0')}`;
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
  await download(page, '#save-button');
  await openFile(page, files.converted);
  await page.click('#convert-button');
  await waitForState(page, 'caution', 'Convert on a 4.2 file');
  await at('caution', 'caution');
  await openFile(page, files.picture);
  check((await text(page, '#verdict')).startsWith('This is not a phonebook'), 'a picture is no phonebook');
  await at('not-a-phonebook', 'not-a-phonebook');
  await openFiles(page, files.sample, files.fullOther, files.converted, files.picture, files.empty);
  await at('many', 'many');
  await page.click('#convert-all-button');
  await waitForState(page, 'many-converted', 'Convert all');
  await at('many-converted', 'many-converted');
  // A file that cannot be read (gone, or changed, since it was chosen).
  await page.evaluate(() => {
    File.prototype.slice = () => ({ arrayBuffer: () => Promise.reject(new DOMException('The file could not be read.', 'NotReadableError')) });
  });
  await openFile(page, files.sample);
  check((await text(page, '#failure-heading')) === 'Could not read phone.fon', 'the failure names the file');
  check((await text(page, '#failure-text')).includes('may not read it'), `the failure says why: ${await text(page, '#failure-text')}`);
  check((await focused(page)) === 'failure-heading', 'the focus is on the failure');
  await at('failed', 'failed');
  await page.click('#failure-another-button');
  await waitForState(page, 'empty', 'Open another file after the failure');
  await closePage(page);
}

test('every state, at 320, 375 and 1280 pixels, light and dark: checked, axe-clean, screenshots', async (b) => {
  for (const width of [375, 1280, 320]) {
    for (const theme of b.themes) await round(`${width} px, ${theme}`, () => walkStates(b, width, theme, b.name === 'chromium' && width !== 320));
  }
});

// A name of 120 characters in every state, at 320 and 375 pixels: nothing pushes the page
// sideways, and the name is there in full.
test('a 120-character name fits every state at 320 and 375 pixels, shown in full', async (b) => {
  const stem = 'Telefonbuch_Vereinsmitglieder_Sportverein_Nordstadt_Abteilung_Tischtennis_und_Badminton_Jahrgang_1994_Stand';
  const long = (ext, bytes, fill) => fixture(`${stem}${fill.repeat(120 - stem.length - ext.length - 1)}.${ext}`, bytes);
  const phone = long('FON', full, 'X'), converted = long('fon', convertedByFonconv, 'Y'), other = long('png', Buffer.alloc(999, 7), 'Z');
  check(path.basename(phone).length === 120, 'the name has 120 characters');
  for (const width of [320, 375]) await round(`${width} px`, async () => {
    const page = await openPage(b, { width });
    const fits = async (what) => {
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      check(overflow <= 0, `${what}: the page is ${overflow} pixels too wide`);
      const wide = await page.evaluate(() => [...document.querySelectorAll('button, h2, h3, p, li, label')]
        .filter((element) => element.getClientRects().length > 0 && element.getBoundingClientRect().right > window.innerWidth + 1)
        .map((element) => element.id || element.tagName));
      check(wide.length === 0, `${what}: these run past the screen's edge: ${wide.join(', ')}`);
    };
    await openFile(page, phone);
    check((await text(page, '#file-name')) === path.basename(phone), 'the name is shown in full');
    await fits('opened');
    await editEntry(page, 2, { Word52: '7' });
    await page.waitForFunction(() => document.body.dataset.edited === 'true');
    await fits('edited');
    await convert(page);
    await fits('converted');
    await openFile(page, converted);
    await page.click('#convert-button');
    await waitForState(page, 'caution', 'Convert on a 4.2 file');
    await fits('caution');
    await openFile(page, other);
    await fits('not-a-phonebook');
    await openFiles(page, phone, converted, other);
    await fits('many');
    await page.click('#convert-all-button');
    await waitForState(page, 'many-converted', 'Convert all');
    await fits('many-converted');
    await page.evaluate(() => {
      File.prototype.slice = () => ({ arrayBuffer: () => Promise.reject(new DOMException('The file could not be read.', 'NotReadableError')) });
    });
    await openFile(page, phone);
    await fits('failed');
    await closePage(page);
  });
});

test('no request leaves the page after it has loaded', async () => {
  check(lateRequests.length === 0, `requests after load: ${lateRequests.join(', ')}`);
  check(server.served.every((url) => ['/', '/page.css', '/fonconv-core.js', '/vendor/fflate.js', '/core.js', '/page.js'].includes(url)),
    `the server was asked for ${[...new Set(server.served)].join(', ')}`);
});

// ---- Figures (measured, not asserted) ------------------------------------------------------

async function figures(b) {
  const core = fs.readFileSync(path.join(pageDir, 'fonconv-core.js'), 'latin1');
  const base64 = core.match(/data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/);
  const wasm = base64 ? Buffer.from(base64[1], 'base64').length : 0;
  console.log(`figure: fonconv-core.js ${core.length} bytes, the WebAssembly module inside it ${wasm} bytes`);
  const page = await openPage(b);
  await openFile(page, files.full);
  await setChecked(page, '#show-empty', true);
  const times = [], moduleTimes = [];
  for (let i = 0; i < 15; ++i) {
    await page.evaluate(() => performance.clearMeasures());
    await page.evaluate(() => { delete document.body.dataset.state; document.getElementById('convert-button').click(); });
    await waitForState(page, 'converted', 'Convert');
    const [whole, alone] = await page.evaluate(() =>
      ['fonconv-convert', 'fonconv-convert-module'].map((name) => performance.getEntriesByName(name)[0].duration));
    times.push(whole);
    moduleTimes.push(alone);
  }
  times.sort((a, b) => a - b);
  moduleTimes.sort((a, b) => a - b);
  console.log(`figure: in ${b.name}, the page's, module's conversion of a full phonebook: median ${moduleTimes[7].toFixed(2)} ms ` +
    '(the browser counts time in steps of 0.1 ms)');
  console.log(`figure: in ${b.name}, Convert on a full phonebook (200 entries, preview of all 200 included): median ${times[7].toFixed(1)} ms, ` +
    `fastest ${times[0].toFixed(1)} ms, slowest ${times[14].toFixed(1)} ms over 15 runs`);
  await closePage(page);
}

async function moduleFigures() {
  // The module alone, under node's engine (the browser's), over many conversions.
  const createFonconvCore = require(path.join(pageDir, 'fonconv-core.js'));
  const module = await createFonconvCore();
  const name = module._malloc(16);
  module.stringToUTF8('FULL.FON', name, 16);
  const at = module._StartPhonebook(name, PhoneFileSize);
  module.HEAPU8.set(full, at);
  for (let i = 0; i < 200; ++i) module._ConvertPhonebook();
  const rounds = 2000;
  const start = process.hrtime.bigint();
  for (let i = 0; i < rounds; ++i) module._ConvertPhonebook();
  const micros = Number(process.hrtime.bigint() - start) / 1000 / rounds;
  console.log(`figure: the module converting a full phonebook (200 entries) under node: ${micros.toFixed(1)} µs a phonebook, ` +
    `${(micros * 1000 / 200).toFixed(0)} ns an entry`);
}

// ---- Running ----------------------------------------------------------------------------

let passed = 0, failed = 0;
try {
  for (const name of browserNames) {
    const b = await startBrowser(name);
    try {
      console.log(`browser: ${name} ${await b.browser.version()}`);
      // FONCONV_WEB_CASES=word runs only the cases whose names hold the word.
      for (const { name: title, body } of cases.filter(({ name: title }) => title.includes(process.env.FONCONV_WEB_CASES || ''))) {
        try {
          const start = Date.now();
          await body(b);
          ++passed;
          console.log(`ok: [${name}] ${title} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
        } catch (error) {
          ++failed;
          console.log(`FAILED: [${name}] ${title}\n  ${String(error.stack || error).split('\n').slice(0, 4).join('\n  ')}`);
        }
      }
      if (!process.env.FONCONV_WEB_CASES) await figures(b);
    } finally {
      if (b.close) await b.close();
      await b.browser.close();
    }
  }
  if (!process.env.FONCONV_WEB_CASES) await moduleFigures();
} finally {
  await server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
