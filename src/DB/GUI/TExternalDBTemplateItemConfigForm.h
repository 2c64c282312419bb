#pragma once

#include "DB/GUI/TBaseDBTemplateItemConfigForm.h"

class IPlaylist;
class TPlaylistEditorForm;

// The dialog of "External items": the playlist the position contributes, edited on a copy in the
// playlist editor page that reaches the position on OK.
class TExternalDBTemplateItemConfigForm : public TBaseDBTemplateItemConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TExternalDBTemplateItemConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                    const Ref<IInstanceData>& iInstance);
  ~TExternalDBTemplateItemConfigForm() override;

  const Ref<IPlaylist>& Items() const { return fItems; }
  TPlaylistEditorForm* PlaylistEditor() const { return fPlaylistEditor; }

  QGroupBox* const gbItems;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  const Ref<IPlaylist> fItems;
  TPlaylistEditorForm* fPlaylistEditor = nullptr;
};
