#pragma once

#include "Classes/Instance/IStandardActionLists.h"
#include "Classes/Instance/TModule.h"

// The module every instance loads first: the core services, and the classes of the playlist model
// and the actions, which it registers in the factory. It declares the record-device slots of the
// eight live feed inputs ("LiveFeed_Input1" .. "LiveFeed_Input8", by default "NOAUDIO"), and runs
// the standard action lists for the instance.
class TCoreModule : public TModule, public virtual IStandardActionLists {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;

  void Initialize() override;
  void RunStandardActionList(TStandardActionList iKind, int iDefaultPlaylist) override;
};
