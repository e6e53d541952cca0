// The message tables: every English and Portuguese text, the telling rows of the other four
// languages, and the choice of the table from the locale variables. Expected texts are written
// in UTF-8 here and compared with the tables' Windows-1252 bytes through the code page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "banded/RLConsts.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FormatSettings.h"

using namespace banded;

namespace {

using TMessageKey = std::string TRLMessageTable::*;

std::string Utf8(const TRLMessageTable& table, TMessageKey key) { return AnsiToUtf8(table.*key); }

TEST(MessagesTest, EnglishAndPortugueseTablesHoldEveryTextAsWritten) {
  struct Row {
    TMessageKey Key;
    const char* English;
    const char* Portuguese;
  };
  const Row rows[] = {
      {&TRLMessageTable::MsgPrintingReport, "Printing in progress...", "Imprimindo o relatório..."},
      {&TRLMessageTable::MsgSavingReport, "Saving report...", "Salvando o relatório..."},
      {&TRLMessageTable::MsgPreparingReport, "Preparing report...", "Preparando o relatório..."},
      {&TRLMessageTable::MsgPrinterNotFound, "Printer not found", "Nenhuma impressora encontrada"},
      {&TRLMessageTable::MsgPrinterDriverError, "Printer driver error",
       "Erro no driver da impressora"},
      {&TRLMessageTable::MsgPage, "Page", "Página"},
      {&TRLMessageTable::MsgNotFound, "Not found", "Não encontrado"},
      {&TRLMessageTable::MsgPleaseWait, "Wait...", "Aguarde..."},
      {&TRLMessageTable::MsgCancel, "Cancel", "Cancelar"},
      {&TRLMessageTable::MsgClose, "Close", "Fechar"},
      {&TRLMessageTable::MsgSave, "Save", "Salvar"},
      {&TRLMessageTable::MsgSend, "Send", "Enviar"},
      {&TRLMessageTable::MsgPrint, "Print", "Imprimir"},
      {&TRLMessageTable::MsgPreview, "Preview", "Pré-visualização"},
      {&TRLMessageTable::MsgOf, "of", "de"},
      {&TRLMessageTable::MsgFirstPage, "First page", "Primeira página"},
      {&TRLMessageTable::MsgPriorPage, "Prior page", "Página anterior"},
      {&TRLMessageTable::MsgNextPage, "Next page", "Próxima página"},
      {&TRLMessageTable::MsgLastPage, "Last page", "Última página"},
      {&TRLMessageTable::MsgEntirePage, "Entire page", "Página inteira"},
      {&TRLMessageTable::MsgPageWidth, "Entire width", "Largura da página"},
      {&TRLMessageTable::MsgMultiplePages, "Multiple pages", "Várias páginas"},
      {&TRLMessageTable::MsgPrinterSetup, "Configure printer", "Configurar impressora"},
      {&TRLMessageTable::MsgSaveToDisk, "Save to file", "Salvar em disco"},
      {&TRLMessageTable::MsgSendTo, "Send to", "Enviar para"},
      {&TRLMessageTable::MsgPrinter, "Printer", "Impressora"},
      {&TRLMessageTable::MsgName, "Name", "Nome"},
      {&TRLMessageTable::MsgPrintToFile, "Print to file", "Imprimir em arquivo"},
      {&TRLMessageTable::MsgPrintInBackground, "Print in background", "Imprimir em segundo plano"},
      {&TRLMessageTable::MsgOptions, "Options", "Opções"},
      {&TRLMessageTable::MsgPageRange, "Page range", "Intervalo de páginas"},
      {&TRLMessageTable::MsgRangeFrom, "from", "de"},
      {&TRLMessageTable::MsgRangeTo, "to", "até"},
      {&TRLMessageTable::MsgRangeAll, "All", "Tudo"},
      {&TRLMessageTable::MsgRangePages, "Pages", "Páginas"},
      {&TRLMessageTable::MsgRangeSelection, "Selection", "Seleção"},
      {&TRLMessageTable::MsgCopies, "Copies", "Cópias"},
      {&TRLMessageTable::MsgNumberOfCopies, "Number of copies", "Número de cópias"},
      {&TRLMessageTable::MsgDivideScreen, "Divide the screen", "Dividir a tela"},
      {&TRLMessageTable::MsgInvalidName, "Invalid name", "Nome inválido"},
      {&TRLMessageTable::MsgNameInUse, "Name already in use", "Nome já utilizado"},
      {&TRLMessageTable::MsgUseFilter, "Use filter", "Usar Filtro"},
      {&TRLMessageTable::MsgPdfDocument, "PDF Document", "Documento PDF"},
      {&TRLMessageTable::MsgAt, "at", "em"},
      {&TRLMessageTable::MsgDefault, "Default", "Padrão"},
      {&TRLMessageTable::MsgZoomIn, "Increase zoom", "Aumentar o zoom"},
      {&TRLMessageTable::MsgZoomOut, "Decrease zoom", "Diminuir o zoom"},
      {&TRLMessageTable::MsgCopy, "Copy", "Copiar"},
      {&TRLMessageTable::MsgEdit, "Edit", "Editar"},
      {&TRLMessageTable::MsgFind, "Find", "Procurar"},
      {&TRLMessageTable::MsgFindText, "Te&xt", "Te&xto"},
      {&TRLMessageTable::MsgFindNext, "Find &Next", "&Próxima"},
      {&TRLMessageTable::MsgWholeWords, "&Whole words only", "Palavras &inteiras"},
      {&TRLMessageTable::MsgMatchCase, "&Match Case", "Diferenciar &maiúsculas de minúsculas"},
      {&TRLMessageTable::MsgDirectionUp, "&Up", "A&cima"},
      {&TRLMessageTable::MsgDirectionDown, "&Down", "A&baixo"},
      {&TRLMessageTable::MsgDirection, "Direction", "Direção"},
      {&TRLMessageTable::MsgFontMetricsError, "GetOutlineTextMetrics failed",
       "Erro no calculo de  fontes"},
      {&TRLMessageTable::MsgSaveAs, "Salve as", "Salvar Como"},
      {&TRLMessageTable::MsgFileNameLabel, "File Name:", "Nome do Arquivo:"},
      {&TRLMessageTable::MsgProperties, "Properties", "Propriedades"},
      {&TRLMessageTable::MsgProgress, "Progress", "Progresso"},
      {&TRLMessageTable::MsgApply, "Apply", "Aplicar"},
      {&TRLMessageTable::MsgFileCorrupted, "File is corrupted!", "Arquivo Corrompido"},
      {&TRLMessageTable::MsgInvalidFileVersion, "Invalid file version!",
       "Versão de arquivo inválido!"},
      {&TRLMessageTable::MsgPaperSetup, "Paper setup", "Configuração do Papel"},
      {&TRLMessageTable::MsgMargin, "Margins", "Margem"},
      {&TRLMessageTable::MsgMarginTop, "Top", "Superior"},
      {&TRLMessageTable::MsgMarginBottom, "Bottom", "Inferior"},
      {&TRLMessageTable::MsgMarginRight, "Right", "Direita"},
      {&TRLMessageTable::MsgMarginLeft, "Left", "Esquerda"},
      {&TRLMessageTable::MsgPaper, "Paper", "Papel"},
      {&TRLMessageTable::MsgPaperSize, "Paper size", "Tamanho do Papel"},
      {&TRLMessageTable::MsgPaperWidth, "Width", "Largura"},
      {&TRLMessageTable::MsgPaperHeight, "Height", "Altura"},
      {&TRLMessageTable::MsgOrientation, "Orientation", "Orientação"},
      {&TRLMessageTable::MsgLandscape, "Landscape", "Paisagem"},
      {&TRLMessageTable::MsgPortrait, "Portrait", "Retrato"},
      {&TRLMessageTable::MsgNoDefaultPrinter, "There is no default printer currently selected",
       "Não há impressora padrão selecionada"},
  };
  const TRLMessageTable& english = MessageTableForLocale("en_US.UTF-8");
  const TRLMessageTable& portuguese = MessageTableForLocale("pt_BR.UTF-8");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Portuguese);
    EXPECT_EQ(Utf8(english, row.Key), row.English);
    EXPECT_EQ(Utf8(portuguese, row.Key), row.Portuguese);
  }
  EXPECT_EQ(portuguese.MsgPage, "P\xE1gina");  // one byte per character
}

