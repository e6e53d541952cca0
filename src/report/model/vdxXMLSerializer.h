// Report objects to template XML and back: every stored published property becomes an
// attribute (sub-objects as dotted names, string lists as ".Text"), the properties an object
// streams itself travel as hex PropData, and references are resolved once the tree is read.
// It knows no report class: memo text reaches it through TvdxMemoText, ancestors through
// AncestorLookup.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

class TCollection;
class TComponent;
class TMemoryStream;
class TMetaClass;
class TObject;
class TPersistent;
class TPicture;
class TPropInfo;
class TReader;
class TStream;
class TWriter;

namespace report {

class TWideStrings;
class TvdxComponent;
class TvdxXMLItem;

// What a memo object offers the serializer: its whole text, written as the UTF-8 "Text"
// attribute without its last line break, and set from "Text", "u" and "x" in that form.
class TvdxMemoText {
public:
  virtual ~TvdxMemoText() = default;
  virtual std::u16string MemoText() const = 0;
  virtual void SetMemoText(const std::u16string& text) = 0;
  // SetMemoText of the UTF-8 text that read gives a piece at a time (as TWideStrings's
  // SetTextUtf8 takes it), without the whole text in UTF-16 or in UTF-8.
  virtual void SetMemoTextUtf8(const std::function<bool(std::string& text)>& read) = 0;
  // The same of a short text given whole, converted where it lies.
  virtual void SetMemoTextUtf8(std::string_view text) = 0;
  // The lines the text is held as, one for each line of MemoText, for a copy to share; null for
  // a text held otherwise.
  virtual const TWideStrings* MemoLines() const { return nullptr; }
  // Makes lines the text, for lines that are what SetMemoText of their text makes: shared until
  // either side changes them where the text is held as lines, else set from their text.
  virtual void SetMemoLines(const TWideStrings& lines);
};

// The longest memo text a template may hold, in bytes of UTF-8: the engine lays out, keeps and
// exports a text at several times its size, so a longer one is refused with the template whole.
// Prepared pages, whose texts come from data, take texts of any length.
inline constexpr size_t TemplateTextLimit = 16 * 1024 * 1024;

// Raised by a template read that meets a memo text over TemplateTextLimit; the message names the
// object and the text's size.
class EvdxTemplateTextTooLong : public Exception {
public:
  using Exception::Exception;
};

// The names taken in a report while a template is read into it: the objects of its tree and the
// components it owns, by name ignoring case, so that finding and checking the name of each object
// read costs the same in a report of any size (a walk of the whole report for each object made
// reading quadratic). Built when the read starts; the objects and the report keep it current
// through renames and removals for as long as the read runs.
class TvdxNameIndex {
public:
  explicit TvdxNameIndex(TvdxComponent& report);

  // The index of the read into report in progress on this thread; null when there is none.
  static TvdxNameIndex* Of(const TvdxComponent* report);

  // The first object of the tree of that name (as FindObject), null when none.
  TvdxComponent* FindObject(std::string_view name) const;
  // The owned component of that name (as FindComponent), null when none.
  TComponent* FindOwned(std::string_view name) const;
  // After component, an object of the tree or an owned component, was renamed from oldName.
  void Renamed(TComponent& component, std::string_view oldName);
  // Before component leaves the report.
  void Forget(const TComponent& component);

private:
  TvdxComponent& FReport;
  std::unordered_map<std::string, TvdxComponent*> FObjects;
  std::unordered_map<std::string, TComponent*> FOwned;
};

// Memo texts that a template write keeps out of its document, for a read of that document to
// give back in the order written: a long text is kept once, instead of being escaped into the
// document, parsed out of it and unescaped again. Each is kept as its attribute would read back:
// as the memo's lines, shared with the memo, where they read back as themselves; else as UTF-8 in
// store (a file beside a snapshot on disk).
class TvdxKeptMemoTexts {
public:
  // store is not owned and is written from its end on.
  explicit TvdxKeptMemoTexts(TStream& store);
  ~TvdxKeptMemoTexts();

