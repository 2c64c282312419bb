#pragma once

#include "Playlist/TStringListEx.h"
#include "Classes/Base/Ref.h"

class ISXMLNode;

// The user attributes of an item: name=value lines in the order added, duplicates allowed. It has
// no lock of its own; its owner guards it.
class TUserDataStringList : public TStringListEx {
public:
  // Replaces the lines by those of the older "UserData" form: one "Item" element per line with a
  // "Name" and a "Value" child (the last of each counts); items without a name or without a value
  // element add nothing. One batch.
  void LoadFromXML(const Ref<ISXMLNode>& iXML);
};
