// TWideStrings, the list of UTF-16 lines that holds memo texts and other report texts, and the
// helpers that convert text between ANSI and wide by a font's character set. The lines' values
// are carried, never owned.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtti/Component.h"

class TReader;
class TStream;
class TWriter;

namespace report {

namespace unicodetext {
inline constexpr const char* OutOfBounds = "Wide String Out of Bounds";
}

// One line: its text and the value carried with it (an object reference or an integer).
struct TWString {
  std::u16string LineText;
  intptr_t LineObject = 0;
};

// Copies share their lines until one of them changes, so that a memo's text of megabytes kept
// aside, copied into the prepared pages or given back after a run is held once.
class TWideStrings : public TPersistent {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  int Count() const { return FLines ? int(FLines->size()) : 0; }
  void Clear() { FLines.reset(); }
  // Appends a line (value 0, or obj) and returns its index.
  int Add(std::u16string_view s) { return AddObject(s, 0); }
  int AddObject(std::u16string_view s, intptr_t obj);
  // Raises EListError "List index out of bounds (%d)" outside 0..Count-1.
  void Delete(int index);
  // For index < Count replaces the text of line index (its value kept); index = Count appends.
  // Any other index raises Exception "Wide String Out of Bounds". No line ever moves.
  void Insert(int index, std::u16string_view s);
  // The first line equal to s, code unit by code unit; -1 when none.
  int IndexOf(std::u16string_view s) const;
  // Whether some line holds the code unit c, without joining the text.
  bool Holds(char16_t c) const;
  // Empty outside 0..Count-1.
  std::u16string Strings(int index) const;
  void SetStrings(int index, std::u16string_view s) { Insert(index, s); }
  // 0 outside 0..Count-1; setting there does nothing.
  intptr_t Objects(int index) const;
  void SetObjects(int index, intptr_t value);

  // Every line followed by CR LF.
  std::u16string Text() const;
  // Whether other's lines have the same texts as these, values aside.
  bool SameLines(const TWideStrings& other) const;
  // Whether these lines are shared with other's (an assignment made them so and neither changed).
  bool SharesLines(const TWideStrings& other) const;
  // Makes these lines what SetText(other.Text()) would, taking other's lines where that gives the
  // same ones (none holds a break or a NUL) instead of joining and splitting them; other is left
  // empty.
  void TakeTextOf(TWideStrings& other);
  // Line index where it lies; index must be in 0..Count-1.
  const std::u16string& Line(int index) const { return (*FLines)[size_t(index)].LineText; }
  // Splits at NUL, CR, LF and U+2028: CR LF, CR, LF and LF U+2028 are one break each; a final
  // break adds no empty line.
  void SetText(std::u16string_view text);
  // SetText of the text in UTF-8 made UTF-16, converted a block of lines at a time: a long text
  // is not held whole in UTF-16 beside its lines.
  void SetTextUtf8(std::string_view text);
  // The same of the text that read gives a piece at a time, each appended to the string it is
  // given (false once there is no more), holding about a block of it at once; reading stops at a
  // NUL.
  void SetTextUtf8(const std::function<bool(std::string& text)>& read);

  // A stream that begins with FF FE is read as UTF-16LE (an odd last byte is dropped); any other
  // as ANSI text.
  void LoadFromStream(TStream& stream);
  void LoadFromFile(const std::string& fileName);
  // FF FE and Text as UTF-16LE code units, so that LoadFromStream reads it back as it was.
  void SaveToStream(TStream& stream) const;
  void SaveToFile(const std::string& fileName) const;

  void AddWideStrings(const TWideStrings& source);
  // From another TWideStrings (sharing its lines), or from a TStrings (ANSI, with its objects as
  // values).
  void Assign(const TObject* source) override;
  // To another TWideStrings, or to a TStrings (lines made ANSI, values as objects).
  void AssignTo(TObject* dest) const override;
  // "UTF8" (a list of the lines in UTF-8, written when there are lines) and "Strings" (read only:
  // ANSI or wide strings, the older form).
  void DefineProperties(TFiler& filer) override;

private:
  const std::vector<TWString>& Lines() const { return FLines ? *FLines : NoLines; }
  // The lines to change, no longer shared; fresh: empty ones when they were shared.
  std::vector<TWString>& OwnLines(bool fresh = false);
  // SetText's lines of text, into lines no copy shares, from line first on; the line after them.
  // ended tells whether a NUL stopped the reading.
  size_t SetLines(std::u16string_view text, size_t first, bool& ended);
  void ReadUtf8(TReader& reader);
  void WriteUtf8(TWriter& writer) const;
  void ReadStrings(TReader& reader);

  static const std::vector<TWString> NoLines;
  // Null when there are no lines.
  std::shared_ptr<std::vector<TWString>> FLines;
};

// A reader of text for SetTextUtf8, a block at a time; text must outlive it.
std::function<bool(std::string& text)> Utf8Pieces(std::string_view text);

// The code page of text in charset: DEFAULT_CHARSET the ANSI one, MAC_CHARSET CP_MACCP,
// OEM_CHARSET CP_OEMCP, any other its ANSI code page; raises EOSError for a charset the platform
// does not know.
unsigned CharsetToCodePage(int charset);
// codePage 0 takes the code page from charset.
std::u16string AnsiToWideByCharset(std::string_view s, int charset, unsigned codePage);
std::string WideToAnsiByCharset(std::u16string_view s, int charset, unsigned codePage);
// The locale id of text in charset: 1041 Shift-JIS, 1049 Russian ... and the process's own
// (Brazilian Portuguese, 1046) for any charset without one.
int CharsetToLocale(int charset);
// OEM (850) text as ANSI, byte for byte.
std::string OemStrToAnsi(std::string_view s);

}  // namespace report
