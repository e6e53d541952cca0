// The small RTF reader behind rich-text memos in the RTF export: a memo's RTF source becomes a
// tree of groups, control words, hex escapes, symbols and text runs that can be searched and
// written back, and MergeRtfMemo pastes its body into the export's own tables. It reads
// single-byte text only and keeps no formatting state: it is no RTF renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"

class TStream;

namespace report {

// Reader message texts, used exactly as they stand.
namespace gmltext {
inline constexpr const char* InvalidSubnodeRange = "Invalid range of subnodes [%d, %d]";
inline constexpr const char* NotInParent =
    "RTF node is not contained in the list of parent's subnodes";
inline constexpr const char* NoParam = "RTF control word doesn't have a value";
inline constexpr const char* IndexOutOfBounds = "The specified index %d is out of bounds [%d, %d]";
inline constexpr const char* ParseRange = "Range for parsing [%d, %d) is out of bounds [%d, %d)";
inline constexpr const char* InvalidColorTable = "Invalid RTF color table";
inline constexpr const char* InvalidWriteRange = "Invalid range [%d, %d] for serialization";
inline constexpr const char* NoPard = "RTF text in a memo does not contain \\\\pard tags";
inline constexpr const char* TooDeep = "RTF groups are nested deeper than %d levels";
}  // namespace gmltext

class TGmlRtf;

// A span of the document's source: 0-based position and length.
struct TGmlStr {
  int Offset = 0;
  int Length = 0;
};

// A node of the tree; its children belong to it.
class TGmlNode {
public:
  virtual ~TGmlNode() = default;

  TGmlStr NameSpan;
  TGmlStr BodySpan;
  // The parent, or null for the root and for detached nodes.
  TGmlNode* Owner = nullptr;
  std::vector<std::unique_ptr<TGmlNode>> Children;

  virtual std::string GetName() const = 0;
  virtual std::string GetText() const = 0;

  bool IsEmpty() const { return Children.empty(); }
  int Count() const { return int(Children.size()); }
  // References to the children First..Last (Last -1: the last child); a range outside the
  // children raises Exception "Invalid range of subnodes [%d, %d]".
  std::vector<TGmlNode*> SubNodeRange(int first, int last) const;
  // The position among the parent's children; -1 without a parent.
  int IndexInParent() const;
  // Takes the node out of its parent's children and hands it to the caller (who frees it by
  // dropping it). A node without a parent cannot be detached: the result is null.
  std::unique_ptr<TGmlNode> Detach();
};

// A node of an RTF document; also the class of the root, whose children are the document.
class TGmlRtfNode : public TGmlNode {
public:
  TGmlRtf* Document = nullptr;

  std::string GetName() const override;
  std::string GetText() const override;
  // Writes the node as RTF; the root writes its children.
  virtual void WriteTo(TStream& stream) const;
  // Writes the children First..Last (Last -1: the last child); a bad range raises Exception
  // "Invalid range [%d, %d] for serialization".
  void WriteRange(TStream& stream, int first, int last) const;

  // Child i, or null outside the children.
  TGmlRtfNode* SubNode(int index) const;
  // The first descendant named name, depth-first in document order; the node itself is not
  // compared. Null when there is none.
  TGmlRtfNode* Find(std::string_view name) const;
  // This node and its descendants in pre-order whose name is name (all of them when name is
  // empty), at most limit of them when limit is 1 or more.
  std::vector<TGmlRtfNode*> FindAll(std::string_view name, int limit = 0);
};

// A braced group; its children are its contents.
class TGmlRtfGroup : public TGmlRtfNode {
public:
  void WriteTo(TStream& stream) const override;
};

// A run of plain text (BodySpan); CR and LF belong to the run but are not written back.
class TGmlRtfText : public TGmlRtfNode {
public:
  void WriteTo(TStream& stream) const override;
};

// A control word: NameSpan covers its letters.
class TGmlRtfControl : public TGmlRtfNode {
public:
  bool HasParam = false;
  // The value; raises Exception "RTF control word doesn't have a value" without one.
  int32_t Param() const;
  void SetParam(int32_t value);
  void WriteTo(TStream& stream) const override;

private:
  int32_t FParam = 0;
};

// A hex escape \'hh.
class TGmlRtfNumber : public TGmlRtfNode {
public:
  int32_t Code = 0;
  void WriteTo(TStream& stream) const override;
};

// A control symbol: a backslash and one character that is not a letter; Ch is 0 for a backslash
// at the very end of the source.
class TGmlRtfSymbol : public TGmlRtfNode {
public:
  char Ch = 0;
  void WriteTo(TStream& stream) const override;
};

// One entry of the source's colour table: its red, green and blue control words.
struct TGmlRtfColor {
  TGmlRtfControl* Red = nullptr;
  TGmlRtfControl* Green = nullptr;
  TGmlRtfControl* Blue = nullptr;
};

// A parsed RTF text. The document owns the whole tree.
class TGmlRtf {
public:
  // Parses the whole source (at least two characters, else Exception "Range for parsing [%d,
  // %d) is out of bounds [%d, %d)") and reads its font and colour tables. Groups nested deeper
  // than MaxDepth raise Exception "RTF groups are nested deeper than %d levels"; a control word's
  // value beyond 32 bits raises EConvertError; a colour table entry that sets a colour twice or
  // lacks one raises Exception "Invalid RTF color table".
  explicit TGmlRtf(std::string source);
  ~TGmlRtf();
  TGmlRtf(const TGmlRtf&) = delete;
  TGmlRtf& operator=(const TGmlRtf&) = delete;

  static constexpr int MaxDepth = 1000;

  const std::string& Source() const { return FSource; }
  TGmlRtfNode* RootNode() const { return FRoot.get(); }
  // The character at index; outside the source Exception "The specified index %d is out of
  // bounds [%d, %d]".
  char Chars(int index) const;
  // The text of a span, cut at the end of the source.
  std::string Text(TGmlStr span) const;

  // The font-table groups, in order (none without a font table).
  int FontCount() const { return int(FFontGroups.size()); }
  TGmlRtfGroup* Fonts(int index) const;
  // The colour-table entries that set all three colours; entry i is colour i + 1 of the source.
  int ColorCount() const { return int(FColorEntries.size()); }
  const TGmlRtfColor* Colors(int index) const;

private:
  class TParser;
  void ReadFontTable();
  void ReadColorTable();

  std::string FSource;
  std::unique_ptr<TGmlRtfNode> FRoot;
  std::vector<TGmlRtfGroup*> FFontGroups;
  std::vector<TGmlRtfColor> FColorEntries;
};

// The export document's font and colour tables, which merged memos add to.
class TGmlRtfTables {
public:
  // The 0-based index of the font name (compared without regard to case, as font names are);
  // a new name is appended with charset.
  int FontIndex(std::string_view name, int charset);
  // The 1-based index of the colour entry "\red%d\green%d\blue%d;", appended when new.
  int ColorIndex(int red, int green, int blue);

  const std::vector<std::string>& FontNames() const { return FFontNames; }
  const std::vector<int>& FontCharsets() const { return FFontCharsets; }
  const std::vector<std::string>& Colors() const { return FColors; }

private:
  std::vector<std::string> FFontNames;
  std::vector<int> FFontCharsets;
  std::vector<std::string> FColors;
};

// The RTF of a rich-text memo as one braced group for a table cell of the export: the body from
// the first \pard on without any \pard, its fonts and colours renumbered into tables. An empty
// source gives an empty text; a source that cannot be merged gives its error message in braces.
std::string MergeRtfMemo(const std::string& source, TGmlRtfTables& tables);

}  // namespace report
