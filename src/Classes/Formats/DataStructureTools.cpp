/*
 * Bridges string lists, regular expressions, JSON values and XML property lists. The matching and
 * splitting functions run an expression over the text and collect the pieces in a new list. The
 * property-list reader walks the element tree recursively and builds a matching tree of JSON
 * values, raising on an element it does not know.
 */
#include "Classes/Formats/DataStructureTools.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Formats/TTrevalonRegExpr.h"
#include "Classes/Formats/TXMLDom.h"

bool RegExprMatchToStrings(const QString& iPattern, const QString& iText, Ref<IStrings>& oStrings,
                           bool iGreedy) {
  TTrevalonRegExpr expression(iPattern);
  expression.SetModifierG(iGreedy);
  // The list is created before the search, so the caller gets an empty one rather than its old
  // list when nothing matches.
  oStrings = MakeRef<TStringsAdapter>();
  if (!expression.Exec(iText)) return false;
  // Index 0 is the whole match, hence the inclusive bound: a pattern with two groups adds three
  // lines.
  for (int i = 0; i <= expression.SubExprMatchCount(); ++i) oStrings->Add(expression.Match(i));
  return true;
}

bool RegExprMatches(const QString& iPattern, const QString& iText) {
  Ref<IStrings> ignored;
  return RegExprMatchToStrings(iPattern, iText, ignored, true);
}

Ref<IStrings> RegExprSplit(const QString& iPattern, const QString& iText) {
  Ref<IStrings> result = MakeRef<TStringsAdapter>();
  TTrevalonRegExpr expression(iPattern);
  int start = 0;
  for (bool found = expression.Exec(iText); found; found = expression.ExecNext()) {
    // Adds the text between the end of the previous match and the start of this one. Splitting
    // "a,b,,c" at "," finds matches at 1, 3 and 4 and adds "a", "b" and an empty piece here; "c"
    // follows after the loop.
    result->Add(iText.mid(start, expression.MatchPos(0) - start));
    start = expression.MatchPos(0) + expression.MatchLen(0);
  }
  // The rest after the last match is added even when empty, so "a," gives two pieces. Without a
  // match start is still 0 and this is the whole text.
  result->Add(iText.mid(start));
  return result;
}

Ref<IPersistentArray> JSONToPersistentArrayOrEmpty(const QString& iText) {
  if (iText.isEmpty()) return CreatePersistentArray();
  try {
    auto value = JSONToPersistentStorage(iText);
    // A value of another kind falls through to the empty array at the end, because AsArray would
    // raise for it.
    if (value->GetType() == ptArray) return value->AsArray();
  } catch (const Exception&) {
    // Unparsable text reads as no items, as for a value that is not an array.
  }
  return CreatePersistentArray();
}

Ref<IStrings> PersistentObjectToStrings(const Ref<IPersistentObject>& iObject) {
  Ref<IStrings> result = MakeRef<TStringsAdapter>();
  iObject->GetNames(result);
  return result;
}

namespace {

// Leaf elements become one value; array and dict call this again for their children with the depth
// raised by one. Dates and data keep their text as it stands, so data is not decoded here. Element
// names are compared with regard to case.
Ref<IPersistentStorage> PListNodeToPersistentStorage(const Ref<ISXMLNode>& iNode, int iDepth) {
  // Parsed documents are never deeper; a tree built in code could overflow the stack.
  if (iDepth > kMaxXMLDepth)
    throw EXMLError(FormatText(Translate("The XML node is nested deeper than %d levels"), {kMaxXMLDepth}));
  const QString name = iNode->GetNodeName();
  if (name == QLatin1String("string") || name == QLatin1String("date") ||
      name == QLatin1String("data"))
    return CreatePersistentString(iNode->GetNodeText());
  if (name == QLatin1String("integer") || name == QLatin1String("real"))
    return CreatePersistentNumber(StrToFloatInvariant(iNode->GetNodeText().trimmed()));
  if (name == QLatin1String("true")) return CreatePersistentBoolean(true);
  if (name == QLatin1String("false")) return CreatePersistentBoolean(false);
  // Only element children count: the white space between them is not part of the list.
  auto children = iNode->SelectNodes(QStringLiteral("*"));
  if (name == QLatin1String("array")) {
    auto result = CreatePersistentArray();
    for (int i = 0; i < children->GetCount(); ++i)
      result->Add(PListNodeToPersistentStorage(children->GetItem(i), iDepth + 1));
    return result;
  }
  if (name == QLatin1String("dict")) {
    auto result = CreatePersistentObject();
    // Children alternate between key and value, so the loop takes two at a time. With five
    // children it reads the pairs 0-1 and 2-3, and the last key, having no value, is left out.
    for (int i = 0; i + 1 < children->GetCount(); i += 2) {
      auto key = children->GetItem(i);
      if (key->GetNodeName() != QLatin1String("key"))
        throw EJSONError(FormatText(Translate("Invalid node name in dict: %s"), {key->GetNodeName()}));
      // Add, unlike SetValue, raises on a key that is already there, so a repeated key does not
      // replace the earlier value.
      result->Add(key->GetNodeText(), PListNodeToPersistentStorage(children->GetItem(i + 1), iDepth + 1));
    }
    return result;
  }
  throw EJSONError(FormatText(Translate("Invalid node name: %s"), {name}));
}

}  // namespace

Ref<IPersistentStorage> PListToPersistentStorage(const Ref<ISXMLNode>& iNode) {
  // Depth counts from the node passed in, not from the root of its document.
  return PListNodeToPersistentStorage(iNode, 0);
}

void CopyStringsTo(const Ref<IStrings>& iSource, TStringList& iTarget) {
  // The adapter works on the caller's list itself, so Assign through the interface changes iTarget
  // directly.
  MakeRef<TStringsAdapter>(&iTarget, nullptr)->Assign(iSource);
}
