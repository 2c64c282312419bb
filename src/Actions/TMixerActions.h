/*
 * Declares a base that holds the address of a mixer line and two actions that set its mute state.
 * The state wanted is fixed by the class, not stored in a field, so switching a line off and on
 * again takes two actions.
 */
#pragma once

#include "Actions/IActionKinds.h"
#include "Actions/TBaseAction.h"

// The base of the actions that mute or unmute one mixer line ("Device", "Destination", "Source").
// No mixer stays open between runs.
class TBaseMixerAction : public TBaseAction, public virtual IBaseMixerAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseMixerAction(const Ref<IInstanceData>& iInstance);

  int GetDevice() override { return ReadLocked(fDevice); }
  void SetDevice(int iValue) override { SetFieldDefault(fDevice, iValue); }
  int GetDestination() override { return ReadLocked(fDestination); }
  void SetDestination(int iValue) override { SetFieldDefault(fDestination, iValue); }
  int GetSource() override { return ReadLocked(fSource); }
  void SetSource(int iValue) override { SetFieldDefault(fSource, iValue); }

protected:
  // Sets the given state rather than toggling it, so running the same action twice asks for the
  // same state again.
  void SetLineMute(bool iMute);

private:
  // Together these address the line; they are not range-checked here.
  std::int32_t fDevice = 0;
  std::int32_t fDestination = 0;
  std::int32_t fSource = 0;
};

// "MuteMixer".
class TMuteMixerAction : public TBaseMixerAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseMixerAction::TBaseMixerAction;

protected:
  // Playlist and time offset are ignored, as nothing here depends on them.
  void DoExecute(int, int) override { SetLineMute(true); }
};

// "UnmuteMixer".
class TUnmuteMixerAction : public TBaseMixerAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseMixerAction::TBaseMixerAction;

protected:
  void DoExecute(int, int) override { SetLineMute(false); }
};
