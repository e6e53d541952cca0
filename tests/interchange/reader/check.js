#!/usr/bin/env node
// Checks a remittance file of ours against layouts transcribed from the banks' record tables,
// slicing every line with nodenab, a CNAB library that shares no code with our writers.
//
//   node check.js <bank> <240|400> <file> <expected.json>
//   node check.js --golden <bank> <240|400> <bank>_<layout>_<record>.txt <expected.json>
//
// The first form checks a whole file: its line lengths, the record order of expected.json, every
// field of every line, record numbers without gaps and the trailers' counts. The second checks
// one golden line (the first line of the file; '#' lines after it are notes) as if it stood at
// its record's place in the expected file.
'use strict';

const fs = require('fs');
const path = require('path');
const { Layout } = require('nodenab');
const Linha = require('nodenab/dist/Model/Linha');

function usage() {
  console.error('usage: check.js [--golden] <bank> <240|400> <file> <expected.json>');
  process.exit(2);
}

const args = process.argv.slice(2);
const golden = args[0] === '--golden';
if (golden) args.shift();
if (args.length !== 4) usage();
const [bank, width, file, expectedFile] = args;
if (width !== '240' && width !== '400') usage();
const recordWidth = Number(width);

const layoutFile = path.join(__dirname, 'layouts', `${bank}_${width}.json`);
const layoutConfig = JSON.parse(fs.readFileSync(layoutFile, 'utf8'));
const layout = new Layout(bank, width, layoutConfig, { loadFromFile: false });
const expected = JSON.parse(fs.readFileSync(expectedFile, 'utf8')).lines;

// Record kind of a line as the layout names it: header, header_lote, P/Q/S..., trailer_lote,
// trailer (CNAB 240, by record type and segment) or header, detail, trailer (CNAB 400).
function recordOf(line) {
  if (recordWidth === 240) {
    const kinds = { 0: 'header', 1: 'header_lote', 5: 'trailer_lote', 9: 'trailer' };
    if (line[7] === '3') return line[13];
    return kinds[line[7]] || `record type ${JSON.stringify(line[7])}`;
  }
  if (line[0] === '0') return 'header';
  if (line[0] === '9') return 'trailer';
  return 'detail';
}

function sectionOf(record) {
  const remessa = layout.getRemessaLayout();
  const names = { header: 'header_arquivo', trailer: 'trailer_arquivo' };
  if (names[record]) return remessa[names[record]];
  if (record === 'header_lote' || record === 'trailer_lote') return remessa[record];
  const detalhes = remessa.detalhes || {};
  return detalhes[record.length === 1 ? `segmento_${record.toLowerCase()}` : record];
}

const isDetail = (record) => !['header', 'header_lote', 'trailer_lote', 'trailer'].includes(record);

// Values that follow from a line's place in the file rather than from the titles.
function placeValue(role, records, index) {
  switch (role) {
    case 'sequence':
      if (recordWidth === 400) return String(index + 1);
      return String(records.slice(0, index + 1).filter(isDetail).length);
    case 'lines_before': return String(index);
    case 'lines_total': return String(records.length);
    default: throw new Error(`unknown role ${role}`);
  }
}

function widthOf(def) { return def.pos[1] - def.pos[0] + 1; }

// The field as our formatter must have written it: digits zero-filled on the left and cut to
// their last digits, texts upper case, blank-filled on the right and cut to their first
// characters; a field may name another alignment or fill, as its table does.
function formatted(value, def) {
  const n = widthOf(def);
  const text = String(value).toUpperCase();
  if (def.picture.startsWith('9')) {
    if (!/^\d*$/.test(text)) throw new Error(`expected value ${JSON.stringify(value)} of a digit field`);
    return text.slice(-n).padStart(n, '0');
  }
  const fill = def.fill || ' ';
  if (def.align === 'right') return text.slice(-n).padStart(n, fill);
  return text.slice(0, n).padEnd(n, fill);
}

// The field as nodenab reads it, turned back into its characters. Its decoder drops non-digits
// from digit fields, so those are checked to hold digits only; numbers beyond double precision
// are taken as they stand.
function sliced(linha, raw, def) {
  const n = widthOf(def);
  const value = linha.obterValorCampo(def);
  if (def.picture.startsWith('9')) {
    if (!/^\d+$/.test(raw) || !Number.isSafeInteger(value)) return raw;
    return String(value).padStart(n, '0');
  }
  return String(value).padEnd(n, ' ');
}

const problems = [];
const report = (lineNo, what) => problems.push(`line ${lineNo} ${what}`);

function checkLine(line, lineNo, record, entry, records, index) {
  if (line.length !== recordWidth) {
    report(lineNo, `length: expected ${recordWidth} got ${line.length}`);
    return;
  }
  const section = sectionOf(record);
  if (!section) {
    report(lineNo, `record: no layout for ${record} of bank ${bank} CNAB ${width}`);
    return;
  }
  if (!entry || entry.record !== record) {
    report(lineNo, `record: expected ${entry ? entry.record : 'no line'} got ${record}`);
    return;
  }
  if (entry.fields === null) {
    report(lineNo, `record: bank ${bank} CNAB ${width} writes no ${record} record`);
    return;
  }
  for (const name of Object.keys(entry.fields)) {
    if (!section[name]) report(lineNo, `field ${name}: not in the ${record} layout`);
  }
  const linha = new Linha(line, layout, 'remessa');
  for (const [name, def] of Object.entries(section)) {
    let value;
    if (def.role) value = placeValue(def.role, records, index);
    else if (name in entry.fields) value = entry.fields[name];
    else if ('default' in def) value = def.default;
    else {
      report(lineNo, `field ${name}: no expected value`);
      continue;
    }
    const want = formatted(value, def);
    const raw = line.substr(def.pos[0] - 1, widthOf(def));
    const got = sliced(linha, raw, def);
    if (got !== want) report(lineNo, `field ${name}: expected ${JSON.stringify(want)} got ${JSON.stringify(got)}`);
  }
}

function linesOf(text) {
  const lines = text.split('\n').map((l) => l.replace(/\r$/, ''));
  if (lines.length && lines[lines.length - 1] === '') lines.pop();
  return lines;
}

// Windows-1252 text: one byte, one character, which is all the slicing needs.
const lines = linesOf(fs.readFileSync(file, 'latin1'));

if (golden) {
  const match = /^(\d{3})_(240|400)_(.+)\.txt$/.exec(path.basename(file));
  if (!match || match[1] !== bank || match[2] !== width) usage();
  const record = match[3];
  const index = expected.findIndex((e) => e.record === record);
  if (index < 0) {
    console.error(`${record} is not in ${expectedFile}`);
    process.exit(2);
  }
  if (!lines.length || lines.slice(1).some((l) => !l.startsWith('#'))) {
    report(1, 'golden file: one line, then only # notes');
  } else {
    checkLine(lines[0], 1, record, expected[index], expected.map((e) => e.record), index);
  }
} else {
  const records = lines.map(recordOf);
  if (lines.length !== expected.length) report(lines.length, `count: expected ${expected.length} lines got ${lines.length}`);
  lines.forEach((line, i) => checkLine(line, i + 1, records[i], expected[i], records, i));
}

for (const p of problems) console.log(p);
if (problems.length) {
  console.log(`${path.basename(file)}: ${problems.length} mismatches`);
  process.exit(1);
}
const count = golden ? 1 : lines.length;
console.log(`${path.basename(file)}: ${count} line${count === 1 ? '' : 's'} agree${count === 1 ? 's' : ''} with the ${bank} CNAB ${width} layouts`);
