#pragma once

#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class TPlaylistDropTarget;
class TPlaylistEditorForm;
class TTextPlaylistTreeView;

// The "Region Content" tab of region containers: one tab per region with that region's content
// of the dialog's clone, edited in place; how gaps are filled and the filler item. The filler is
// the page's own copy until it is saved into the clone; it is set by dragging items from a view
// of the program (a copy of the first) or by dropping exactly one item from outside the program.
class TRegionContainerEditPlaylistItemPageForm : public TBaseEditPlaylistItemPageForm {
public:
  static const TFormClass& FormClassInfo();

  TRegionContainerEditPlaylistItemPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  bool SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>& iMetadata) override;

  QTabBar* const tcRegionContainer;
  // The region's content page and its view.
  TPlaylistEditorForm* const fRegionContentEditor;
  TTextPlaylistTreeView* const fRegionContainerContent;
  QComboBox* const cbAutoFillMethod;
  QLineEdit* const edFiller;
  QPushButton* const btnEditFiller;
  QPushButton* const btnClearFiller;

  const Ref<IPlaylistItem>& Filler() const { return fFiller; }
  TPlaylistDropTarget* FillerDropTarget() const { return fFillerDropTarget; }
  // Whether a drag of the program's views from iSource may set the filler, and setting it.
  bool CanDropFillerFrom(QObject* iSource) const;
  void DropFillerFrom(QObject* iSource);
  void EditFillerClick();
  void ClearFillerClick();

protected:
  void DoLoadItem() override;
  void DoSaveItem() override;
  void DoReleaseItem() override;
  void showEvent(QShowEvent* iEvent) override;
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
  void ShowRegion();
  void ShowFiller();

  Ref<IPlaylistItem> fFiller;
  TPlaylistDropTarget* fFillerDropTarget = nullptr;
  bool fFirstShow = true;
};
