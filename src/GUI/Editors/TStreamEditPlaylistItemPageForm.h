#pragma once

#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"

class QLineEdit;
class QSpinBox;

// The "Stream" tab of streams: the address, the reconnect time-out (0: retry for ever) and the
// fade-in, all bound to the item's fields.
class TStreamEditPlaylistItemPageForm : public TBaseEditPlaylistItemPageForm {
public:
  static const TFormClass& FormClassInfo();

  TStreamEditPlaylistItemPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  bool SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>& iMetadata) override;

  QLineEdit* const edURL;
  QSpinBox* const udTimeout;
  QLineEdit* const edFadeIn;
};
