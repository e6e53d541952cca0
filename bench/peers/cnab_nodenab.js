#!/usr/bin/env node
// The peer of bench_cnab: bank 237 CNAB 400 through nodenab, the npm CNAB library the
// interchange tests slice our files with (installed by scripts/install-deps in the reader's
// folder), over the 237 layout it ships.
//
//   node cnab_nodenab.js <reader folder> remessa <n>
//       builds a remittance of n details of the fixed test title with its writer;
//   node cnab_nodenab.js <reader folder> retorno <file>
//       decodes the return in file (already in memory when the clock starts).
//
// Prints "lines=N seconds=S" for the timed work.
'use strict';

const fs = require('fs');
const path = require('path');

const [pasta, modo, argumento] = process.argv.slice(2);
const requerer = (nome) => require(path.resolve(pasta, 'node_modules', nome));
const { Layout, Remessa, RemessaFile, RetornoFile } = requerer('nodenab');
const shipped = requerer('nodenab/layouts/237/400/cobranca.json');

function remessa(n) {
  const inicio = process.hrtime.bigint();
  const layout = new Layout(237, '400', shipped, { loadFromFile: false });
  const arquivo = new Remessa(layout);
  arquivo.header.set('codigo_empresa', 1234567);
  arquivo.header.set('nome_empresa', 'QUELVIMO COMERCIO DE PAPEIS LTDA');
  arquivo.header.set('data_gravacao', '2026-12-12');
  arquivo.header.set('sequencial_arquivo', 1);
  arquivo.header.set('sequencial_registro', 1);
  const lote = arquivo.novoLote(1);
  for (let i = 0; i < n; ++i) {
    const detalhe = lote.novoDetalhe(['segmento_2', 'segmento_3', 'segmento_7']);
    Object.assign(detalhe.segmento_1, {
      agencia: 0,
      verificador_agencia: '',
      identificacao_empresa: '00170123400123456',
      numero_controle: 'NF123',
      percentual_multa: 0,
      nosso_numero: 123 + i,
      verificador_nosso_numero: 'P',
      desconto_dia: 0,
      aviso_debito_automatico: 0,
      identificacao_ocorrencia: 1,
      numero_documento: 'NF123',
      vencimento: '2026-12-31',
      valor: 1234.56,
      especie: '01',
      data_emissao: '2026-12-01',
      instrucao_01: 0,
      instrucao_02: 0,
      valor_dia_atraso: 0.41,
      data_limite_desconto: 0,
      valor_desconto: 0,
      valor_iof: 0,
      valor_abatimento: 0,
      tipo_inscricao: 1,
      numero_inscricao: '12345678909',
      nome: 'MARIA DA SILVA',
      endereco: 'RUA DAS FLORES 100 CENTRO SAO PAULO SP',
      cep: 4567,
      sufixo_cep: 0,
      mensagem_02: 'NAO RECEBER APOS 30 DIAS  COBRAR JUROS DE MORA',
      sequencial_registro: i + 2,
    });
    lote.detalhes.push(detalhe);
  }
  arquivo.inserirLote(lote);
  arquivo.trailer.set('sequencial_registro', n + 2);
  const texto = new RemessaFile(arquivo).generate();
  const segundos = Number(process.hrtime.bigint() - inicio) / 1e9;
  return { linhas: texto.split('\r\n').filter((l) => l !== '').length, segundos };
}

function retorno(arquivo) {
  const texto = fs.readFileSync(arquivo, 'latin1').replace(/\r\n/g, '\n');
  const inicio = process.hrtime.bigint();
  const layout = new Layout(237, '400', shipped, { loadFromFile: false });
  const lido = new RetornoFile(layout, texto).generate();
  const segundos = Number(process.hrtime.bigint() - inicio) / 1e9;
  const detalhes = lido.lotes.reduce((soma, lote) => soma + lote.titulos.length, 0);
  return { linhas: detalhes + 2, segundos };
}

const figuras = modo === 'remessa' ? remessa(Number(argumento)) : retorno(argumento);
console.log(`lines=${figuras.linhas} seconds=${figuras.segundos.toFixed(3)}`);
