#include "report/engine/vdxAggregate.h"

#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/SysStrings.h"
#include "report/model/vdxAggregateNames.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxUtils.h"
#include "report/model/vdxVariables.h"

namespace report {

namespace {

// Brackets nested deeper than this are not looked into: no expression compiles that deep, and
// the scan of a hostile text must not exhaust the stack.
constexpr int MaxBracketNesting = 200;

bool InSet(char c, std::string_view set) {
  return (c >= 1 && c <= 32) || set.find(c) != std::string_view::npos;
}

bool IsSkipped(char c) { return InSet(c, "!#$%&*+,-./0123456789=[]^|"); }
bool EndsWord(char c) { return c != 0 && InSet(c, "!#$%&(*+,-./=[]^|"); }

TvdxAggregateKind KindOf(std::string_view upperName) {
  return IsAggregateName(upperName) ? TvdxAggregateKind(AggregateIndex(upperName)) : akCount;
}

// A row's value folded into a total.
void Combine(TvdxAggregateKind kind, Variant& total, const Variant& value) {
  if (VarIsNull(total)) {
    total = value;
  } else if (!VarIsNull(value)) {
    switch (kind) {
      case akSum:
      case akAvg:
        total = total + value;
        break;
      case akMin:
        if (value < total) total = value;
        break;
      case akMax:
        if (value > total) total = value;
        break;
      case akCount:
        break;
    }
  }
}

// The arguments after the "(" at open, up to the ")" that balances it (quotes skipped); false
// when it is never closed. A fourth argument takes the second's place.
bool SplitArguments(std::string_view text, size_t open, std::vector<std::string>& arguments,
                    size_t& close) {
  arguments.assign(3, std::string());
  size_t slot = 0;
  size_t from = open + 1;
  int depth = 1;
  bool single = false;
  bool dbl = false;
  for (size_t i = open + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'' && !dbl) {
      single = !single;
    } else if (c == '"' && !single) {
      dbl = !dbl;
    } else if (!single && !dbl) {
      if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        arguments[slot] = Trim(text.substr(from, i - from));
        close = i;
        return true;
      } else if (c == ',' && depth == 1) {
        arguments[slot] = Trim(text.substr(from, i - from));
        slot = slot < 2 ? slot + 1 : 1;
        from = i + 1;
      }
    }
  }
  return false;
}

// The "ds."field"" of an expression that is nothing but "<ds."field">" naming a field of a
// dataset of the report; else empty. Such a value is read directly: the script would only hand
// the name back to the report.
std::string FieldNamedBy(const TvdxReport& report, std::string_view expression) {
  if (expression.size() < 3 || expression.front() != '<' || expression.back() != '>') return {};
  const std::string name(expression.substr(1, expression.size() - 2));
  const size_t split = name.find(".\"");
  if (name.find_first_of("<>") != std::string::npos || split == std::string::npos ||
      name.find('"', split + 2) != name.size() - 1)
    return {};
  TvdxDataSet* dataSet = nullptr;
  std::string field;
  report.GetDatasetAndField(name, dataSet, field);
  return dataSet && !field.empty() ? name : std::string();
}

}  // namespace

bool TvdxAggregateItem::TakesRow() const { return DataBand->Visible() || CountInvisible; }

Variant TvdxAggregateItem::RowValue() const {
  Variant value = Report->Calc(RowExpression);
  if (VarType(value) == varBoolean && value.AsBoolean()) value = Variant(1);
  return value;
}

void TvdxAggregateItem::AddValue(int column, const Variant& value) {
  Column = column;
  const int counts = Kind != akAvg || !VarIsNull(value) ? 1 : 0;
  if (column >= 1) {
    TColumnTotal& total = ColumnTotals[column];
    total.Counted += counts;
    Combine(Kind, total.Value, value);
  } else if (KeepOpen) {
    KeptCount += counts;
    Combine(Kind, KeptValue, value);
  } else {
    PreviousCount = Counted;
    PreviousValue = Value;
    Counted += counts;
    Combine(Kind, Value, value);
  }
}

void TvdxAggregateItem::Reset(bool ignoreRunningTotal) {
  if (RunningTotal && Counted != 0 && !ignoreRunningTotal) return;
  Counted = 0;
  Value = Null();
  ColumnTotals.clear();
}

void TvdxAggregateItem::StartKeeping() {
  if (!PrintedOnPageFooter || KeepOpen) return;
  KeepOpen = true;
  KeptCount = 0;
  KeptValue = Null();
}

