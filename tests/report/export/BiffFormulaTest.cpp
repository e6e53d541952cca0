// The formula compiler: formula texts against their token bytes (precedence as spreadsheets
// have it), the errors with their classes and texts, the link table, the function table, and
// texts that must be refused rather than exhaust the stack or be cut silently.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ExportTestTools.h"
#include "report/export/vdxBIFF_Formula.h"
#include "report/export/vdxCBFF.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"

using namespace report;

namespace {

std::string CodeHex(TBiffFormulaCompiler& compiler) {
  TStringStream code;
  compiler.SaveCode(code);
  return HexBytes(code.DataString());
}

std::string CompileHex(const std::string& text, TBiffLinkTable* linkTable = nullptr) {
  TBiffFormulaCompiler compiler;
  compiler.LinkTable = linkTable;
  compiler.Compile(text);
  return CodeHex(compiler);
}

// Expected bytes are written a token to a group.
std::string WithoutSpaces(std::string text) {
  std::erase(text, ' ');
  return text;
}

// "<class>: <message>" of the error compiling text raises, or "compiled".
std::string CompileError(const std::string& text) {
  TBiffLinkTable* none = nullptr;
  try {
    CompileHex(text, none);
  } catch (const EBiffFormulaParserError& e) {
    return "Parser: " + e.Message();
  } catch (const EBiffFormulaRPNStackError& e) {
    return "RPNStack: " + e.Message();
  } catch (const EBiffFormulaCompilerError& e) {
    return "Compiler: " + e.Message();
  } catch (const EBiffFormulaCodeEmitterError& e) {
    return "CodeEmitter: " + e.Message();
  }
  return "compiled";
}

TEST(BiffFormula, TokenBytes) {
  const struct {
    const char* Text;
    const char* Code;
  } cases[] = {
      // Cells in value class: 0x44, row, column, flags (0x80 row relative, 0x40 column).
      {"A1+B2*2", "44000000c0 44010001c0 1e0200 05 03"},
      {"$A$1", "4400000000"},
      {"A$1", "4400000040"},
      {"$A1", "4400000080"},
      {"iv65536", "44ffffffc0"},
      // The area in reference class, then the variable-argument call in value class.
      {"SUM(A1:B3)", "250000020000c001c0 42010400"},
      {"sum(A1)", "24000000c0 42010400"},
      {"ABS(-3)", "1e0300 13 411800"},
      {"NOW()", "414a00"},
      {"IF(A1,,2)", "44000000c0 16 1e0200 42030100"},
      // The sheet's index in the link table, then the cell.
      {"Sheet2!A1", "5a 0000 000000c0"},
      // Power associates to the left and a sign binds tighter than it.
      {"2^3^2", "1e0200 1e0300 07 1e0200 07"},
      {"-2^2", "1e0200 13 1e0200 07"},
      {"1-2+3", "1e0100 1e0200 04 1e0300 03"},
      // "&" binds between the comparisons and "+"/"-".
      {"A1&B1=C1", "44000000c0 44000001c0 08 44000002c0 0b"},
      {"\"a\"&\"b\"=\"ab\"", "17010061 17010062 08 1702006162 0b"},
      {"1+2&3", "1e0100 1e0200 03 1e0300 08"},
      {"1<=2&3", "1e0100 1e0200 1e0300 08 0a"},
      {"(1+2)*3", "1e0100 1e0200 03 15 1e0300 05"},
      {"50%", "1e3200 14"},
      {"+7", "1e0700"},
      {"TRUE", "1d01"},
      {"false", "1d00"},
      {"65535", "1effff"},
      {"65536", "1f000000000000f040"},
      {"1.5", "1f000000000000f83f"},
      {"3.", "1e0300"},
      {"99999999999", "1f0000ffe776483742"},
      {"'it''s'&\"say \"\"hi\"\"\"", "17040069742773 1708007361792022686922 08"},
      // Blanks around operators and separators are layout; between operands they intersect.
      {" A1 B1 ", "24000000c0 24000001c0 0f"},
      {"2*A1 B1", "1e0200 24000000c0 24000001c0 0f 05"},
      {"SUM( 1 , 2 ; 3 )", "1e0100 1e0200 1e0300 42030400"},
      {"A1:B2:C3", "250000010000c001c0 24020002c0 11"},
  };
  for (const auto& c : cases) {
    TBiffLinkTable links;
    std::string code;
    EXPECT_NO_THROW(code = CompileHex(c.Text, &links)) << c.Text;
    EXPECT_EQ(code, WithoutSpaces(c.Code)) << c.Text;
  }

  TBiffFormulaCompiler compiler;
  compiler.Compile(std::string(255, 'x').insert(0, "\"") + "\"");
  EXPECT_EQ(compiler.CodeSize(), 3 + 255);
}

TEST(BiffFormula, SheetReferencesGoThroughTheLinkTable) {
  TBiffLinkTable links;
  EXPECT_EQ(CompileHex("Sheet2!A1", &links), "5a0000000000c0");
  EXPECT_EQ(CompileHex("SUM('My Sheet'!A1:B2,Sheet2!$C$3)", &links),
            WithoutSpaces("3b01000000010000c001c0 3a000002000200 42020400"));
  // A doubled quote in a quoted sheet name stands for one, as the sheet is named.
  EXPECT_EQ(CompileHex("'O''Brien'!B1", &links), "5a0200000001c0");
  EXPECT_EQ(links.AddName("O'Brien"), 2);
}

TEST(BiffFormula, Errors) {
  const std::string longString = "\"" + std::string(256, 'x') + "\"";
  const struct {
    std::string Text;
    const char* Error;
  } cases[] = {
      {"", "Parser: Invalid formula"},
      {"SUM(A1", "Parser: Invalid formula"},
      {"1+", "Parser: Expression cannot end with an operator"},
      {"--1", "Parser: Invalid formula"},
      {"1%%", "Parser: Operator \"%\" is unknown"},
      {"IF(,1)", "Parser: Argument expected after \"(\""},
      {"IF(1,)", "Parser: Argument expected after \",\""},
      // Text after a complete formula is refused, not dropped from the cell.
      {"1abc", "Parser: Invalid formula"},
      {"SUM(A1))", "Parser: Invalid formula"},
      {"()", "RPNStack: RPN stack failed"},
      {"FOO(1)", "Compiler: Function FOO is not supported"},
      {"IF(1)", "Compiler: Function IF cannot be called with 1 arguments"},
      {"(1,2)", "Compiler: Not all tokens produced by parser are supported by compiler"},
      {"1!2", "Compiler: Cannot compile formula"},
      {"Sheet2!A1", "Compiler: Link table is not assigned"},
      {longString, "CodeEmitter: String is too long"},
      {"A0", "CodeEmitter: Row index is out of bounds"},
      {"A65537", "CodeEmitter: Row index is out of bounds"},
      {"A99999999999999999999", "CodeEmitter: Row index is out of bounds"},
      {"IW1", "CodeEmitter: Column index is out of bounds"},
      {"1" + std::string(400, '0'), "CodeEmitter: Cannot emit opcode"},
  };
  for (const auto& c : cases) EXPECT_EQ(CompileError(c.Text), c.Error) << c.Text;
}

// Nesting is refused with a message before it can exhaust the stack, and a formula longer than
// a cell holds is refused instead of giving a record readers reject.
TEST(BiffFormula, Limits) {
  const int depth = TBiffFormulaParser::MaxDepth;
  EXPECT_EQ(CompileError(std::string(depth, '(') + "1" + std::string(depth, ')')), "compiled");
  for (int n : {depth + 1, 100000}) {
    EXPECT_EQ(CompileError(std::string(n, '(') + "1" + std::string(n, ')')),
              "Parser: Formula is nested too deeply");
    std::string calls;
    for (int i = 0; i < n; ++i) calls += "ABS(";
    EXPECT_EQ(CompileError(calls), "Parser: Formula is nested too deeply");
  }
  // n additions take 4 n + 3 bytes; 1,800 is the most a cell formula holds.
  std::string sum = "1";
  for (int i = 0; i < 449; ++i) sum += "+1";
  EXPECT_EQ(CompileError(sum), "compiled");
  EXPECT_EQ(CompileError(sum + "+1"), "CodeEmitter: Cannot emit opcode");
}

TEST(BiffFormula, EachCompileReplacesTheCode) {
  TBiffFormulaCompiler compiler;
  compiler.Compile("1");
  compiler.Compile("2");
  EXPECT_EQ(CodeHex(compiler), "1e0200");
  EXPECT_THROW(compiler.Compile("1+"), EBiffFormulaParserError);
  EXPECT_EQ(compiler.CodeSize(), 0);
}

TEST(BiffFormula, FunctionTable) {
  const TBiffFormulaFuncList& list = TBiffFormulaFuncList::Instance();
  EXPECT_EQ(list.Count(), 120);
  EXPECT_EQ(&list, &TBiffFormulaFuncList::Instance());
  const TBiffFormulaFunc* vlookup = list.Find("vLookUp");
  ASSERT_NE(vlookup, nullptr);
  EXPECT_EQ(vlookup->Id, 102);
  EXPECT_EQ(vlookup->ArgClasses, "vrrv");
  EXPECT_TRUE(list.Find("TODAY")->Volatile);
  EXPECT_EQ(list.Find("error.type")->Id, 261);
  EXPECT_EQ(list.Find("SUMIFS"), nullptr);
  EXPECT_EQ(list.Find(""), nullptr);
  // COUNTIF takes a reference then values: the range stays a reference, the criterion a value.
  EXPECT_EQ(CompileHex("COUNTIF(A1:A3,\">1\")"),
            WithoutSpaces("250000020000c000c0 1702003e31 415a01"));
}

// A reader computes what the cell texts say (the intersection binding tighter than "*" too):
// cells 1..6 in A1:B3 and formula cells after them in the first row, written as a workbook file and
// recalculated by Gnumeric's converter.
TEST(BiffFormula, GnumericComputesTheWrittenFormulas) {
  TBiffWorkbook workbook;
  auto owned = std::make_unique<TBiffSheet>(workbook);
  TBiffSheet& sheet = *owned;
  workbook.AddSheet(std::move(owned));
  for (int i = 0; i < 6; ++i) {
    auto cell = std::make_unique<TBiffNumberCell>();
    cell->Row = i / 2;
    cell->Col = i % 2;
    cell->XF = 15;
    cell->Value = i + 1;
    sheet.AddCell(std::move(cell));
  }
  const char* formulas[] = {"SUM(A1:B3)",      "2^3^2",        "\"a\"&\"b\"=\"ab\"",
                            "A1&B1=\"12\"",    "-2^2+10%*10",  "IF(A2>2,\"yes\",\"no\")",
                            "SUM(ABS(-3),B1)", "2*A2:B2 B1:B3"};
  int col = 2;
  for (const char* text : formulas) {
    TBiffFormulaCompiler compiler;
    compiler.Compile(text);
    auto cell = std::make_unique<TBiffFormulaCell>();
    cell->Col = col++;
    cell->XF = 15;
    compiler.SaveCode(cell->Tokens);
    sheet.AddCell(std::move(cell));
  }
  TBiffStream stream(false);
  workbook.Flush(stream);
  TCbffDocument document;
  document.Root().AddChild(u"Workbook")->SetDataSource(&stream.Data());
  TScratchFolder folder;
  TStringStream file;
  document.SaveToStream(file);
  file.SaveToFile(folder.Path + "formulas.xls");

  int status = 0;
  RunTool("ssconvert --recalc " + folder.Path + "formulas.xls " + folder.Path + "formulas.csv",
          status);
  ASSERT_EQ(status, 0);
  TStringStream csv;
  csv.LoadFromFile(folder.Path + "formulas.csv");
  const std::string& text = csv.DataString();
  EXPECT_EQ(text.substr(0, text.find('\n')), "1,2,21,64,TRUE,TRUE,5,yes,5,8") << text;
}

}  // namespace
