// Turns a grammar document into scanner settings and an item tree. Attribute values are read
// once here; rule references are resolved by name (case ignored, first element of the name)
// so that the interpreter never searches the document.
#include "script/qs_grammar.h"

#include <algorithm>
#include <map>

#include "platform/rtl/CodePages.h"

namespace {

const std::map<std::string, TqsGrammarItem::TKind>& ItemKinds() {
  static const std::map<std::string, TqsGrammarItem::TKind> kinds = {
      {"char", TqsGrammarItem::gkChar},
      {"keyword", TqsGrammarItem::gkKeyword},
      {"ident", TqsGrammarItem::gkIdent},
      {"number", TqsGrammarItem::gkNumber},
      {"string", TqsGrammarItem::gkString},
      {"vdstring", TqsGrammarItem::gkVdString},
      {"eol", TqsGrammarItem::gkEol},
      {"sequence", TqsGrammarItem::gkSequence},
      {"switch", TqsGrammarItem::gkSwitch},
      {"optionalswitch", TqsGrammarItem::gkOptionalSwitch},
      {"loop", TqsGrammarItem::gkLoop},
      {"optionalloop", TqsGrammarItem::gkOptionalLoop},
      {"optional", TqsGrammarItem::gkOptional},
  };
  return kinds;
}

void ApplySetting(const TqsXMLItem& setting, TqsGrammar& grammar) {
  TqsParserSettings& lexer = grammar.Lexer;
  const std::string name = AnsiLowerCase(setting.Name);
  const std::string value = setting.Prop("text");
  if (name == "identchars")
    lexer.SetIdentChars(value);
  else if (name == "commentline1")
    lexer.CommentLine1 = value;
  else if (name == "commentline2")
    lexer.CommentLine2 = value;
  else if (name == "commentblock1")
    lexer.SetCommentBlock1(value);
  else if (name == "commentblock2")
    lexer.SetCommentBlock2(value);
  else if (name == "stringquotes")
    lexer.StringQuotes = value;
  else if (name == "hexsequence")
    lexer.HexSequence = value;
  else if (name == "skipchar")
    lexer.SkipChar = value;
  else if (name == "specstrchar")
    lexer.SpecStrChar = value == "1";
  else if (name == "casesensitive")
    lexer.CaseSensitive = value == "1";
  else if (name == "skipeol")
    lexer.SkipEol = value != "0";
  else if (name == "declarevars")
    grammar.DeclarationsRequired = value != "0";
}

void ReadParserSection(const TqsXMLItem& root, TqsGrammar& grammar) {
  int index = root.Find("parser");
  if (index < 0) return;
  const TqsXMLItem& parser = root.Items(index);
  for (int i = 0; i < parser.Count(); ++i) {
    const TqsXMLItem& child = parser.Items(i);
    if (AnsiSameText(child.Name, "keywords")) {
      for (int k = 0; k < child.Count(); ++k) grammar.Lexer.AddKeyword(child.Items(k).Name);
    } else {
      ApplySetting(child, grammar);
    }
  }
}

class TqsGrammarCompiler {
public:
  explicit TqsGrammarCompiler(const TqsXMLItem& root) : FRoot(root) {
    int parser = root.Find("parser");
    if (parser < 0) return;
    int errors = root.Items(parser).Find("errors");
    if (errors >= 0) FErrors = &root.Items(parser).Items(errors);
  }

  void Compile(const TqsXMLItem& element, TqsGrammarItem& item, bool isRule) {
    item.Name = AnsiLowerCase(element.Name);
    if (isRule) {
      item.Kind = TqsGrammarItem::gkRule;
    } else {
      auto kind = ItemKinds().find(item.Name);
      item.Kind = kind == ItemKinds().end() ? TqsGrammarItem::gkReference : kind->second;
    }
    bool isLoop =
        item.Kind == TqsGrammarItem::gkLoop || item.Kind == TqsGrammarItem::gkOptionalLoop;
    item.Text = isLoop ? element.Prop("text") : AnsiLowerCase(element.Prop("text"));
    item.Node = AnsiLowerCase(element.Prop("node"));
    item.Add = element.Prop("add");
    item.AddText = element.Prop("addtext");
    item.ErrorMessage = ErrorText(element.Prop("err"));
    item.Term = element.Prop("term") == "1";
    const std::string skip = element.Prop("skip");
    item.SkipBlanks = skip != "0";
    item.ClearsError = skip == "1";
    item.Items.resize(size_t(element.Count()));
    for (int i = 0; i < element.Count(); ++i)
      Compile(element.Items(i), item.Items[size_t(i)], false);
  }

  void Resolve(TqsGrammarItem& item, const std::vector<TqsGrammarItem>& rules) {
    if (item.Kind == TqsGrammarItem::gkReference) {
      int index = FRoot.Find(item.Name);
      if (index >= 0) item.Rule = &rules[size_t(index)];
    }
    for (TqsGrammarItem& child : item.Items) Resolve(child, rules);
  }

private:
  std::string ErrorText(const std::string& key) const {
    if (key.empty() || !FErrors) return {};
    int index = FErrors->Find(key);
    return index < 0 ? std::string() : FErrors->Items(index).Prop("text");
  }

