#pragma once

#include "Classes/Formats/TStringList.h"

#include <atomic>
#include <functional>

// A string list that tells its owner when a batch of edits begins and when it ends: every edit
// through a strings adapter is such a batch, so the owner hears of a whole batch once, at its end.
// The events are set once, before the list is shared.
class TStringListEx : public TStringList {
public:
  using TUpdateEvent = std::function<void(TStringListEx& iSender)>;

  void BeginUpdate() override;
  void EndUpdate() override;

  void SetOnBeginUpdate(TUpdateEvent iEvent) { fOnBeginUpdate = std::move(iEvent); }
  void SetOnEndUpdate(TUpdateEvent iEvent) { fOnEndUpdate = std::move(iEvent); }

private:
  // Adapters bracket their edits before taking their lock, so batches may overlap.
  std::atomic<int> fUpdateCount{0};
  TUpdateEvent fOnBeginUpdate;
  TUpdateEvent fOnEndUpdate;
};
