// Typed access to the fields of a table's current record: text, numbers, dates and logical
// values by field name or number, the binary I, T, Y, B, G and M fields of FoxPro's own tables,
// memo contents, blank, delete and recall, and the table's binding into xBase expressions (its
// fields as named values and its seven functions). Indexes and filters are built on top of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbase/GSO_dBaseDBF.h"
#include "dbase/gs6_sql.h"
#include "platform/rtl/Variant.h"

class GSO_dBaseFld : public GSO_dBaseDBF {
public:
  // Opens the table as GSO_dBaseDBF does and binds its fields and functions into Link().
  GSO_dBaseFld(std::string_view fileName, bool shared, bool readWrite, std::string_view key);

  // Moves as GSO_dBaseDBF does, then no field counts as changed.
  void GoToRecord(int position) override;

  // The field whose name equals name ignoring case and trailing blanks; raises "There is no
  // field name %s" (file path, "->", name) when there is none.
  virtual const GSO_FieldDescriptor& FieldByName(std::string_view name) const;
  // The field's number (from 1), 0 when there is none.
  int FieldNumber(std::string_view name) const;

  // Blanks the record buffer and writes 0 into every N and F field (and every binary field of
  // a version 0x30 table); all fields and the record count as changed.
  virtual void BlankRecord();
  // Marks the current record deleted (recalled) and rewrites it, unless it already was.
  virtual void DeleteRecord();
  virtual void RecallRecord();

  // Field numbers count from 1; a number outside 1..FieldCount gives "", 0 or false. The
  // by-name operations look the name up first and check the field's type for dates (D),
  // logical values (L) and numbers (N, also B, F, G, I and M): "Field %s is the incorrect type".
  virtual std::string FieldName(int number) const;
  virtual char FieldType(int number) const;
  virtual int FieldLength(int number) const;
  virtual int FieldDecimals(int number) const;
  virtual int FieldOffset(int number) const;

  // The field's bytes as stored; a write blanks the field and copies at most its length,
  // left-aligned for C, D and L and right-aligned for the others.
  virtual std::string RawTextByName(std::string_view name);
  virtual std::string RawTextByNumber(int number);
  // A C, F or N field's value as its expressions read it (text, number), of the current record
  // or of record, bytes read with ReadRecordInto; false, and value untouched, for other types.
  bool FieldValue(int number, TgsVariant& value);
  bool FieldValueIn(int number, const char* record, TgsVariant& value);
  virtual void PutRawTextByName(std::string_view name, std::string_view text);
  virtual void PutRawTextByNumber(int number, std::string_view text);

  // Julian days (0 = no date). Reading raises "Invalid date in field %s" for a text that is no
  // date; writing a day <= 0 stores blanks, -1 raises "Invalid Date value for field %s", and a
  // field that is not D is left alone (false).
  virtual int DateByName(std::string_view name);
  virtual int DateByNumber(int number);
  virtual bool PutDateByName(std::string_view name, int day);
  virtual bool PutDateByNumber(int number, int day);

  // True for "T", "t", "Y", "y", "J", "j"; writes "T" or "F" into L fields only.
  virtual bool LogicalByName(std::string_view name);
  virtual bool LogicalByNumber(int number);
  virtual void PutLogicalByName(std::string_view name, bool value);
  virtual void PutLogicalByNumber(int number, bool value);

  // The numeric view: the binary value of a version 0x30 B, G, I, M, T (milliseconds from
  // 0001-01-01) or Y field, else the stored text with "." as decimal point ("Invalid numeric
  // value in field %s" when it is no number). A write stores binary fields in binary and the
  // others right-aligned with the field's decimals ("numeric value too big in field %s").
  virtual double NumberByName(std::string_view name);
  virtual double NumberByNumber(int number);
  virtual void PutNumberByName(std::string_view name, double value);
  virtual void PutNumberByNumber(int number, double value);

  // The display text: trimmed; B "--binary--", G "-general--" (upper case when non-zero); D in
  // the short date format; N and F as stored, a blank one as 0 with its decimals ("0.00"); L
  // "T" or "F"; M the memo content. A write reads dates, numbers and logical values from text
  // in the platform's formats and stores an M field's text as its memo content.
  virtual std::string TextByName(std::string_view name);
  virtual std::string TextByNumber(int number);
  virtual void PutTextByName(std::string_view name, std::string_view text);
  virtual void PutTextByNumber(int number, std::string_view text);

  // Memo contents of B, G and M fields (other fields: none, 0, nothing). ReadMemo's length is
  // the buffer size in and the bytes read out; WriteMemo stores the content through the memo
  // file and its block number (0 for an empty content) in the field.
  int64_t MemoLength(int number);
  void ReadMemo(int number, void* buffer, size_t& length);
  void WriteMemo(int number, const void* data, size_t length);
  // The whole memo content of a field, "" when it has none.
  std::string MemoText(int number);

  // Blanks buffer (RecordLength bytes) and writes each of the names (separated by ";") through
  // PutTextByName into it: element i of values when it is an array, else values for the first
  // name only; null writes "". The table's own record is untouched.
  void SetFieldsFromValues(char* buffer, std::string_view names, const Variant& values);

  // Re-keys this table, opened exclusively, and its memo file in place: every record and memo
  // content is read with the current key and written with newKey (empty: plain), then the
  // descriptors and the header. SetPassword runs it on copies of the files.
  void ReKey(std::string_view newKey);

  // Whether the field was written since the record was read.
  bool FieldChanged(int number) const;
  // The table's functions (RECNO, DELETED, BOF, EOF, TYPE, LEN, FIELDNO) and one value per
  // field, named by the field name and by alias "." field name.
  TgsExpUserLink& Link() { return FLink; }

private:
  const GSO_FieldDescriptor* Descriptor(int number) const;
  int NumberOf(std::string_view name, char expected) const;
  char* FieldBytes(const GSO_FieldDescriptor& field);
  void MarkChanged(const GSO_FieldDescriptor& field);
  std::string StoredText(const GSO_FieldDescriptor& field);
  std::string FieldError(const GSO_FieldDescriptor& field, const std::string& text) const;
  bool ValueOfBytes(const GSO_FieldDescriptor& field, const char* bytes, TgsVariant& value);
  // The number a text field's bytes hold.
  double TextNumber(const GSO_FieldDescriptor& field, const char* bytes);
  double BinaryNumber(const GSO_FieldDescriptor& field);
  void PutBinaryNumber(const GSO_FieldDescriptor& field, double value);
  uint32_t MemoBlock(const GSO_FieldDescriptor& field);
  void BindExpressions();

  TgsExpUserLink FLink;
  std::vector<bool> FChanged;
  // The buffer the field operations work on: the record buffer, or SetFieldsFromValues' own.
  char* FBuffer = nullptr;
};
