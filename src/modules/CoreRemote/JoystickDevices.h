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
// "Device", up to the first section without "Device"), then /dev/input/js* in name order.
std::vector<TJoystickDevice> JoystickDevices(const Ref<IConfiguration>& iConfig);
