#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

// The MambaNet remote's dialog: on "General" how the node reaches the network (TCP or UDP to an
// address and port, or a network interface listed by the node library by its hardware address),
// on "Commands" the On and Off commands of the 16 actuators. When the library lists no interfaces
// its error text is shown and the list stays empty.
class TMambaNetRemoteConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TMambaNetRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                            const Ref<IInstanceData>& iInstance);

  QTabWidget* pcMain;
  QRadioButton* rbTCP;
  QRadioButton* rbUDP;
  QRadioButton* rbEthernet;
  QLineEdit* edIP;
  QSpinBox* edPort;
  // Shows "aa:bb:cc:dd:ee:ff", keeps the device text as the item's data.
  QComboBox* cbDevice;
  // Columns "Actuator", "On", "Off".
  QTableWidget* sgCommands;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  void ListDevices();
};
