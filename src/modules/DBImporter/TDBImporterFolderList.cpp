/*
 * Registers the folder list with its node name and item interface, and gives typed access to its
 * items. GetFolder is what the front ends use to hand the folders to the importer.
 */
#include "modules/DBImporter/TDBImporterFolderList.h"

#include "modules/DBImporter/IDBImporterFolder.h"
#include "Classes/Serialization/TPersistentField.h"

const TInstanceObjectClass& TDBImporterFolderList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBImporterFolderList, TConfigObjectList>(
      QStringLiteral("TDBImporterFolderList"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("DBImporterFolders")),
       SerializableListGUIDsAttribute(IDBImporterFolderList::IID, IDBImporterFolder::IID)});
  return info;
}

// The index runs from 0 to GetCount() - 1.
Ref<IDBImporterFolder> TDBImporterFolderList::GetFolder(int iIndex) {
  return Supports<IDBImporterFolder>(GetItem(iIndex));
}
