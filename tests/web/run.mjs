// The page in a real browser: Debian's chromium, headless, driven by puppeteer-core, against
// the page served from 127.0.0.1 and opened from file://. What the page shows and downloads is
// checked against the real programs: fondump's listings and fonconv's converted file and
// backup, for phonebooks made by fonsample and by this script.
//
//   node tests/web/run.mjs --page build-web/web --tools build --out build-web
//
// Ends with "N passed, M failed"; exits 1 when a case failed, 77 when there is no browser.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import puppeteer from 'puppeteer-core';

import { startServer } from './static_server.mjs';

const options = { page: 'build-web/web', tools: 'build', out: 'build-web' };
for (let i = 2; i + 1 < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const pageDir = path.resolve(options.page);
const tool = (name) => path.resolve(options.tools, name);
const outDir = path.resolve(options.out);
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

if (!fs.existsSync(chromium)) {
  console.log(`SKIP: no browser at ${chromium} (apt-get install chromium)`);
  process.exit(77);
}
for (const name of ['fonconv', 'fondump', 'fonsample']) {
  if (!fs.existsSync(tool(name))) throw new Error(`${tool(name)} is missing: build the default preset first`);
}
if (!fs.existsSync(path.join(pageDir, 'index.html'))) throw new Error(`no page in ${pageDir}: build the web preset first`);

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'fonconv-web-'));
const downloads = path.join(scratch, 'downloads');
fs.mkdirSync(downloads);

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
// and the backup's name as fonconv made them.
function fonconv(file, name) {
  const dir = fs.mkdtempSync(path.join(scratch, 'fonconv-'));
  fs.copyFileSync(file, path.join(dir, name));
  const result = run('fonconv', [name], { cwd: dir, input: 'y' });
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
};

// ---- The browser -------------------------------------------------------------------------

const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ['--no-sandbox', '--disable-dev-shm-usage', '--no-first-run'],
});
const cdp = await browser.target().createCDPSession();
await cdp.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: downloads, eventsEnabled: true });
const finished = new Map(); // download guid -> 'completed' or 'canceled'
cdp.on('Browser.downloadProgress', (event) => {
  if (event.state !== 'inProgress') finished.set(event.guid, event.state);
});

const server = await startServer(pageDir);
const pageUrl = server.url;
const fileUrl = pathToFileURL(path.join(pageDir, 'index.html')).href;

// Requests each page made after it said it was ready, other than to blob: and data: URLs,
// which stay inside the browser.
const lateRequests = [];

async function openPage(url = pageUrl, width = 1280) {
  const page = await browser.newPage();
  await page.setViewport({ width, height: 900 });
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  let ready = false;
  page.on('request', (request) => {
    if (ready && !/^(blob|data):/.test(request.url())) lateRequests.push(request.url());
  });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => document.body.dataset.ready === 'true', { timeout: 10000 });
  ready = true;
  page.problems = problems;
  return page;
}

const text = (page, selector) => page.$eval(selector, (element) => element.textContent);
const shown = (page, selector) => page.$eval(selector, (element) => !element.closest('[hidden]'));

async function openFile(page, file) {
  const input = await page.$('#file-input');
  await input.uploadFile(file);
  await page.waitForFunction(
    (name) => document.getElementById('status').textContent.startsWith(`Opened ${name} `),
    { timeout: 10000 }, path.basename(file));
}

