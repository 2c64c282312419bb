#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

class IPersistentArray;
class IPersistentObject;
class IPersistentStorage;
class ISXMLNode;
class IStrings;
class TStringList;

// Whether iPattern matches somewhere in iText; oStrings gets a new list with the whole match and
// then every group 1..n (empty text for a group that took no part), empty when nothing matched.
bool RegExprMatchToStrings(const QString& iPattern, const QString& iText, Ref<IStrings>& oStrings,
                           bool iGreedy = true);
bool RegExprMatches(const QString& iPattern, const QString& iText);
// The pieces of iText between the matches of iPattern, empty pieces included; a text without a
// match gives one piece.
Ref<IStrings> RegExprSplit(const QString& iPattern, const QString& iText);

// The parsed array; a new empty array for empty text, text that does not parse and other values.
Ref<IPersistentArray> JSONToPersistentArrayOrEmpty(const QString& iText);
// A new list of the member names of the object.
Ref<IStrings> PersistentObjectToStrings(const Ref<IPersistentObject>& iObject);
// An Apple property-list node (string, integer, real, date, true, false, data, array, dict) as a
// value tree. Raises EJSONError "Invalid node name: %s" / "Invalid node name in dict: %s" and
// "Duplicates not allowed", EConvertError for numbers; numbers are read with "." or ",".
Ref<IPersistentStorage> PListToPersistentStorage(const Ref<ISXMLNode>& iNode);

// Replaces the lines of iTarget (a list the caller owns, such as a control's items) by those of
// iSource, inside the target's update bracket.
void CopyStringsTo(const Ref<IStrings>& iSource, TStringList& iTarget);
