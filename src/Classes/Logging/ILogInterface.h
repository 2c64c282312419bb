#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Config/IConfigObject.h"
#include "Classes/Formats/ByteSet.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Logging/IBasePlaylistItem.h"

#include <QString>

#include <cstdint>

// A set of region numbers (0-255).
using TSetOfByte = TByteSet;

// One configured log output (a file, a database, a web request, ...). Its classes are registered
// for lists of this interface (TListItemClasses) and made by the log interface list from the
// configuration category "logging". Every call below comes from the logger's thread; an output that
// fails raises the error to the caller, which reports it and goes on with the next output. Each
// output decides itself whether a call concerns it (active, enabled, item type, region, on air).
class ILogInterface : public virtual IConfigObject {
public:
  static constexpr TGUID IID = "{423A6BDA-D7FD-44D7-9995-07F7277E5892}"_guid;

  // The filter every output shares: only items of these types, played in these regions, are logged.
  virtual TPlaylistItemTypes GetIncludeItemTypes() = 0;
  virtual void SetIncludeItemTypes(const TPlaylistItemTypes& iValue) = 0;
  virtual TSetOfByte GetRegions() = 0;
  virtual void SetRegions(const TSetOfByte& iValue) = 0;
  virtual TLogInterfaceOptions GetOptions() = 0;
  virtual void SetOptions(const TLogInterfaceOptions& iValue) = 0;

  virtual void StartLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir,
                        const QString& iUniqueID) = 0;
  virtual void StopLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir,
                       const QString& iUniqueID, TTimeValue iDuration) = 0;
  virtual void SystemLog(TLogCategory iCategory, const QString& iMessage) = 0;
};
