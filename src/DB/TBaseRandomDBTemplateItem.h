#pragma once

#include "DB/IDBTemplateItemKinds.h"
#include "DB/TBaseDBTemplateItem.h"
#include "Classes/Formats/IStrings.h"

// The folder and filters of the random kinds: "Folder", "Recursive" and "ItemType" as attributes,
// the attribute map as the element "Attributes" with "Item" entries of "Name" and "Value". A new
// item picks from "unsorted"; a stored one without "Folder" has none. The XML reader also takes
// the older layout with the child elements "Folder" and "Type" (a later element wins).
class TBaseRandomDBTemplateItem : public TBaseDBTemplateItem, public virtual IBaseRandomDBTemplateItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseRandomDBTemplateItem(const Ref<IInstanceData>& iInstance);

  QString GetFolder() override { return ReadLocked(fFolder); }
  void SetFolder(const QString& iValue) override { SetFieldDefault(fFolder, iValue); }
  bool GetRecursive() override { return ReadLocked(fRecursive); }
  void SetRecursive(bool iValue) override { SetFieldDefault(fRecursive, iValue); }
  TPlaylistItemType GetItemType() override { return ReadLocked(fItemType); }
  void SetItemType(TPlaylistItemType iValue) override { SetFieldDefault(fItemType, iValue); }
  Ref<IStrings> GetAttributes() override { return fAttributes; }

  void ReadXMLData(const Ref<ISXMLNode>& iNode) override;

private:
  QString fFolder;
  bool fRecursive = false;
  TPlaylistItemType fItemType = pitUnknown;
  Ref<IStrings> fAttributes;
};

// Class ID "Random": one item from the folder.
class TRandomDBTemplateItem : public TBaseRandomDBTemplateItem, public virtual IRandomDBTemplateItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseRandomDBTemplateItem::TBaseRandomDBTemplateItem;
};

// Class ID "RandomFill": items from the folder up to the next fixed-time position; new ones are
// infinite.
class TRandomFillDBTemplateItem : public TBaseRandomDBTemplateItem, public virtual IRandomFillDBTemplateItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TRandomFillDBTemplateItem(const Ref<IInstanceData>& iInstance);
};
