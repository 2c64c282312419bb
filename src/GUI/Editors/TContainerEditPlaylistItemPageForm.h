#pragma once

#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"

class QAction;
class QToolBar;
class TTextPlaylistTreeView;

// The "Content" tab of items that hold one playlist (containers, ad and hook containers, embedded
// playlists; not region containers): the content of the dialog's clone, edited in place, and
// "Load..." to replace it from a playlist file. "Mix Editor" is shown only where a mix editor is
// installed, and is never enabled for hook containers.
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

protected:
  void DoLoadItem() override;
  void DoReleaseItem() override;
};
