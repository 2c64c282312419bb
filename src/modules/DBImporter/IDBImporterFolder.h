#pragma once

#include "Classes/Config/IConfigObject.h"
#include "Classes/Formats/TrevalonTypes.h"

class IDBImportSettings;

// A folder the automatic importer watches: files placed there go into the database folder DBFolder,
// read with the import tasks, under the database folder's import settings or, with the override,
// under the folder's own.
class IDBImporterFolder : public virtual IConfigObject {
public:
  static constexpr TGUID IID = "{3214279B-BF8A-496E-9128-418147A7A3F5}"_guid;

  virtual QString GetFolder() = 0;
  virtual void SetFolder(const QString& iValue) = 0;
  virtual QString GetDBFolder() = 0;
  virtual void SetDBFolder(const QString& iValue) = 0;
  virtual TFileImportTasks GetImportTasks() = 0;
  virtual void SetImportTasks(TFileImportTasks iValue) = 0;
  virtual bool GetImportSettingsOverride() = 0;
  virtual void SetImportSettingsOverride(bool iValue) = 0;
  // The folder's own settings object, not a copy.
  virtual Ref<IDBImportSettings> GetImportSettings() = 0;
};