TEST(MessagesTest, OtherLanguagesTellingRowsAndGaps) {
  struct Row {
    TMessageKey Key;
    const char* Spanish;
    const char* French;
    const char* Italian;
    const char* German;
  };
  const Row rows[] = {
      {&TRLMessageTable::MsgPrintingReport, "Impresión en marcha...", "Stampando in progresso...",
       "Impression du rapport...", "Das Drucken im Gange..."},
      {&TRLMessageTable::MsgPage, "Página", "Pagina", "Page", "Seite"},
      {&TRLMessageTable::MsgNotFound, "No encontrado", "Non trouvé", "Non fondato",
       "Finden Sie nicht"},
      {&TRLMessageTable::MsgCancel, "Cancelar", "Annulé", "Annulli", "Sagen Sie ab"},
      {&TRLMessageTable::MsgPreview, "Ver", "Aperçu avant impression", "Anteprima", "Vorschau"},
      {&TRLMessageTable::MsgOptions, "Opziones", "Opciones", "Opciones", "Möglichkeiten"},
      // Left open by all four: error texts fall back to English.
      {&TRLMessageTable::MsgFileCorrupted, "File is corrupted!", "File is corrupted!",
       "File is corrupted!", "File is corrupted!"},
      {&TRLMessageTable::MsgInvalidFileVersion, "Invalid file version!", "Invalid file version!",
       "Invalid file version!", "Invalid file version!"},
      // The setup captions and the missing printer, which all four lacked.
      {&TRLMessageTable::MsgProperties, "Propiedades", "Propriétés", "Proprietà", "Eigenschaften"},
      {&TRLMessageTable::MsgPortrait, "Vertical", "Portrait", "Verticale", "Hochformat"},
      {&TRLMessageTable::MsgNoDefaultPrinter,
       "No hay ninguna impresora predeterminada seleccionada",
       "Aucune imprimante par défaut n'est sélectionnée",
       "Nessuna stampante predefinita selezionata", "Es ist kein Standarddrucker ausgewählt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.German);
    EXPECT_EQ(Utf8(MessageTableForLocale("es_ES"), row.Key), row.Spanish);
    EXPECT_EQ(Utf8(MessageTableForLocale("fr_FR"), row.Key), row.French);
    EXPECT_EQ(Utf8(MessageTableForLocale("it_IT"), row.Key), row.Italian);
    EXPECT_EQ(Utf8(MessageTableForLocale("de_DE"), row.Key), row.German);
  }
}

TEST(MessagesTest, TheLanguageOfTheLocaleNameChoosesTheTable) {
  struct Case {
    const char* Locale;
    const char* Page;
  };
  for (const Case& c :
       {Case{"pt_BR.UTF-8", "Página"}, Case{"pt_PT", "Página"}, Case{"PT", "Página"},
        Case{"de_DE@euro", "Seite"}, Case{"fr_FR.ISO-8859-1", "Pagina"}, Case{"es", "Página"},
        Case{"it_IT", "Page"}, Case{"sv_SE.UTF-8", "Page"}, Case{"C", "Page"},
        Case{"POSIX", "Page"}, Case{"", "Page"}, Case{"portuguese", "Page"}}) {
    SCOPED_TRACE(c.Locale);
    EXPECT_EQ(Utf8(MessageTableForLocale(c.Locale), &TRLMessageTable::MsgPage), c.Page);
  }
}

// Sets or clears one environment variable for the test's duration.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : FName(name) {
    if (const char* old = std::getenv(name)) FOld = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (FOld)
      ::setenv(FName, FOld->c_str(), 1);
    else
      ::unsetenv(FName);
  }

private:
  const char* FName;
  std::optional<std::string> FOld;
};

TEST(MessagesTest, TheLocaleComesFromLcAllThenLcMessagesThenLang) {
  struct Case {
    const char* LcAll;
    const char* LcMessages;
    const char* Lang;
    const char* Locale;
  };
  for (const Case& c :
       {Case{"de_DE", "pt_BR", "fr_FR", "de_DE"}, Case{"", "pt_BR.UTF-8", "fr_FR", "pt_BR.UTF-8"},
        Case{nullptr, nullptr, "fr_FR", "fr_FR"}, Case{nullptr, "", "", ""}}) {
    SCOPED_TRACE(c.Locale);
    ScopedEnv all("LC_ALL", c.LcAll), messages("LC_MESSAGES", c.LcMessages), lang("LANG", c.Lang);
    EXPECT_EQ(MessagesLocale(), c.Locale);
  }
  EXPECT_EQ(&RLMessages(), &MessageTableForLocale(MessagesLocale()));
}

}  // namespace
