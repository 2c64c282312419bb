#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class QComboBox;
class QGroupBox;
class QTabWidget;

// The settings of one MIDI command: status and channel ("00" to "EF"), first data byte and the
// condition and value of the second ("00" to "7F"; the value is off while the condition is "*"),
// and the command text with the program's commands as suggestions.
class TMidiCommandConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TMidiCommandConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                         const Ref<IInstanceData>& iInstance);

  QTabWidget* pcMain;
  QGroupBox* gbMessage;
  QComboBox* cbStatus;
  QComboBox* cbData1;
  QComboBox* cbData2Condition;
  QComboBox* cbData2;
  QGroupBox* gbCommand;
  QComboBox* cbCommand;

protected:
  void DoLoad() override;

private:
  void UpdateData2();
};
