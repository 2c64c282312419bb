#pragma once

#include "DB/IDBTemplateItemKinds.h"
#include "DB/TBaseDBTemplateItem.h"

// The placeholder kinds: the dummy playlist item to insert, "ItemTitle", "ItemArtist", "ItemType"
// and "ItemColor" as attributes, neither checked nor interpreted here.
class TBaseDummyDBTemplateItem : public TBaseDBTemplateItem, public virtual IBaseDummyDBTemplateItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseDummyDBTemplateItem(const Ref<IInstanceData>& iInstance);

  QString GetItemTitle() override { return ReadLocked(fItemTitle); }
  void SetItemTitle(const QString& iValue) override { SetFieldDefault(fItemTitle, iValue); }
  QString GetItemArtist() override { return ReadLocked(fItemArtist); }
  void SetItemArtist(const QString& iValue) override { SetFieldDefault(fItemArtist, iValue); }
  TPlaylistItemType GetItemType() override { return ReadLocked(fItemType); }
  void SetItemType(TPlaylistItemType iValue) override { SetFieldDefault(fItemType, iValue); }
  TColor GetItemColor() override { return ReadLocked(fItemColor); }
  void SetItemColor(TColor iValue) override { SetFieldDefault(fItemColor, iValue); }

protected:
  // A marker: the translated title, hard timing at the fixed time, and no floating around it.
  void MakeMarker(const QString& iTitle, TDateTime iFixTime);

private:
  QString fItemTitle;
  QString fItemArtist;
  TPlaylistItemType fItemType = pitUnknown;
  TColor fItemColor = clNone;
};

// Class ID "Dummy": a placeholder the template's author describes.
class TDummyDBTemplateItem : public TBaseDummyDBTemplateItem, public virtual IDummyDBTemplateItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseDummyDBTemplateItem::TBaseDummyDBTemplateItem;
};

// Class ID "StartOfHour": new ones are titled "Start of hour", hard at the top of the hour.
class TStartOfHourDBTemplateItem : public TBaseDummyDBTemplateItem, public virtual IStartOfHourDBTemplateItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TStartOfHourDBTemplateItem(const Ref<IInstanceData>& iInstance);
};

// Class ID "EndOfHour": new ones are titled "End of hour", hard one hour after the top of the hour.
class TEndOfHourDBTemplateItem : public TBaseDummyDBTemplateItem, public virtual IEndOfHourDBTemplateItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TEndOfHourDBTemplateItem(const Ref<IInstanceData>& iInstance);
};