  void Add(const std::string& text);
  // Keeps lines that read back as themselves, sharing them.
  void Add(const TWideStrings& lines);
  // The size in bytes of UTF-8 of the next text not yet given back; false when all were.
  bool NextSize(size_t& size) const;
  // Gives the next text to memo, after NextSize told there is one.
  void TakeNext(TvdxMemoText& memo);

private:
  struct TKept {
    size_t Size = 0;
    // Null for a text in the store.
    std::unique_ptr<TWideStrings> Lines;
  };
  TStream& FStore;
  std::vector<TKept> FKept;
  size_t FNext = 0;
  int64_t FReadAt = 0;
};

// A reference read before its target exists.
struct TvdxFixupItem {
  TObject* Target = nullptr;
  const TPropInfo* TargetProp = nullptr;
  std::string RefName;
};

// An attribute of a component's one-line text, the value as written. Property is the class's
// writable property of a plain name, set without looking it up again; null for the names the
// serializer treats apart (dotted, of one letter, "Text", "PropData", "Name") and unknown ones.
// Number is the value of a floating-point Property read once; empty when it does not read, so
// that applying it raises as before.
struct TvdxComponentAttribute {
  std::string Name;
  std::string Value;
  const TPropInfo* Property = nullptr;
  std::optional<double> Number;
};

// A component's one-line text taken apart once, for a text read again and again: its class
// (null for a blank text) and its attributes in order. With TextFrom, the memo text of the
// "Text" attribute is not held by the line but read from that object when the line is read: a
// long text is then kept once, by the object the line was written from.
struct TvdxComponentLine {
  const TMetaClass* Class = nullptr;
  std::vector<TvdxComponentAttribute> Attributes;
  const TvdxMemoText* TextFrom = nullptr;
};

class TvdxXMLSerializer {
public:
  // stream may be null for the text-only operations.
  explicit TvdxXMLSerializer(TStream* stream);
  ~TvdxXMLSerializer();
  TvdxXMLSerializer(const TvdxXMLSerializer&) = delete;
  TvdxXMLSerializer& operator=(const TvdxXMLSerializer&) = delete;

  // Names are looked up here; the first component read or written becomes it when unset.
  TComponent* LookupRoot = nullptr;
  // What could not be applied, one line each, sorted, duplicates dropped.
  TStringList LoadErrors;
  // Writes every stored value, defaults and empty strings included.
  bool SaveDefaultValues = false;
  // Off when the document declares itself UTF-8 with a standalone mark: list texts are then
  // decoded from UTF-8.
  bool LegacyHeader = true;
  // Supplies the ancestor of a report object written without one (inherited templates).
  std::function<void(const std::string& name, TPersistent*& ancestor)> AncestorLookup;
  // Given an element of an inherited object the report lacks, with the name of the object it
  // stood in (empty for the top element); the element is skipped with what it holds.
  std::function<void(const TvdxXMLItem& item, const std::string& parentName)> OnUnplacedItem;
  // Given each element written, with its children, to add what was kept aside for it.
  std::function<void(TComponent* component, TvdxXMLItem& item)> OnItemWritten;
  // A memo copied into another memo through a written element: writing, this memo's text
  // attribute is left empty; reading, a memo's text attribute gives this memo's text as the
  // attribute written from it would read back. A long text is then not escaped, held in the
  // element and parsed again, several copies of it at once.
  const TvdxMemoText* MemoTextFrom = nullptr;
  // Writing, each memo text the document would hold is added here instead and its attribute is
  // left empty; reading, a memo's text attribute gives the next text kept. For a document that
  // only this program reads back, once, with the same KeptTexts.
  TvdxKeptMemoTexts* KeptTexts = nullptr;

  // Writes component (with saveChildren, its tree) into item; with no item, as a whole
  // indented document to the stream.
  void WriteComponentTree(TComponent* component, bool saveChildren, TvdxXMLItem* item,
                          bool useRealClassNames);
  // Reads the element tree into root; with no item, loads the document from the stream first.
  // Malformed XML raises TvdxInvalidXMLException.
  void ReadComponentTree(TComponent* root, TvdxXMLItem* item);
  // The class name followed by the attribute string.
  std::string WriteComponentText(TPersistent* component);
  // The same line as an empty element, written to the stream.
  void WriteComponentElement(TPersistent* component);
  // A new object of the text's class owned by owner, or null for a blank text. The caller owns
  // it through owner.
  TComponent* ReadComponentText(TComponent* owner, std::string_view text, bool dropReferences);
  // The text's class and attributes; an unknown class raises EClassNotFound.
  static TvdxComponentLine ParseComponentText(std::string_view text);
  // ParseComponentText(WriteComponentText(component)) of a serializer of its own, with a memo's
  // text left to the component (TextFrom): the component must outlive the line, and a line read
  // gives the text the component holds then.
  static TvdxComponentLine ComponentLineOf(TPersistent* component);
  // The same as reading the line's text followed by moreAttributes.
  TComponent* ReadComponentLine(TComponent* owner, const TvdxComponentLine& line,
                                std::string_view moreAttributes, bool dropReferences);
  // Brings component, read as a line followed by previous, to the state reading that line
  // followed by attributes gives, by applying attributes over it: nothing to do when both are the
  // same, and false, with nothing done, when previous sets a property that attributes leave alone.
  // Only for components whose setters simply replace what they set.
  bool ReadAttributesAgain(TComponent* owner, TComponent* component, std::string_view previous,
                           std::string_view attributes, bool dropReferences);
  // Applies text to obj and resolves its references from root.
  void ReadPersistentText(TComponent* root, TPersistent* obj, std::string_view text);