  const TqsXMLItem& FRoot;
  const TqsXMLItem* FErrors = nullptr;
};

// Follows the last item of rule through the rules it refers to, to the item the rule ends with.
bool EndsInLoop(const TqsGrammarItem& rule) {
  const TqsGrammarItem* item = &rule;
  for (int depth = 0; depth < 100 && item; ++depth) {
    if (item->Kind == TqsGrammarItem::gkLoop || item->Kind == TqsGrammarItem::gkOptionalLoop)
      return true;
    if (item->Kind == TqsGrammarItem::gkReference)
      item = item->Rule;
    else if (item->Kind == TqsGrammarItem::gkRule || item->Kind == TqsGrammarItem::gkSequence)
      item = item->Items.empty() ? nullptr : &item->Items.back();
    else
      return false;
  }
  return false;
}

bool IsToken(const TqsGrammarItem& item) {
  using K = TqsGrammarItem;
  return item.Kind == K::gkChar || item.Kind == K::gkKeyword || item.Kind == K::gkIdent ||
         item.Kind == K::gkNumber || item.Kind == K::gkString;
}

// The tokens an item must start with, found through first children, references and every
// alternative of a switch. Sequences write their node and added element before their
// children, so they lead nowhere when they have one; rules and references write only after a
// match, and a switch writes nothing itself. False when the item may start otherwise.
struct TqsLeads {
  std::vector<const TqsGrammarItem*> Tokens;
  int Depth = 0;
  bool Quiet = true;
};

bool FindTokens(const TqsGrammarItem& item, int level, TqsLeads& leads) {
  using K = TqsGrammarItem;
  if (level > 100) return false;
  leads.Depth = std::max(leads.Depth, level);
  if (IsToken(item)) {
    auto same = [&item](const TqsGrammarItem* token) {
      return token->Kind == item.Kind && token->Text == item.Text &&
             token->SkipBlanks == item.SkipBlanks;
    };
    if (std::none_of(leads.Tokens.begin(), leads.Tokens.end(), same)) leads.Tokens.push_back(&item);
    leads.Quiet = leads.Quiet && item.ErrorMessage.empty();
    return true;
  }
  switch (item.Kind) {
    case K::gkReference:
      leads.Quiet = leads.Quiet && item.ErrorMessage.empty();
      return item.Rule && FindTokens(*item.Rule, level + 1, leads);
    case K::gkRule:
    case K::gkSequence:
      if (!item.Add.empty() || (item.Kind == K::gkSequence && !item.Node.empty()) ||
          item.Items.empty())
        return false;
      return FindTokens(item.Items.front(), level + 1, leads);
    case K::gkSwitch:
      if (item.Items.empty()) return false;
      leads.Quiet = leads.Quiet && item.ErrorMessage.empty();
      for (const TqsGrammarItem& alternative : item.Items)
        if (!FindTokens(alternative, level + 1, leads)) return false;
      return true;
    default:
      return false;
  }
}

std::vector<TqsGrammarItem::LeadGroup> GroupedLeads(
    const std::vector<const TqsGrammarItem*>& tokens) {
  std::vector<TqsGrammarItem::LeadGroup> groups;
  for (const TqsGrammarItem* token : tokens) {
    auto sameRead = [token](const TqsGrammarItem::LeadGroup& group) {
      return group.Reader->Kind == token->Kind && group.Reader->SkipBlanks == token->SkipBlanks;
    };
    auto group = std::find_if(groups.begin(), groups.end(), sameRead);
    if (group == groups.end()) {
      groups.emplace_back().Reader = token;
      group = std::prev(groups.end());
    }
    if (token->Text.empty())
      group->AnyText = true;
    else if (token->Kind == TqsGrammarItem::gkChar && token->Text.size() == 1)
      group->Chars.set(static_cast<unsigned char>(token->Text[0]));
    else
      group->Texts.push_back(token->Text);
  }
  return groups;
}

void FindLead(TqsGrammarItem& item) {
  if (IsToken(item)) return;
  TqsLeads leads;
  if (!FindTokens(item, 1, leads)) return;
  item.Leads = GroupedLeads(leads.Tokens);
  item.LeadDepth = leads.Depth;
  item.LeadQuiet = leads.Quiet;
}

void FindLeads(TqsGrammarItem& item) {
  FindLead(item);
  for (TqsGrammarItem& child : item.Items) FindLeads(child);
}

}  // namespace

void ParseGrammar(std::string_view text, TqsGrammar& grammar) {
  grammar.Document.LoadFromString(text);
  const TqsXMLItem& root = grammar.Document.Root();
  ReadParserSection(root, grammar);
  TqsGrammarCompiler compiler(root);
  grammar.Rules.resize(size_t(root.Count()));
  for (int i = 0; i < root.Count(); ++i)
    compiler.Compile(root.Items(i), grammar.Rules[size_t(i)], true);
  for (TqsGrammarItem& rule : grammar.Rules) compiler.Resolve(rule, grammar.Rules);
  for (TqsGrammarItem& rule : grammar.Rules) FindLeads(rule);
  static const TqsGrammarItem emptyRule;
  int program = root.Find("program");
  grammar.Program = program < 0 ? &emptyRule : &grammar.Rules[size_t(program)];
  grammar.ProgramEndsInLoop = EndsInLoop(*grammar.Program);
  int expression = root.Find("expression");
  grammar.Expression = expression < 0 ? nullptr : &grammar.Rules[size_t(expression)];
}
