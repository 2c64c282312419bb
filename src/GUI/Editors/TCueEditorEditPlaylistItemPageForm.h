#pragma once

#include "GUI/Editors/IEditPlaylistItemPageAdapter.h"
#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"

class TBaseCueEditorForm;

// The "Cue Editor" tab of cueable items, always the last: it embeds the cue editor of highest
// class priority (empty when none is registered) on the dialog's clone and lends it the dialog's
// preview player, which the dialog creates when the editor first asks for it. The editor writes
// the markers into the clone itself. The tab the dialog opens on to preview an item.
class TCueEditorEditPlaylistItemPageForm : public TBaseEditPlaylistItemPageForm,
                                           public IDefaultPlaybackEditPlaylistItemPage {
public:
  static const TFormClass& FormClassInfo();

  TCueEditorEditPlaylistItemPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TCueEditorEditPlaylistItemPageForm() override;

  bool SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>& iMetadata) override;
  void SetSourceControl(const Ref<ISourceControl>& iValue) override;
  void ReleaseFile() override;

  // None without a registered cue editor.
  TBaseCueEditorForm* CueEditor() const { return fCueEditor; }

protected:
  void DoLoadItem() override;
  void DoReleaseItem() override;

private:
  // The editor's request for a player: the dialog's, made on demand.
  Ref<ISourceControl> GetPFLSourceControl();

  TBaseCueEditorForm* fCueEditor = nullptr;
};
