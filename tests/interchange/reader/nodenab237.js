#!/usr/bin/env node
// Bank 237 CNAB 400 through the one bank layout nodenab ships, which nobody here wrote.
//
//   node nodenab237.js compare <remittance file>
//       slices every line of a 237 remittance with nodenab's remittance section and compares
//       each of its fields with the same field of the golden line of that record
//       (tests/data/interchange/237_400_<record>.txt); amounts are compared as digits, since
//       nodenab's decoder misreads cents.
//   node nodenab237.js write-return <file>
//       writes a 237 return of one settled title with nodenab's writer from that layout's
//       return section.
'use strict';

const fs = require('fs');
const path = require('path');
const { Layout, Remessa, RemessaFile } = require('nodenab');
const Linha = require('nodenab/dist/Model/Linha');

const shipped = require('nodenab/layouts/237/400/cobranca.json');
const golden = path.join(__dirname, '..', '..', 'data', 'interchange');

function recordOf(line) {
  if (line[0] === '0') return 'header';
  if (line[0] === '9') return 'trailer';
  return 'detail';
}

const sections = { header: 'header_arquivo', trailer: 'trailer_arquivo' };
function sectionOf(remessa, record) {
  return sections[record] ? remessa[sections[record]] : remessa.detalhes.segmento_1;
}

function goldenLine(record) {
  return fs.readFileSync(path.join(golden, `237_400_${record}.txt`), 'latin1').split('\n')[0].replace(/\r$/, '');
}

// A field as nodenab gives it; its V9 decoder drops the cents' leading zeros, so amounts are
// taken as their digits.
function fieldValue(line, layout, def) {
  if (/V9/.test(def.picture)) return line.substr(def.pos[0] - 1, def.pos[1] - def.pos[0] + 1);
  return String(new Linha(line, layout, 'remessa').obterValorCampo(def));
}

function compare(file) {
  const layout = new Layout(237, '400', shipped, { loadFromFile: false });
  const remessa = layout.getRemessaLayout();
  const lines = fs.readFileSync(file, 'latin1').split('\n').map((l) => l.replace(/\r$/, '')).filter((l) => l !== '');
  const problems = [];
  lines.forEach((line, i) => {
    const record = recordOf(line);
    const want = goldenLine(record);
    if (line.length !== 400) {
      problems.push(`line ${i + 1} length: expected 400 got ${line.length}`);
      return;
    }
    for (const [name, def] of Object.entries(sectionOf(remessa, record))) {
      if (name === 'sequencial_registro') continue; // the record number follows from the line's place
      const got = fieldValue(line, layout, def);
      const expected = fieldValue(want, layout, def);
      if (got !== expected) problems.push(`line ${i + 1} field ${name}: expected ${JSON.stringify(expected)} got ${JSON.stringify(got)}`);
    }
  });
  for (const p of problems) console.log(p);
  if (problems.length) {
    console.log(`${path.basename(file)}: ${problems.length} mismatches with nodenab's 237 layout`);
    process.exit(1);
  }
  console.log(`${path.basename(file)}: ${lines.length} lines agree with nodenab's 237 layout`);
}

// The return of the fixed data's title, settled (occurrence 06) on 31/12/2026 for 1234.56 with
// a fee of 2.50, credited on 04/01/2027. nodenab's return layout names a 6-digit amount at
// 147-152, where the bank puts the due date, and has nothing at 153-165 (the title's amount)
// so its writer, which joins the fields end to end, leaves them out: the amount is spliced in
// at its position.
function writeReturn(file) {
  const layout = new Layout(237, '400', { ...shipped, remessa: shipped.retorno }, { loadFromFile: false });
  const retorno = new Remessa(layout);
  retorno.header.set('codigo_empresa', 1234567);
  retorno.header.set('nome_empresa', 'QUELVIMO COMERCIO DE PAPEIS LTDA');
  retorno.header.set('data_gravacao', '2027-01-04');
  retorno.header.set('aviso_bancario', 1);
  retorno.header.set('data_credito', '2027-01-04');
  retorno.header.set('sequencial_registro', 1);
  const lote = retorno.novoLote(1);
  const detalhe = lote.novoDetalhe(Object.keys(shipped.retorno.detalhes).filter((s) => s !== 'segmento_1'));
  Object.assign(detalhe.segmento_1, {
    tipo_inscricao: 2,
    zeros_01: '000',
    numero_inscricao: '12345678000195',
    identificacao_empresa: '00170123400123456',
    numero_controle: 'NF123',
    identificacao_titulo_01: '00000000123P',
    carteira: 7,
    identificacao_ocorrencia: 6,
    data_ocorrencia: '2026-12-31',
    numero_documento: 'NF123',
    identificacao_titulo_02: '00000000123P',
    valor: '2026-12-31',
    banco_cobrador: 237,
    agencia_cobradora: 1234,
    especie: '01',
    despesas_cobranca: 2.5,
    outras_despesas_custas: 0,
    iof_devido: 0,
    abatimento: 0,
    desconto: 0,
    valor_pago: 1234.56,
    juros_mora: 0,
    brancos_01: '',
    motivo_codigo_ocorrencia: '',
    data_credito: '2027-01-04',
    origem_pagamento: 0,
    brancos_02: '',
    codigo_banco: 237,
    motivos_rejeicao: 0,
    brancos_03: '',
    numero_cartorio: 0,
    numero_protocolo: '',
    brancos_04: '',
    sequencial_registro: 2,
  });
  lote.detalhes.push(detalhe);
  retorno.inserirLote(lote);
  retorno.trailer.set('quantidade_cobranca', 1);
  retorno.trailer.set('valor_cobranca', 1234.56);
  retorno.trailer.set('aviso_bancario', 1);
  for (const f of ['quantidade_ocorrencia_02', 'valor_ocorrencia_02', 'valor_ocorrencia_06', 'quantidade_ocorrencia_06',
    'valor_registros_ocorrencia_06', 'quantidade_ocorrencia_09_10', 'valor_ocorrencia_09_10', 'quantidade_ocorrencia_13',
    'valor_ocorrencia_13', 'quantidade_ocorrencia_14', 'valor_ocorrencia_14', 'quantidade_ocorrencia_12', 'valor_ocorrencia_12',
    'quantidade_ocorrencia_19', 'valor_ocorrencia_19', 'total_rateios', 'quantidade_rateios']) retorno.trailer.set(f, 0);
  retorno.trailer.set('quantidade_ocorrencia_06', 1);
  retorno.trailer.set('valor_ocorrencia_06', 1234.56);
  retorno.trailer.set('sequencial_registro', 3);
  const [header, detail, trailer] = new RemessaFile(retorno).generate().split('\r\n');
  const amount = '0000000123456';
  const fullDetail = detail.slice(0, 152) + amount + detail.slice(152);
  for (const l of [header, fullDetail, trailer]) {
    if (l.length !== 400) throw new Error(`nodenab wrote a line of ${l.length} characters`);
  }
  fs.writeFileSync(file, [header, fullDetail, trailer].join('\r\n') + '\r\n', 'latin1');
}

const [mode, file] = process.argv.slice(2);
if (mode === 'compare' && file) compare(file);
else if (mode === 'write-return' && file) writeReturn(file);
else {
  console.error('usage: nodenab237.js compare <file> | write-return <file>');
  process.exit(2);
}
