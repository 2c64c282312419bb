/*
 * Builds the class description of the remote list once, on first use, tying the list to the names
 * its items are stored under and to the interface IDs of list and item.
 */
#include "Classes/Instance/TRemoteList.h"

#include "Classes/Config/IConfigObject.h"
#include "Classes/Serialization/TPersistentField.h"

const TInstanceObjectClass& TRemoteList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TRemoteList, TConfigObjectList>(
      QStringLiteral("TRemoteList"), {PersistentXMLNodeNameAttribute(QStringLiteral("Remotes")),
                                      SectionPrefixAttribute(QStringLiteral("Remote")),
                                      SerializableListGUIDsAttribute(IRemoteList::IID, kRemoteItemGUID)});
  return info;
}
