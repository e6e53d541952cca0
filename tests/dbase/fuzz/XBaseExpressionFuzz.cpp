// Parses the fuzz input as an xBase expression over a small table's fields and evaluates it,
// with the text comparison switches taken from the first byte. Any library error is an
// expected outcome; a crash, a leak or a hang is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "dbase/DBaseLibrary.h"
#include "dbase/gs6_sql.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"

namespace {

// One field of the record the expression reads.
class TFuzzField : public TgsUserDefFieldVar {
public:
  TFuzzField(std::string names, Variant value, TgsExpType type, int length)
      : TgsUserDefFieldVar(std::move(names), length), FValue(std::move(value)), FType(type) {}
  int OwnerId() const override { return gsOwnerTableField; }
  void Evaluate(Variant& value, TgsExpType& type) override {
    value = FValue;
    type = FType;
  }

private:
  Variant FValue;
  TgsExpType FType;
};

TgsExpUserLink& FuzzLink() {
  static TgsExpUserLink* link = [] {
    RegisterDBaseLibrary();
    auto* l = new TgsExpUserLink;
    l->AddFieldVar(new TFuzzField("NAME;CUST.NAME", "SMITH     ", etText, 10));
    l->AddFieldVar(new TFuzzField("AMOUNT;CUST.AMOUNT", 123.4, etNumber, 12));
    l->AddFieldVar(new TFuzzField("BORN;CUST.BORN", 2444240.0, etDate, 8));
    l->AddFieldVar(new TFuzzField("PAID;CUST.PAID", true, etBoolean, 1));
    l->AddFieldVar(new TFuzzField("NOTES;CUST.NOTES", "memo text", etText, 10));
    return l;
  }();
  return *link;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  TgsExpUserLink& link = FuzzLink();
  link.DefaultWidth = (data[0] & 4) ? -1 : 10;
  try {
    TgsExpHandler handler(&link, "");
    handler.CaseInsensitive = (data[0] & 1) != 0;
    handler.Wildcards = (data[0] & 2) != 0;
    handler.SetExpression(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    Variant value;
    handler.Evaluate(value);
    TgsExpHandler again(&link, handler.ExpressionText());
    again.Evaluate(value);
    handler.NamesOfOwner(gsOwnerTableField);
  } catch (const Exception&) {
  }
  return 0;
}
