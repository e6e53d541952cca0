// Views without a parent for the export grid's tests: the grid and the conversions of grids
// into sheets are fed with them. Header only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtti/Published.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxClass_Views.h"

// A rich-text view and a gradient view as a program that adds them would define them: the
// report model has neither class, and the export grid knows them by their class names only
// ("TvdxRichView", "TvdxGradientView"). They live in the tests alone; RegisterTestViewClasses
// lets prepared pages bring them back by name.
class TTestRichView : public report::TvdxView {
public:
  using TvdxView::TvdxView;
  static TClass StaticClass() {
    return DefineClass<TTestRichView, report::TvdxView>(
        "TvdxRichView", [](TClassBuilder<TTestRichView>& c) {
          using V = TTestRichView;
          c.Prop("Color", &V::Color).TypeName("TColor").Default(clTransparent);
          c.Prop("Frame", &V::Frame, &V::SetFrame);
          c.Prop("PlainText", &V::PlainText).Default(false);
          c.Prop("RichText", &V::RichText);
        });
  }
  TClass ClassType() const override { return StaticClass(); }
  // The RTF source; with PlainText, its text without groups of tables and control words, each
  // paragraph followed by CR LF.
  std::u16string ExportText() override {
    ++ExportTextCalls;
    return PlainText ? PlainOf(RichText) : RichText;
  }
  static std::u16string PlainOf(std::u16string_view rtf) {
    const auto letter = [](char16_t c) {
      return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    };
    const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    std::u16string text;
    int depth = 0;
    int skipped = 0;  // the depth of the group passed over; 0 for none
    for (size_t i = 0; i < rtf.size();) {
      const char16_t c = rtf[i];
      if (c == u'{') {
        depth++;
        const std::u16string_view rest = rtf.substr(i + 1);
        if (!skipped && (rest.starts_with(u"\\*") || rest.starts_with(u"\\fonttbl") ||
                         rest.starts_with(u"\\colortbl")))
          skipped = depth;
        i++;
      } else if (c == u'}') {
        if (depth == skipped) skipped = 0;
        depth--;
        i++;
      } else if (c == u'\\') {
        size_t end = i + 1;
        if (end < rtf.size() && !letter(rtf[end])) {
          if (!skipped) text += rtf[end];
          i = end + 1;
          continue;
        }
        while (end < rtf.size() && letter(rtf[end])) end++;
        const std::u16string_view word = rtf.substr(i + 1, end - i - 1);
        while (end < rtf.size() && (rtf[end] == u'-' || digit(rtf[end]))) end++;
        if (end < rtf.size() && rtf[end] == u' ') end++;
        if (!skipped && word == u"par") text += u"\r\n";
        i = end;
      } else {
        if (!skipped && c != u'\r' && c != u'\n') text += c;
        i++;
      }
    }
    return text;
  }

  bool PlainText = false;
  std::u16string RichText;
  int ExportTextCalls = 0;
};

class TTestGradientView : public report::TvdxView {
public:
  using TvdxView::TvdxView;
  static TClass StaticClass() {
    return DefineClass<TTestGradientView, report::TvdxView>(
        "TvdxGradientView", [](TClassBuilder<TTestGradientView>& c) {
          using V = TTestGradientView;
          c.Prop("Color", &V::Color).TypeName("TColor").Default(clTransparent);
          c.Prop("Frame", &V::Frame, &V::SetFrame);
        });
  }
  TClass ClassType() const override { return StaticClass(); }
};

inline void RegisterTestViewClasses() {
  RegisterClasses({TTestRichView::StaticClass(), TTestGradientView::StaticClass()});
}

// An RTF source with a font and a colour table, in two paragraphs, the second red.
inline const std::u16string kRichSource =
    u"{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
    u"\\pard\\f0\\fs20 Hello \\b rich\\b0  text\\par\\cf1 red line\\par}";

// Views without a parent, so that their positions are page positions.
class TViews {
public:
  report::TvdxMemoView& Memo(double left, double top, double width, double height,
                             const std::u16string& text = u"") {
    auto& memo = Make<report::TvdxMemoView>(left, top, width, height);
    memo.SetText(text);
    return memo;
  }
  report::TvdxLineView& Line(double left, double top, double width, double height) {
    return Make<report::TvdxLineView>(left, top, width, height);
  }
  report::TvdxShapeView& Rectangle(double left, double top, double width, double height) {
    return Make<report::TvdxShapeView>(left, top, width, height);
  }
  report::TvdxPictureView& Picture(double left, double top, double width, double height) {
    return Make<report::TvdxPictureView>(left, top, width, height);
  }
  TTestRichView& Rich(double left, double top, double width, double height,
                      const std::u16string& source = kRichSource) {
    auto& view = Make<TTestRichView>(left, top, width, height);
    view.RichText = source;
    return view;
  }
  TTestGradientView& Gradient(double left, double top, double width, double height) {
    return Make<TTestGradientView>(left, top, width, height);
  }

private:
  template <class View>
  View& Make(double left, double top, double width, double height) {
    auto view = std::make_unique<View>(nullptr);
    view->SetBounds(left, top, width, height);
    View& result = *view;
    FViews.push_back(std::move(view));
    return result;
  }
  std::vector<std::unique_ptr<report::TvdxView>> FViews;
};
