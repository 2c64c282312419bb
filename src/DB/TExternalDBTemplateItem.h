#pragma once

#include "DB/IDBTemplateItemKinds.h"
#include "DB/TBaseDBTemplateItem.h"
#include "Playlist/IPlaylist.h"

// Class ID "External": playlist items kept in the template, the child element "Items" in the
// playlist's own form (left out while the playlist is empty). The playlist and its items share the
// item's lock. Its summary is the items' titles, joined by ", ".
class TExternalDBTemplateItem : public TBaseDBTemplateItem, public virtual IExternalDBTemplateItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TExternalDBTemplateItem(const Ref<IInstanceData>& iInstance);

  Ref<IPlaylist> GetItems() override { return fItems; }

protected:
  QString Summary() override;
  void SetMutex(const Ref<IMutex>& iMutex) override;

private:
  Ref<IPlaylist> fItems;
};
