#pragma once

#include "GUI/ActionEditors/TBaseCueDataItemConfigForm.h"

class QLineEdit;

// The dialog of track markers: besides the position, the track's title, artist, file and ID.
class TTrackCueDataItemConfigForm : public TBaseCueDataItemConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TTrackCueDataItemConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                              const Ref<IInstanceData>& iInstance);

  QLineEdit* edTitle;
  QLineEdit* edArtist;
  QLineEdit* edFilename;
  QLineEdit* edDatabaseID;

protected:
  void DoLoad() override;
  void DoSave() override;
};
