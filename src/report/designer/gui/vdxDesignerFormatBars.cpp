// The designer window's formatting controls: their buttons and boxes in tables, the dispatcher
// and the refresh of their states. The object is no QObject: its connections take the window as
// their context, as the window's own do.
#include "report/designer/gui/vdxDesignerFormatBars.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/gui/QtBridge.h"
#include "platform/ui/UiService.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/designer/gui/vdxHighlightEditorForm.h"
#include "report/designer/vdxDesgnFormat.h"
#include "report/model/gui/vdxClass_Dialog.h"
#include "report/model/gui/vdxCtrls.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxStyles.h"

namespace report {

namespace {

// A button of a toolbar with its dispatcher tag and, where the designer's image strip has one,
// its picture; else a symbol (UTF-8) stands for it, or for a colour button a swatch of its
// colour. The hints come from the string table (Localize).
struct TFormatButton {
  const char* Name;
  const char* Symbol;
  int Tag;
  int Image;
  bool Checkable;
};

constexpr TFormatButton TextButtons[] = {
    {"BoldB", "", fmtBold, 24, true},
    {"ItalicB", "", fmtItalic, 25, true},
    {"UnderlineB", "", fmtUnderline, 26, true},
    {"FontB", "Aa", fmtFont, -1, false},
    {"FontColorB", "A", fmtFontColor, -1, false},
    {"HighlightB", "A!", fmtHighlight, -1, false},
    {"RotateB", "\u21BB", -1, -1, false},
    {"TextAlignLeftB", "", fmtAlignLeft, 27, true},
    {"TextAlignCenterB", "", fmtAlignCenter, 28, true},
    {"TextAlignRightB", "", fmtAlignRight, 29, true},
    {"TextAlignBlockB", "\u2261", fmtAlignBlock, -1, true},
    {"TextAlignTopB", "\u2912", fmtAlignTop, -1, true},
    {"TextAlignMiddleB", "\u2195", fmtAlignMiddle, -1, true},
    {"TextAlignBottomB", "\u2913", fmtAlignBottom, -1, true},
};

constexpr TFormatButton FrameButtons[] = {
    {"FrameTopB", "\u2594", fmtFrameTop, -1, true},
    {"FrameBottomB", "\u2581", fmtFrameBottom, -1, true},
    {"FrameLeftB", "\u258F", fmtFrameLeft, -1, true},
    {"FrameRightB", "\u2595", fmtFrameRight, -1, true},
    {"FrameAllB", "\u25A1", fmtFrameAll, -1, false},
    {"FrameNoB", "\u2B1A", fmtFrameNone, -1, false},
    {"ShadowB", "\u274F", fmtShadow, -1, true},
    {"FillColorB", "", fmtFillColor, -1, false},
    {"FrameColorB", "", fmtFrameColor, -1, false},
    {"FrameStyleB", "\u2504", fmtFrameStyle, -1, false},
};

// The palette's buttons in order with their symbols; null names are separators.
constexpr std::pair<const char*, const char*> AlignButtons[] = {
    {"AlignLeftsB", "\u21E4"},   {"AlignHorzCentersB", "\u21F9"},
    {"AlignRightsB", "\u21E5"},  {nullptr, nullptr},
    {"AlignTopsB", "\u2912"},    {"AlignVertCentersB", "\u21D5"},
    {"AlignBottomsB", "\u2913"}, {nullptr, nullptr},
    {"SpaceHorzB", "\u2194"},    {"SpaceVertB", "\u2195"},
    {nullptr, nullptr},          {"CenterHorzB", "\u2B0C"},
    {"CenterVertB", "\u2B0D"},   {nullptr, nullptr},
    {"SameWidthB", "\u27F7"},    {"SameHeightB", "\u21F3"},
};
constexpr TvdxAlignCommand AlignCommands[] = {acAlignLefts, acAlignHorzCenters, acAlignRights,
                                              acAlignTops,  acAlignVertCenters, acAlignBottoms,
                                              acSpaceHorz,  acSpaceVert,        acCenterHorz,
                                              acCenterVert, acSameWidth,        acSameHeight};

constexpr const char* FontSizes[] = {"5",  "6",  "7",  "8",  "9",  "10", "11", "12", "14", "16",
                                     "18", "20", "22", "24", "26", "28", "36", "48", "72"};

constexpr std::pair<const char*, const char*> DMPItems[] = {
    {"BoldMI", "Bold"},           {"ItalicMI", "Italic"},
    {"UnderlineMI", "Underline"}, {"SuperScriptMI", "SuperScript"},
    {"SubScriptMI", "SubScript"}, {"CondensedMI", "Condensed"},
    {"WideMI", "Wide"},           {"N12cpiMI", "12 cpi"},
    {"N15cpiMI", "15 cpi"}};

QToolButton* AddButton(QToolBar* bar, const TFormatButton& info) {
  auto* button = new QToolButton(bar);
  button->setObjectName(info.Name);
  button->setProperty("tag", info.Tag);
  button->setCheckable(info.Checkable);
  if (info.Image >= 0)
    button->setIcon(QIcon(ImageListPixmap(GlobalResources().MainButtonImages(), info.Image)));
  else if (*info.Symbol)
    button->setText(QString::fromUtf8(info.Symbol));
  else
    button->setIcon(ColorGlyph(info.Tag == fmtFillColor ? clWhite : clBlack));
  bar->addWidget(button);
  return button;
}

QComboBox* AddBox(QToolBar* bar, const char* name, int characters, bool editable) {
  auto* box = new QComboBox(bar);
  box->setObjectName(name);
  box->setEditable(editable);
  // A typed value is applied, never added to the choices.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumContentsLength(characters);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  bar->addWidget(box);
  return box;
}

}  // namespace

TvdxDesignerFormatBars::TvdxDesignerFormatBars(TvdxDesignerForm& form) : FForm(form) {}

TvdxDesignerFormatBars::~TvdxDesignerFormatBars() = default;

void TvdxDesignerFormatBars::ShowFormatAgain() {
  // After the box has finished with the Enter key: shown at once, the current value would be
  // taken by the box as a choice from its list and applied.
  QTimer::singleShot(0, &FForm, [this] { UpdateControls(); });
}

void TvdxDesignerFormatBars::Create(QToolBar* text, QToolBar* frame, QToolBar* align) {
  if (TvdxDesigner* component = DesignerComponent())
    FSampleFormat->TakeDefaults(*component->DefaultFont(), component->RTLLanguage,
                                component->MemoParentFont);
  CreatePopups();
  CreateTextToolBar(text);
  CreateFrameToolBar(frame);
  for (int i = 0; const auto& [name, symbol] : AlignButtons) {
    if (!name) {
      align->addSeparator();
      continue;
    }
    auto* button = new QToolButton(align);
    button->setObjectName(name);
    button->setText(QString::fromUtf8(symbol));
    align->addWidget(button);
    QObject::connect(button, &QToolButton::clicked, &FForm,
                     [this, command = AlignCommands[i++]] { AlignClick(command); });
  }
  auto* toGrid = FForm.DockTop->findChild<QToolButton*>("SetToGridB");
  toGrid->setProperty("tag", int(fmtFitToGrid));
  QObject::connect(toGrid, &QToolButton::clicked, &FForm,
                   [this] { ToolButtonClick(fmtFitToGrid); });
}

void TvdxDesignerFormatBars::CreatePopups() {
  RotationPopup = new QMenu(&FForm);
  RotationPopup->setObjectName("RotationPopup");
  for (int angle : {0, 45, 90, 180, 270}) {
    QAction* item = RotationPopup->addAction(QString::number(angle));
    item->setObjectName(QString("R%1MI").arg(angle));
    QObject::connect(item, &QAction::triggered, &FForm, [this, angle] {
      ToolButtonClick(fmtRotation, FormatValueWith<int>(&TvdxFormatValue::Rotation, angle));
    });
  }
  DMPPopup = new QMenu(&FForm);
  DMPPopup->setObjectName("DMPPopup");
  for (int i = 0; const auto& [name, caption] : DMPItems) {
    QAction* item = DMPPopup->addAction(caption);
    item->setObjectName(name);
    item->setCheckable(true);
    // The check mark before the click says whether the item removes or adds its flag.
    QObject::connect(
        item, &QAction::triggered, &FForm, [this, tag = fmtDMPFirst + i++](bool checked) {
          ToolButtonClick(tag, FormatValueWith<bool>(&TvdxFormatValue::Down, !checked));
        });
  }
}

void TvdxDesignerFormatBars::DropColors(QToolButton* button, TColor (*start)(TvdxView&)) {
  auto* selector = new TvdxColorSelector(button);
  selector->OtherCaption = GlobalResources().Get("dsColorOth");
  if (auto* view =
          FForm.SelectionList.empty() ? nullptr : ClassCast<TvdxView>(FForm.SelectionList[0]))
    selector->Color = start(*view);
  selector->OnColorChanged = [this](TvdxColorSelector* sender) {
    FCurrentColor = sender->Color;
    ToolButtonClick(sender->Tag, FormatValueWith<TColor>(&TvdxFormatValue::Color, FCurrentColor));
  };
}

void TvdxDesignerFormatBars::ConnectCheckButton(QToolButton* button, int tag) {
  QObject::connect(button, &QToolButton::clicked, &FForm, [this, tag](bool checked) {
    ToolButtonClick(tag, FormatValueWith<bool>(&TvdxFormatValue::Down, checked));
  });
}

void TvdxDesignerFormatBars::CreateTextToolBar(QToolBar* text) {
  StyleCB = AddBox(text, "StyleCB", 12, false);
  QObject::connect(StyleCB, &QComboBox::activated, &FForm, [this](int index) {
    TvdxFormatValue value;
    if (index > 0) value.Text = QStringToAnsi(StyleCB->itemText(index));
    ToolButtonClick(fmtStyle, value);
  });
  FontNameCB = new TvdxFontComboBox(text);
  FontNameCB->setObjectName("FontNameCB");
  text->addWidget(FontNameCB);
  FontNameCB->OnClick = [this] { ToolButtonClick(fmtFontName); };
  FontSizeCB = AddBox(text, "FontSizeCB", 3, true);
  for (const char* size : FontSizes) FontSizeCB->addItem(size);
  ConnectTypedBox(FontSizeCB, &FForm,
                  [this](int, const QString&) { ToolButtonClick(fmtFontSize); });
  text->addSeparator();
  for (const TFormatButton& info : TextButtons) {
    if (std::string_view(info.Name) == "TextAlignLeftB") text->addSeparator();
    QToolButton* button = AddButton(text, info);
    const int tag = info.Tag;
    if (std::string_view(info.Name) == "RotateB") {
      button->setMenu(RotationPopup);
      button->setPopupMode(QToolButton::InstantPopup);
    } else if (tag == fmtFont) {
      QObject::connect(button, &QToolButton::clicked, &FForm, [this, button] {
        if (FForm.Report->DotMatrixReport)
          DMPPopup->popup(button->mapToGlobal(QPoint(0, button->height())));
        else
          ToolButtonClick(fmtFont);
      });
    } else if (tag == fmtFontColor) {
      QObject::connect(button, &QToolButton::clicked, &FForm, [this, button] {
        DropColors(button, [](TvdxView& v) { return v.Font()->Color(); });
      });
    } else if (tag >= fmtAlignLeft && tag <= fmtAlignBottom) {
      // Grouped: the pressed button stays down and releases the others of its group.
      QObject::connect(button, &QToolButton::clicked, &FForm, [this, text, tag] {
        const int first = tag < fmtAlignTop ? fmtAlignLeft : fmtAlignTop;
        const int last = tag < fmtAlignTop ? fmtAlignBlock : fmtAlignBottom;
        for (QToolButton* other : text->findChildren<QToolButton*>())
          if (const int otherTag = other->property("tag").toInt();
              otherTag >= first && otherTag <= last)
            other->setChecked(otherTag == tag);
        ToolButtonClick(tag);
      });
    } else {
      ConnectCheckButton(button, tag);
    }
  }
}

void TvdxDesignerFormatBars::CreateFrameToolBar(QToolBar* frame) {
  for (const TFormatButton& info : FrameButtons) {
    QToolButton* button = AddButton(frame, info);
    const int tag = info.Tag;
    if (tag == fmtFillColor) {
      QObject::connect(button, &QToolButton::clicked, &FForm,
                       [this, button] { DropColors(button, [](TvdxView& v) { return v.Color; }); });
    } else if (tag == fmtFrameColor) {
      QObject::connect(button, &QToolButton::clicked, &FForm, [this, button] {
        DropColors(button, [](TvdxView& v) { return v.Frame()->Color(); });
      });
    } else if (tag == fmtFrameStyle) {
      QObject::connect(button, &QToolButton::clicked, &FForm, [this, button] {
        auto* selector = new TvdxLineSelector(button);
        selector->OnStyleChanged = [this](TvdxLineSelector* sender) {
          FCurrentLineStyle = TvdxFrameStyle(sender->Style);
          ToolButtonClick(sender->Tag, FormatValueWith<TvdxFrameStyle>(&TvdxFormatValue::FrameStyle,
                                                                       FCurrentLineStyle));
        };
      });
    } else {
      ConnectCheckButton(button, tag);
    }
  }
  FrameWidthCB = AddBox(frame, "FrameWidthCB", 4, true);
  ConnectTypedBox(FrameWidthCB, &FForm,
                  [this](int, const QString&) { ToolButtonClick(fmtFrameWidth); });
}

bool TvdxDesignerFormatBars::ReadFormatValue(int tag, TvdxFormatValue& value, TFont& chosen) {
  // A size or width that is no number leaves the objects alone and shows the current one again.
  if (tag == fmtFontSize) {
    const std::optional<int> size = ReadFontSize(QStringToAnsi(FontSizeCB->currentText()));
    if (!size) {
      ShowFormatAgain();
      return false;
    }
    value.FontSize = *size;
  } else if (tag == fmtFrameWidth) {
    const std::optional<double> width = ReadFrameWidth(QStringToAnsi(FrameWidthCB->currentText()));
    if (!width) {
      ShowFormatAgain();
      return false;
    }
    value.FrameWidth = *width;
  } else if (tag == fmtFontName) {
    value.Text = QStringToAnsi(FontNameCB->currentText());
  } else if (tag == fmtFont) {
    if (FForm.SelectionList.empty()) return false;
    chosen.Assign(*FForm.SelectionList.front()->Font());
    if (!UiService().FontDialog(nullptr, chosen)) return false;
    value.Font = &chosen;
  } else if (tag == fmtFitToGrid) {
    value.GridX = FForm.Workspace->GridX;
    value.GridY = FForm.Workspace->GridY;
  }
  return true;
}

void TvdxDesignerFormatBars::HighlightClick() {
  // The dialog edits the first selected memo; the others take its highlight on OK.
  TvdxMemoView* memo = nullptr;
  for (TvdxComponent* object : FForm.SelectionList)
    if ((memo = ClassCast<TvdxMemoView>(object))) break;
  if (!memo) return;
  TvdxHighlightEditorForm editor(&FForm, &FForm);
  editor.MemoView = memo;
  if (editor.ShowModal() != 1) return;
  for (TvdxComponent* object : FForm.SelectionList)
    if (auto* other = ClassCast<TvdxMemoView>(object); other && other != memo)
      other->SetHighlight(memo->Highlight());
  FForm.SetModified(true);
}

void TvdxDesignerFormatBars::ToolButtonClick(int tag, TvdxFormatValue value) {
  if (FUpdatingControls) return;
  RunEventHandler([&] {
    if (tag == fmtHighlight) {
      HighlightClick();
      return;
    }
    TFont chosen;
    if (!ReadFormatValue(tag, value, chosen)) return;
    const int processed = ApplyFormat(FForm.SelectionList, tag, value, *FSampleFormat);
    if (FormatClearsStyle(tag)) StyleCB->setCurrentIndex(0);
    if (processed == 0) return;
    if (tag == fmtFillColor && !FForm.SelectionList.empty())
      if (auto* dialog = dynamic_cast<TvdxDialogPage*>(FForm.SelectionList.front()))
        FForm.Workspace->SetPageColor(dialog->Color);
    // The window keeps what the person is choosing in the control that made the change.
    FForm.ObjectModified(&FForm);
    FForm.RepaintWorkspace();
    if (FormatRefreshesControls(tag)) FForm.UpdateControls();
  });
}

void TvdxDesignerFormatBars::AlignClick(TvdxAlignCommand command) {
  RunEventHandler([&] {
    if (!AlignSelection(FForm.SelectionList, command, FForm.Workspace->width() / FForm.Scale(),
                        FForm.Workspace->height() / FForm.Scale()))
      return;
    FForm.SetModified(true);
    FForm.RepaintWorkspace();
  });
}

void TvdxDesignerFormatBars::UpdateControls() {
  FUpdatingControls = true;
  const TvdxFormatControls c =
      FormatControlsFor(FForm.SelectionList, FForm.Page, FForm.Report->DotMatrixReport);
  const auto button = [this](const char* name) {
    return FForm.DockTop->findChild<QToolButton*>(name);
  };
  const auto show = [&](const char* name, bool enabled, bool down) {
    QToolButton* b = button(name);
    b->setEnabled(enabled);
    if (b->isCheckable()) b->setChecked(enabled && down);
  };

  FontNameCB->setEditText(AnsiToQString(c.FontName));
  FontSizeCB->setEditText(AnsiToQString(c.FontSize));
  if (!c.FrameWidths.empty()) {
    FrameWidthCB->clear();
    for (const std::string& width : c.FrameWidths) FrameWidthCB->addItem(AnsiToQString(width));
  }
  FrameWidthCB->setEditText(AnsiToQString(c.FrameWidth));
  StyleCB->clear();
  StyleCB->addItem(AnsiToQString(GlobalResources().Get("dsNoStyle")));
  for (int i = 0; i < FForm.Report->Styles()->Count(); ++i)
    StyleCB->addItem(AnsiToQString(FForm.Report->Styles()->Items(i)->Name()));
  if (c.Style) {
    const int index = c.Style->empty() ? 0 : StyleCB->findText(AnsiToQString(*c.Style));
    StyleCB->setCurrentIndex(std::max(index, 0));
  }

  for (QWidget* box : {static_cast<QWidget*>(FontNameCB), static_cast<QWidget*>(FontSizeCB)})
    box->setEnabled(c.FontEnabled);
  show("BoldB", c.FontEnabled, c.Bold);
  show("ItalicB", c.FontEnabled, c.Italic);
  show("UnderlineB", c.FontEnabled, c.Underline);
  show("FontColorB", c.FontEnabled, false);
  show("FontB", c.FontButtonEnabled, false);
  for (const TFormatButton& info : TextButtons)
    if (info.Tag >= fmtAlignLeft && info.Tag <= fmtAlignBottom)
      show(info.Name, c.AlignEnabled, info.Tag == c.HAlignTag || info.Tag == c.VAlignTag);
  StyleCB->setEnabled(c.StyleEnabled);
  show("HighlightB", c.StyleEnabled, false);
  show("RotateB", c.StyleEnabled, false);
  show("FrameTopB", c.FrameLinesEnabled, c.FrameTop);
  show("FrameBottomB", c.FrameLinesEnabled, c.FrameBottom);
  show("FrameLeftB", c.FrameLinesEnabled, c.FrameLeft);
  show("FrameRightB", c.FrameLinesEnabled, c.FrameRight);
  show("FrameAllB", c.FrameLinesEnabled, false);
  show("FrameNoB", c.FrameLinesEnabled, false);
  show("ShadowB", c.FrameLinesEnabled, c.Shadow);
  show("FrameColorB", c.FrameLookEnabled, false);
  show("FrameStyleB", c.FrameLookEnabled, false);
  FrameWidthCB->setEnabled(c.FrameLookEnabled);
  show("FillColorB", c.FillEnabled, false);
  for (int i = 0; i < int(std::size(DMPItems)); ++i)
    DMPPopup->actions()[i]->setChecked(c.DMPStyles.Contains(TvdxDMPFontStyle(i)));
  const bool placed = !FForm.SelectionList.empty() && FForm.SelectionList.front() != FForm.Page;
  button("SetToGridB")->setEnabled(placed);
  FUpdatingControls = false;
}

}  // namespace report
