// The reference programs' answer files, as the tests that compare with them read them: one answer
// a line, texts as hex bytes, a tag's order as its records forward, a "reverse" line, then its
// records backward.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace judge_answers {

// The lines of the file at path that are not empty.
inline std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

inline std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// The order of a tag: the records forward, then backward; the count lines are skipped.
inline void Order(const std::vector<std::string>& lines, std::vector<int>& forward,
                  std::vector<int>& backward) {
  std::vector<int>* into = &forward;
  for (const std::string& line : lines) {
    if (line.rfind("count", 0) == 0) continue;
    if (line == "reverse") {
      into = &backward;
      continue;
    }
    into->push_back(std::stoi(line));
  }
}

}  // namespace judge_answers
