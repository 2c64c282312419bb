#pragma once

#include "Classes/Lists/TBaseList.h"
#include "Classes/Logging/ILogEntryList.h"

#include <array>

// The in-memory system log. The counts per category follow every entry added and removed inside the
// same bracket, so a reader under the read lock sees entries and counts that agree; a line costs
// the same however many entries the log keeps.
class TLogEntryList : public TBaseList, public virtual ILogEntryList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TLogEntryList(const Ref<IInstanceData>& iInstance);

  Ref<ILogEntry> GetItem(int iIndex) override;
  int GetEntryCount(TLogCategory iCategory) override;

protected:
  void ValidateItem(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) override;
  void ItemAdded(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) override;
  void ItemRemoved(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex,
                   bool iClearing) override;
  // Also announces the entries added and removed in the update ("LOGENTRIES_CHANGE").
  void SendChangeMessage() override;

private:
  void CountEntry(const Ref<IInterface>& iItem, int iDelta);

  std::array<int, lcUnknown + 1> fEntryCount{};
  TLogEntryArray fAdded;
  TLogEntryArray fRemoved;
};
