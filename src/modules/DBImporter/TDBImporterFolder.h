/*
 * Holds one watched folder's values behind the IDBImporterFolder interface. Getters read through
 * ReadLocked and setters write through SetFieldDefault, so new fields should follow the same pair;
 * the importer takes clones of these objects and reads them on its monitor thread.
 */
#pragma once

#include "modules/DBImporter/IDBImporterFolder.h"
#include "Classes/Config/TConfigObject.h"

// A watched folder as the configuration stores it: "Folder", "DBFolder", "ImportTasks" (default
// "All"), "ImportSettingsOverride" and the nested settings behind "ImportSettings".
class TDBImporterFolder : public TConfigObject, public virtual IDBImporterFolder {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDBImporterFolder(const Ref<IInstanceData>& iInstance);

  QString GetFolder() override { return ReadLocked(fFolder); }
  void SetFolder(const QString& iValue) override { SetFieldDefault(fFolder, iValue); }
  QString GetDBFolder() override { return ReadLocked(fDBFolder); }
  void SetDBFolder(const QString& iValue) override { SetFieldDefault(fDBFolder, iValue); }
  TFileImportTasks GetImportTasks() override { return ReadLocked(fImportTasks); }
  void SetImportTasks(TFileImportTasks iValue) override { SetFieldDefault(fImportTasks, iValue); }
  bool GetImportSettingsOverride() override { return ReadLocked(fImportSettingsOverride); }
  void SetImportSettingsOverride(bool iValue) override { SetFieldDefault(fImportSettingsOverride, iValue); }
  Ref<IDBImportSettings> GetImportSettings() override;

protected:
  // The caption is the watched path itself, and so is empty until a folder is set.
  QString DoGetCaption() override { return fFolder; }

private:
  QString fFolder;
  QString fDBFolder;
  // Matches the default "All" that ClassInfo gives the stored field; change both together.
  TFileImportTasks fImportTasks = TFileImportTasks::AllValues();
  bool fImportSettingsOverride = false;
  // Kept as ISerializable for the persistent field; GetImportSettings turns it into
  // IDBImportSettings.
  Ref<ISerializable> fImportSettings;
};
