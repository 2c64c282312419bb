#pragma once

#include "GUI/Config/TBaseActionConfigForm.h"

class QFileDialog;
class QPushButton;

// The dialog of the actions on a file: the file name, chosen with the action's own file filter.
class TBaseFileActionConfigForm : public TBaseActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseFileActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                            const Ref<IInstanceData>& iInstance);

  void btnFilenameClick();

  QWidget* tsGeneral;
  QGroupBox* gbFilename;
  QLineEdit* edFilename;
  QPushButton* btnFilename;
  QFileDialog* odFilename;

protected:
  TBaseFileActionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                            const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  void DoLoad() override;
  void DoSave() override;
};
