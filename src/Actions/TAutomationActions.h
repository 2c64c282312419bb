#pragma once

#include "Actions/TBaseAction.h"

class IPlaybackControl;

// The actions that switch or drive the automation of the playback control their Playlist names.
class TBaseAutomationAction : public TBaseAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseAction::TBaseAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
  // The one call of the action on the playback control.
  virtual void Drive(IPlaybackControl& iControl) = 0;
};

// "AutomationOn": automation on.
class TAutomationOnAction : public TBaseAutomationAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseAutomationAction::TBaseAutomationAction;

protected:
  void Drive(IPlaybackControl& iControl) override;
};

// "AutomationOff": automation off (assist mode).
class TAutomationOffAction : public TBaseAutomationAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseAutomationAction::TBaseAutomationAction;

protected:
  void Drive(IPlaybackControl& iControl) override;
};

// "AutomationPlay": starts automation playback.
class TAutomationPlayAction : public TBaseAutomationAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseAutomationAction::TBaseAutomationAction;

protected:
  void Drive(IPlaybackControl& iControl) override;
};

// "AutomationNext": fades to the next item.
class TAutomationNextAction : public TBaseAutomationAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseAutomationAction::TBaseAutomationAction;

protected:
  void Drive(IPlaybackControl& iControl) override;
};

// "AutomationStop": stops automation playback.
class TAutomationStopAction : public TBaseAutomationAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseAutomationAction::TBaseAutomationAction;

protected:
  void Drive(IPlaybackControl& iControl) override;
};
