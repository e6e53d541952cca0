// What the report designer's script page lists: a script's registered functions, classes,
// enumerations, variables and constants as a tree of TqsXMLItem elements, a host class's members
// in the same form, and position texts as points. It describes entries only; how they are shown
// is the designer's business.
#pragma once

#include <string_view>

#include "platform/graphics/Geometry.h"
#include "platform/rtti/Component.h"

class TqsScript;
class TqsXMLItem;

// Makes sure root has the children Functions, Classes, Types, Variables and Constants (created
// in that order when missing) and describes the script's own entries under them in table order:
// host functions under their category (uncategorised ones under "ctOther"), registered classes
// with their members, enumerations with their value names, and the other variables and
// constants with their types. With functionsOnly only the functions are described. Attribute
// values are escaped, so any text gives well-formed XML.
void DescribeScriptItemsAsXML(TqsScript& script, TqsXMLItem& root, bool functionsOnly);
// One member item per member of every class entry of script whose host class is hostClass or
// one of its ancestors, in registration order.
void DescribeClassMembersAsXML(TqsScript& script, TClass hostClass, TqsXMLItem& parent);
// "line:column" as a point (X the column, Y the line); "" gives (0, 0). Parts that are not
// numbers raise the platform's EConvertError.
TPoint PositionTextToPoint(std::string_view text);
