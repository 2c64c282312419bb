#pragma once

#include "modules/CoreRemote/IJoystickRemote.h"
#include "modules/CoreRemote/JoystickDevices.h"

#include "GUI/Config/TBaseConfigForm.h"

#include <vector>

class QComboBox;
class QGroupBox;
class QTableWidget;

// "Joystick/Gamepad Configuration": the device ("(First available device)" or one of the
// joysticks found) and, for each of its buttons, the command when it is pressed and when it is
// released, chosen from the instance's commands or typed. A device that cannot be opened shows 256
// buttons, as the first entry does.
class TJoystickRemoteConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TJoystickRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                            const Ref<IInstanceData>& iInstance);

  QGroupBox* gbDevice;
  QComboBox* cbDevice;
  // Row n is button n + 1: "Button", "Pressed", "Released".
  QTableWidget* lvButtons;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  // Keeps the rows' commands, then shows one row per button of the selected entry.
  void ShowButtonsOfSelectedDevice();
  void TakeRows();

  std::vector<TJoystickDevice> fDevices;
  // By entry of cbDevice.
  std::vector<int> fButtonCounts;
  // The whole table, beyond the rows shown as well.
  IJoystickRemote::TCommands fCommands;
};
