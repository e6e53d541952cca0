// The script engine's own small XML tree: elements and attributes only, attribute text kept
// exactly as it stands in the file and parsed on each access. It carries the language grammars
// and the intermediate program; it is not the report generator's XML document and knows no
// character sets (attribute values are bytes).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Object.h"
#include "platform/rtl/SysStrings.h"

class TStream;

// The message every reading error of this tree raises (as the platform's Exception).
inline constexpr const char* qsInvalidFileFormat = "Invalid file format";

// Attribute value escaping: line feed, carriage return, double quote, "<", ">" and "&" become
// decimal character references, so that every value reads back exactly as it was written.
std::string EscapeScriptXMLText(std::string_view s);
// Appends name="value" with the value escaped, after a blank unless text is empty: the
// attribute text of an element as a read document holds it.
void AppendScriptXMLAttribute(std::string& text, std::string_view name, std::string_view value);
// Turns each "&#" decimal ";" reference into its byte and "&quot;" into a double quote, in one
// pass; other entities ("&amp;", "&lt;" ...) stay as they are.
std::string UnescapeScriptXMLText(std::string_view s);

// Objects of the platform's kind, so that scripts hold items and documents by weak reference.
class TqsXMLItem : public TObject {
public:
  TqsXMLItem() = default;
  TqsXMLItem(const TqsXMLItem&) = delete;
  TqsXMLItem& operator=(const TqsXMLItem&) = delete;
  // Frees the children and takes the item out of its parent's list.
  ~TqsXMLItem() override;

  std::string Name;
  // The attributes as written: name="value" pairs separated by blanks, values escaped.
  std::string Text;
  // A tag for the item's user.
  int Data = 0;

  TqsXMLItem* Parent() const { return FParent; }
  int Count() const { return int(FItems.size()); }
  // The child at index (0 <= index < Count).
  TqsXMLItem& Items(int index) const { return *FItems[size_t(index)]; }

  // A new empty child at the end, owned by this item.
  TqsXMLItem& Add();
  // Makes item (owned by nobody or by another item) the last child of this one.
  void AddItem(TqsXMLItem& item);
  // Room for count children, for a caller about to add them.
  void Reserve(int count) { FItems.reserve(size_t(count)); }
  // AddItem, then moves the item to position index.
  void InsertItem(int index, TqsXMLItem& item);
  // Frees every child.
  void Clear();
  // Whether the item has this name, ASCII case ignored, without a lower-case copy: the script
  // builder asks it of every element of the intermediate program it meets, often several
  // times, and most names asked differ already in their first letter, case aside.
  bool Named(std::string_view name) const {
    return Name.size() == name.size() && (name.empty() || ((Name[0] ^ name[0]) & ~0x20) == 0) &&
           SameText(Name, name);
  }
  // Index of the first child named name (ANSI case ignored), or -1.
  int Find(std::string_view name) const;
  // That child; a missing one is appended first, so a missing section reads as empty.
  TqsXMLItem& FindItem(std::string_view name);
  // The topmost ancestor (this item when it has no parent).
  TqsXMLItem& Root();

  // The unescaped value of attribute name (case ignored), "" when absent. Only name="value"
  // written without blanks around "=" is found.
  std::string Prop(std::string_view name) const;
  // Replaces the attribute in place, or appends it.
  void SetProp(std::string_view name, std::string_view value);

  // Becomes a deep copy of source (name, attributes, tag, children); the parent stays.
  void Assign(const TqsXMLItem& source);

private:
  void Detach();

  TqsXMLItem* FParent = nullptr;
  std::vector<TqsXMLItem*> FItems;
};

class TqsXMLDocument : public TObject {
public:
  TqsXMLDocument() = default;
  TqsXMLDocument(const TqsXMLDocument&) = delete;
  TqsXMLDocument& operator=(const TqsXMLDocument&) = delete;

  // The top element; its Name is the file's top element after a load.
  TqsXMLItem& Root() { return FRoot; }
  const TqsXMLItem& Root() const { return FRoot; }
  // Each tag on its own line, ended by CR LF and indented two blanks a level.
  bool IndentOutput = false;

  // Reads "<?xml ...?>" and then one element into Root, from the stream's position. Raises
  // "Invalid file format" for a missing header, a "<" or the end of the data inside a tag, an
  // end tag that closes no open element, or elements nested too deep to be a script document;
  // what was read before stays in the tree. Elements still open at the end of the data end
  // there. The stream is left just after the last byte read.
  void LoadFromStream(TStream& stream);
  void LoadFromString(std::string_view text);
  // Opens the file with other writers denied.
  void LoadFromFile(const std::string& fileName);
  // Writes the header line and Root (the header alone while Root is empty).
  void SaveToStream(TStream& stream) const;
  void SaveToFile(const std::string& fileName) const;
  std::string SaveToString() const;

private:
  TqsXMLItem FRoot;
};