void TvdxAggregateItem::EndKeeping() {
  if (!PrintedOnPageFooter || !KeepOpen) return;
  KeepOpen = false;
  Counted += KeptCount;
  Combine(Kind, Value, KeptValue);
}

Variant TvdxAggregateItem::Result(int column) const {
  int counted = Counted;
  Variant value = Value;
  if (!ColumnTotals.empty()) {
    const auto total = ColumnTotals.find(column);
    counted = total == ColumnTotals.end() ? 0 : total->second.Counted;
    value = total == ColumnTotals.end() ? Variant(Null()) : total->second.Value;
  }
  Variant result = Kind == akCount ? Variant(counted)
                   : Kind == akAvg ? (VarIsNull(value) || counted == 0 ? Variant(Null())
                                                                       : value / Variant(counted))
                                   : value;
  return VarIsNull(result) ? Variant(0) : result;
}

void TvdxAggregateList::RegisterPage(TvdxReportPage* page) {
  for (TvdxDataBand* band : page->DataBands) RegisterDataBand(band);
  for (TvdxDataBand* band : page->VerticalDataBands) RegisterDataBand(band);
  if (page->DataBands.empty()) return;
  for (TClass cls : {TvdxPageFooter::StaticClass(), TvdxColumnFooter::StaticClass(),
                     TvdxReportSummary::StaticClass()})
    if (auto* band = dynamic_cast<TvdxBand*>(page->FindBand(cls)))
      RegisterBand(band, page->DataBands.front());
}

void TvdxAggregateList::RegisterDataBand(TvdxDataBand* band) {
  if (band->FooterBand) RegisterBand(band->FooterBand, band);
  if (band->GroupBand)
    for (TvdxGroupHeader* group : band->GroupBand->NestedGroups)
      if (group->FooterBand) RegisterBand(group->FooterBand, band);
  if (band->Vertical) RegisterBand(band, band);
  for (TvdxBand* detail : band->SubBands)
    if (auto* data = dynamic_cast<TvdxDataBand*>(detail)) RegisterDataBand(data);
}

void TvdxAggregateList::RegisterBand(TvdxBand* band, TvdxDataBand* defaultBand) {
  for (TvdxBand* b = band; b; b = b->Child())
    for (TvdxComponent* object : b->Objects())
      if (auto* memo = dynamic_cast<TvdxCustomMemoView*>(object)) RegisterMemo(memo, defaultBand);
}

void TvdxAggregateList::RegisterMemo(TvdxCustomMemoView* memo, TvdxDataBand* defaultBand) {
  if (!memo->AllowExpressions) return;
  FMemo = memo;
  FDefaultBand = defaultBand;
  const std::string text = WideToAnsi(memo->GetText());
  const size_t comma = memo->ExpressionDelimiters.find(',');
  const std::string open = memo->ExpressionDelimiters.substr(0, comma);
  const std::string close =
      comma == std::string::npos ? std::string() : memo->ExpressionDelimiters.substr(comma + 1);
  if (open.empty()) return;
  size_t from = 0;
  while (true) {
    const size_t at = text.find(open, from);
    if (at == std::string::npos) break;
    int start = int(at) + 1;
    int end = start;
    const std::string expression = ExtractBracketed(text, open, close, start, end);
    if (end <= start) break;
    Scan(expression, 0, 0);
    from = size_t(end);
  }
}

void TvdxAggregateList::ScanName(std::string_view name, int depth) {
  if (const int index = Report->Variables()->IndexOf(name); index >= 0) {
    if (depth >= TvdxReport::MaxVariableDepth) {
      Report->CurObject = FMemo->Name();
      Report->RaiseVariableCycle(std::string(name));
    }
    const Variant& value = Report->Variables()->Items(index)->Value;
    Scan(VarIsNull(value) ? std::string() : VarToStr(value), depth + 1, 0);
  }
}

