#pragma once

#include "Classes/Config/TConfigObjectList.h"
#include "Classes/Logging/ILogInterfaceList.h"

#include <functional>

// Where the list reports the failures of its members: the logger's SystemLog (category, text, local
// only).
using TLogErrorReport = std::function<void(TLogCategory iCategory, const QString& iMessage, bool iLocalOnly)>;

// The configured log outputs of the logger.
class TLogInterfaceList : public TConfigObjectList, public virtual ILogInterfaceList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TConfigObjectList::TConfigObjectList;

  // Set by the owner; without one the failures of members are dropped.
  void SetErrorReport(TLogErrorReport iReport);

  Ref<ILogInterface> GetItem(int iIndex) override;
  void StartLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir,
                const QString& iUniqueID) override;
  void StopLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir,
               const QString& iUniqueID, TTimeValue iDuration) override;
  void SystemLog(TLogCategory iCategory, const QString& iMessage) override;

private:
  // Calls iCall on every member under the read lock; a member's Exception is reported (local only
  // as given) and the loop goes on.
  void ForEachMember(bool iReportLocalOnly, const std::function<void(ILogInterface&)>& iCall);

  TLogErrorReport fErrorReport;
};
