#pragma once

#include "modules/DBImporter/IDBImporterFolderList.h"
#include "Classes/Config/TConfigObjectList.h"

// The watched folders ("DBImporterFolders"); its members are the classes registered for
// IDBImporterFolder.
class TDBImporterFolderList : public TConfigObjectList, public virtual IDBImporterFolderList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TConfigObjectList::TConfigObjectList;

  Ref<IDBImporterFolder> GetFolder(int iIndex) override;
};
