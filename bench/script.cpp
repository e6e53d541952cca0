// Throughput of the script engine on four programs: fib(30) recursive, a 1,000,000-iteration
// loop with integer and string work, and 100,000 evaluations of a small report expression (two
// field values through a host function, arithmetic, a string join), once compiled each time by
// Evaluate and once as a compiled function called by CallFunction. The same programs run in
// lua5.4 and python3 (peers/script_peer.*) in the same run. Each figure, ours and the peers',
// is the best of five runs, all on the one CPU the bench started on: these machines are
// shared, one run of a tenth of a second swings by a third with the load, and some CPUs run
// an interpreter up to half slower than others (a busy neighbour on the same core), so
// programs the scheduler placed apart would not be compared on equal terms. Plain program,
// run by hand; it asserts nothing; a program's name as the argument runs that program once,
// alone, without peers, and a count after it sets how many expressions the two expression
// programs run (a profiler needs far fewer than 100,000).
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/rtl/Variant.h"
#include "script/qs_script.h"
#include "script/qs_tools.h"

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
  RegisterScriptLanguages();
  TqsScript script;
  script.AddRTTI();
  const std::map<std::string, Variant> fields = {{"PRICE", Variant(12.5)}, {"QTY", Variant(3)}};
  script.AddMethod("function Field(Name: String): Variant",
                   [&fields](TObject*, TClass, const std::string&, TqsMethodHelper& call) {
                     auto found = fields.find(call.GetParam(0).AsString());
                     return found == fields.end() ? Null() : found->second;
                   });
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
  if (!only.empty()) {
    std::printf("%s %.3f s\n", only.c_str(), ours[only]);
    return 0;
  }

  const std::string peers = QUELVIMO_BENCH_PEERS_DIR;
  std::map<std::string, double> lua = RunPeer("lua5.4 '" + peers + "/script_peer.lua'");
  std::map<std::string, double> python = RunPeer("python3 '" + peers + "/script_peer.py'");
  std::printf("%-10s %10s %10s %10s\n", "program", "script s", "lua5.4 s", "python3 s");
  for (const char* name : {"fib30", "loop", "evaluate", "call"})
    std::printf("%-10s %10.3f %10.3f %10.3f\n", name, ours[name], lua[name], python[name]);
  return 0;
}
