#pragma once

#include "Classes/Base/Ref.h"

class IInstanceData;
class ISerialPortManager;

// The running instance creates its serial port manager once, after its configuration, and frees
// it (closing every port) when it releases its services. The manager reads the instance's
// configuration category "serial".
Ref<ISerialPortManager> CreateSerialPortManager(const Ref<IInstanceData>& iInstance);
