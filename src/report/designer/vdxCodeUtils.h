// What the designer knows of the script languages' texts: one template per language (the
// keywords and lines that open and close a handler and the main block, the block-comment
// markers), the parameter list of every event type per language, both kept in the global
// resource table so a language file can replace them, and the routines that list, find and
// add event handlers in a script's lines. It neither parses nor compiles the script.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/designer/vdxSynMemo.h"

class TStrings;

namespace report {

class TvdxReport;

// Adds or replaces the four language templates and the eight event parameter entries in the
// global resource table; the designer window calls it when it is created.
void RegisterScriptTemplates();

// The value of attribute name (proc, begin, end, lastend, openquote, closequote) in
// language's template; empty for a language or attribute the table lacks.
std::string GetTemplateAttribute(std::string_view language, std::string_view name);
// The parameter list of eventType's handlers in language; empty when the table lacks either.
std::string GetEventParams(std::string_view eventType, std::string_view language);

// Replaces list's lines with the names of the handlers declared in lines (in their first
// column, outside block comments) whose parameter list is eventType's in language.
void ListEventHandlers(const TStrings& lines, std::string_view language, std::string_view eventType,
                       TStrings& list);
// The index (from 0) of the line declaring handler name, or -1.
int FindEventHandler(const TStrings& lines, std::string_view language, std::string_view name);
// The index (from 0) of the line a new handler goes before: the main block's opening line, or
// the last line in a language without a main block; -1 when the main block's end is missing.
int FindHandlerInsertLine(const TStrings& lines, std::string_view language);
// Inserts the skeleton of handler name for eventType before FindHandlerInsertLine: the
// declaration, the begin text, an empty body line, the end text and an empty line. Returns
// the body line's number (from 1), or -1 when there is no place for it.
int AddEventHandler(TStrings& lines, std::string_view language, std::string_view eventType,
                    std::string_view name);

// Replaces lines with the empty script of language: the begin text, an empty line and the
// lastend text for a language with a main block ("begin", "", "end." for PascalScript), nothing
// otherwise.
void GetEmptyScript(TStrings& lines, std::string_view language);

// The code editor's completion entries for text, the identifier path typed before the caret.
// "" gives every object of the report as "Name : Class", in the report's order. Otherwise the
// first part names the start object ("Report", "Engine", "Outline" or a report object, ignoring
// case) and each further part a member of the type reached so far; the members of the last type
// the script knows replace items, sorted, without duplicates and without their kind words
// (property 1, procedure 2, function 3, others 0). Items stay as they were when no known type is
// reached.
void FillCompletionList(TvdxReport& report, const std::string& text,
                        std::vector<TvdxCompletionItem>& items);

}  // namespace report
