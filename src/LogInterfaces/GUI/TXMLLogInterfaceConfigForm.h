#pragma once

#include "LogInterfaces/GUI/TBaseLogInterfaceConfigForm.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The XML file: its name, when it is written and the template. Titled from the output's class
// ("Configure XML file").
class TXMLLogInterfaceConfigForm : public TBaseLogInterfaceConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TXMLLogInterfaceConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                             const Ref<IInstanceData>& iInstance);

  // "..." opens a save dialog for XML files.
  void btnFilenameClick();

  QWidget* tsGeneral;
  QGroupBox* gbFilename;
  QLineEdit* edFilename;
  QPushButton* btnFilename;
  QGroupBox* gbScope;
  QListWidget* clbScope;
  QGroupBox* gbXMLTemplate;
  QPlainTextEdit* meXMLTemplate;
};
