#pragma once

#include "LogInterfaces/GUI/TBaseLogInterfaceConfigForm.h"

class QLineEdit;

// The SQL database output: the connection string, with examples in the program's form, and the
// statements of item starts and stops.
class TDatabaseLogInterfaceConfigForm : public TBaseLogInterfaceConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TDatabaseLogInterfaceConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                  const Ref<IInstanceData>& iInstance);

  QWidget* tsGeneral;
  QGroupBox* gbURL;
  QLineEdit* edURL;
  QGroupBox* gbStartStatement;
  QLineEdit* edStartStatement;
  QGroupBox* gbStopStatement;
  QLineEdit* edStopStatement;
};
