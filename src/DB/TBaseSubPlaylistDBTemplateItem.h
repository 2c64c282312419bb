/*
 * Declares the template items that refer to a sub-playlist: a common base with the reference
 * fields and three kinds built on it. Callers reach the fields through interface getters and
 * setters, which go through ReadLocked and SetFieldDefault instead of touching the members
 * directly. The container kind adds fields of its own, while the other two inherit the base's
 * constructor and data unchanged and differ in their class description.
 */
#pragma once

#include "DB/IDBTemplateItemKinds.h"
#include "DB/TBaseDBTemplateItem.h"

// The sub-playlist kinds: "SubPlaylist", "Station", "HourOffset" and "RegionMapping" as attributes.
class TBaseSubPlaylistDBTemplateItem : public TBaseDBTemplateItem, public virtual ISubPlaylistDBTemplateItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  // Virtual, so code holding a base reference gets the description of the actual class. A new
  // derived kind must override it along with its own static ClassInfo, or it would report itself
  // as its base.
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseSubPlaylistDBTemplateItem(const Ref<IInstanceData>& iInstance);

  int GetSubPlaylist() override { return ReadLocked(fSubPlaylist); }
  // Setters use SetFieldDefault on the same member that ClassInfo registers by pointer; a renamed
  // or retyped field has to be changed in both places.
  void SetSubPlaylist(int iValue) override { SetFieldDefault(fSubPlaylist, iValue); }
  QString GetStation() override { return ReadLocked(fStation); }
  void SetStation(const QString& iValue) override { SetFieldDefault(fStation, iValue); }
  int GetHourOffset() override { return ReadLocked(fHourOffset); }
  void SetHourOffset(int iValue) override { SetFieldDefault(fHourOffset, iValue); }
  QString GetRegionMapping() override { return ReadLocked(fRegionMapping); }
  void SetRegionMapping(const QString& iValue) override { SetFieldDefault(fRegionMapping, iValue); }

private:
  // Fixed at 32 bits for the persistent integer registration, while the interface speaks of int.
  std::int32_t fSubPlaylist = 0;
  QString fStation;
  std::int32_t fHourOffset = 0;
  QString fRegionMapping;
};

// Class ID "SubPlaylistContainer" (stored as "CategoryContainer" by older versions): the
// container's "Title", "Artist" and "ItemType" as attributes.
class TSubPlaylistContainerDBTemplateItem : public TBaseSubPlaylistDBTemplateItem,
                                            public virtual ISubPlaylistContainerDBTemplateItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TSubPlaylistContainerDBTemplateItem(const Ref<IInstanceData>& iInstance);

  QString GetTitle() override { return ReadLocked(fTitle); }
  void SetTitle(const QString& iValue) override { SetFieldDefault(fTitle, iValue); }
  QString GetArtist() override { return ReadLocked(fArtist); }
  void SetArtist(const QString& iValue) override { SetFieldDefault(fArtist, iValue); }
  TPlaylistItemType GetItemType() override { return ReadLocked(fItemType); }
  void SetItemType(TPlaylistItemType iValue) override { SetFieldDefault(fItemType, iValue); }

private:
  QString fTitle;
  QString fArtist;
  // Starts as pitUnknown, matching the "Unknown" key given with the field's registration in
  // ClassInfo.
  TPlaylistItemType fItemType = pitUnknown;
};

// Class ID "NextFromSubPlaylist" (older "NextFromCategory").
class TNextFromSubPlaylistDBTemplateItem : public TBaseSubPlaylistDBTemplateItem,
                                           public virtual INextFromSubPlaylistDBTemplateItem {
public:
  // Hides the base's static function of the same name; ClassType below calls this one because the
  // name is looked up in this class first.
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseSubPlaylistDBTemplateItem::TBaseSubPlaylistDBTemplateItem;
};

// Class ID "AllFromSubPlaylist" (older "AllFromCategory").
class TAllFromSubPlaylistDBTemplateItem : public TBaseSubPlaylistDBTemplateItem,
                                          public virtual IAllFromSubPlaylistDBTemplateItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseSubPlaylistDBTemplateItem::TBaseSubPlaylistDBTemplateItem;
};