  std::string ObjectToAttributes(TPersistent* obj, const std::string& prefix,
                                 TPersistent* ancestor);
  void AttributesToObject(std::string_view text, TPersistent* obj);

  void ResolveFixups();
  void CopyFixupsTo(std::vector<TvdxFixupItem>* list) const;
  // Drops the references read for target, which is about to be freed.
  void ForgetFixups(const TObject* target);
  // Points the references read to oldName at newName (an object renamed since).
  void RenameFixups(std::string_view oldName, const std::string& newName);

  // A collection inside a report's streamed property: the list form while report writes
  // itself as XML, the platform's collection form otherwise. Reading takes both.
  // Reading the list form applies the items through current (the serializer of the template
  // load in progress, whose fixups then resolve with the rest); without one, through a
  // serializer of the report's own that resolves each item at once.
  static void WriteCollectionAsXML(const TCollection& collection, TWriter& writer,
                                   TvdxComponent* report);
  static void ReadCollectionFromXML(TCollection& collection, TReader& reader, TvdxComponent* report,
                                    TvdxXMLSerializer* current);

  // The file form of variables and styles: one child element "item" under parent per item of
  // collection, its stored properties as attributes; reading appends one item per child tagged
  // "item" (ignoring case, other children skipped). oldFormat: the document had the legacy header.
  static void WriteCollectionItems(const TCollection& collection, TvdxXMLItem& parent);
  static void ReadCollectionItems(TCollection& collection, const TvdxXMLItem& parent,
                                  bool oldFormat);

private:
  // obj and ancestor may be drawing tools (fonts, pens), which publish properties through
  // their class records without being persistent objects.
  void WriteProperties(std::string& out, TObject* obj, const std::string& prefix,
                       TObject* ancestor);
  void WriteProperty(std::string& out, TObject* obj, const TPropInfo* prop,
                     const std::string& prefix, TObject* ancestor);
  void WritePropData(std::string& out, TPersistent* obj, const std::string& prefix,
                     TPersistent* ancestor);
  void ApplyPair(TPersistent* obj, std::string_view name, std::string_view value);
  // The unescaped value of a memo text attribute; raises EvdxTemplateTextTooLong for a template's
  // text over the limit.
  std::string MemoTextValue(std::string_view value) const;
  // Sets memo's text from the UTF-8 memo text attribute value as MemoTextValue of it would, and
  // raises as it does.
  void SetMemoTextOf(TvdxMemoText& memo, std::string_view value) const;
  // Raises EvdxTemplateTextTooLong when a template is read and a text of size bytes of UTF-8 is
  // over the limit.
  void CheckTemplateText(size_t size) const;
  // The memo text attribute: escaped into out, or kept aside in KeptTexts.
  void WriteMemoText(std::string& out, const std::string& name, const std::u16string& text);
  // ApplyPair, or what a prepared attribute found before, with a failure kept as a load error
  // (a template text over the limit fails the read instead).
  void ApplyAttribute(TPersistent* obj, std::string_view name, std::string_view value,
                      const TvdxComponentAttribute* prepared = nullptr);
  // A new component of cls owned by owner, given its attributes by apply while it loads.
  template <class TApply>
  TComponent* CreateComponent(TComponent* owner, const TMetaClass* cls, bool dropReferences,
                              TApply apply);
  // Gives component its attributes through apply in the loading state, then resolves or drops
  // its references and ends the load.
  template <class TApply>
  void LoadComponent(TComponent* owner, TComponent* component, bool dropReferences, TApply apply);
  void ApplyProperty(TObject* obj, const TPropInfo* prop, std::string_view value);
  void ApplyPropData(TPersistent* obj, std::string_view hex);
  // A picture's "Data" property, written by PictureData; what cannot be read leaves the
  // picture as it was and becomes a line of LoadErrors.
  void ApplyPictureData(TPicture& picture, std::string_view hex);
  void WriteItem(TComponent* component, bool saveChildren, TvdxXMLItem& item,
                 bool useRealClassNames, bool isRoot);
  void ReadItem(TvdxXMLItem& item, TComponent* root, TComponent* parent,
                std::vector<TComponent*>& read);
  void AddError(const std::string& text);

  // The object whose attributes are being applied, for error lines.
  std::string FCurrentName;
  // While ReadComponentLine applies the attributes after its line's: the memo the line's text
  // comes from, whose lines a memo text attribute of the same text shares.
  const TvdxMemoText* FTextSource = nullptr;
  TStream* FStream;
  std::vector<TvdxFixupItem> FFixups;
  std::unique_ptr<TMemoryStream> FPropStream;
  std::unique_ptr<TReader> FPropReader;
  std::unique_ptr<TvdxNameIndex> FNames;
};

}  // namespace report
