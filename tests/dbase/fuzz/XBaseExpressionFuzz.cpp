// Parses the fuzz input as an xBase expression bound to a small table and evaluates it on one of
// its records, with the text comparison switches taken from the first byte. Any library error is
// an expected outcome; a crash, a leak or a hang is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "dbase/DBaseLibrary.h"
#include "dbase/GSO_dBaseFld.h"
#include "dbase/gs6_sql.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "support/DbfWriter.h"

namespace {

// CUST.DBF: a text, number, date, logical, memo and binary field in two records.
GSO_dBaseFld& FuzzTable() {
  static GSO_dBaseFld* table = [] {
    RegisterDBaseLibrary();
    std::string folder = "/tmp/fuzz_xbase_expression-XXXXXX";
    folder = std::string(mkdtemp(folder.data())) + "/";
    TDbfFixture f;
    f.Version = 0x83;
    f.Fields = {{"NAME", 'C', 10}, {"AMOUNT", 'N', 12, 2}, {"BORN", 'D', 8},
                {"PAID", 'L', 1},  {"NOTES", 'M', 10},     {"RAW", 'I', 4}};
    f.Rows = {{"SMITH", "123.4", "19800101", "T", "memo text", "1234"},
              {"jones", "-0.5", "", "?", "", ""}};
    f.Deleted = {false, true};
    WriteDbfFixture(folder + "CUST.DBF", f);
    return new GSO_dBaseFld(folder + "CUST.DBF", true, false, "");
  }();
  return *table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  GSO_dBaseFld& table = FuzzTable();
  TgsExpUserLink& link = table.Link();
  link.DefaultWidth = (data[0] & 4) ? -1 : 10;
  try {
    table.GoToRecord((data[0] & 8) ? 2 : 1);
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
