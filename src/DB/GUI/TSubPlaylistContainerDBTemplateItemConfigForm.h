#pragma once

#include "DB/GUI/TBaseSubPlaylistDBTemplateItemConfigForm.h"

// The dialog of "Sub-playlist as container": the sub-playlist's fields and the container's title,
// artist and item type.
class TSubPlaylistContainerDBTemplateItemConfigForm : public TBaseSubPlaylistDBTemplateItemConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TSubPlaylistContainerDBTemplateItemConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                const Ref<IInstanceData>& iInstance);

  QLineEdit* const edTitle;
  QLineEdit* const edArtist;
  QComboBox* const cbItemType;

protected:
  void DoLoad() override;
  void DoSave() override;
};
