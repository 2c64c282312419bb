#pragma once

#include "Classes/Lists/TBaseList.h"
#include "Classes/Logging/ILogEntryList.h"

#include <array>

// The in-memory system log. The counts per category are rebuilt inside every bracket that changed
// the list, so a reader under the read lock sees entries and counts that agree.
class TLogEntryList : public TBaseList, public virtual ILogEntryList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TLogEntryList(const Ref<IInstanceData>& iInstance);

  Ref<ILogEntry> GetItem(int iIndex) override;
  int GetEntryCount(TLogCategory iCategory) override;

protected:
  void ValidateItem(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) override;
  void IncUpdateState() override;

private:
  std::array<int, lcUnknown + 1> fEntryCount{};
};
