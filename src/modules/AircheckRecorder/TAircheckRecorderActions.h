/*
 * Declares a base action and the subclasses that differ only in their class information and in the
 * word that Command() returns. Execution enters through the base's DoExecute(), which asks the
 * subclass for its word and puts the remote ID in front of it. That ID is the only state added
 * here, and it can be read and changed through the interface.
 */
#pragma once

#include "modules/AircheckRecorder/IAircheckRecorderAction.h"
#include "Actions/TBaseAction.h"

// The actions of category "Aircheck Recorder": each hands "<RemoteID> <command>" to the instance's
// remote controller, so that the recorder with that remote ID carries it out.
class TBaseAircheckRecorderAction : public TBaseAction, public virtual IAircheckRecorderAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  // Reports the class of the actual object through a virtual call. A new subclass has to override
  // it and bring its own ClassInfo(), or it would present itself as its parent.
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TBaseAircheckRecorderAction(const Ref<IInstanceData>& iInstance);

  // Returns by value, so the caller's string stays as it was when the ID is set later.
  QString GetRemoteID() override { return ReadLocked(fRemoteID); }
  void SetRemoteID(const QString& iValue) override { SetFieldDefault(fRemoteID, iValue); }

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
  // Must be Latin-1 text that stays valid during DoExecute(), which wraps the pointer without
  // copying it first. The subclasses return string literals.
  virtual const char* Command() const = 0;

private:
  QString fRemoteID;
};

// "AircheckRecorderOpen": OPEN.
class TAircheckRecorderOpenAction : public TBaseAircheckRecorderAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseAircheckRecorderAction::TBaseAircheckRecorderAction;

protected:
  const char* Command() const override { return "OPEN"; }
};

// "AircheckRecorderResume": ON.
class TAircheckRecorderResumeAction : public TBaseAircheckRecorderAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseAircheckRecorderAction::TBaseAircheckRecorderAction;

protected:
  const char* Command() const override { return "ON"; }
};

// "AircheckRecorderPause": OFF.
class TAircheckRecorderPauseAction : public TBaseAircheckRecorderAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseAircheckRecorderAction::TBaseAircheckRecorderAction;

protected:
  const char* Command() const override { return "OFF"; }
};

// "AircheckRecorderClose": CLOSE.
class TAircheckRecorderCloseAction : public TBaseAircheckRecorderAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseAircheckRecorderAction::TBaseAircheckRecorderAction;

protected:
  const char* Command() const override { return "CLOSE"; }
};
