// Throughput of the script engine on thirteen programs: fib(30) recursive, a 1,000,000-iteration
// loop with integer and string work, 100,000 evaluations of a small report expression (two
// field values through a host function, arithmetic, a string join), once by Evaluate, which
// compiles the text on its first call and keeps what it compiled (the peers compile it on every
// call), and once as a compiled function called by CallFunction, 200,000 lines cut apart with
// Pos and Copy and their first fields joined into one text of 1.6 MB, a bubble sort of 2,000
// integers in an array, a TStringList of 100,000 lines filled and sorted, 400,000 short calls
// on a host object (a string list's IndexOf and Count), as report events make, a sieve to
// 2,000,000 over a global array, the words of a 1 MB text counted, a 120x120 matrix product,
// fib(27) with the 92 placements of nine queens, and 100,000 lines "id;name;qty;price" added to a
// TStringList, then cut apart with Pos and Copy, converted with StrToInt and StrToFloat and
// summed, and 100,000 Adds of one 18-character text to a TStringList. The same programs run in
// lua5.4 and python3 (peers/script_peer.*) in the same run.
// Two more tables, without peers: 100,000 element writes to arrays held in Variants of 101 and
// of 100,001 elements in three languages, whose time must not grow with the array; and 100,000
// appends to a global text and the sieve in a script whose host reads variables through
// OnGetVarValue, beside the same without it.
// Each figure, ours and the peers', is the best of five runs' processor time, in three turns,
// all on the one CPU the bench started on: these machines are shared, one run of a tenth of a
// second swings by a third with the load, and some CPUs run an interpreter up to half slower
// than others (a busy neighbour on the same core), so programs the scheduler placed apart would
// not be compared on equal terms.
// Plain program, run by hand; it asserts nothing; a program's name as the argument runs that
// program once, alone, without peers, and a count after it sets how many expressions the two
// expression programs run (a profiler needs far fewer than 100,000).
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "script/qs_library.h"
#include "script/qs_script.h"

