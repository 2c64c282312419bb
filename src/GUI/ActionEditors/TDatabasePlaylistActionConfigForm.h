#pragma once

#include "GUI/ActionEditors/TDatabaseActionConfigForm.h"

class QFileDialog;
class QPushButton;

// The dialog of the actions that load a database's hour playlist: besides database and
// sub-playlist, the preparation options and the postprocessing script.
class TDatabasePlaylistActionConfigForm : public TDatabaseActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TDatabasePlaylistActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                    const Ref<IInstanceData>& iInstance);

  void btnPostprocessingScriptClick();

  QGroupBox* gbPlaylistOptions;
  QListWidget* clbPlaylistOptions;
  QGroupBox* gbPostprocessing;
  QLineEdit* edPostprocessingScript;
  QPushButton* btnPostprocessingScript;
  QFileDialog* odPostprocessingScript;

protected:
  void DoLoad() override;
  void DoSave() override;
};
