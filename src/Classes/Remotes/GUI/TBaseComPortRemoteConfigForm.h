#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class QComboBox;
class QGroupBox;
class QTabWidget;

// "Serial Port Configuration" of every remote on a serial port: the port, chosen among those the
// serial port manager lists. A port the list lacks shows as the first entry.
class TBaseComPortRemoteConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseComPortRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                               const Ref<IInstanceData>& iInstance);

  QTabWidget* pcMain;
  QGroupBox* gbSettings;
  QComboBox* cbPort;

protected:
  TBaseComPortRemoteConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                               const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);
  void DoLoad() override;
  void DoSave() override;
};