namespace {

const char* Source =
    "var Flags: array[0..2000000] of Boolean;\r\n"
    "  Columns: array[0..8] of Boolean; Rising, Falling: array[0..16] of Boolean;\r\n"
    "  Appended: String;\r\n"
    "function Fib(n: Integer): Integer;\r\n"
    "begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2) end;\r\n"
    "procedure Loop;\r\n"
    "var i, n: Integer; s, t: String;\r\n"
    "begin\r\n"
    "  n := 0; s := '';\r\n"
    "  for i := 1 to 1000000 do begin\r\n"
    "    t := IntToStr(i);\r\n"
    "    n := n + Length(t) + i mod 7;\r\n"
    "    if i mod 1000 = 0 then s := s + t[1]\r\n"
    "  end\r\n"
    "end;\r\n"
    "function Report: String;\r\n"
    "begin Result := 'Total: ' + FloatToStr(Field('PRICE') * Field('QTY') + 1) end;\r\n"
    "function Strings: Integer;\r\n"
    "var i, p, n: Integer; line, name, csv: String;\r\n"
    "begin\r\n"
    "  n := 0; csv := '';\r\n"
    "  for i := 1 to 200000 do begin\r\n"
    "    line := 'code' + IntToStr(i) + ';' + IntToStr(i * 7) + ';end';\r\n"
    "    p := Pos(';', line);\r\n"
    "    name := Copy(line, 1, p - 1);\r\n"
    "    line := Copy(line, p + 1, Length(line) - p);\r\n"
    "    n := n + Length(name) + Pos(';', line);\r\n"
    "    csv := csv + name;\r\n"
    "    csv := csv + ',';\r\n"
    "  end;\r\n"
    "  Result := n + Length(csv)\r\n"
    "end;\r\n"
    "function BubbleSort: Integer;\r\n"
    "var a: array[1..2000] of Integer; i, j, t: Integer;\r\n"
    "begin\r\n"
    "  for i := 1 to 2000 do a[i] := (i * 7919) mod 2000;\r\n"
    "  for i := 1 to 1999 do\r\n"
    "    for j := 1 to 2000 - i do\r\n"
    "      if a[j] > a[j + 1] then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t end;\r\n"
    "  Result := a[1]\r\n"
    "end;\r\n"
    "function SortList: Integer;\r\n"
    "var list: TStringList; i: Integer;\r\n"
    "begin\r\n"
    "  list := TStringList.Create;\r\n"
    "  for i := 1 to 100000 do list.Add('line ' + IntToStr((i * 7919) mod 100000));\r\n"
    "  list.Sort;\r\n"
    "  Result := list.Count;\r\n"
    "  list.Free\r\n"
    "end;\r\n"
    "function HostCalls: Integer;\r\n"
    "var i, n: Integer;\r\n"
    "begin\r\n"
    "  n := 0;\r\n"
    "  for i := 1 to 200000 do begin\r\n"
    "    n := n + Host.IndexOf('c');\r\n"
    "    n := n + Host.Count\r\n"
    "  end;\r\n"
    "  Result := n\r\n"
    "end;\r\n"
    "function Sieve: Integer;\r\n"
    "var i, j, n: Integer;\r\n"
    "begin\r\n"
    "  for i := 2 to 2000000 do Flags[i] := True;\r\n"
    "  n := 0;\r\n"
    "  for i := 2 to 2000000 do\r\n"
    "    if Flags[i] then begin\r\n"
    "      n := n + 1;\r\n"
    "      if i <= 1414 then begin\r\n"
    "        j := i * i;\r\n"
    "        while j <= 2000000 do begin Flags[j] := False; j := j + i end\r\n"
    "      end\r\n"
    "    end;\r\n"
    "  Result := n\r\n"
    "end;\r\n"
    "function Words: Integer;\r\n"
    "var text: String; list: TStringList; i, n, start, distinct, run, best: Integer;\r\n"
    "begin\r\n"
    "  text := WordText; n := Length(text); start := 1;\r\n"
    "  list := TStringList.Create;\r\n"
    "  for i := 1 to n do\r\n"
    "    if text[i] = ' ' then begin\r\n"
    "      list.Add(Copy(text, start, i - start)); start := i + 1\r\n"
    "    end;\r\n"
    "  list.Sort;\r\n"
    "  distinct := 0; run := 0; best := 0;\r\n"
    "  for i := 0 to list.Count - 1 do begin\r\n"
    "    if (i = 0) or (list[i] <> list[i - 1]) then begin\r\n"
    "      distinct := distinct + 1; run := 0\r\n"
    "    end;\r\n"
    "    run := run + 1;\r\n"
    "    if run > best then best := run\r\n"
    "  end;\r\n"
    "  list.Free;\r\n"
    "  Result := distinct * 1000000 + best\r\n"
    "end;\r\n"
    "function Matrix: Double;\r\n"
    "var a, b, c: array[0..119, 0..119] of Double; i, j, k: Integer; s: Double;\r\n"
    "begin\r\n"
    "  for i := 0 to 119 do for j := 0 to 119 do begin a[i, j] := i + j; b[i, j] := i - j end;\r\n"
    "  for i := 0 to 119 do\r\n"
    "    for j := 0 to 119 do begin\r\n"
    "      s := 0;\r\n"
    "      for k := 0 to 119 do s := s + a[i, k] * b[k, j];\r\n"
    "      c[i, j] := s\r\n"
    "    end;\r\n"
    "  Result := c[60, 60]\r\n"
    "end;\r\n"
    "function Place(row: Integer): Integer;\r\n"
    "var column, n: Integer;\r\n"
    "begin\r\n"
    "  if row = 9 then begin Result := 1; Exit end;\r\n"
    "  n := 0;\r\n"
    "  for column := 0 to 8 do\r\n"
    "    if not Columns[column] and not Rising[row + column] and\r\n"
    "       not Falling[row - column + 8] then begin\r\n"
    "      Columns[column] := True; Rising[row + column] := True;\r\n"
    "      Falling[row - column + 8] := True;\r\n"
    "      n := n + Place(row + 1);\r\n"
    "      Columns[column] := False; Rising[row + column] := False;\r\n"
    "      Falling[row - column + 8] := False\r\n"
    "    end;\r\n"
    "  Result := n\r\n"
    "end;\r\n"
    "function FibQueens: Integer;\r\n"
    "begin Result := Fib(27) + Place(0) end;\r\n"
    "function Csv: Double;\r\n"
    "var list: TStringList; i, p, id, qty: Integer; line: String; total: Double;\r\n"
    "begin\r\n"
    "  list := TStringList.Create;\r\n"
    "  for i := 1 to 100000 do\r\n"
    "    list.Add(IntToStr(i) + ';name' + IntToStr(i mod 1000) + ';' +\r\n"
    "             IntToStr(i mod 50) + ';' + FloatToStr((i mod 1000) / 4));\r\n"
    "  total := 0;\r\n"
    "  for i := 0 to list.Count - 1 do begin\r\n"
    "    line := list[i];\r\n"
    "    p := Pos(';', line);\r\n"
    "    id := StrToInt(Copy(line, 1, p - 1));\r\n"
    "    line := Copy(line, p + 1, Length(line) - p);\r\n"
    "    p := Pos(';', line);\r\n"
    "    line := Copy(line, p + 1, Length(line) - p);\r\n"
    "    p := Pos(';', line);\r\n"
    "    qty := StrToInt(Copy(line, 1, p - 1));\r\n"
    "    total := total + id + qty * StrToFloat(Copy(line, p + 1, Length(line) - p))\r\n"
    "  end;\r\n"
    "  list.Free;\r\n"
    "  Result := total\r\n"
    "end;\r\n"
    "function Adds: Integer;\r\n"
    "var list: TStringList; i: Integer;\r\n"
    "begin\r\n"
    "  list := TStringList.Create;\r\n"
    "  for i := 1 to 100000 do list.Add('code123;4567;price');\r\n"
    "  Result := list.Count;\r\n"
    "  list.Free\r\n"
    "end;\r\n"
    "function Appends: Integer;\r\n"
    "var i: Integer;\r\n"
    "begin\r\n"
    "  Appended := '';\r\n"
    "  for i := 1 to 100000 do Appended := Appended + 'x';\r\n"
    "  Result := Length(Appended)\r\n"
    "end;\r\n"
    "begin end.";

// 100,000 writes to an array of Size + 1 elements held in a Variant, per language; Size is
// replaced by the array's high bound.
const std::pair<const char*, const char*> VariantArrayWrites[] = {
    {"PascalScript",
     "var v: Variant; i: Integer;\r\n"
     "begin v := VarArrayCreate([0, Size], varVariant);\r\n"
     "  for i := 1 to 100000 do v[i mod (Size + 1)] := i end."},
    {"JScript",
     "var v = VarArrayCreate([0, Size], varVariant);\r\n"
     "for (var i = 1; i <= 100000; i++) v[i % (Size + 1)] = i;"},
    {"BasicScript",
     "v = VarArrayCreate([0, Size], varVariant)\r\n"
     "For i = 1 To 100000\r\n"
     "  v[i Mod (Size + 1)] = i\r\n"
     "Next"},
};

const char* Expression = "'Total: ' + FloatToStr(Field('PRICE') * Field('QTY') + 1)";

// Processor time of this process, as the peers measure theirs: on a shared machine the time
// other processes take the CPU from a run is not counted against it.
double ProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

template <typename F>
double Best(int runs, F&& action) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const double start = ProcessorSeconds();
    action();
    best = std::min(best, ProcessorSeconds() - start);
  }
  return best;
}

