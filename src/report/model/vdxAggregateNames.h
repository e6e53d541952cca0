// The aggregate functions a report's expressions and scripts call (SUM(...), COUNT(...)), named
// in one place for the scripts' declarations, the script's lookup of an unknown name and the
// engine that finds the calls in a band and totals them.
#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

namespace report {

// In the order of the engine's aggregate kinds (TvdxAggregateKind); all but COUNT take the
// expression they total first.
inline constexpr std::string_view AggregateNames[] = {"SUM", "AVG", "MIN", "MAX", "COUNT"};

// The place of an upper-case name among AggregateNames; std::size(AggregateNames) for any other
// name.
constexpr std::size_t AggregateIndex(std::string_view upperName) {
  return std::size_t(std::ranges::find(AggregateNames, upperName) - std::begin(AggregateNames));
}

constexpr bool IsAggregateName(std::string_view upperName) {
  return AggregateIndex(upperName) < std::size(AggregateNames);
}

// The script declaration of an aggregate, after keyword ("function", "macrofunction").
inline std::string AggregateDeclaration(std::string_view keyword, std::string_view name) {
  const std::string_view parameters =
      name == "COUNT" ? "(Band: Variant = 0; Flags: Integer = 0): Variant"
                      : "(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant";
  return std::string(keyword) + " " + std::string(name) + std::string(parameters);
}

}  // namespace report
