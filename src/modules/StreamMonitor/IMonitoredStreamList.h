#pragma once

#include "modules/StreamMonitor/IMonitoredStream.h"
#include "Classes/Config/IConfigObjectList.h"

// The monitored streams. The list passes each stream's state change on to its observers as
// "MONITOREDSTREAMS_STREAMSTATECHANGE".
class IMonitoredStreamList : public virtual IConfigObjectList {
public:
  static constexpr TGUID IID = "{5749FB64-319D-4D8C-9847-9410DBEF13FC}"_guid;

  // EListError "List index out of bounds (%d)" for an index outside the list.
  virtual Ref<IMonitoredStream> GetItem(int iIndex) = 0;
};
