#pragma once

#include "GUI/ISerializableListDragSource.h"

#include "Classes/Base/Ref.h"

#include <QWidget>

class IInstanceData;
class IPlaylistItem;

// The hidden drag source of a cart window: a playlist view that takes the drop asks it for a new
// playlist holding a copy of the cart's item.
class TCartPlayerDragPanel : public QWidget, public ISerializableListDragSource {
public:
  TCartPlayerDragPanel(QWidget* iParent, const Ref<IPlaylistItem>& iItem, const Ref<IInstanceData>& iInstance);

  // Drags the cart's item (a copy action).
  void StartDrag();

  // Not reference counted: its form frees it.
  void AddRef() const noexcept override {}
  void Release() const noexcept override {}
  // True for IPlaylist's GUID only.
  bool HasDragData(const TGUID& iGUID) override;
  // A playlist with a clone of the item; raises "Invalid data type" for any other GUID.
  Ref<ISerializableList> GetDragData(const TGUID& iGUID) override;
  int GetDragDataLevel(const Ref<ISerializableList>&) override { return -1; }

private:
  const Ref<IInstanceData> fInstance;
  const Ref<IPlaylistItem> fItem;
};
