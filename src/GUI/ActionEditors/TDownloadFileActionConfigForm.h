#pragma once

#include "GUI/Config/TBaseActionConfigForm.h"

class QFileDialog;
class QPushButton;

// The dialog of "Download file": the source address, its credentials, the local file and the kind
// of download.
class TDownloadFileActionConfigForm : public TBaseActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TDownloadFileActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                const Ref<IInstanceData>& iInstance);

  void btnLocalFilenameClick();

  QWidget* tsGeneral;
  QLineEdit* edURL;
  QLineEdit* edUser;
  QLineEdit* edPassword;
  QLineEdit* edLocalFilename;
  QPushButton* btnLocalFilename;
  QComboBox* cbType;
  QFileDialog* sdLocalFilename;

protected:
  void DoLoad() override;
  void DoSave() override;
};
