#pragma once

#include "LogInterfaces/GUI/TBaseLogInterfaceConfigForm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// What the outputs writing lines to a file share: the page "General" with the file name and its
// "...", overwrite and the encoding.
class TBaseFileLogInterfaceConfigForm : public TBaseLogInterfaceConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseFileLogInterfaceConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                  const Ref<IInstanceData>& iInstance);

  // "..." opens "Select File" on every file.
  void btnFilenameClick();

  QWidget* tsGeneral;
  QGroupBox* gbFilename;
  QLineEdit* edFilename;
  QPushButton* btnFilename;
  QCheckBox* cbOverwrite;
  QCheckBox* cbUTF8Encoding;

protected:
  TBaseFileLogInterfaceConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                  const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);
};
