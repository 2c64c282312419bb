/*
 * Hands the event to the instance's ISystemLog interface if Supports finds one, otherwise drops
 * it.
 */
#include "Classes/Instance/ISystemLog.h"

#include "Classes/Base/IInstanceData.h"

void SystemLog(const Ref<IInstanceData>& iInstance, TLogCategory iCategory, const QString& iText) {
  if (const Ref<ISystemLog> log = Supports<ISystemLog>(iInstance)) log->SystemLog(iCategory, iText);
}
