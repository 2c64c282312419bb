#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

class IInstanceData;

// The bug report a user sends the support team when asked: the program version and time, the
// loaded modules, the files of the configuration folder and the system log as it is kept. Written
// atomically to a new file in the folder "bugreports" of the root folder; logs "Bug report saved as
// %s" and returns the file name. Errors of the write raise. Main thread or any other.
QString WriteBugReport(const Ref<IInstanceData>& iInstance);
// The report's text.
QString BugReportText(const Ref<IInstanceData>& iInstance);
