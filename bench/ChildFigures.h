// The figures of a benchmark run in a process of its own (ours or a peer's): the child prints
// them as one line of key=value pairs, so that its peak memory is its own. Header only: each
// benchmark is a program of its own.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>

using TFigures = std::map<std::string, double>;

// Runs command through the shell and reads the last line it printed that begins with firstKey
// and "="; none when the command fails or prints no such line.
inline std::optional<TFigures> ChildFigures(const std::string& command,
                                            const std::string& firstKey) {
  FILE* output = popen(command.c_str(), "r");
  if (!output) return std::nullopt;
  std::string last;
  char line[512];
  while (std::fgets(line, sizeof line, output))
    if (std::string(line).rfind(firstKey + "=", 0) == 0) last = line;
  if (pclose(output) != 0 || last.empty()) return std::nullopt;
  TFigures figures;
  std::istringstream fields(last);
  for (std::string field; fields >> field;)
    if (const size_t equals = field.find('='); equals != std::string::npos)
      figures[field.substr(0, equals)] = std::atof(field.c_str() + equals + 1);
  return figures;
}
