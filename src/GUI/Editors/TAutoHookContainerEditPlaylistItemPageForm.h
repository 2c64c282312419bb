#pragma once

#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"

class QSpinBox;

// The "Hook Container" tab of automatic hook containers: how many upcoming songs it hooks.
class TAutoHookContainerEditPlaylistItemPageForm : public TBaseEditPlaylistItemPageForm {
public:
  static const TFormClass& FormClassInfo();

  TAutoHookContainerEditPlaylistItemPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  bool SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>& iMetadata) override;

  // The number of songs, 0 to 100 (the edit and its arrows in one control).
  QSpinBox* const udCount;
};