// The word program's text: "w" and a number below 997 per word, each word followed by a space,
// until it holds 1 MB; the peers make the same.
std::string WordText() {
  std::string text;
  for (long i = 1; text.size() < 1048576; ++i) text += "w" + std::to_string(i * 7919 % 997) + " ";
  return text;
}

// A script of the bench's source with the host's functions and object; a read hook, when given,
// is set before compiling, so that the script's variables carry it.
std::unique_ptr<TqsScript> MakeScript(const std::map<std::string, Variant>& fields,
                                      const std::string& text, TStringList& host,
                                      TqsGetVariableValueEvent hook) {
  auto script = std::make_unique<TqsScript>();
  script->AddRTTI();
  script->OnGetVarValue = std::move(hook);
  script->AddMethod("function Field(Name: String): Variant",
                    [&fields](TObject*, TClass, const std::string&, TqsMethodHelper& call) {
                      auto found = fields.find(call.GetParam(0).AsString());
                      return found == fields.end() ? Null() : found->second;
                    });
  // The text is made a Variant once, which each call hands out as a shared copy: the peers
  // make their text once too, and a new megabyte per call would time the host, not the script.
  script->AddMethod("function WordText: String",
                    [word = Variant(text)](TObject*, TClass, const std::string&, TqsMethodHelper&) {
                      return word;
                    });
  script->AddObject("Host", &host);
  script->Lines.SetText(Source);
  if (!script->Compile()) {
    std::fprintf(stderr, "%s at %s\n", script->ErrorMessage.c_str(), script->ErrorPosition.c_str());
    std::exit(1);
  }
  script->Execute();
  return script;
}

// The best of runs executions of a VariantArrayWrites program with an array of size elements.
double VariantArrayWriteSeconds(const char* language, std::string source, int size, int runs) {
  for (size_t at; (at = source.find("Size")) != std::string::npos;)
    source.replace(at, 4, std::to_string(size - 1));
  TqsScript script;
  script.AddRTTI();
  script.SyntaxType = language;
  script.Lines.SetText(source);
  if (!script.Compile()) {
    std::fprintf(stderr, "%s: %s at %s\n", language, script.ErrorMessage.c_str(),
                 script.ErrorPosition.c_str());
    std::exit(1);
  }
  return Best(runs, [&] { script.Execute(); });
}

