#pragma once

#include "DB/GUI/TreeViews/TDBTextPlaylistTreeView.h"

#include "Classes/Formats/TrevalonTypes.h"

#include <functional>

class IStandardAttributeList;
class QMenu;

// The editor of the database window's slot playlist: the database playlist view with sixteen cue
// point columns (hidden until the user shows them from the header's menu, sorted by position), one
// column per attribute of the instance and its databases (the item's value, dates formatted), no
// re-sorting by header clicks, and menu entries in front of the base menu for the mix editor (this and previous,
// selection, this and next), containers of the selection, "Skip", "Skip to here" (every normal item
// above the focused top-level row), "Recycle" and "Auto Float". Each state change is one update
// of the playlist, so one change message follows. Main thread only.
class TDBMainTextPlaylistTreeView : public TDBTextPlaylistTreeView {
public:
  static constexpr int kFirstMarkerColumn = tcCount;
  static constexpr int kFirstAttributeColumn = kFirstMarkerColumn + int(ptAnchor) + 1;

  TDBMainTextPlaylistTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                              const QString& iColumnConfigSection, const Ref<IDBConnection>& iDatabase);
  ~TDBMainTextPlaylistTreeView() override;

  std::uint32_t GetDefaultColumns() override;
  // The columns of the header's menu, each checked while shown; picking one shows or hides it.
  QMenu& HeaderMenu() const { return *fHeaderMenu; }
  void PopupMenuPopup() override;
  // Who opens the mix editor for items; the mix editor entries do nothing without it.
  std::function<void(const Ref<IPlaylist>& iItems, bool iZoomToFirstMixpoint)> OnMixEditor;

  void CreateContainer();
  void CreateHookContainer();
  void SkipSelected();
  void SkipToHere();
  void RecycleSelected();

  QAction* fMIMixEditorThisAndPrevious;
  QAction* fMIMixEditorSelection;
  QAction* fMIMixEditorThisAndNext;
  QAction* fMIContainer;
  QAction* fMIHookContainer;
  QAction* fMISkip;
  QAction* fMISkipToHere;
  QAction* fMIRecycle;
  QAction* fMIAutoFloat;

protected:
  QString GetCellText(const TListTreeNode& iNode, int iColumn) override;
  int CompareNodes(const TListTreeNode& iFirst, const TListTreeNode& iSecond, int iColumn) override;

private:
  void CreateColumns(const QString& iColumnConfigSection);
  QString AttributeCellText(const Ref<IPlaylistItem>& iItem, int iColumn) const;
  // The selected top-level items of the playlist with their metadata.
  std::vector<Ref<IPlaylistItem>> SelectedItems() const;
  void SetStates(const std::vector<Ref<IPlaylistItem>>& iItems, TPlaylistItemState iState);
  void OpenMixEditor(const Ref<IPlaylist>& iItems, bool iZoom);
  void InsertAtSelection(const Ref<IPlaylistItem>& iItem);

  Ref<IStandardAttributeList> fAttributes;
  QMenu* fHeaderMenu;
};