void TvdxAggregateList::Scan(std::string_view expression, int depth, int nesting) {
  if (Report->Variables()->IndexOf(expression) >= 0) {
    ScanName(expression, depth);
    return;
  }
  TvdxDataSet* dataSet = nullptr;
  std::string field;
  Report->GetDatasetAndField(std::string(expression), dataSet, field);
  if (dataSet && !field.empty()) return;

  size_t i = 0;
  while (i < expression.size()) {
    const char c = expression[i];
    if (IsSkipped(c)) {
      ++i;
    } else if (c == '\'' || c == '"') {
      const size_t quote = expression.find(c, i + 1);
      i = quote == std::string_view::npos ? expression.size() : quote + 1;
    } else if (c == '(' || c == '<') {
      int start = int(i) + 1;
      int end = start;
      const std::string inner =
          ExtractBracketed(expression, c == '(' ? "(" : "<", c == '(' ? ")" : ">", start, end);
      if (end <= start) return;
      if (nesting < MaxBracketNesting) Scan(inner, depth, nesting + 1);
      i = size_t(end);
    } else {
      size_t stop = i;
      while (stop < expression.size() && !EndsWord(expression[stop])) ++stop;
      const std::string_view word = expression.substr(i, stop - i);
      if (!IsAggregateName(UpperCase(word))) {
        ScanName(word, depth);
        i = stop;
      } else if (stop < expression.size() && expression[stop] == '(') {
        std::vector<std::string> arguments;
        size_t closing = 0;
        if (!SplitArguments(expression, stop, arguments, closing)) return;
        AddCall(expression.substr(i, closing + 1 - i), arguments);
        i = closing + 1;
      } else {
        i = stop;
      }
    }
  }
}

void TvdxAggregateList::AddCall(std::string_view callText,
                                const std::vector<std::string>& arguments) {
  auto item = std::make_unique<TvdxAggregateItem>();
  item->Kind = KindOf(UpperCase(Trim(callText.substr(0, callText.find('(')))));
  const bool count = item->Kind == akCount;
  if (!count) item->Expression = item->RowExpression = arguments[0];
  if (const std::string field = FieldNamedBy(*Report, item->Expression); !field.empty())
    item->RowExpression = field;
  const std::string& bandName = arguments[count ? 0 : 1];
  const int flags = StrToIntDef(arguments[count ? 1 : 2], 0);
  item->DataBand =
      bandName.empty() ? nullptr : dynamic_cast<TvdxDataBand*>(Report->FindObject(bandName));
  if (!item->DataBand) item->DataBand = FDefaultBand;
  item->CountInvisible = (flags & 1) != 0;
  item->RunningTotal = (flags & 2) != 0;
  item->PrintingBand = dynamic_cast<TvdxBand*>(FMemo->Parent());
  item->PrintedOnPageFooter = dynamic_cast<TvdxPageFooter*>(item->PrintingBand) != nullptr;
  item->CallText = Trim(callText);
  item->SourceMemoName = FMemo->Name();
  item->Report = Report;
  item->Reset();
  FItems.push_back(std::move(item));
}

void TvdxAggregateList::AddValue(TvdxDataBand* band, int column) {
  // Each expression is evaluated once a row, however many totals take it (an order's, a
  // city's, a region's and the grand total of one amount).
  std::vector<std::pair<const std::string*, Variant>> values;
  for (auto& item : FItems) {
    if (item->DataBand != band || !item->TakesRow()) continue;
    Report->CurObject = item->SourceMemoName;
    if (item->Kind == akCount) {
      item->AddValue(column, Null());
      continue;
    }
    const auto known = std::find_if(values.begin(), values.end(), [&item](const auto& value) {
      return *value.first == item->RowExpression;
    });
    if (known != values.end()) {
      item->AddValue(column, known->second);
    } else {
      values.emplace_back(&item->RowExpression, item->RowValue());
      item->AddValue(column, values.back().second);
    }
  }
}

void TvdxAggregateList::UndoLast(TvdxDataBand* band) {
  for (auto& item : FItems)
    if (item->DataBand == band) {
      item->Counted = item->PreviousCount;
      item->Value = item->PreviousValue;
    }
}

Variant TvdxAggregateList::GetValue(TvdxBand* printingBand, int column, int flags,
                                    TvdxDataBand* dataBand, std::string_view expression,
                                    std::string_view name) {
  const TvdxAggregateKind kind = KindOf(name);
  const std::string trimmed = Trim(expression);
  for (auto& item : FItems)
    if (item->PrintingBand == printingBand && item->Kind == kind &&
        SameText(item->Expression, trimmed) && (!dataBand || item->DataBand == dataBand) &&
        item->CountInvisible == ((flags & 1) != 0) && item->RunningTotal == ((flags & 2) != 0)) {
      item->Column = column;
      return item->Result(column);
    }
  return Null();
}

void TvdxAggregateList::ResetPrinted(TvdxBand* band) {
  for (auto& item : FItems)
    if (item->PrintingBand == band) item->Reset();
}

void TvdxAggregateList::StartKeeping() {
  for (auto& item : FItems) item->StartKeeping();
}

void TvdxAggregateList::EndKeeping() {
  for (auto& item : FItems) item->EndKeeping();
}

void TvdxAggregateList::ClearAll() {
  for (auto& item : FItems) item->Reset(true);
}

}  // namespace report
