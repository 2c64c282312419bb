#pragma once

#include "Actions/TBaseAction.h"

class INexusDatabase;

// The base of the scheduling-server actions (category "MusicMaster", no settings of their own):
// they work on the first playlist of the playout with the first database of the instance that is
// a scheduling-server database.
class TBaseNexusAction : public TBaseAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseAction::TBaseAction;

protected:
  // The first scheduling-server database in list order; "Nexus database not found" without one.
  Ref<INexusDatabase> FindNexusDatabase();
};

// "NexusUpdateUnscheduledPositions": replaces the unscheduled positions of the first playlist by
// what the server now plans there.
class TNexusUpdateUnscheduledPositionsAction : public TBaseNexusAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseNexusAction::TBaseNexusAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};

// "NexusSync": brings the first playlist in line with the server's current plan.
class TNexusSyncAction : public TBaseNexusAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseNexusAction::TBaseNexusAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};
