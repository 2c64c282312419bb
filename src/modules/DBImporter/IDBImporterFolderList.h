#pragma once

#include "Classes/Config/IConfigObjectList.h"

class IDBImporterFolder;

// The watched folders of the automatic importer, in their configured order.
class IDBImporterFolderList : public virtual IConfigObjectList {
public:
  static constexpr TGUID IID = "{C3BF05DD-DBCE-485E-BB84-012595735D3C}"_guid;

  virtual Ref<IDBImporterFolder> GetFolder(int iIndex) = 0;
};
