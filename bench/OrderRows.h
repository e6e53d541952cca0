// The rows of the order reports of bench_report_engine and bench_report_job, as their peers make
// them: orders of 1 to 4 items in turn (10 items per four orders), 100 orders a city, 1,000 a
// region; an item's description has 6, 13 or 20 words. Header only: each benchmark is a program
// of its own.
#pragma once

#include <string>

namespace orderrows {

inline const char* const Words[] = {"steel",   "bracket",  "with",    "zinc",
                                    "coating", "for",      "outdoor", "use",
                                    "and",     "mounting", "screws",  "included"};

inline int ItemCount(int order) { return 1 + order % 4; }
inline int FirstItem(int order) { return order / 4 * 10 + (order % 4) * (order % 4 + 1) / 2; }
inline int Quantity(int item) { return 1 + item % 9; }
inline double Price(int item) { return item * 37 % 1000 / 4.0 + 1; }

inline std::string Description(int item) {
  std::string text;
  for (int j = 0; j < 6 + 7 * (item % 3); ++j) {
    if (j > 0) text += ' ';
    text += Words[(item + 5 * j) % 12];
  }
  return text;
}

inline std::string Region(int order) { return "Region " + std::to_string(order / 1000 + 1); }
inline std::string City(int order) { return "City " + std::to_string(order / 100 + 1); }
inline std::string Customer(int order) {
  return "Customer " + std::to_string(order * 7919 % 5000 + 1);
}

}  // namespace orderrows
