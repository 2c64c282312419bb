#pragma once

#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"

class QAction;
class QToolBar;
class TTextPlaylistTreeView;

// The "Content" tab of items that hold one playlist (containers, ad and hook containers, embedded
// playlists; not region containers): the content of the dialog's clone, edited in place, and
// "Load..." to replace it from a playlist file. "Mix Editor" opens the mix editor on the selected
// content (all of it when nothing is selected); it is never enabled for hook containers.
class TContainerEditPlaylistItemPageForm : public TBaseEditPlaylistItemPageForm {
public:
  static const TFormClass& FormClassInfo();

  TContainerEditPlaylistItemPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  bool SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>& iMetadata) override;

  QToolBar* const tbContainer;
  QAction* const acLoad;
  QAction* const acMixEditor;
  TTextPlaylistTreeView* const fContainerContent;

  // Replaces the content by a playlist file the user picks.
  void LoadClick();
  // The mix editor, modally, on the selected content or all of it; edits mark the items customized.
  void MixEditorClick();

protected:
  void DoLoadItem() override;
  void DoReleaseItem() override;
};
