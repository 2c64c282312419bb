#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

class IInstanceData;

// A plain-text report of the running process for diagnosis: program version, time, process ID,
// the instance's name, root folder and modules, the process's memory figures and its threads by
// name.
QString BuildProcessReport(const Ref<IInstanceData>& iInstance);
