#pragma once

#include "DB/IDBMusicTemplate.h"
#include "Classes/Serialization/TSerializableObject.h"

// An entry of a music block (see IDBMusicBlockConfigItem), the element "BlockConfigItem" without
// "Class": "Folder", "Recursive" and "ItemType" as attributes; "Mode", "Item", "Opener", "Closer"
// and the attribute map ("Attributes" with "Item" entries of "Name" and "Value") as child elements.
class TDBMusicBlockConfigItem : public TSerializableObject, public virtual IDBMusicBlockConfigItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDBMusicBlockConfigItem(const Ref<IInstanceData>& iInstance);

  TDBMusicBlockConfigItemMode GetMode() override { return ReadLocked(fMode); }
  void SetMode(TDBMusicBlockConfigItemMode iValue) override { SetFieldDefault(fMode, iValue); }
  QString GetFolder() override { return ReadLocked(fFolder); }
  void SetFolder(const QString& iValue) override { SetFieldDefault(fFolder, iValue); }
  bool GetRecursive() override { return ReadLocked(fRecursive); }
  void SetRecursive(bool iValue) override { SetFieldDefault(fRecursive, iValue); }
  TPlaylistItemType GetItemType() override { return ReadLocked(fItemType); }
  void SetItemType(TPlaylistItemType iValue) override { SetFieldDefault(fItemType, iValue); }
  Ref<IStrings> GetAttributes() override;
  void SetAttributes(const Ref<IStrings>& iValue) override;
  QString GetItem() override { return ReadLocked(fItem); }
  void SetItem(const QString& iValue) override { SetFieldDefault(fItem, iValue); }
  QString GetOpener() override { return ReadLocked(fOpener); }
  void SetOpener(const QString& iValue) override { SetFieldDefault(fOpener, iValue); }
  QString GetCloser() override { return ReadLocked(fCloser); }
  void SetCloser(const QString& iValue) override { SetFieldDefault(fCloser, iValue); }

private:
  TDBMusicBlockConfigItemMode fMode = imFolder;
  QString fFolder;
  bool fRecursive = false;
  TPlaylistItemType fItemType = pitUnknown;
  Ref<IStrings> fAttributes;
  QString fItem;
  QString fOpener;
  QString fCloser;
};
