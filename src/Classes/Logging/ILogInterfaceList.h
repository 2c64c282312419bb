#pragma once

#include "Classes/Config/IConfigObjectList.h"
#include "Classes/Logging/ILogInterface.h"

// The configured log outputs, stored as the sections "LogInterface0", "LogInterface1", ... of the
// category "logging". Every start, stop and system log line goes to each member in list order, under
// the read lock; a member that raises the system's exception is reported as "Logging error (...)"
// and the next member still gets the call.
class ILogInterfaceList : public virtual IConfigObjectList {
public:
  static constexpr TGUID IID = "{E6AEB200-EAA1-44CE-AADE-36952DD1E384}"_guid;

  // Under the read lock.
  virtual Ref<ILogInterface> GetItem(int iIndex) = 0;
  virtual void StartLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir,
                        const QString& iUniqueID) = 0;
  virtual void StopLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir,
                       const QString& iUniqueID, TTimeValue iDuration) = 0;
  virtual void SystemLog(TLogCategory iCategory, const QString& iMessage) = 0;
};
