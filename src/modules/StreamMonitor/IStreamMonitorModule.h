/*
 * Gives other code access to the monitor's streams and action lists without its implementation
 * class.
 */
#pragma once

#include "modules/StreamMonitor/IMonitoredStreamList.h"
#include "modules/StreamMonitor/StreamMonitorTypes.h"
#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

class IActionList;

// The stream monitor as others reach it (GetModule<IStreamMonitorModule>).
class IStreamMonitorModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{5C8BB9A8-2A7B-471D-9F95-021191F4C247}"_guid;

  virtual Ref<IMonitoredStreamList> GetStreams() = 0;
  // Null before the module's Initialize and after its Finalize.
  virtual Ref<IActionList> GetActionList(TStreamMonitorActionList iType) = 0;
};
