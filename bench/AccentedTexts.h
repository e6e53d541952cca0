// The accented Portuguese texts the export benchmarks fill their cells and memos with, in turn;
// their peers hold the same list. Header only: each benchmark is a program of its own.
#pragma once

#include <iterator>

inline constexpr const char16_t* AccentedTexts[] = {u"Concei\u00E7\u00E3o",
                                                    u"S\u00E3o Paulo",
                                                    u"Relat\u00F3rio n\u00BA",
                                                    u"A\u00E7\u00E3o fiscal",
                                                    u"Pre\u00E7o unit\u00E1rio",
                                                    u"Jos\u00E9 Ara\u00FAjo",
                                                    u"Cr\u00E9dito",
                                                    u"D\u00E9bito",
                                                    u"Bel\u00E9m",
                                                    u"Vit\u00F3ria",
                                                    u"Goi\u00E2nia",
                                                    u"Macei\u00F3",
                                                    u"Florian\u00F3polis"};
inline constexpr int AccentedTextCount = int(std::size(AccentedTexts));
