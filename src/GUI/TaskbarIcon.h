#pragma once

#include "Classes/Base/Ref.h"

class IInstanceData;
class QWidget;

// Shows the instance's icon text (the "-icontext" of the command line) on the window's icon, so
// that several instances are told apart on the task bar. Desktops here have no overlay icons on
// task bar buttons: the 16-pixel text badge is drawn into the lower right corner of the window's
// icon instead. Without icon text nothing changes.
void UpdateTaskbarIcon(const Ref<IInstanceData>& iInstance, QWidget& ioWindow);
