#pragma once

#include "GUI/TBaseInstanceForm.h"

#include "Playlist/TPlaylistMerger.h"

class IPlaylist;
class IStrings;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTreeView;
class TMergeRowsModel;
class TTextPlaylistTreeView;

// "Merge Playlists": the rows of a diffed merge side by side, a choice for every item conflict
// ("Select...", "Keep local change", "Keep remote change", "Keep both items", one by one or all at
// once through "Auto..."), and the merged playlist as a preview once every conflict is resolved;
// "Save" is enabled only then. Modal; after "Save" the caller merges again itself. The merger is
// the caller's: the form neither makes nor frees it, and the resolutions chosen stay in its rows
// however the form closes. Main thread only.
class TMergePlaylistsForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  TMergePlaylistsForm(QWidget* iOwner, TPlaylistMerger& iMerger, const Ref<IInstanceData>& iInstance);
  ~TMergePlaylistsForm() override;

protected:
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
  void BuildLayout();
  // Merges again: the preview mirrors the result and "Save" is enabled, or both go while a
  // conflict lacks a usable resolution.
  void UpdateMergeResult();
  void AutoResolveItems(TConflictResolution iResolution);
  // The two side columns stay equally wide beside "Action".
  void BalanceSideColumns();

  TPlaylistMerger& fMerger;
  Ref<IStrings> fResolutions;
  Ref<IPlaylist> fResultPlaylist;
  TMergeRowsModel* fRowsModel = nullptr;
  QTreeView* tvMerge = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QWidget* pnlResult = nullptr;
  QLabel* lblCannotMerge = nullptr;
  TTextPlaylistTreeView* fTreeView = nullptr;
  QPushButton* btnAuto = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnCancel = nullptr;
  QMenu* mnuAuto = nullptr;
};