// Clicks the button and gives the file the browser saved: its name and bytes.
async function download(page, selector) {
  const begun = new Promise((resolve) => cdp.once('Browser.downloadWillBegin', resolve));
  await page.click(selector);
  const { guid, suggestedFilename } = await Promise.race([
    begun,
    new Promise((resolve, reject) => setTimeout(() => reject(new Error(`no download from ${selector}`)), 10000)),
  ]);
  for (let waited = 0; !finished.has(guid); waited += 20) {
    if (waited > 10000) throw new Error(`the download from ${selector} did not finish`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  if (finished.get(guid) !== 'completed') throw new Error(`the download from ${selector} was canceled`);
  return { name: suggestedFilename, bytes: fs.readFileSync(path.join(downloads, guid)) };
}

async function setChecked(page, selector, checked) {
  if ((await page.$eval(selector, (box) => box.checked)) !== checked) await page.click(selector);
}

async function convert(page) {
  await page.click('#convert-button');
  await page.waitForFunction(() => !document.getElementById('result').hidden, { timeout: 10000 });
}

// The table's header and rows as the user sees them.
function readTable(page, selector) {
  return page.$eval(selector, (table) => ({
    names: table.tHead ? [...table.tHead.rows[0].cells].map((cell) => cell.textContent) : [],
    rows: table.tBodies.length ? [...table.tBodies[0].rows].map((row) => [...row.cells].map((cell) => cell.textContent)) : [],
  }));
}

// What the table should show for fondump's JSON: every field under its name, numbers as
// written, no value as an empty cell, control characters as their Unicode pictures.
function expectedTable(json) {
  const picture = (c) => String.fromCharCode(c === 0x7f ? 0x2421 : 0x2400 + c);
  const cell = (value) => value === null ? '' : typeof value === 'number' ? String(value)
    : [...value].map((c) => (c.charCodeAt(0) < 0x20 || c.charCodeAt(0) === 0x7f ? picture(c.charCodeAt(0)) : c)).join('');
  return {
    names: json.entries.length ? Object.keys(json.entries[0]) : [],
    rows: json.entries.map((entry) => Object.values(entry).map(cell)),
  };
}

// ---- The cases -----------------------------------------------------------------------------

function check(condition, message) {
  if (!condition) throw new Error(message);
}
function sameBytes(actual, expected, what) {
  if (Buffer.compare(actual, expected) !== 0) {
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

test('the table and the layout note are what fondump --json lists', async () => {
  const page = await openPage();
  for (const file of [files.sample, files.adversarial, files.converted, files.full]) {
    await openFile(page, file);
    const json = JSON.parse(fondump(file, '--json').out);
    sameJson(await readTable(page, '#entries-table'), expectedTable(json), `the table of ${path.basename(file)}`);
    const note = await text(page, '#layout-note');
    check(note.includes(json.layout_note), `the layout note of ${path.basename(file)}: ${note}`);
  }
  await openFile(page, files.sample);
  await setChecked(page, '#show-empty', true);
  const all = JSON.parse(fondump(files.sample, '--all', '--json').out);
  check(all.entries.length === 200, 'fondump --all lists 200 entries');
  sameJson(await readTable(page, '#entries-table'), expectedTable(all), 'the table with empty entries shown');
  check(page.problems.length === 0, page.problems.join('\n'));
  await page.close();
});

// Chromium lets a tab start ten downloads without asking, so rounds that download take a tab
// of their own.
test('CSV and JSON downloads equal fondump --csv and --json', async () => {
  const rounds = [
    [files.sample, false, []], [files.sample, true, ['--all']], [files.adversarial, false, []],
    [files.converted, false, []], [files.part, false, ['--layout', '4x']], [files.empty, true, ['--layout', '4x', '--all']],
  ];
  for (const [file, all, args] of rounds) await round(path.basename(file), async () => {
    const page = await openPage();
    await openFile(page, file);
    await setChecked(page, '#show-empty', all);
    const name = path.basename(file);
    const csv = await download(page, '#csv-button');
    check(csv.name === `${name}.csv`, `CSV named ${csv.name}`);
    sameBytes(csv.bytes, fondump(file, ...args, '--csv').out, `CSV of ${name} ${args.join(' ')}`);
    const json = await download(page, '#json-button');
    check(json.name === `${name}.json`, `JSON named ${json.name}`);
    sameBytes(json.bytes, fondump(file, ...args, '--json').out, `JSON of ${name} ${args.join(' ')}`);
    await page.close();
  });
});

test('Convert downloads what fonconv writes, and the original under fonconv\'s backup name', async () => {
  for (const [file, args] of [
    [files.sample, []], [files.full, []], [files.adversarial, []], [files.short, []],
    [files.long, ['--layout', '4x']], [files.part, ['--layout', '4x']], [files.empty, ['--layout', '4x']],
  ]) await round(path.basename(file), async () => {
    const name = path.basename(file);
    const page = await openPage();
    await openFile(page, file);
    await convert(page);
    const expected = fonconv(file, name);
    const converted = await download(page, '#converted-button');
    check(converted.name === name, `the converted file is named ${converted.name}, not ${name}`);
    sameBytes(converted.bytes, expected.converted, `the conversion of ${name}`);
    const backup = await download(page, '#backup-button');
    check(backup.name === expected.backupName, `the backup of ${name} is named ${backup.name}; fonconv names it ${expected.backupName}`);
    sameBytes(backup.bytes, fs.readFileSync(file), `the backup of ${name}`);
    const json = fondump(file, ...args, '--converted', '--json');
    check(json.status === 0, json.err);
    sameJson(await readTable(page, '#preview-table'), expectedTable(JSON.parse(json.out)), `the preview of ${name}`);
    sameBytes((await download(page, '#preview-json-button')).bytes, json.out, `the preview's JSON of ${name}`);
    sameBytes((await download(page, '#preview-csv-button')).bytes, fondump(file, ...args, '--converted', '--csv').out,
      `the preview's CSV of ${name}`);
    check(page.problems.length === 0, page.problems.join('\n'));
    await page.close();
  });
});

test('a file that looks like 4.2 is converted only after a confirmation', async () => {
  const page = await openPage();
  await openFile(page, files.converted);
  check((await text(page, '#layout-note')).startsWith('new.fon looks like version 4.2: '), 'the layout note');
  await page.click('#convert-button');
  check(await shown(page, '#caution'), 'the caution is shown');
  check(!(await shown(page, '#result')), 'nothing is converted before the confirmation');
  const caution = await text(page, '#caution-text');
  check(caution.startsWith(`new.fon ${fondump(files.converted, '--converted').err.match(/new\.fon (looks like version 4\.2[^\n]*)/)[1]}`),
    `the caution says why: ${caution}`);
  check(await page.evaluate(() => document.activeElement.id === 'cancel-button'), 'the focus is on Cancel');
  await page.click('#cancel-button');
  check(!(await shown(page, '#caution')) && !(await shown(page, '#result')), 'Cancel converts nothing');
  await page.click('#convert-button');
  await page.click('#convert-anyway-button');
  await page.waitForFunction(() => !document.getElementById('result').hidden);
  sameBytes((await download(page, '#converted-button')).bytes, fonconv(files.converted, 'new.fon').converted,
    'the confirmed conversion');
  sameBytes((await download(page, '#preview-json-button')).bytes,
    fondump(files.converted, '--layout', '4x', '--converted', '--json').out, 'the preview of the confirmed conversion');
  await page.close();
});

test('a file of another size is converted with fondump\'s note on it', async () => {
  const page = await openPage();
  for (const file of [files.long, files.short, files.part, files.empty]) await round(path.basename(file), async () => {
    const name = path.basename(file);
    await openFile(page, file);
    const fondumpSays = fondump(file, '--layout', '4x', '--json').err.split('\n')
      .filter((line) => line.startsWith(`fondump: ${name}: holds `))
      .map((line) => line.replace(`fondump: ${name}: `, `${name} `) + '.');
    check(fondumpSays.length === 1, `fondump notes the size of ${name}`);
    check((await text(page, '#size-note')).includes(fondumpSays[0]), `the note on ${name}: ${await text(page, '#size-note')}`);
    await convert(page);
    sameBytes((await download(page, '#converted-button')).bytes, fonconv(file, name).converted, `the conversion of ${name}`);
    const note = await text(page, '#result-size-note');
    check(note.includes(fondumpSays[0]) && note.includes('all 200 entries'), `the conversion's note on ${name}: ${note}`);
    check(!(await shown(page, '#caution')), `no caution for ${name}`);
  });
  // fondump lists part.fon only when told the layout; the page says why it shows it as 4.x.
  const refused = fondump(files.part).err.match(/^fondump: part\.fon (holds .*: it is not a phonebook)/);
  check(refused, 'fondump refuses part.fon without a layout');
  await openFile(page, files.part);
  check((await text(page, '#size-note')).startsWith(`part.fon ${refused[1]}; it is shown as fondump --layout 4x shows it.`),
    `the note says why part.fon is shown as 4.x: ${await text(page, '#size-note')}`);
  // The page chose the layout, not the user: the layout line does not say "as asked".
  check((await text(page, '#layout-note')) === "part.fon read as version 4.x, since its size is no phonebook's.",
    `the layout line of part.fon: ${await text(page, '#layout-note')}`);
  // A phonebook of 23,600 bytes has no note on its size; the odd sample's note is fondump's on
  // its one date text longer than its places.
  await openFile(page, files.odd);
  const dateNote = fondump(files.odd).err.match(/^fondump: odd\.fon: (the length byte of DateText70 .*)$/m);
  check(dateNote, 'fondump notes the date text of the odd sample that is longer than its places');
  check((await text(page, '#size-note')) === `odd.fon ${dateNote[1]}.`,
    `the odd sample's note is fondump's alone: ${await text(page, '#size-note')}`);
  await page.close();
});

test('the month chosen gives the date of entries without one', async () => {
  const page = await openPage();
  const today = new Date();
  const thisMonth = `${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, '0')}`;
  check((await page.$eval('#start-month', (input) => input.value)) === thisMonth, 'the month is this month');
  await openFile(page, files.sample);
  // Entry 4 of the sample has an empty date text. June 2024 is day 45,442 (0x82 0xB1), and a
  // year past 2078 gives no date (0xFFFF).
  for (const [month, shownDate, bytes] of [['2024-06', '2024-06-01', [0x82, 0xb1]], ['2079-01', null, [0xff, 0xff]]]) {
    await page.$eval('#start-month', (input, value) => { input.value = value; }, month);
    await convert(page);
    const line = await text(page, '#default-date');
    check(shownDate ? line.includes(shownDate) : line.includes('get none'), `the default date for ${month}: ${line}`);
    const converted = (await download(page, '#converted-button')).bytes;
    const at = 3 * EntrySize + 70;
    check(converted[at] === bytes[0] && converted[at + 1] === bytes[1], `Date70 of entry 4 for ${month}: ${converted[at]} ${converted[at + 1]}`);
  }
  await page.close();
});

test('the page works opened from file://', async () => {
  const page = await openPage(fileUrl);
  await openFile(page, files.full);
  await convert(page);
  sameBytes((await download(page, '#converted-button')).bytes, fonconv(files.full, 'PHONE.FON').converted, 'the conversion from file://');
  check(page.problems.length === 0, page.problems.join('\n'));
  await page.close();
});

test('keyboard alone opens the controls, converts and downloads; every control has a name', async () => {
  const page = await openPage();
  const unnamed = await page.evaluate(() => [...document.querySelectorAll('input, button, [role=region]')]
    .filter((element) => {
      if (element.tagName === 'INPUT') return element.labels.length === 0;
      if (element.tagName === 'BUTTON') return element.textContent.trim() === '';
      return !element.getAttribute('aria-labelledby');
    }).map((element) => element.id));
  check(unnamed.length === 0, `controls without a name: ${unnamed}`);
  await page.keyboard.press('Tab');
  check(await page.evaluate(() => document.activeElement.id === 'file-input'), 'Tab goes first to the file picker');
  await openFile(page, files.sample);
  const tabTo = async (id) => {
    for (let i = 0; i < 40; ++i) {
      if (await page.evaluate((want) => document.activeElement.id === want, id)) return;
      await page.keyboard.press('Tab');
    }
    throw new Error(`Tab never reaches #${id}`);
  };
  await tabTo('convert-button');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.activeElement.id === 'result-heading');
  await tabTo('converted-button');
  const begun = new Promise((resolve) => cdp.once('Browser.downloadWillBegin', resolve));
  await page.keyboard.press('Enter');
  check((await begun).suggestedFilename === 'phone.fon', 'Enter on the button downloads the converted file');
  await page.close();
});

test('readable at 360 pixels; screenshots at 1280 and 375', async () => {
  for (const width of [1280, 375, 360]) {
    const page = await openPage(pageUrl, width);
    await openFile(page, files.sample);
    await convert(page);
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    check(overflow <= 0, `at ${width} pixels the page is ${overflow} pixels too wide`);
    if (width !== 360) await page.screenshot({ path: path.join(outDir, `page-${width}.png`), fullPage: width !== 1280 });
    await page.close();
  }
});

test('no request leaves the page after it has loaded', async () => {
  check(lateRequests.length === 0, `requests after load: ${lateRequests.join(', ')}`);
  check(server.served.every((url) => ['/', '/page.css', '/fonconv-core.js', '/core.js', '/page.js'].includes(url)),
    `the server was asked for ${[...new Set(server.served)].join(', ')}`);
});

// ---- Figures (measured, not asserted) ------------------------------------------------------

async function figures() {
  const core = fs.readFileSync(path.join(pageDir, 'fonconv-core.js'), 'latin1');
  const base64 = core.match(/data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/);
  const wasm = base64 ? Buffer.from(base64[1], 'base64').length : 0;
  console.log(`figure: fonconv-core.js ${core.length} bytes, the WebAssembly module inside it ${wasm} bytes`);
  const page = await openPage();
  await openFile(page, files.full);
  await setChecked(page, '#show-empty', true);
  const times = [], moduleTimes = [];
  for (let i = 0; i < 15; ++i) {
    await page.evaluate(() => performance.clearMeasures());
    await convert(page);
    const [whole, alone] = await page.evaluate(() =>
      ['fonconv-convert', 'fonconv-convert-module'].map((name) => performance.getEntriesByName(name)[0].duration));
    times.push(whole);
    moduleTimes.push(alone);
  }
  times.sort((a, b) => a - b);
  moduleTimes.sort((a, b) => a - b);
  console.log(`figure: in the page, the module's conversion of a full phonebook: median ${moduleTimes[7].toFixed(2)} ms ` +
    '(the browser counts time in steps of 0.1 ms)');
  console.log(`figure: Convert on a full phonebook (200 entries, preview of all 200 included): median ${times[7].toFixed(1)} ms, ` +
    `fastest ${times[0].toFixed(1)} ms, slowest ${times[14].toFixed(1)} ms over 15 runs`);
  await page.close();

  // The module alone, under node's engine (the browser's), over many conversions.
  const createFonconvCore = createRequire(import.meta.url)(path.join(pageDir, 'fonconv-core.js'));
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
  // FONCONV_WEB_CASES=word runs only the cases whose names hold the word.
  for (const { name, body } of cases.filter(({ name }) => name.includes(process.env.FONCONV_WEB_CASES || ''))) {
    try {
      const start = Date.now();
      await body();
      ++passed;
      console.log(`ok: ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
    } catch (error) {
      ++failed;
      console.log(`FAILED: ${name}\n  ${String(error.stack || error).split('\n').slice(0, 4).join('\n  ')}`);
    }
  }
  await figures();
} finally {
  await browser.close();
  await server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
