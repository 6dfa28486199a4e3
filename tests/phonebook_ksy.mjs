// docs/phonebook.ksy against the programs: compiles the description with Kaitai Struct's
// compiler (npm's kaitai-struct-compiler, to JavaScript), reads phonebooks of both layouts with
// it (a fonsample file, fonsample's full odd one, that one as fonconv converts it, and a file of
// random bytes), each in both layouts, and compares every field of every entry with what
// `fondump --json --all --layout L` shows. fondump's fields are made from the model's field
// table, so this holds the description against the table: a field left out, added, moved or
// given another width or type shows as a difference.
//
// Usage: node tests/phonebook_ksy.mjs --source SOURCE_DIR --tools BUILD_DIR
// Exits 77 (skipped) when the npm packages are not installed (`npm ci` in SOURCE_DIR).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

function option(name) {
  const at = process.argv.indexOf(name);
  if (at < 0 || at + 1 >= process.argv.length) throw new Error(`${name} is needed`);
  return path.resolve(process.argv[at + 1]);
}
const source = option('--source');
const tools = option('--tools');

const require = createRequire(path.join(source, 'package.json'));
let yaml, compiler, KaitaiStream, iconv;
try {
  yaml = require('js-yaml');
  compiler = require('kaitai-struct-compiler');
  KaitaiStream = require('kaitai-struct/KaitaiStream');
  iconv = require('iconv-lite');
} catch (error) {
  console.log(`skipped: the npm packages are not installed (npm ci in ${source}): ${error.message}`);
  process.exit(77);
}
// Code page 437 by iconv-lite's table: node's TextDecoder knows no IBM437. A table of its own,
// so the texts are checked against another statement of the code page than the program's.
KaitaiStream.bytesToStr = (bytes, encoding) => iconv.decode(Buffer.from(bytes), encoding);

// The description, compiled, and its module loaded with the runtime from the source's packages.
const ksy = yaml.load(fs.readFileSync(path.join(source, 'docs/phonebook.ksy'), 'utf8'));
const compiled = await compiler.compile('javascript', ksy, null, false);
const module = { exports: {} };
new Function('module', 'exports', 'require', compiled['Phonebook.js'])(module, module.exports, require);
const Phonebook = module.exports.Phonebook;

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'fonconv-ksy-'));
process.on('exit', () => fs.rmSync(scratch, { recursive: true, force: true }));
const run = (program, args, options = {}) =>
  execFileSync(path.join(tools, program), args, { cwd: scratch, env: { ...process.env, TZ: 'UTC' }, ...options });

// The phonebooks.
run('fonsample', ['sample.fon']);
run('fonsample', ['--full', '--odd', 'PHONE.FON']);
fs.copyFileSync(path.join(scratch, 'PHONE.FON'), path.join(scratch, 'odd.fon'));
run('fonconv', ['PHONE.FON'], { input: 'y\n' });
let seed = 1989;
const random = Buffer.alloc(23600);
for (let i = 0; i < random.length; ++i) {
  seed = (seed * 1103515245 + 12345) >>> 0;
  random[i] = seed >>> 24;
}
fs.writeFileSync(path.join(scratch, 'random.fon'), random);
const files = ['sample.fon', 'odd.fon', 'PHONE.FON', 'random.fon'];

// A description's id as the table names it: date_text70 is DateText70.
const fieldName = (id) => id.split('_').map((part) => part[0].toUpperCase() + part.slice(1)).join('');
// The generated reader's member for an id: date_text70 is dateText70.
const member = (id) => id.replace(/_([a-z0-9])/g, (all, next) => next.toUpperCase());
const isField = (id) => !/^(unused|zero)\d+$/.test(id);

// fondump shows a Letter56 as its character or null, a Date70 as yyyy-mm-dd, null for none,
// or the number past 31 December 2078 (65,378 days after 1 January 1900).
function asShown(value, shown) {
  if (typeof value === 'object') return value.text;  // a counted text
  if (typeof shown === 'number' || typeof value !== 'number') return value;
  if (ksyTypeOf.get(currentField) === 'u1') return value === 0 ? null : iconv.decode(Buffer.from([value]), 'IBM437');
  if (value === 0xFFFF) return null;
  if (value > 65378) return String(value);
  return new Date(Date.UTC(1900, 0, 1) + value * 86400000).toISOString().slice(0, 10);
}
let currentField = '';
const ksyTypeOf = new Map();

let failures = 0, compared = 0;
for (const layout of ['4x', '42']) {
  const seq = ksy.types[`entry_${layout}`].seq;
  for (const step of seq) ksyTypeOf.set(`${layout}:${step.id}`, step.type);
  const ids = seq.map((step) => step.id).filter(isField);
  for (const file of files) {
    const listing = JSON.parse(run('fondump', ['--json', '--all', '--layout', layout, file], { stdio: ['ignore', 'pipe', 'ignore'] }));
    const parsed = new Phonebook(new KaitaiStream(fs.readFileSync(path.join(scratch, file))));
    const entries = parsed[member(`entries_${layout}`)];
    const where = `${file} read as ${layout}`;
    if (entries.length !== listing.entries.length) {
      console.log(`${where}: ${entries.length} entries read, fondump lists ${listing.entries.length}`);
      ++failures;
      continue;
    }
    const names = Object.keys(listing.entries[0]).filter((name) => name !== 'entry' && name !== 'rest');
    if (JSON.stringify(ids.map(fieldName)) !== JSON.stringify(names)) {
      console.log(`${where}: the description has the fields ${ids.map(fieldName).join(' ')}; fondump shows ${names.join(' ')}`);
      ++failures;
      continue;
    }
    listing.entries.forEach((shownEntry, i) => {
      for (const id of ids) {
        currentField = `${layout}:${id}`;
        const shown = shownEntry[fieldName(id)];
        const read = asShown(entries[i][member(id)], shown);
        ++compared;
        if (read !== shown) {
          if (++failures <= 20)
            console.log(`${where}: entry ${i + 1}, ${fieldName(id)}: the description reads ${JSON.stringify(read)}, fondump shows ${JSON.stringify(shown)}`);
        }
      }
    });
  }
}
if (failures > 0) {
  console.log(`${failures} of ${compared} fields differ`);
  process.exit(1);
}
console.log(`docs/phonebook.ksy reads all ${compared} fields of ${files.length} phonebooks in both layouts as fondump shows them`);
