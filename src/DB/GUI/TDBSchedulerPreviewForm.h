#pragma once

#include "DB/DBSchedulerParameters.h"
#include "DB/GUI/TBaseModalDBForm.h"

class QTreeWidget;
class QTreeWidgetItem;
class TDBTextPlaylistTreeView;

// "Mini Scheduler - Preview": the generated playlists by day and slot, each slot marked by whether
// its playlist has errors (cancel mark), underruns (error mark) or neither (ok mark), and the
// focused slot's playlist beside them. "Save" (OK) lets the caller store them; the form does not own
// the playlists. Main thread.
class TDBSchedulerPreviewForm : public TBaseModalDBForm {
public:
  enum TSlotIcon : int { siOk, siUnderruns, siErrors };

  TDBSchedulerPreviewForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                          const TDBSlotPlaylists& iPlaylists);
  ~TDBSchedulerPreviewForm() override;

  TDBTextPlaylistTreeView* PlaylistView() const { return fTreeView; }
  // The icon of a slot's playlist.
  static TSlotIcon SlotIconOf(const Ref<IPlaylist>& iPlaylist);

  QTreeWidget* const vstSlots;

protected:
  void showEvent(QShowEvent* iEvent) override;

private:
  void vstSlotsFocusChanged(QTreeWidgetItem* iNode);

  const TDBSlotPlaylists& fPlaylists;
  TDBTextPlaylistTreeView* fTreeView = nullptr;
  bool fFirstShow = true;
};
