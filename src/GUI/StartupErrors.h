#pragma once

#include "Classes/Base/Ref.h"

#include <QString>
#include <QStringList>

class IInstanceData;

// The start-up error report of an instance that has just started: how many errors the system log
// holds and the lines to show (at most five and "+%d more" for the rest, or all of up to six).
struct TStartupErrorReport {
  int Count = 0;
  QStringList Lines;
};
TStartupErrorReport CollectStartupErrors(const Ref<IInstanceData>& iInstance);

// When the instance logged errors while starting, shows them in a task dialog "Startup Errors" with
// "Continue" and "Show System Log"; true when the user did not choose "Continue" (Escape too), so
// the caller opens the system log viewer. False without errors.
bool ShowStartupErrors(const Ref<IInstanceData>& iInstance);

// The front ends without a station window (configuration utility, file tagger): when the instance
// logged errors while starting, says "%d error(s) occured during initialization." and then shows
// the system log window modally. Nothing without errors.
void AnnounceStartupErrors(const Ref<IInstanceData>& iInstance);
