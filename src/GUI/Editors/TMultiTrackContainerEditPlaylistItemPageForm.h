#pragma once

#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"

class QPushButton;
class TMultiPlaylistTreeView;

// The "Container Content" tab of multi-track containers: the tracks of the dialog's clone with
// their start on the common time axis. "Mix Editor..." is shown only where a mix editor is
// installed.
class TMultiTrackContainerEditPlaylistItemPageForm : public TBaseEditPlaylistItemPageForm {
public:
  static const TFormClass& FormClassInfo();

  TMultiTrackContainerEditPlaylistItemPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  bool SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>& iMetadata) override;

  TMultiPlaylistTreeView* const fContainerContent;
  QPushButton* const btnMixEditor;

protected:
  void DoLoadItem() override;
  void DoReleaseItem() override;
};
