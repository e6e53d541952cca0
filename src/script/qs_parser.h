// The script engine's character-level scanner. It keeps no token stream: its user asks, at the
// current position, for one kind of token at a time and moves the position back itself when a
// rule fails, so backtracking costs nothing. A language configures it through
// TqsParserSettings; the translator, the declaration parser and the code editor all use it.
#pragma once

#include <algorithm>
#include <bitset>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What a grammar may change in the scanner. A default-constructed value holds the defaults, so
// a grammar states only where it differs.
struct TqsParserSettings {
  TqsParserSettings();

  // Adds a keyword (the list is searched by IsKeyword).
  void AddKeyword(std::string_view word);
  // "opener,closer" as a comma list; a missing entry is empty.
  void SetCommentBlock1(std::string_view text);
  void SetCommentBlock2(std::string_view text);
  // The identifier characters become exactly those of chars.
  void SetIdentChars(std::string_view chars);

  std::vector<std::string> Keywords;
  // Keywords lower-cased (ANSI) and sorted, for the case-insensitive lookup.
  std::vector<std::string> LowerKeywords;
  bool CaseSensitive = false;
  std::string CommentLine1 = "//";
  std::string CommentLine2;
  std::string CommentBlock1 = "{,}";
  std::string CommentBlock1Open = "{", CommentBlock1Close = "}";
  std::string CommentBlock2 = "(*,*)";
  std::string CommentBlock2Open = "(*", CommentBlock2Close = "*)";
  std::string HexSequence = "$";
  std::bitset<256> IdentChars;
  // Line continuation: only the first character counts; empty for none.
  std::string SkipChar;
  // Carriage returns count as blank space; off makes line ends tokens.
  bool SkipEol = true;
  // Only the first character counts.
  std::string StringQuotes = "'";
  // Backslash escapes in strings, quotes no longer doubled.
  bool SpecStrChar = false;
};

class TqsParser {
public:
  // Default settings, blank skipping and line tracking on, no text.
  TqsParser();

  // Restores every default and empties the keyword list.
  void ResetSettings();
  // Replaces all settings at once (the way a grammar's settings are applied).
  void ApplySettings(const TqsParserSettings& settings);
  // The same with settings shared with their owner (a grammar every compile uses) instead of
  // copied; a later change to one setting here copies them first.
  void ShareSettings(std::shared_ptr<const TqsParserSettings> settings);
  const TqsParserSettings& Settings() const { return *FSettings; }
  // Adds the characters 128 to 255 to the identifier set.
  void AddWideIdentChars();
  void SetCommentBlock1(std::string_view text) { Writable().SetCommentBlock1(text); }
  void SetCommentBlock2(std::string_view text) { Writable().SetCommentBlock2(text); }
  void SetIdentChars(std::string_view chars) { Writable().SetIdentChars(chars); }
  // Whether the word, string and number readers skip blanks and comments first. A reader that
  // does not skip starts its token at the current position.
  void SetAutoSkipBlanks(bool value) { FAutoSkipBlanks = value; }
  // Whether SetText records line starts; without them every position is on line 1.
  void SetTrackLines(bool value) { FTrackLines = value; }

  // The source (ANSI bytes); position and token start return to 1.
  void SetText(std::string_view text);
  std::string_view Text() const { return {FText.data(), size_t(FSize)}; }
  int Size() const { return FSize; }
  // 1-based; Size() + 1 is the end.
  int Position() const { return FPosition; }
  int TokenStart() const { return FTokenStart; }
  // Moves to p (clamped to 1 .. Size() + 1) and makes it the token start. Inline: the
  // translator moves back after nearly every alternative it tries.
  void SetPosition(int p) { FPosition = FTokenStart = std::clamp(p, 1, FSize + 1); }

  // Skips blanks, line continuations and comments; the token start becomes the position.
  void SkipSpaces();
  // Skips blanks, then a run of CR and LF characters: true when there was one.
  bool SkipLineEnd();
  // A word (identifier characters, not starting with a digit), or "" with the position kept.
  std::string ReadWord();
  // ReadWord without consulting the keyword list.
  std::string GetKeyword() { return ReadWord(); }
  // ReadWord, or "" when the word is a keyword (which stays consumed).
  std::string ReadIdentifier();
  bool IsKeyword(std::string_view word) const;
  // One punctuation character at the position (no blanks skipped), or "".
  std::string ReadPunctuation();
  // Quoted parts and "#" character codes written one after the other, as their value between
  // single quotes; "" when there is none.
  std::string GetString();
  // A number as written, hexadecimal ones with the "$" prefix whatever the language's; "".
  std::string GetNumber();
  // From the position (just after an opening "<") up to the ">" that closes it, quotes and
  // nested brackets respected; that ">" is not consumed.
  std::string GetBracketedText();

  // "line:column" of the position, both from 1; a line feed belongs to the line it ends.
  std::string PositionText() const { return PositionText(FPosition); }
  std::string PositionText(int position) const;
  // The position of column on line (both from 1), or -1 for a line that does not exist.
  int PointToPosition(int column, int line) const;

private:
  char At(int p) const { return FText[size_t(p - 1)]; }
  bool IsBlank(char c) const;
  bool StartsWith(int p, std::string_view s) const;
  bool StartsLineComment(int p, std::string_view opener) const;
  bool SkipComment();
  bool ReadNumberBody(int& p) const;
  bool ReadQuotedPart(std::string& value);
  bool ReadCharCode(std::string& value);
  void BeginToken();
  void ForgetSkip() { FSkippedFrom = 0; }
  // The settings made this scanner's own, for a change; the remembered skip is forgotten.
  TqsParserSettings& Writable();

  std::shared_ptr<const TqsParserSettings> FSettings;
  // FSettings when they are this scanner's own copy, else null.
  TqsParserSettings* FOwnSettings = nullptr;
  std::string FText;  // the source followed by one #0
  int FSize = 0;
  int FPosition = 1;
  int FTokenStart = 1;
  bool FAutoSkipBlanks = true;
  bool FTrackLines = true;
  // The last SkipSpaces: where it started and where it ended (0: none since the text or the
  // settings changed).
  int FSkippedFrom = 0;
  int FSkippedTo = 0;
  // 0, then the 1-based position of every line feed.
  std::vector<int> FLineStarts;
};
