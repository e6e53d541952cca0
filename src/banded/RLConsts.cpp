// The six built-in message tables and the choice among them. The tables are written as the
// library has always shipped them, including the rough translations and the texts left in
// another language; only the Portuguese one is complete, and the others get the setup captions
// they lacked. Texts are Windows-1252 bytes.
#include "banded/RLConsts.h"

#include <utility>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysStrings.h"

namespace banded {

namespace rlconsts_detail {

// Assigns every key.
const TRLMessageTable& PortugueseTable() {
  static const TRLMessageTable table{
      .MsgPrintingReport = "Imprimindo o relat\xF3rio...",
      .MsgSavingReport = "Salvando o relat\xF3rio...",
      .MsgPreparingReport = "Preparando o relat\xF3rio...",
      .MsgPrinterNotFound = "Nenhuma impressora encontrada",
      .MsgPrinterDriverError = "Erro no driver da impressora",
      .MsgPage = "P\xE1gina",
      .MsgNotFound = "N\xE3o encontrado",
      .MsgPleaseWait = "Aguarde...",
      .MsgCancel = "Cancelar",
      .MsgClose = "Fechar",
      .MsgSave = "Salvar",
      .MsgSend = "Enviar",
      .MsgPrint = "Imprimir",
      .MsgPreview = "Pr\xE9-visualiza\xE7\xE3o",
      .MsgOf = "de",
      .MsgFirstPage = "Primeira p\xE1gina",
      .MsgPriorPage = "P\xE1gina anterior",
      .MsgNextPage = "Pr\xF3xima p\xE1gina",
      .MsgLastPage = "\xDAltima p\xE1gina",
      .MsgEntirePage = "P\xE1gina inteira",
      .MsgPageWidth = "Largura da p\xE1gina",
      .MsgMultiplePages = "V\xE1rias p\xE1ginas",
      .MsgPrinterSetup = "Configurar impressora",
      .MsgSaveToDisk = "Salvar em disco",
      .MsgSendTo = "Enviar para",
      .MsgPrinter = "Impressora",
      .MsgName = "Nome",
      .MsgPrintToFile = "Imprimir em arquivo",
      .MsgPrintInBackground = "Imprimir em segundo plano",
      .MsgOptions =
          "Op\xE7\xF5"
          "es",
      .MsgPageRange = "Intervalo de p\xE1ginas",
      .MsgRangeFrom = "de",
      .MsgRangeTo = "at\xE9",
      .MsgRangeAll = "Tudo",
      .MsgRangePages = "P\xE1ginas",
      .MsgRangeSelection = "Sele\xE7\xE3o",
      .MsgCopies = "C\xF3pias",
      .MsgNumberOfCopies = "N\xFAmero de c\xF3pias",
      .MsgDivideScreen = "Dividir a tela",
      .MsgInvalidName = "Nome inv\xE1lido",
      .MsgNameInUse = "Nome j\xE1 utilizado",
      .MsgUseFilter = "Usar Filtro",
      .MsgPdfDocument = "Documento PDF",
      .MsgAt = "em",
      .MsgDefault = "Padr\xE3o",
      .MsgZoomIn = "Aumentar o zoom",
      .MsgZoomOut = "Diminuir o zoom",
      .MsgCopy = "Copiar",
      .MsgEdit = "Editar",
      .MsgFind = "Procurar",
      .MsgFindText = "Te&xto",
      .MsgFindNext = "&Pr\xF3xima",
      .MsgWholeWords = "Palavras &inteiras",
      .MsgMatchCase = "Diferenciar &mai\xFAsculas de min\xFAsculas",
      .MsgDirectionUp = "A&cima",
      .MsgDirectionDown = "A&baixo",
      .MsgDirection = "Dire\xE7\xE3o",
      .MsgFontMetricsError = "Erro no calculo de  fontes",
      .MsgSaveAs = "Salvar Como",
      .MsgFileNameLabel = "Nome do Arquivo:",
      .MsgProperties = "Propriedades",
      .MsgProgress = "Progresso",
      .MsgApply = "Aplicar",
      .MsgFileCorrupted = "Arquivo Corrompido",
      .MsgInvalidFileVersion = "Vers\xE3o de arquivo inv\xE1lido!",
      .MsgPaperSetup = "Configura\xE7\xE3o do Papel",
      .MsgMargin = "Margem",
      .MsgMarginTop = "Superior",
      .MsgMarginBottom = "Inferior",
      .MsgMarginRight = "Direita",
      .MsgMarginLeft = "Esquerda",
      .MsgPaper = "Papel",
      .MsgPaperSize = "Tamanho do Papel",
      .MsgPaperWidth = "Largura",
      .MsgPaperHeight = "Altura",
      .MsgOrientation = "Orienta\xE7\xE3o",
      .MsgLandscape = "Paisagem",
      .MsgPortrait = "Retrato",
      .MsgNoDefaultPrinter = "N\xE3o h\xE1 impressora padr\xE3o selecionada",
  };
  return table;
}

const TRLMessageTable& EnglishTable() {
  static const TRLMessageTable table{
      .MsgPrintingReport = "Printing in progress...",
      .MsgSavingReport = "Saving report...",
      .MsgPreparingReport = "Preparing report...",
      .MsgPrinterNotFound = "Printer not found",
      .MsgPrinterDriverError = "Printer driver error",
      .MsgPage = "Page",
      .MsgNotFound = "Not found",
      .MsgPleaseWait = "Wait...",
      .MsgCancel = "Cancel",
      .MsgClose = "Close",
      .MsgSave = "Save",
      .MsgSend = "Send",
      .MsgPrint = "Print",
      .MsgPreview = "Preview",
      .MsgOf = "of",
      .MsgFirstPage = "First page",
      .MsgPriorPage = "Prior page",
      .MsgNextPage = "Next page",
      .MsgLastPage = "Last page",
      .MsgEntirePage = "Entire page",
      .MsgPageWidth = "Entire width",
      .MsgMultiplePages = "Multiple pages",
      .MsgPrinterSetup = "Configure printer",
      .MsgSaveToDisk = "Save to file",
      .MsgSendTo = "Send to",
      .MsgPrinter = "Printer",
      .MsgName = "Name",
      .MsgPrintToFile = "Print to file",
      .MsgPrintInBackground = "Print in background",
      .MsgOptions = "Options",
      .MsgPageRange = "Page range",
      .MsgRangeFrom = "from",
      .MsgRangeTo = "to",
      .MsgRangeAll = "All",
      .MsgRangePages = "Pages",
      .MsgRangeSelection = "Selection",
      .MsgCopies = "Copies",
      .MsgNumberOfCopies = "Number of copies",
      .MsgDivideScreen = "Divide the screen",
      .MsgInvalidName = "Invalid name",
      .MsgNameInUse = "Name already in use",
      .MsgUseFilter = "Use filter",
      .MsgPdfDocument = "PDF Document",
      .MsgAt = "at",
      .MsgDefault = "Default",
      .MsgZoomIn = "Increase zoom",
      .MsgZoomOut = "Decrease zoom",
      .MsgCopy = "Copy",
      .MsgEdit = "Edit",
      .MsgFind = "Find",
      .MsgFindText = "Te&xt",
      .MsgFindNext = "Find &Next",
      .MsgWholeWords = "&Whole words only",
      .MsgMatchCase = "&Match Case",
      .MsgDirectionUp = "&Up",
      .MsgDirectionDown = "&Down",
      .MsgDirection = "Direction",
      .MsgFontMetricsError = "GetOutlineTextMetrics failed",
      .MsgSaveAs = "Salve as",
      .MsgFileNameLabel = "File Name:",
      .MsgProperties = "Properties",
      .MsgProgress = "Progress",
      .MsgApply = "Apply",
      .MsgFileCorrupted = "File is corrupted!",
      .MsgInvalidFileVersion = "Invalid file version!",
      .MsgPaperSetup = "Paper setup",
      .MsgMargin = "Margins",
      .MsgMarginTop = "Top",
      .MsgMarginBottom = "Bottom",
      .MsgMarginRight = "Right",
      .MsgMarginLeft = "Left",
      .MsgPaper = "Paper",
      .MsgPaperSize = "Paper size",
      .MsgPaperWidth = "Width",
      .MsgPaperHeight = "Height",
      .MsgOrientation = "Orientation",
      .MsgLandscape = "Landscape",
      .MsgPortrait = "Portrait",
      .MsgNoDefaultPrinter = "There is no default printer currently selected",
  };
  return table;
}

// Leaves the two file errors empty.
// The captions of the printer's properties button and of the page-setup dialog, and the text
// of the missing printer, which the tables of the other languages came without: a blank button
// or label, or an error in another language, tells the user nothing.
struct TRLSetupTexts {
  const char* Properties;
  const char* PaperSetup;
  const char* Margin;
  const char* MarginTop;
  const char* MarginBottom;
  const char* MarginRight;
  const char* MarginLeft;
  const char* Paper;
  const char* PaperSize;
  const char* PaperWidth;
  const char* PaperHeight;
  const char* Orientation;
  const char* Landscape;
  const char* Portrait;
  const char* NoDefaultPrinter;
};

TRLMessageTable WithSetupTexts(TRLMessageTable table, const TRLSetupTexts& texts) {
  const std::pair<std::string TRLMessageTable::*, const char*> gaps[] = {
      {&TRLMessageTable::MsgProperties, texts.Properties},
      {&TRLMessageTable::MsgPaperSetup, texts.PaperSetup},
      {&TRLMessageTable::MsgMargin, texts.Margin},
      {&TRLMessageTable::MsgMarginTop, texts.MarginTop},
      {&TRLMessageTable::MsgMarginBottom, texts.MarginBottom},
      {&TRLMessageTable::MsgMarginRight, texts.MarginRight},
      {&TRLMessageTable::MsgMarginLeft, texts.MarginLeft},
      {&TRLMessageTable::MsgPaper, texts.Paper},
      {&TRLMessageTable::MsgPaperSize, texts.PaperSize},
      {&TRLMessageTable::MsgPaperWidth, texts.PaperWidth},
      {&TRLMessageTable::MsgPaperHeight, texts.PaperHeight},
      {&TRLMessageTable::MsgOrientation, texts.Orientation},
      {&TRLMessageTable::MsgLandscape, texts.Landscape},
      {&TRLMessageTable::MsgPortrait, texts.Portrait},
      {&TRLMessageTable::MsgNoDefaultPrinter, texts.NoDefaultPrinter},
  };
  for (const auto& [key, text] : gaps)
    if ((table.*key).empty()) table.*key = text;
  return table;
}

// An error raised with an empty message tells the user nothing. Where a table leaves the
// error texts open, the English ones stand in; captions stay as the table has them.
TRLMessageTable WithEnglishErrorTexts(TRLMessageTable table) {
  if (table.MsgFileCorrupted.empty()) table.MsgFileCorrupted = EnglishTable().MsgFileCorrupted;
  if (table.MsgInvalidFileVersion.empty())
    table.MsgInvalidFileVersion = EnglishTable().MsgInvalidFileVersion;
  return table;
}

const TRLMessageTable& SpanishTable() {
  static const TRLMessageTable table = WithEnglishErrorTexts({
      .MsgPrintingReport = "Impresi\xF3n en marcha...",
      .MsgSavingReport = "Guardando informe...",
      .MsgPreparingReport = "Preparando informe...",
      .MsgPrinterNotFound = "Impresora no encontrada",
      .MsgPrinterDriverError = "Error en el driver de la impresora",
      .MsgPage = "P\xE1gina",
      .MsgNotFound = "No encontrado",
      .MsgPleaseWait = "Espere...",
      .MsgCancel = "Cancelar",
      .MsgClose = "Cerrar",
      .MsgSave = "Guardar",
      .MsgSend = "Enviar",
      .MsgPrint = "Imprimir",
      .MsgPreview = "Ver",
      .MsgOf = "de",
      .MsgFirstPage = "Primera p\xE1gina",
      .MsgPriorPage = "P\xE1gina anterior",
      .MsgNextPage = "P\xE1gina siguiente",
      .MsgLastPage = "\xDAltima p\xE1gina",
      .MsgEntirePage = "P\xE1gina entera",
      .MsgPageWidth = "Ancho de la p\xE1gina",
      .MsgMultiplePages = "Varias p\xE1ginas",
      .MsgPrinterSetup = "Configurar impresora",
      .MsgSaveToDisk = "Guardar en disco",
      .MsgSendTo = "Enviar a",
      .MsgPrinter = "Impresora",
      .MsgName = "Nombre",
      .MsgPrintToFile = "Imprimir a archivo",
      .MsgPrintInBackground = "Imprimir en segundo plano",
      .MsgOptions = "Opziones",
      .MsgPageRange = "Intervalo de p\xE1ginas",
      .MsgRangeFrom = "de",
      .MsgRangeTo = "a",
      .MsgRangeAll = "Todo",
      .MsgRangePages = "P\xE1ginas",
      .MsgRangeSelection = "Selecci\xF3n",
      .MsgCopies = "Copias",
      .MsgNumberOfCopies = "N\xFAmero de copias",
      .MsgDivideScreen = "Dividir la pantalla",
      .MsgInvalidName = "Nombre inv\xE1lido",
      .MsgNameInUse = "Nombre ya utilizado",
      .MsgUseFilter = "Usar filtro",
      .MsgPdfDocument = "Documento PDF",
      .MsgAt = "en",
      .MsgDefault = "Est\xE1ndar",
      .MsgZoomIn = "Aumentar el zoom",
      .MsgZoomOut = "Disminuir el zoom",
      .MsgCopy = "Copiar",
      .MsgEdit = "Editar",
      .MsgFind = "Buscar",
      .MsgFindText = "Te&xto",
      .MsgFindNext = "Buscar &siguiente",
      .MsgWholeWords = "Palabras &enteras",
      .MsgMatchCase = "&May\xFAsculas y min\xFAsculas",
      .MsgDirectionUp = "A&rriba",
      .MsgDirectionDown = "A&bajo",
      .MsgDirection = "Direcci\xF3n",
      .MsgFontMetricsError = "GetOutlineTextMetrics failed",
      .MsgSaveAs = "Guardar como",
      .MsgFileNameLabel = "Nombre del archivo:",
      .MsgProgress = "Progreso",
      .MsgApply = "Aplicar",
  });
  static const TRLMessageTable complete =
      WithSetupTexts(table, {"Propiedades", "Configuraci\xF3n del papel", "M\xE1rgenes", "Superior",
                             "Inferior", "Derecho", "Izquierdo", "Papel", "Tama\xF1o del papel",
                             "Ancho", "Alto", "Orientaci\xF3n", "Horizontal", "Vertical",
                             "No hay ninguna impresora predeterminada seleccionada"});
  return complete;
}

// The captions before MsgNotFound came over in Italian and stay so.
const TRLMessageTable& FrenchTable() {
  static const TRLMessageTable table = WithEnglishErrorTexts({
      .MsgPrintingReport = "Stampando in progresso...",
      .MsgSavingReport = "Salvando il rapporto...",
      .MsgPreparingReport = "Preparando il rapporto...",
      .MsgPrinterNotFound = "Stampante non trovata",
      .MsgPrinterDriverError = "Errore nel driver della stampante",
      .MsgPage = "Pagina",
      .MsgNotFound = "Non trouv\xE9",
      .MsgPleaseWait = "Attendez...",
      .MsgCancel = "Annul\xE9",
      .MsgClose = "Fermer",
      .MsgSave = "Sauver",
      .MsgSend = "Envoyer",
      .MsgPrint = "Imprimer",
      .MsgPreview = "Aper\xE7u avant impression",
      .MsgOf = "de",
      .MsgFirstPage = "Premi\xE8re page",
      .MsgPriorPage = "Page pr\xE9"
                      "c\xE9"
                      "dente",
      .MsgNextPage = "Page suivante",
      .MsgLastPage = "Derni\xE8re page",
      .MsgEntirePage = "Page enti\xE8re",
      .MsgPageWidth = "Largeur de la page",
      .MsgMultiplePages = "Plusieurs pages",
      .MsgPrinterSetup = "Configurer l'imprimante",
      .MsgSaveToDisk = "Sauver dans un fichier",
      .MsgSendTo = "Envoyer \xE0",
      .MsgPrinter = "Imprimante",
      .MsgName = "Nom",
      .MsgPrintToFile = "Imprimer dans un fichier",
      .MsgPrintInBackground = "Imprimer en arri\xE8re-plan",
      .MsgOptions = "Opciones",
      .MsgPageRange = "Intervalle de pages",
      .MsgRangeFrom = "de",
      .MsgRangeTo = "\xE0",
      .MsgRangeAll = "Tout",
      .MsgRangePages = "Pages",
      .MsgRangeSelection = "S\xE9lection",
      .MsgCopies = "Copies",
      .MsgNumberOfCopies = "Nombre de copies",
      .MsgDivideScreen = "Diviser l'\xE9"
                         "cran",
      .MsgInvalidName = "Nom invalide",
      .MsgNameInUse = "Nom d\xE9j\xE0 utilis\xE9",
      .MsgUseFilter = "Utiliser le filtre",
      .MsgPdfDocument = "Document PDF",
      .MsgAt = "\xE0",
      .MsgDefault = "D\xE9"
                    "faut",
      .MsgZoomIn = "Augmenter le zoom",
      .MsgZoomOut = "Diminuer le zoom",
      .MsgCopy = "Copier",
      .MsgEdit = "\xC9"
                 "diter",
      .MsgFind = "Chercher",
      .MsgFindText = "Te&xte",
      .MsgFindNext = "&Suivant",
      .MsgWholeWords = "&Mots entiers",
      .MsgMatchCase = "Respecter la &casse",
      .MsgDirectionUp = "En &haut",
      .MsgDirectionDown = "En &bas",
      .MsgDirection = "Direction",
      .MsgFontMetricsError = "GetOutlineTextMetrics failed",
      .MsgSaveAs = "Sauver comme",
      .MsgFileNameLabel = "Nom du fichier:",
      .MsgProgress = "Progression",
      .MsgApply = "Appliquer",
  });
  static const TRLMessageTable complete =
      WithSetupTexts(table, {"Propri\xE9t\xE9s", "Mise en page", "Marges", "Haut", "Bas", "Droite",
                             "Gauche", "Papier", "Format du papier", "Largeur", "Hauteur",
                             "Orientation", "Paysage", "Portrait",
                             "Aucune imprimante par d\xE9"
                             "faut n'est s\xE9lectionn\xE9"
                             "e"});
  return complete;
}

// The captions before MsgNotFound came over in French and stay so.
const TRLMessageTable& ItalianTable() {
  static const TRLMessageTable table = WithEnglishErrorTexts({
      .MsgPrintingReport = "Impression du rapport...",
      .MsgSavingReport = "Sauvegarde du rapport...",
      .MsgPreparingReport = "Pr\xE9paration du rapport...",
      .MsgPrinterNotFound = "Imprimante non trouv\xE9"
                            "e",
      .MsgPrinterDriverError = "Erreur du pilote d'imprimante",
      .MsgPage = "Page",
      .MsgNotFound = "Non fondato",
      .MsgPleaseWait = "Attenda...",
      .MsgCancel = "Annulli",
      .MsgClose = "Chiuda",
      .MsgSave = "Salvi",
      .MsgSend = "Invii",
      .MsgPrint = "Stampi",
      .MsgPreview = "Anteprima",
      .MsgOf = "di",
      .MsgFirstPage = "Prima pagina",
      .MsgPriorPage = "Pagina precedente",
      .MsgNextPage = "Pagina seguente",
      .MsgLastPage = "Ultima pagina",
      .MsgEntirePage = "Pagina intera",
      .MsgPageWidth = "Larghezza della pagina",
      .MsgMultiplePages = "Pagine multiple",
      .MsgPrinterSetup = "Configuri la stampante",
      .MsgSaveToDisk = "Salvi nel file",
      .MsgSendTo = "Invii a",
      .MsgPrinter = "Stampante",
      .MsgName = "Nome",
      .MsgPrintToFile = "Stampi nel file",
      .MsgPrintInBackground = "Stampi in sottofondo",
      .MsgOptions = "Opciones",
      .MsgPageRange = "Intervallo di pagine",
      .MsgRangeFrom = "da",
      .MsgRangeTo = "a",
      .MsgRangeAll = "Tutto",
      .MsgRangePages = "Pagine",
      .MsgRangeSelection = "Selezione",
      .MsgCopies = "Copie",
      .MsgNumberOfCopies = "Numero di copie",
      .MsgDivideScreen = "Divida lo schermo",
      .MsgInvalidName = "Nome non valido",
      .MsgNameInUse = "Nome gi\xE0 in uso",
      .MsgUseFilter = "Usi il filtro",
      .MsgPdfDocument = "Documento PDF",
      .MsgAt = "a",
      .MsgDefault = "Predefinito",
      .MsgZoomIn = "Aumenti lo zoom",
      .MsgZoomOut = "Diminuisca lo zoom",
      .MsgCopy = "Copi",
      .MsgEdit = "Modifichi",
      .MsgFind = "Cerchi",
      .MsgFindText = "Te&sto",
      .MsgFindNext = "Cerca il &prossimo",
      .MsgWholeWords = "Parole &intere",
      .MsgMatchCase = "&Maiuscole/minuscole",
      .MsgDirectionUp = "Verso l'&alto",
      .MsgDirectionDown = "Verso il &basso",
      .MsgDirection = "Direzione",
      .MsgFontMetricsError = "GetOutlineTextMetrics failed",
      .MsgSaveAs = "Salvi come",
      .MsgFileNameLabel = "Nome del file:",
      .MsgProgress = "Progresso",
      .MsgApply = "Applichi",
  });
  static const TRLMessageTable complete = WithSetupTexts(
      table, {"Propriet\xE0", "Impostazione carta", "Margini", "Superiore", "Inferiore", "Destro",
              "Sinistro", "Carta", "Formato carta", "Larghezza", "Altezza", "Orientamento",
              "Orizzontale", "Verticale", "Nessuna stampante predefinita selezionata"});
  return complete;
}

// Leaves the two file errors empty.
const TRLMessageTable& GermanTable() {
  static const TRLMessageTable table = WithEnglishErrorTexts({
      .MsgPrintingReport = "Das Drucken im Gange...",
      .MsgSavingReport = "Speichern des Berichts...",
      .MsgPreparingReport = "Vorbereiten des Berichts...",
      .MsgPrinterNotFound = "Drucker nicht gefunden",
      .MsgPrinterDriverError = "Fehler im Druckertreiber",
      .MsgPage = "Seite",
      .MsgNotFound = "Finden Sie nicht",
      .MsgPleaseWait = "Warten Sie...",
      .MsgCancel = "Sagen Sie ab",
      .MsgClose = "Schlie\xDF"
                  "en",
      .MsgSave = "Speichern",
      .MsgSend = "Senden",
      .MsgPrint = "Drucken",
      .MsgPreview = "Vorschau",
      .MsgOf = "von",
      .MsgFirstPage = "Erste Seite",
      .MsgPriorPage = "Vorherige Seite",
      .MsgNextPage = "N\xE4"
                     "chste Seite",
      .MsgLastPage = "Letzte Seite",
      .MsgEntirePage = "Ganze Seite",
      .MsgPageWidth = "Seitenbreite",
      .MsgMultiplePages = "Mehrere Seiten",
      .MsgPrinterSetup = "Drucker einrichten",
      .MsgSaveToDisk = "In Datei speichern",
      .MsgSendTo = "Senden an",
      .MsgPrinter = "Drucker",
      .MsgName = "Name",
      .MsgPrintToFile = "In Datei drucken",
      .MsgPrintInBackground = "Im Hintergrund drucken",
      .MsgOptions = "M\xF6glichkeiten",
      .MsgPageRange = "Seitenbereich",
      .MsgRangeFrom = "von",
      .MsgRangeTo = "bis",
      .MsgRangeAll = "Alle",
      .MsgRangePages = "Seiten",
      .MsgRangeSelection = "Auswahl",
      .MsgCopies = "Kopien",
      .MsgNumberOfCopies = "Anzahl der Kopien",
      .MsgDivideScreen = "Teilen Sie den Bildschirm",
      .MsgInvalidName = "Ung\xFCltiger Name",
      .MsgNameInUse = "Name bereits benutzt",
      .MsgUseFilter = "Filter benutzen",
      .MsgPdfDocument = "PDF-Dokument",
      .MsgAt = "an",
      .MsgDefault = "Standard",
      .MsgZoomIn = "Zoom vergr\xF6\xDF"
                   "ern",
      .MsgZoomOut = "Zoom verkleinern",
      .MsgCopy = "Kopieren",
      .MsgEdit = "Bearbeiten",
      .MsgFind = "Suchen",
      .MsgFindText = "Te&xt",
      .MsgFindNext = "&Weitersuchen",
      .MsgWholeWords = "Nur ganze &W\xF6rter",
      .MsgMatchCase = "Gro\xDF-/Kleinschreibung &beachten",
      .MsgDirectionUp = "&Aufw\xE4rts",
      .MsgDirectionDown = "A&bw\xE4rts",
      .MsgDirection = "Richtung",
      .MsgFontMetricsError = "GetOutlineTextMetrics failed",
      .MsgSaveAs = "Speichern unter",
      .MsgFileNameLabel = "Dateiname:",
      .MsgProgress = "Fortschritt",
      .MsgApply = "Anwenden",
  });
  static const TRLMessageTable complete = WithSetupTexts(
      table, {"Eigenschaften", "Papiereinrichtung", "R\xE4nder", "Oben", "Unten", "Rechts", "Links",
              "Papier", "Papierformat", "Breite", "H\xF6he", "Ausrichtung", "Querformat",
              "Hochformat", "Es ist kein Standarddrucker ausgew\xE4hlt"});
  return complete;
}

// The language part of a locale name: what comes before "_", "." or "@".
std::string_view LocaleLanguage(std::string_view locale) {
  return locale.substr(0, locale.find_first_of("_.@"));
}

}  // namespace rlconsts_detail

const TRLMessageTable& MessageTableForLocale(std::string_view locale) {
  std::string_view language = rlconsts_detail::LocaleLanguage(locale);
  if (SameText(language, "pt")) return rlconsts_detail::PortugueseTable();
  if (SameText(language, "es")) return rlconsts_detail::SpanishTable();
  if (SameText(language, "fr")) return rlconsts_detail::FrenchTable();
  if (SameText(language, "it")) return rlconsts_detail::ItalianTable();
  if (SameText(language, "de")) return rlconsts_detail::GermanTable();
  return rlconsts_detail::EnglishTable();
}

const TRLMessageTable& RLMessages() {
  static const TRLMessageTable& chosen = MessageTableForLocale(MessagesLocale());
  return chosen;
}

}  // namespace banded
