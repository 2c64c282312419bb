#pragma once

#include "GUI/ISerializableListDragSource.h"

#include "Classes/Base/Ref.h"

#include <QWidget>

class IInstanceData;
class IPlayerControl;

// The hidden drag source of a player panel: a playlist view or another panel that takes the drop
// asks it for a new playlist holding the player's item.
class TPlayerDragPanel : public QWidget, public ISerializableListDragSource {
public:
  TPlayerDragPanel(QWidget* iParent, const Ref<IPlayerControl>& iPlayerControl, const Ref<IInstanceData>& iInstance);

  // Drags the player's item (a copy action).
  void StartDrag();

  // ISerializableListDragSource; the panel is not reference counted (its form frees it).
  void AddRef() const noexcept override {}
  void Release() const noexcept override {}
  // IPlaylist's GUID while the player holds an item.
  bool HasDragData(const TGUID& iGUID) override;
  // Raises "Invalid data type" for any other GUID.
  Ref<ISerializableList> GetDragData(const TGUID& iGUID) override;
  int GetDragDataLevel(const Ref<ISerializableList>&) override { return -1; }

private:
  Ref<IInstanceData> fInstance;
  Ref<IPlayerControl> fPlayerControl;
};
