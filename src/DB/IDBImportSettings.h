#pragma once

#include "Classes/Config/IBaseConfigObject.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/IDBConnection.h"

class IFileEncoderSettings;

// Where and how audio files are taken into a library database: the target storage and a subfolder
// template inside it, the item type given to new items (pitUnknown: the item keeps its own), what
// happens to a file the storage has already, whether the file is transcoded first and how, and
// which analyses run on it. Stored as "Storage", "StorageSubfolder", "ItemType",
// "OverwritePolicy", "TranscodeCondition", the encoder settings behind the prefix
// "TranscodeSettings" and "ImportTasks"; in the database's configuration documents behind the
// prefix "Import".
class IDBImportSettings : public virtual IBaseConfigObject {
public:
  static constexpr TGUID IID = "{D39BB733-0280-4A93-B8FF-E784302B7C4E}"_guid;

  virtual QString GetStorage() = 0;
  virtual void SetStorage(const QString& iValue) = 0;
  virtual QString GetStorageSubfolder() = 0;
  virtual void SetStorageSubfolder(const QString& iValue) = 0;
  virtual TPlaylistItemType GetItemType() = 0;
  virtual void SetItemType(TPlaylistItemType iValue) = 0;
  virtual TDBOverwritePolicy GetOverwritePolicy() = 0;
  virtual void SetOverwritePolicy(TDBOverwritePolicy iValue) = 0;
  virtual TTranscodeCondition GetTranscodeCondition() = 0;
  virtual void SetTranscodeCondition(TTranscodeCondition iValue) = 0;
  // The owned settings themselves, not a copy; none when no file encoder is registered.
  virtual Ref<IFileEncoderSettings> GetTranscodeSettings() = 0;
  virtual TFileImportTasks GetImportTasks() = 0;
  virtual void SetImportTasks(TFileImportTasks iValue) = 0;
  // Fills the object from the level that applies to the database folder: the folder or the
  // nearest ancestor whose document says "ImportSettingsOverride" (the top folders' parent "root"
  // is never asked), else the connection's station when it overrides, else the database's
  // configuration. Starts from a new object's values. Raises the failure of a request; values
  // already taken stay.
  virtual void LoadForFolder(const Ref<IDBConnection>& iDatabase, const QString& iFolder) = 0;
};
