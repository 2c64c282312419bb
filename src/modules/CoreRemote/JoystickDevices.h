#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

#include <vector>

class IConfiguration;

// A joystick the program can open: the Linux joystick device (8-byte events) at Path, named
// Name; ID is a name-based GUID of name and path, in braces.
struct TJoystickDevice {
  QString ID;
  QString Name;
  QString Path;
};

// The devices named in category "joystick", sections "Device0", "Device1", ... (keys "Name" and
// "Device", up to the first section without "Device"), then js* of the device folder in name order.
std::vector<TJoystickDevice> JoystickDevices(const Ref<IConfiguration>& iConfig);

// The number of buttons the device reports; 256 when it cannot be opened or does not tell.
int JoystickButtonCount(const QString& iPath);

// The folder searched for joystick devices, for the whole process: /dev/input unless set (tests
// name a folder of their own).
QString JoystickDeviceFolder();
void SetJoystickDeviceFolder(const QString& iFolder);
