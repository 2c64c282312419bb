#pragma once

#include "GUI/ISerializableListDragSource.h"
#include "Playlist/IPlaylist.h"

#include <QWidget>

#include <utility>

// Another view of this program dragging a playlist onto a window (the source a drop asks for its
// items). Lives on the test's stack: its references are not counted.
class TTestDragSource : public QWidget, public ISerializableListDragSource {
public:
  explicit TTestDragSource(Ref<IPlaylist> iPlaylist) : fPlaylist(std::move(iPlaylist)) {}
  void AddRef() const noexcept override {}
  void Release() const noexcept override {}
  bool HasDragData(const TGUID& iGUID) override { return iGUID == IPlaylist::IID; }
  Ref<ISerializableList> GetDragData(const TGUID&) override { return fPlaylist; }
  int GetDragDataLevel(const Ref<ISerializableList>&) override { return -1; }

private:
  Ref<IPlaylist> fPlaylist;
};
