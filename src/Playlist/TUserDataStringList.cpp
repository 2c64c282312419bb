/*
 * Reads the older element form of the user attributes into name=value lines.
 */
#include "Playlist/TUserDataStringList.h"

#include "Classes/Formats/ISXMLDocument.h"

namespace {

// Ends the list's batch on every path.
class TUserDataBatch {
public:
  explicit TUserDataBatch(TStringList& iList) : fList(iList) { fList.BeginUpdate(); }
  ~TUserDataBatch() { fList.EndUpdate(); }
  // A copied guard would call EndUpdate a second time for a single BeginUpdate.
  TUserDataBatch(const TUserDataBatch&) = delete;
  TUserDataBatch& operator=(const TUserDataBatch&) = delete;

private:
  TStringList& fList;
};

// An element with other content than text reads as empty.
QString UserDataText(const Ref<ISXMLNode>& iElement) {
  return iElement->IsTextElement() ? iElement->GetNodeText() : QString();
}

}  // namespace

void TUserDataStringList::LoadFromXML(const Ref<ISXMLNode>& iXML) {
  // Opened before Clear, so that emptying and refilling the list fall into the same batch.
  TUserDataBatch batch(*this);
  Clear();
  const Ref<ISXMLNodeList> items = iXML->GetChildNodes();
  for (int i = 0, count = items->GetCount(); i < count; ++i) {
    const Ref<ISXMLNode> item = items->GetItem(i);
    if (item->GetNodeName() != QStringLiteral("Item")) continue;
    // Declared inside the loop, so that an item without a name or value cannot take over the one
    // of the item before it.
    Ref<ISXMLNode> name, value;
    const Ref<ISXMLNodeList> parts = item->GetChildNodes();
    for (int j = 0, partCount = parts->GetCount(); j < partCount; ++j) {
      const Ref<ISXMLNode> part = parts->GetItem(j);
      if (part->GetNodeName() == QStringLiteral("Name"))
        name = part;
      else if (part->GetNodeName() == QStringLiteral("Value"))
        value = part;
    }
    // Only the name must have text. An item named "Mood" whose Value element is empty still adds
    // the line "Mood=", while one without a Value element is skipped.
    if (name && value && !UserDataText(name).isEmpty()) Add(UserDataText(name) + '=' + UserDataText(value));
  }
}
