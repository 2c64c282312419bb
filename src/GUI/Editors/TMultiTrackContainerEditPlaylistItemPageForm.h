#pragma once

#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"

class QPushButton;
class TMultiPlaylistTreeView;

// The "Container Content" tab of multi-track containers: the tracks of the dialog's clone with
// their start on the common time axis. "Mix Editor..." opens the mix editor on the tracks, each at
// its offset.
class TMultiTrackContainerEditPlaylistItemPageForm : public TBaseEditPlaylistItemPageForm {
public:
  static const TFormClass& FormClassInfo();

  TMultiTrackContainerEditPlaylistItemPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  bool SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>& iMetadata) override;

  TMultiPlaylistTreeView* const fContainerContent;
  QPushButton* const btnMixEditor;

  // The mix editor, modally, on the tracks.
  void MixEditorClick();

protected:
  void DoLoadItem() override;
  void DoReleaseItem() override;
};
