#pragma once

#include "GUI/ISerializableListDragSource.h"

#include "Classes/Base/Ref.h"

#include <QWidget>

#include <functional>

class IInstanceData;
class IPlaylistItem;

// The hidden drag source of a player's panel (a playlist's player or a cart): a playlist view or
// another panel that takes the drop asks it for a new playlist holding the item to drag.
class TPlayerDragPanel : public QWidget, public ISerializableListDragSource {
public:
  // The item a drop receives, read when the drop asks; none leaves the playlist empty.
  using TItemSource = std::function<Ref<IPlaylistItem>()>;

  // iOfferWithoutItem: the panel offers a playlist even while the source has no item (a cart's
  // drag does not ask its item first); otherwise only while it has one.
  TPlayerDragPanel(QWidget* iParent, const Ref<IInstanceData>& iInstance, TItemSource iItemSource,
                   bool iOfferWithoutItem);

  // Drags the item (a copy action).
  void StartDrag();

  // ISerializableListDragSource; the panel is not reference counted (its form frees it).
  void AddRef() const noexcept override {}
  void Release() const noexcept override {}
  // IPlaylist's GUID only (see iOfferWithoutItem).
  bool HasDragData(const TGUID& iGUID) override;
  // Raises "Invalid data type" for any other GUID than IPlaylist's.
  Ref<ISerializableList> GetDragData(const TGUID& iGUID) override;
  int GetDragDataLevel(const Ref<ISerializableList>&) override { return -1; }

private:
  const Ref<IInstanceData> fInstance;
  const TItemSource fItemSource;
  const bool fOfferWithoutItem;
};
