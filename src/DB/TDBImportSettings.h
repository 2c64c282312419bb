#pragma once

#include "DB/IDBImportSettings.h"
#include "Classes/Config/TBaseConfigObject.h"

// The import settings (IDBImportSettings). A new object stores into the first storage's empty
// text, keeps the item's type, renames, never transcodes and runs every import task; missing keys
// leave texts as they are and give the enumerations and the task set these defaults. LoadForFolder
// starts from a new object's values, so nothing of an earlier folder's level stays.
class TDBImportSettings : public TBaseConfigObject, public virtual IDBImportSettings {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  static constexpr const char* kDocumentPrefix = "Import";
  static constexpr const char* kOverrideKey = "ImportSettingsOverride";

  // The transcode settings come from the highest-priority class registered for
  // IFileEncoderSettings.
  explicit TDBImportSettings(const Ref<IInstanceData>& iInstance);

  QString GetStorage() override { return ReadLocked(fStorage); }
  void SetStorage(const QString& iValue) override { SetFieldDefault(fStorage, iValue); }
  QString GetStorageSubfolder() override { return ReadLocked(fStorageSubfolder); }
  void SetStorageSubfolder(const QString& iValue) override { SetFieldDefault(fStorageSubfolder, iValue); }
  TPlaylistItemType GetItemType() override { return ReadLocked(fItemType); }
  void SetItemType(TPlaylistItemType iValue) override { SetFieldDefault(fItemType, iValue); }
  TDBOverwritePolicy GetOverwritePolicy() override { return ReadLocked(fOverwritePolicy); }
  void SetOverwritePolicy(TDBOverwritePolicy iValue) override { SetFieldDefault(fOverwritePolicy, iValue); }
  TTranscodeCondition GetTranscodeCondition() override { return ReadLocked(fTranscodeCondition); }
  void SetTranscodeCondition(TTranscodeCondition iValue) override { SetFieldDefault(fTranscodeCondition, iValue); }
  Ref<IFileEncoderSettings> GetTranscodeSettings() override;
  TFileImportTasks GetImportTasks() override { return ReadLocked(fImportTasks); }
  void SetImportTasks(TFileImportTasks iValue) override { SetFieldDefault(fImportTasks, iValue); }
  void LoadForFolder(const Ref<IDBConnection>& iDatabase, const QString& iFolder) override;

  // Whether a configuration document's "ImportSettingsOverride" says so ("on" or "true").
  static bool DocumentOverrides(const Ref<IConfigValues>& iDocument);

private:
  // Every field back to the values of a new object, the encoder settings included.
  void ResetToNew();
  // The "Import" values of the document when it overrides (or iUnconditional); false otherwise.
  bool TakeDocument(const Ref<IDBConnection>& iDatabase, const QString& iPath, bool iUnconditional);

  QString fStorage;
  QString fStorageSubfolder;
  TPlaylistItemType fItemType = pitUnknown;
  TDBOverwritePolicy fOverwritePolicy = opRename;
  TTranscodeCondition fTranscodeCondition = tcNever;
  Ref<ISerializable> fTranscodeSettings;
  TFileImportTasks fImportTasks = TFileImportTasks::AllValues();
};
