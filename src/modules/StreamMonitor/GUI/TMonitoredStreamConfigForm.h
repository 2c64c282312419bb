#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;

// "Configure Stream": the URL, description, priority (1 to 100) and check interval (1 to 60
// seconds) of a monitored stream, bound to the stream's fields.
class TMonitoredStreamConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TMonitoredStreamConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                             const Ref<IInstanceData>& iInstance);

  QTabWidget* pcMain;
  QWidget* tsGeneral;
  QGroupBox* gbURL;
  QLineEdit* edURL;
  QGroupBox* gbSettings;
  QLineEdit* edDescription;
  QSpinBox* udPriority;
  QLabel* lblPriorityNote;
  QSpinBox* udCheckInterval;
};
