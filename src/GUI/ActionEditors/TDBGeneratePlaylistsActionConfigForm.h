#pragma once

#include "GUI/ActionEditors/TBaseDBActionConfigForm.h"

class QCheckBox;
class QSpinBox;

// The dialog of "Generate playlists": below the database, how many hours ahead (0 to 3600) and
// the options current hour, overwrite and debug log.
class TDBGeneratePlaylistsActionConfigForm : public TBaseDBActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TDBGeneratePlaylistsActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                       const Ref<IInstanceData>& iInstance);

  QGroupBox* gbOptions;
  QSpinBox* udHours;
  QCheckBox* cbIncludeCurrent;
  QCheckBox* cbOverwrite;
  QCheckBox* cbDebugLog;

protected:
  void DoLoad() override;
  void DoSave() override;
};
