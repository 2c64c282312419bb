#pragma once

#include "DB/IDBTemplateItem.h"
#include "Playlist/TDummyPlaylistItem.h"

// Marks the place of a fill whose length is known only once the rest of the hour is in place; the
// generator replaces it by the fill before the hour is returned.
class IHandleLaterPlaylistItem : public virtual IDummyPlaylistItem {
public:
  static constexpr TGUID IID = "{5CCA6C29-8128-4754-A2E0-650875CAAF19}"_guid;

  virtual Ref<IDBTemplateItem> GetTemplateItem() = 0;
};

class THandleLaterPlaylistItem : public TDummyPlaylistItem, public virtual IHandleLaterPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  THandleLaterPlaylistItem(const Ref<IInstanceData>& iInstance, Ref<IDBTemplateItem> iTemplateItem)
      : TDummyPlaylistItem(iInstance), fTemplateItem(std::move(iTemplateItem)) {}

  Ref<IDBTemplateItem> GetTemplateItem() override { return fTemplateItem; }

private:
  const Ref<IDBTemplateItem> fTemplateItem;
};

// Holds the place of a missing opener or closer in a music fill, so that every pick takes three
// places; removed before the fill is used.
class IAutoRemovePlaylistItem : public virtual IDummyPlaylistItem {
public:
  static constexpr TGUID IID = "{5E2B0A0A-4EB4-47C4-9ADF-126CBF884A1B}"_guid;
};

class TAutoRemovePlaylistItem : public TDummyPlaylistItem, public virtual IAutoRemovePlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TDummyPlaylistItem::TDummyPlaylistItem;
};
