#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QTabWidget;

// The settings of one Ember+ parameter command: the parameter's identifier path, the condition
// and value its new value is compared with, and the command text with the program's commands as
// suggestions.
class TEmberPlusCommandConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TEmberPlusCommandConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                              const Ref<IInstanceData>& iInstance);

  QTabWidget* pcMain;
  QGroupBox* gbParameter;
  QLineEdit* edParameter;
  QComboBox* cbValueCondition;
  QLineEdit* edValue;
  QGroupBox* gbCommand;
  QComboBox* cbCommand;
};