// Each peer's seconds per program, read from its output; empty when it did not run.
std::map<std::string, double> RunPeer(const std::string& command) {
  std::map<std::string, double> times;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return times;
  char name[64];
  double seconds = 0;
  while (std::fscanf(pipe, "%63s %lf", name, &seconds) == 2) times[name] = seconds;
  pclose(pipe);
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  // The peers started by popen inherit the CPU.
  cpu_set_t here;
  CPU_ZERO(&here);
  CPU_SET(sched_getcpu(), &here);
  sched_setaffinity(0, sizeof here, &here);
  const std::string only = argc > 1 ? argv[1] : "";
  const int expressions = argc > 2 ? std::atoi(argv[2]) : 100000;
  auto wanted = [&](const char* name) { return only.empty() || only == name; };
  RegisterScriptLibrary();
  const std::map<std::string, Variant> fields = {{"PRICE", Variant(12.5)}, {"QTY", Variant(3)}};
  const std::string text = WordText();
  TStringList host;
  host.SetText("a\nb\nc\nd");
  std::unique_ptr<TqsScript> made = MakeScript(fields, text, host, nullptr);
  TqsScript& script = *made;

  const int runs = only.empty() ? 5 : 1;
  // Each program's best time so far.
  std::map<std::string, double> ours, lua, python;
  auto keep = [](std::map<std::string, double>& times, const std::string& name, double seconds) {
    auto [at, added] = times.emplace(name, seconds);
    if (!added) at->second = std::min(at->second, seconds);
  };
  auto timeOurs = [&] {
    if (wanted("fib30"))
      keep(ours, "fib30", Best(runs, [&] { script.CallFunction("Fib", VarArrayOf({30})); }));
    if (wanted("loop"))
      keep(ours, "loop", Best(runs, [&] { script.CallFunction("Loop", Null()); }));
    if (wanted("evaluate"))
      keep(ours, "evaluate", Best(runs, [&] {
             for (int i = 0; i < expressions; ++i) script.Evaluate(Expression);
           }));
    if (wanted("call"))
      keep(ours, "call", Best(runs, [&] {
             for (int i = 0; i < expressions; ++i) script.CallFunction("Report", Null());
           }));
    // The programs that run one script function each, by their names here and in the script.
    const std::pair<const char*, const char*> functions[] = {
        {"strings", "Strings"},     {"bubblesort", "BubbleSort"}, {"sortlist", "SortList"},
        {"hostcalls", "HostCalls"}, {"sieve", "Sieve"},           {"words", "Words"},
        {"matrix", "Matrix"},       {"fibqueens", "FibQueens"},   {"csv", "Csv"},
        {"adds", "Adds"},           {"append", "Appends"}};
    for (const auto& [name, function] : functions)
      if (wanted(name))
        keep(ours, name, Best(runs, [&] { script.CallFunction(function, Null()); }));
  };
  if (!only.empty()) {
    timeOurs();
    std::printf("%s %.3f s\n", only.c_str(), ours[only]);
    return 0;
  }

  // The machine's speed drifts by a third over a run: we and the peers take turns three times,
  // each side keeping its best, so that no side is timed only while the machine was slow.
  const std::string peers = QUELVIMO_BENCH_PEERS_DIR;
  for (int round = 0; round < 3; ++round) {
    timeOurs();
    for (const auto& [name, seconds] : RunPeer("lua5.4 '" + peers + "/script_peer.lua'"))
      keep(lua, name, seconds);
    for (const auto& [name, seconds] : RunPeer("python3 '" + peers + "/script_peer.py'"))
      keep(python, name, seconds);
  }
  std::printf("%-10s %10s %10s %10s %9s %9s\n", "program", "script s", "lua5.4 s", "python3 s",
              "/lua5.4", "/python3");
  for (const char* name : {"fib30", "loop", "evaluate", "call", "strings", "bubblesort", "sortlist",
                           "hostcalls", "sieve", "words", "matrix", "fibqueens", "csv", "adds"})
    std::printf("%-10s %10.3f %10.3f %10.3f %9.2f %9.2f\n", name, ours[name], lua[name],
                python[name], ours[name] / lua[name], ours[name] / python[name]);

  std::printf("\n%-28s %12s %12s\n", "100,000 writes to an array", "101 elements", "100,001");
  for (const auto& [language, source] : VariantArrayWrites)
    std::printf("%-28s %12.3f %12.3f\n", (std::string("in a Variant, ") + language).c_str(),
                VariantArrayWriteSeconds(language, source, 101, 5),
                VariantArrayWriteSeconds(language, source, 100001, 5));

  // The hook answers for no variable, as a host that supplies a few values of its own does.
  std::unique_ptr<TqsScript> hooked = MakeScript(
      fields, text, host, [](const std::string&, TqsVarType, const Variant&) { return Null(); });
  std::printf("\n%-10s %12s %12s\n", "program", "no hook s", "OnGetVarValue s");
  for (const auto& [name, function] :
       {std::pair<const char*, const char*>{"append", "Appends"}, {"sieve", "Sieve"}})
    std::printf("%-10s %12.3f %12.3f\n", name, ours[name],
                Best(5, [&] { hooked->CallFunction(function, Null()); }));
  return 0;
}
