// The main form's components, its settings file and the settings window's buttons, and the timers
// that drive the polling pass. The components are built in the order the stored form kept them,
// because that order decides what exists when each one is set up (the timer runs from its
// creation). The jobs live in service/jobs; template editing in Principal_Relatorio.cpp.
#include "service/Principal.h"

#include <QAbstractButton>
#include <QFile>
#include <QStyle>
#include <QWidget>
#include <algorithm>

#include "platform/gui/QtBridge.h"
#include "platform/printing/Printers.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "platform/ui/UiService.h"
#include "service/jobs/Atualizacao.h"
#include "service/jobs/BuildInfo.h"
#include "service/jobs/TrabalhoRelatorio.h"
#include "service/jobs/TrabalhoTexto.h"

namespace {
namespace principal_detail {

constexpr const char* SenhaEdicao = "417263";

std::vector<std::string> ImpressorasDoServidor() {
  std::vector<std::string> names;
  for (const TPrinterInfo& printer : GetPrinters()) names.push_back(printer.Name);
  return names;
}

// The program's icon, kept in the window side's resources. Without it the tray shows an empty
// slot that nobody finds, so a build that lost it says so in the log.
void CarregaIconeDoPrograma(TIcon& icon) {
  QFile file(QStringLiteral(":/quelvimo.ico"));
  if (!file.open(QIODevice::ReadOnly)) {
    Application->Log({},
                     "\xCD"
                     "cone do programa n\xE3o encontrado (:/quelvimo.ico)");
    return;
  }
  const QByteArray bytes = file.readAll();
  TStringStream stream(std::string(bytes.constData(), std::size_t(bytes.size())));
  icon.LoadFromStream(stream);
}

// The folder a folder field of the settings window names, with its final "/". An empty field is
// the executable's folder, as an empty key of the file is: "/" would hand the whole disk to jobs
// and templates. A path that is no folder is refused before anything is saved, naming the field
// (its caption without the accelerator) and the path.
std::string PastaDoCampo(const TLabel& rotulo, const std::string& texto,
                         const std::string& dirAplicacao) {
  if (texto.empty()) return dirAplicacao;
  if (!DirectoryExists(texto)) {
    std::string campo = rotulo.Caption();
    std::erase(campo, '&');
    if (!campo.empty() && campo.back() == ':') campo.pop_back();
    throw Exception(campo + ": " +
                    (FileExists(texto) ? "\"" + texto + "\" n\xE3o \xE9 uma pasta."
                                       : "a pasta \"" + texto + "\" n\xE3o existe."));
  }
  return IncludeTrailingPathDelimiter(texto);
}

template <typename T>
T* Cria(TComponent* owner, const char* name) {
  auto* component = new T(owner);
  component->SetName(name);
  return component;
}

template <typename T>
T* CriaControle(TComponent* owner, TWinControl* parent, const char* name, int left, int top,
                int width, int height) {
  T* control = Cria<T>(owner, name);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

}  // namespace principal_detail
}  // namespace

TFPrincipal::TFPrincipal(TComponent* owner, std::string exeName)
    : TForm(owner),
      Configuracoes(std::move(exeName)),
      FTrabalhos(std::make_unique<TPesquisa>(Configuracoes, UiService())) {
  SetName("FPrincipal");
  SetCaption(" Zovidov i Vazuvirede ");
  SetBorderStyle(bsSingle);
  SetBorderIcons({});
  SetClientSize(507, 334);
  OnShow = [this](TObject* sender) { FormShow(sender); };
  ListaImpressoras = principal_detail::ImpressorasDoServidor;
  CriaComponentes();
  FormCreate(this);
}

TFPrincipal::~TFPrincipal() = default;

void TFPrincipal::CriaComponentes() {
  using principal_detail::CriaControle;
  BtFechar = CriaControle<TButton>(this, this, "BtFechar", 318, 298, 87, 28);
  BtFechar->SetCaption("&Salvar");
  BtFechar->SetHint(
      "Fecha janela de configura\xE7\xF5"
      "es");
  BtFechar->OnClick = [this](TObject* sender) { BtFecharClick(sender); };
  GroupBox1 = CriaControle<TGroupBox>(this, this, "GroupBox1", 8, 8, 491, 214);
  GroupBox1->SetCaption(
      " Configura\xE7\xF5"
      "es Boleto e Relat\xF3rios ");
  CriaConfiguracoes();
  BtCancel = CriaControle<TButton>(this, this, "BtCancel", 412, 298, 87, 28);
  BtCancel->SetCaption("&Cancelar");
  BtCancel->OnClick = [this](TObject* sender) { BTCancelClick(sender); };
  CriaListaImpressoras();
  TrayIcon = principal_detail::Cria<TTrayIcon>(this, "TrayIcon");
  // The picture first: a desktop shows an icon added without one as an empty square.
  TIcon icone;
  principal_detail::CarregaIconeDoPrograma(icone);
  TrayIcon->SetIcon(icone);
  TrayIcon->SetHint("Quelvimo - V.4");
  CriaMenu();
  TrayIcon->SetPopupMenu(PopupMenu);
  // Headless there is no notification area to wait for.
  TrayIcon->SetVisible(!Application->Headless());
  Timer = principal_detail::Cria<TTimer>(this, "Timer");
  Timer->OnTimer = [this](TObject* sender) { TimerTimer(sender); };
  TimerTarvolet = principal_detail::Cria<TTimer>(this, "TimerTarvolet");
  TimerTarvolet->SetEnabled(false);
  TimerTarvolet->SetInterval(100);
  TimerTarvolet->OnTimer = [this](TObject* sender) { TimerTarvoletTimer(sender); };
  FTrabalhos->Texto().VigiaImpressoes = [this](bool ativa) { TimerTarvolet->SetEnabled(ativa); };
  // Where nobody looks at a window, the pass logs the error instead.
  if (!Application->Headless())
    FTrabalhos->MostraErro = [this](const std::string&) { Application->HandleException(this); };
}

void TFPrincipal::CriaConfiguracoes() {
  using principal_detail::CriaControle;
  Label1 = CriaControle<TLabel>(this, GroupBox1, "Label1", 12, 20, 300, 16);
  Label1->SetCaption("&Pasta de entrada:");
  Label2 = CriaControle<TLabel>(this, GroupBox1, "Label2", 12, 160, 160, 16);
  Label2->SetCaption("&Tempo para pesquisa");
  Label3 = CriaControle<TLabel>(this, GroupBox1, "Label3", 12, 66, 300, 16);
  Label3->SetCaption("Pasta de grava\xE7\xE3o de &Boleto PDF:");
  Label4 = CriaControle<TLabel>(this, GroupBox1, "Label4", 12, 112, 300, 16);
  Label4->SetCaption("Pasta Modelos:");
  Label5 = CriaControle<TLabel>(this, GroupBox1, "Label5", 300, 160, 160, 16);
  Label5->SetCaption("Edi\xE7\xE3o de &Modelos:");
  CriaCampos();
  BitOpen1 = CriaControle<TButton>(this, GroupBox1, "BitOpen1", 446, 37, 33, 25);
  BitOpen1->SetHint("Abrir a pasta de entrada");
  BitOpen1->OnClick = [this](TObject* sender) { BitOpen1Click(sender); };
  BitOpen2 = CriaControle<TButton>(this, GroupBox1, "BitOpen2", 446, 83, 33, 25);
  BitOpen2->SetHint("Abrir a pasta de grava\xE7\xE3o de Boleto");
  BitOpen2->OnClick = [this](TObject* sender) { BitOpen2Click(sender); };
  Label1->SetFocusControl(edDiretorio);
  Label3->SetFocusControl(EdDir_Pdf);
  Label4->SetFocusControl(edDir_Mod);
  Label5->SetFocusControl(EditSenha);
}

void TFPrincipal::CriaCampos() {
  using principal_detail::CriaControle;
  edDiretorio = CriaControle<TDirectoryEdit>(this, GroupBox1, "edDiretorio", 12, 38, 430, 23);
  edDiretorio->SetHint(
      "Informe o caminho dos arquivos que ser\xE3o lidos para emiss\xE3o dos boletos.");
  edDiretorio->OnChange = [this](TObject* sender) { edDiretorioChange(sender); };
  edVisualiza = CriaControle<TCheckBox>(this, GroupBox1, "edVisualiza", 100, 180, 190, 20);
  edVisualiza->SetCaption("&Visualizar antes de imprimir");
  edTempo = CriaControle<TSpinEdit>(this, GroupBox1, "edTempo", 12, 178, 70, 23);
  edTempo->SetRange(0, TConfiguracoes::TempoMaximo);
  edTempo->SetValue(1);
  edTempo->SetHint(
      "Informe a cada quantos segundos o programa\r\ndever\xE1 verificar na pasta de entrada "
      "se h\xE1 boletos para\r\nserem impressos.\r\nZero desabilita a pesquisa.");
  EdDir_Pdf = CriaControle<TDirectoryEdit>(this, GroupBox1, "EdDir_Pdf", 12, 84, 430, 23);
  EdDir_Pdf->SetHint("Informe o caminho para grava\xE7\xE3o de boletos em formato PDF");
  EdDir_Pdf->OnChange = [this](TObject* sender) { EdDir_PdfChange(sender); };
  edDir_Mod = CriaControle<TDirectoryEdit>(this, GroupBox1, "edDir_Mod", 12, 130, 430, 23);
  edDir_Mod->SetHint("Informe o caminho da pasta de modelos de relat\xF3rios e logos");
  EditSenha = CriaControle<TEdit>(this, GroupBox1, "EditSenha", 300, 178, 110, 23);
  EditSenha->SetPasswordChar('*');
  EditSenha->SetHint("Senha para edi\xE7\xE3o de modelos");
  EditSenha->OnChange = [this](TObject* sender) { EditSenhaChange(sender); };
  BitEdicao = CriaControle<TButton>(this, GroupBox1, "BitEdicao", 414, 177, 65, 25);
  BitEdicao->SetEnabled(false);
  BitEdicao->SetHint("Edi\xE7\xE3o de modelos de relat\xF3rios");
  BitEdicao->OnClick = [this](TObject* sender) { BitEdicaoClick(sender); };
}

void TFPrincipal::CriaListaImpressoras() {
  using principal_detail::CriaControle;
  GroupBox2 = CriaControle<TGroupBox>(this, this, "GroupBox2", 8, 228, 491, 60);
  GroupBox2->SetCaption(" Lista de Impressoras Disponiveis ");
  SpeedButton1 = CriaControle<TButton>(this, GroupBox2, "SpeedButton1", 12, 22, 28, 25);
  SpeedButton1->SetHint("Refaz lista de impressoras");
  SpeedButton1->OnClick = [this](TObject* sender) { SpeedButton1Click(sender); };
  ComboBox1 = CriaControle<TComboBox>(this, GroupBox2, "ComboBox1", 46, 23, 433, 23);
}

void TFPrincipal::CriaMenu() {
  using principal_detail::Cria;
  PopupMenu = Cria<TPopupMenu>(this, "PopupMenu");
  const auto item = [this](const char* name, const char* caption) {
    TMenuItem* menuItem = Cria<TMenuItem>(this, name);
    menuItem->SetCaption(caption);
    PopupMenu->Add(menuItem);
    return menuItem;
  };
  Configurar1 = item("Configurar1", "&Configurar");
  Configurar1->OnClick = [this](TObject* sender) { Configurar1Click(sender); };
  VerificarAtualizaes1 = item("VerificarAtualizaes1",
                              "&Verificar Atualiza\xE7\xF5"
                              "es");
  VerificarAtualizaes1->OnClick = [this](TObject* sender) { VerificarAtualizaes1Click(sender); };
  // Choosing "&Sair" only closes the menu.
  Retornar1 = item("Retornar1", "&Sair");
  N1 = item("N1", "-");
  Sair1 = item("Sair1", "&Finalizar Programa");
  Sair1->OnClick = [this](TObject* sender) { Sair1Click(sender); };
}

void TFPrincipal::WindowCreated() {
  TForm::WindowCreated();
  const auto glyph = [](TButton* button, QStyle::StandardPixmap pixmap) {
    auto* widget = static_cast<QAbstractButton*>(button->Widget());
    widget->setIcon(widget->style()->standardIcon(pixmap));
  };
  glyph(BitOpen1, QStyle::SP_DirOpenIcon);
  glyph(BitOpen2, QStyle::SP_DirOpenIcon);
  glyph(BitEdicao, QStyle::SP_FileDialogDetailedView);
  glyph(SpeedButton1, QStyle::SP_BrowserReload);
  DispoeControles();
}

// The positions given at creation suit one font only: once the widgets exist, every control is
// placed again from the size its text asks for in the window's font, keeping the same rows and
// growing the boxes and the window where a caption needs more room.
void TFPrincipal::DispoeControles() {
  constexpr int margem = 12;
  constexpr int espaco = 6;
  const auto largura = [](TControl* control) { return control->Widget()->sizeHint().width(); };
  const auto altura = [](TControl* control) { return control->Widget()->sizeHint().height(); };
  const auto titulo = [](TGroupBox* box) { return box->Widget()->fontMetrics().height() + espaco; };
  const auto larguraTitulo = [](TGroupBox* box) {
    return box->Widget()->minimumSizeHint().width();
  };
  const int botaoPasta = std::max({33, largura(BitOpen1), largura(BitOpen2)});
  const int campoPasta = std::max({altura(edDiretorio), altura(BitOpen1), 23});
  const int colunaTempo =
      std::max(largura(Label2), std::max(70, largura(edTempo)) + espaco + largura(edVisualiza));
  const int colunaSenha =
      std::max(largura(Label5), std::max(110, largura(EditSenha)) + espaco + largura(BitEdicao));
  const int interna =
      std::max({491, larguraTitulo(GroupBox1), larguraTitulo(GroupBox2),
                margem + colunaTempo + 2 * margem + colunaSenha + margem,
                margem + std::max({largura(Label1), largura(Label3), largura(Label4)}) + margem});

  int y = titulo(GroupBox1);
  const auto pasta = [&](TLabel* label, TControl* edit, TButton* botao) {
    label->SetBounds(margem, y, interna - 2 * margem, altura(label));
    y += altura(label) + 2;
    edit->SetBounds(margem, y, interna - 2 * margem - botaoPasta - espaco, campoPasta);
    if (botao) botao->SetBounds(interna - margem - botaoPasta, y, botaoPasta, campoPasta);
    y += campoPasta + espaco;
  };
  pasta(Label1, edDiretorio, BitOpen1);
  pasta(Label3, EdDir_Pdf, BitOpen2);
  pasta(Label4, edDir_Mod, nullptr);
  const int xSenha = interna - margem - colunaSenha;
  Label2->SetBounds(margem, y, colunaTempo, altura(Label2));
  Label5->SetBounds(xSenha, y, colunaSenha, altura(Label5));
  y += std::max(altura(Label2), altura(Label5)) + 2;
  const int linha = std::max(
      {campoPasta, altura(edTempo), altura(edVisualiza), altura(EditSenha), altura(BitEdicao)});
  const int tempo = std::max(70, largura(edTempo));
  edTempo->SetBounds(margem, y, tempo, linha);
  edVisualiza->SetBounds(margem + tempo + espaco, y, largura(edVisualiza), linha);
  const int senha = colunaSenha - espaco - largura(BitEdicao);
  EditSenha->SetBounds(xSenha, y, senha, linha);
  BitEdicao->SetBounds(xSenha + senha + espaco, y, largura(BitEdicao), linha);
  GroupBox1->SetBounds(8, 8, interna, y + linha + margem);

  const int topo2 = titulo(GroupBox2);
  const int atualiza = std::max(28, largura(SpeedButton1));
  const int lista = std::max({campoPasta, altura(ComboBox1), altura(SpeedButton1)});
  SpeedButton1->SetBounds(margem, topo2, atualiza, lista);
  ComboBox1->SetBounds(margem + atualiza + espaco, topo2, interna - 2 * margem - atualiza - espaco,
                       lista);
  GroupBox2->SetBounds(8, GroupBox1->Top() + GroupBox1->Height() + espaco, interna,
                       topo2 + lista + margem);

  const int botao = std::max({87, largura(BtFechar), largura(BtCancel)});
  const int alturaBotao = std::max({28, altura(BtFechar), altura(BtCancel)});
  const int yBotoes = GroupBox2->Top() + GroupBox2->Height() + 10;
  BtCancel->SetBounds(8 + interna - botao, yBotoes, botao, alturaBotao);
  BtFechar->SetBounds(BtCancel->Left() - espaco - botao, yBotoes, botao, alturaBotao);
  SetClientSize(interna + 16, yBotoes + alturaBotao + 8);
}

void TFPrincipal::FormCreate(TObject*) {
  if (!Configuracoes.ArquivoExiste()) {
    Configuracoes.Padroes();
    GravaIni();
  }
  LeIni();
  // The file's period applies from the start, not only after the first "&Salvar".
  Timer->SetInterval(uint32_t(Configuracoes.Tempo) * 1000);
  Configuracoes.Versao = GetBuildInfo(Configuracoes.ExeName);
  SetCaption(Caption() + Configuracoes.Versao);
  Atualiza_Versao_Aplicacao(false);
  BitOpen1->SetEnabled(!edDiretorio->Text().empty());
  BitOpen2->SetEnabled(!EdDir_Pdf->Text().empty());
}

void TFPrincipal::FormShow(TObject*) {
  LeIni();
  edDiretorio->SetText(Configuracoes.PastaBoleto);
  EdDir_Pdf->SetText(Configuracoes.PastaPDF);
  edDir_Mod->SetText(Configuracoes.PastaMOD);
  edVisualiza->SetChecked(Configuracoes.Visualizar);
  edTempo->SetValue(Configuracoes.Tempo);
}

TConfiguracoes TFPrincipal::DosControles() const {
  TConfiguracoes controles(Configuracoes.ExeName);
  controles.PastaBoleto = edDiretorio->Text();
  controles.PastaPDF = EdDir_Pdf->Text();
  controles.PastaMOD = edDir_Mod->Text();
  controles.Visualizar = edVisualiza->Checked();
  controles.Tempo = edTempo->Value();
  return controles;
}

void TFPrincipal::LeIni() { Configuracoes.Le(DosControles()); }

void TFPrincipal::GravaIni() {
  Configuracoes.Grava();
  Timer->SetInterval(uint32_t(Configuracoes.Tempo) * 1000);
}

void TFPrincipal::BtFecharClick(TObject*) {
  using principal_detail::PastaDoCampo;
  const std::pair<TLabel*, TDirectoryEdit*> campos[] = {
      {Label1, edDiretorio}, {Label3, EdDir_Pdf}, {Label4, edDir_Mod}};
  std::string pastas[std::size(campos)];
  for (size_t i = 0; i < std::size(campos); ++i) {
    const auto [rotulo, campo] = campos[i];
    try {
      pastas[i] = PastaDoCampo(*rotulo, campo->Text(), Configuracoes.DirAplicacao);
    } catch (const Exception&) {
      if (campo->Widget()) campo->Widget()->setFocus();
      throw;
    }
  }
  Configuracoes.PastaBoleto = pastas[0];
  Configuracoes.PastaPDF = pastas[1];
  Configuracoes.PastaMOD = pastas[2];
  Configuracoes.Visualizar = edVisualiza->Checked();
  Configuracoes.Tempo = edTempo->Value();
  GravaIni();
  Hide();
}

void TFPrincipal::BTCancelClick(TObject*) {
  LeIni();
  Hide();
}

void TFPrincipal::Configurar1Click(TObject*) {
  Show();
  // Minimised or hidden with a modal window of the program, or behind another one, the window
  // comes back restored and in front: the menu is how a person reaches it.
  if (QWidget* janela = Widget()) {
    janela->showNormal();
    janela->raise();
    janela->activateWindow();
  }
}

void TFPrincipal::Sair1Click(TObject*) { Application->Terminate(); }

void TFPrincipal::VerificarAtualizaes1Click(TObject*) { Atualiza_Versao_Aplicacao(true); }

void TFPrincipal::Atualiza_Versao_Aplicacao(bool mostra) {
  TAtualizacao atualizacao(Configuracoes.DirAplicacao, Configuracoes.Ver_Prod,
                           Configuracoes.Versao);
  const bool atualizou = atualizacao.Executa() == raAtualizada;
  // The new program polls the same input folder from now on: this one takes no further job.
  if (atualizou) Timer->SetEnabled(false);
  const std::string aviso = atualizacao.Aviso(mostra);
  if (!aviso.empty() && mostra)
    Application->MessageBox(aviso, Application->Title(), MB_OK | MB_ICONINFORMATION);
  else if (!aviso.empty())
    Application->Log({}, aviso);
  if (atualizou) Application->Terminate();
}

void TFPrincipal::edDiretorioChange(TObject*) {
  BitOpen1->SetEnabled(!edDiretorio->Text().empty());
}

void TFPrincipal::EdDir_PdfChange(TObject*) { BitOpen2->SetEnabled(!EdDir_Pdf->Text().empty()); }

void TFPrincipal::BitOpen1Click(TObject*) {
  ShowFolder(edDiretorio->Text());
  if (GroupBox1->Widget()) GroupBox1->Widget()->setFocus();
}

void TFPrincipal::BitOpen2Click(TObject*) {
  ShowFolder(EdDir_Pdf->Text());
  if (GroupBox1->Widget()) GroupBox1->Widget()->setFocus();
}

void TFPrincipal::ShowFolder(const std::string& folder) { UiService().OpenUrl(folder); }

void TFPrincipal::SpeedButton1Click(TObject*) {
  ComboBox1->Clear();
  for (const std::string& name : ListaImpressoras()) {
    ComboBox1->AddItem(name);
    ComboBox1->SetItemIndex(0);
  }
}

void TFPrincipal::EditSenhaChange(TObject*) {
  BitEdicao->SetEnabled(EditSenha->Text() == principal_detail::SenhaEdicao);
}

void TFPrincipal::LigaDados(TDM& dm) { FTrabalhos->Relatorio().LigaDados(dm); }

void TFPrincipal::TimerTimer(TObject*) {
  Timer->SetEnabled(false);
  try {
    FTrabalhos->ExecutaPesquisa();
  } catch (...) {
    Timer->SetEnabled(true);
    throw;
  }
  Timer->SetEnabled(true);
  // Another service may own the folder now: taking one more job could do it twice.
  if (FTrabalhos->Tranca().Perdida()) Application->Terminate();
}

int TFPrincipal::RunOnce() {
  Timer->SetEnabled(false);
  return FTrabalhos->RunOnce();
}

void TFPrincipal::TimerTarvoletTimer(TObject*) {
  TTrabalhoTexto& texto = FTrabalhos->Texto();
  texto.ConcluiTerminadas();
  // Text files left for a free printing program are taken as soon as one ends, not a tick later;
  // never from within a pass, which turns the timer off while it runs.
  if (Timer->Active() && texto.Adiadas() && texto.Vaga()) TimerTimer(Timer);
}
