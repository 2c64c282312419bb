#pragma once

#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"

class QComboBox;
class QLineEdit;

// The "Live Feed" tab of live feeds: the record device (one of eight live feed inputs), the delay
// and the fade-in.
class TLiveFeedEditPlaylistItemPageForm : public TBaseEditPlaylistItemPageForm {
public:
  static const TFormClass& FormClassInfo();

  TLiveFeedEditPlaylistItemPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  bool SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>& iMetadata) override;

  QComboBox* const cbRecordDevice;
  QLineEdit* const edDelay;
  QLineEdit* const edFadeIn;

protected:
  void DoLoadItem() override;
  void DoSaveItem() override;
};
