#pragma once

#include "DB/DBTemplateTypes.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Lists/ISerializableList.h"

class IDBTransitionRuleList;
class IPlaylistImportSettings;
class IStrings;

// One entry of a music block: a random song from Folder (with its subfolders when Recursive) of
// ItemType (pitUnknown: any) whose attributes carry the values of the attribute map, or the library
// item Item; Opener and Closer are items to put before and after (database item IDs). Getters read
// under the entry's own lock; setters mark a change only when the value differs.
class IDBMusicBlockConfigItem : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{1E7B59BE-AA7B-4DE5-842B-F305C462C62D}"_guid;

  virtual TDBMusicBlockConfigItemMode GetMode() = 0;
  virtual void SetMode(TDBMusicBlockConfigItemMode iValue) = 0;
  virtual QString GetFolder() = 0;
  virtual void SetFolder(const QString& iValue) = 0;
  virtual bool GetRecursive() = 0;
  virtual void SetRecursive(bool iValue) = 0;
  virtual TPlaylistItemType GetItemType() = 0;
  virtual void SetItemType(TPlaylistItemType iValue) = 0;
  // A copy of the attribute map.
  virtual Ref<IStrings> GetAttributes() = 0;
  // Replaces the map's content with iValue's and marks every change detail, equal or not.
  virtual void SetAttributes(const Ref<IStrings>& iValue) = 0;
  virtual QString GetItem() = 0;
  virtual void SetItem(const QString& iValue) = 0;
  virtual QString GetOpener() = 0;
  virtual void SetOpener(const QString& iValue) = 0;
  virtual QString GetCloser() = 0;
  virtual void SetCloser(const QString& iValue) = 0;
};

// One music block: where its songs come from, the order in which its entries are used, and the
// entries (not owned: each keeps its own lock).
class IDBMusicBlockConfig : public virtual ISerializableList {
public:
  static constexpr TGUID IID = "{5A697F65-7573-4CF4-AE7E-0ABE11F603A0}"_guid;

  virtual TDBMusicSource GetSource() = 0;
  virtual void SetSource(TDBMusicSource iValue) = 0;
  virtual TDBMusicBlockMode GetMode() = 0;
  virtual void SetMode(TDBMusicBlockMode iValue) = 0;
  // The list's index error outside the list.
  virtual Ref<IDBMusicBlockConfigItem> GetItem(int iIndex) = 0;
};

// Where the music of a generated hour comes from: sixteen blocks, numbered 1 to 16, the settings
// for importing an outside scheduler's playlists, and the transition rules for its music. ID is the
// database's, kept for the code that loaded or stores the template, in neither stored form.
class IDBMusicTemplate : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{AFF178C3-250C-48E3-A9A7-ABCDB8E907B1}"_guid;
  static constexpr int kBlockCount = 16;

  virtual QString GetID() = 0;
  virtual void SetID(const QString& iValue) = 0;
  virtual QString GetName() = 0;
  virtual void SetName(const QString& iValue) = 0;
  virtual QString GetDescription() = 0;
  virtual void SetDescription(const QString& iValue) = 0;
  // The template's own objects, not copies.
  virtual Ref<IPlaylistImportSettings> GetImportSettings() = 0;
  virtual Ref<IDBTransitionRuleList> GetTransitionRules() = 0;
  // The block itself; ERangeError outside 1 to 16.
  virtual Ref<IDBMusicBlockConfig> GetBlockConfig(int iBlock) = 0;
};
