// Throughput of the script engine on eight programs: fib(30) recursive, a 1,000,000-iteration
// loop with integer and string work, 100,000 evaluations of a small report expression (two
// field values through a host function, arithmetic, a string join), once compiled each time by
// Evaluate and once as a compiled function called by CallFunction, 200,000 lines cut apart with
// Pos and Copy and their first fields joined into one text of 1.6 MB, a bubble sort of 2,000
// integers in an array, a TStringList of 100,000 lines filled and sorted, and 400,000 short
// calls on a host object (a string list's IndexOf and Count), as report events make. The same
// programs run in lua5.4 and python3 (peers/script_peer.*) in the same run. Each figure, ours
// and the peers', is the best of five runs, all on the one CPU the bench started on: these
// machines are shared, one run of a tenth of a second swings by a third with the load, and
// some CPUs run an interpreter up to half slower than others (a busy neighbour on the same
// core), so programs the scheduler placed apart would not be compared on equal terms. Plain
// program, run by hand; it asserts nothing; a program's name as the argument runs that program
// once, alone, without peers, and a count after it sets how many expressions the two
// expression programs run (a profiler needs far fewer than 100,000).
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "script/qs_library.h"
#include "script/qs_script.h"

namespace {

const char* Source =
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
    "begin end.";

const char* Expression = "'Total: ' + FloatToStr(Field('PRICE') * Field('QTY') + 1)";

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

template <typename F>
double Best(int runs, F&& action) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    action();
    best = std::min(best, Seconds(start));
  }
  return best;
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
  TqsScript script;
  script.AddRTTI();
  const std::map<std::string, Variant> fields = {{"PRICE", Variant(12.5)}, {"QTY", Variant(3)}};
  script.AddMethod("function Field(Name: String): Variant",
                   [&fields](TObject*, TClass, const std::string&, TqsMethodHelper& call) {
                     auto found = fields.find(call.GetParam(0).AsString());
                     return found == fields.end() ? Null() : found->second;
                   });
  TStringList host;
  host.SetText("a\nb\nc\nd");
  script.AddObject("Host", &host);
  script.Lines.SetText(Source);
  if (!script.Compile()) {
    std::fprintf(stderr, "%s at %s\n", script.ErrorMessage.c_str(), script.ErrorPosition.c_str());
    return 1;
  }
  script.Execute();

  const int runs = only.empty() ? 5 : 1;
  std::map<std::string, double> ours;
  if (wanted("fib30"))
    ours["fib30"] = Best(runs, [&] { script.CallFunction("Fib", VarArrayOf({30})); });
  if (wanted("loop")) ours["loop"] = Best(runs, [&] { script.CallFunction("Loop", Null()); });
  if (wanted("evaluate"))
    ours["evaluate"] = Best(runs, [&] {
      for (int i = 0; i < expressions; ++i) script.Evaluate(Expression);
    });
  if (wanted("call"))
    ours["call"] = Best(runs, [&] {
      for (int i = 0; i < expressions; ++i) script.CallFunction("Report", Null());
    });
  // The programs that run one script function each, by their names here and in the script.
  const std::pair<const char*, const char*> functions[] = {{"strings", "Strings"},
                                                           {"bubblesort", "BubbleSort"},
                                                           {"sortlist", "SortList"},
                                                           {"hostcalls", "HostCalls"}};
  for (const auto& [name, function] : functions)
    if (wanted(name)) ours[name] = Best(runs, [&] { script.CallFunction(function, Null()); });
  if (!only.empty()) {
    std::printf("%s %.3f s\n", only.c_str(), ours[only]);
    return 0;
  }

  const std::string peers = QUELVIMO_BENCH_PEERS_DIR;
  std::map<std::string, double> lua = RunPeer("lua5.4 '" + peers + "/script_peer.lua'");
  std::map<std::string, double> python = RunPeer("python3 '" + peers + "/script_peer.py'");
  std::printf("%-10s %10s %10s %10s\n", "program", "script s", "lua5.4 s", "python3 s");
  for (const char* name : {"fib30", "loop", "evaluate", "call", "strings", "bubblesort", "sortlist",
                           "hostcalls"})
    std::printf("%-10s %10.3f %10.3f %10.3f\n", name, ours[name], lua[name], python[name]);
  return 0;
}
