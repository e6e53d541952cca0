// The peer of bench_slip_job: the same slips (payer, number, amount and due date per slip, the
// banks taken in turn) written by the npm peer into one PDF in one process. Prints one line of
// figures in the form the benchmark reads: slips, seconds, PDF bytes, peak memory, temporary
// bytes written (the process's writes other than the PDF).
// Usage: node slip_job.js COUNT OUTPUT.pdf MODULES (the folder install filled; the checkout's
// own node_modules when none is given).
'use strict';
const fs = require('fs');
const path = require('path');

const root = path.join(process.argv[4] || __dirname, 'node_modules', 'gerar-boletos');
const { Bancos, Boletos } = require(root);
const { Gerador } = require(path.join(root, 'lib', 'utils', 'functions', 'boletoUtils'));

// The peer's banks whose slips it writes with these data: wallet, digits of the bank's number
// for the slip, agreement.
const bancos = [
  { nome: 'Bradesco', carteira: '09', digitos: 11, convenio: '1234567' },
  { nome: 'BancoBrasil', carteira: '17', digitos: 17, convenio: '1234567' },
  { nome: 'Cecred', carteira: '17', digitos: 17, convenio: '123456' },
  { nome: 'Sicoob', carteira: '1', digitos: 7, convenio: '1234567' },
  { nome: 'Santander', carteira: '109', digitos: 11, convenio: '1234567' },
];

function escritos() {
  const linha = fs.readFileSync('/proc/self/io', 'utf8').match(/^wchar: (\d+)$/m);
  return linha ? Number(linha[1]) : 0;
}

function boleto(n) {
  const endereco = {
    logradouro: `Rua das Flores, ${n}`, bairro: 'Centro', cidade: 'São Paulo', estadoUF: 'SP',
    cep: '01001-000',
  };
  const banco = bancos[n % bancos.length];
  const slip = new Boletos({
    banco: new Bancos[banco.nome](),
    pagador: { nome: `Cliente ${n}`, RegistroNacional: '12345678909', endereco },
    instrucoes: ['Não receber após o vencimento', 'Obrigado'],
    beneficiario: {
      nome: 'Padaria Pão Quente',
      cnpj: '11222333000181',
      dadosBancarios: {
        carteira: banco.carteira, agencia: '0057', agenciaDigito: '5', conta: '0012345',
        contaDigito: '7', nossoNumero: String(n % 10 ** Math.min(banco.digitos, 7)).padStart(banco.digitos, '0'),
        nossoNumeroDigito: '8', convenio: banco.convenio,
      },
      endereco: { ...endereco, logradouro: 'Av. Brasil, 500' },
    },
    boleto: {
      numeroDocumento: String(n), especieDocumento: 'DM', valor: 100 + n + 0.25,
      datas: { vencimento: '05-31-2023', processamento: '05-02-2023', documentos: '05-02-2023' },
    },
  });
  slip.gerarBoleto();
  return slip.boletoInfo;
}

async function main() {
  const quantidade = Number(process.argv[2] || 1000);
  const saida = process.argv[3] || 'peer.pdf';
  const antes = escritos();
  const inicio = process.hrtime.bigint();
  const boletos = [];
  for (let n = 1; n <= quantidade; ++n) boletos.push(boleto(n));
  const arquivo = fs.createWriteStream(saida);
  // The document is piped without ending the file: the file is closed once the document ends.
  const documento = await new Gerador(boletos).gerarPDF({ creditos: '', stream: arquivo });
  if (!documento.readableEnded) await new Promise((resolve) => documento.on('end', resolve));
  await new Promise((resolve, reject) => arquivo.end((erro) => (erro ? reject(erro) : resolve())));
  const segundos = Number(process.hrtime.bigint() - inicio) / 1e9;
  const bytes = fs.statSync(saida).size;
  const temporarios = Math.max(0, escritos() - antes - bytes);
  console.log(`slips=${quantidade} seconds=${segundos} pdf=${bytes} ` +
    `peak_kib=${process.resourceUsage().maxRSS} temp=${temporarios}`);
}

main().catch((erro) => {
  console.error(erro && erro.stack ? erro.stack : String(erro));
  process.exit(1);
});
