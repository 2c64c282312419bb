#pragma once

#include "modules/SAS/ISASActions.h"
#include "modules/SAS/ISASRemote.h"

#include "Classes/Remotes/TBaseRemoteAction.h"

#include <QString>

#include <cstdint>

// The base of the SAS actions: the SAS remote they address.
class TBaseSASAction : public TBaseRemoteAction, public virtual ISASAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseRemoteAction::TBaseRemoteAction;

protected:
  // The RemoteID-th SAS remote; EListError "No such item" when there is none.
  Ref<ISASRemote> GetSASRemote() { return FindRemote<ISASRemote>(); }
};

// An action on one console source ("SourceName").
class TBaseSASSourceAction : public TBaseSASAction, public virtual ISASSourceAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TBaseSASSourceAction(const Ref<IInstanceData>& iInstance);

  QString GetSourceName() override { return ReadLocked(fSourceName); }
  void SetSourceName(const QString& iValue) override { SetFieldDefault(fSourceName, iValue); }

private:
  QString fSourceName;
};

// A source with a level in dB ("Level").
class TBaseSASSourceLevelAction : public TBaseSASSourceAction, public virtual ISASSourceLevelAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TBaseSASSourceLevelAction(const Ref<IInstanceData>& iInstance);

  int GetLevel() override { return ReadLocked(fLevel); }
  void SetLevel(int iValue) override { SetFieldDefault(fLevel, std::int32_t(iValue)); }

protected:
  // The level as the console's signed byte; ERangeError outside -128 to 127.
  std::int8_t CheckedLevel();

private:
  std::int32_t fLevel = 0;
};

// A GPI output ("Number", 1 unless stored).
class TBaseSASSetGPIAction : public TBaseSASAction, public virtual ISASSetGPIAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TBaseSASSetGPIAction(const Ref<IInstanceData>& iInstance);

  int GetNumber() override { return ReadLocked(fNumber); }
  void SetNumber(int iValue) override { SetFieldDefault(fNumber, std::int32_t(iValue)); }

protected:
  // Sets the GPI to iValue; the number must fit a byte (65 reaches the console as GPI byte 64, 0
  // as 255).
  void SetGPI(int iValue);

private:
  std::int32_t fNumber = 1;
};

// "SASSetFaderLevel": the source's fader to the level, faded over "FadeTime" ms (steps of 40 ms).
class TSASSetFaderLevelAction : public TBaseSASSourceLevelAction, public virtual ISASSetFaderLevelAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TSASSetFaderLevelAction(const Ref<IInstanceData>& iInstance);

  int GetFadeTime() override { return ReadLocked(fFadeTime); }
  void SetFadeTime(int iValue) override { SetFieldDefault(fFadeTime, std::int32_t(iValue)); }

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;

private:
  std::int32_t fFadeTime = 0;
};

// "SASSetFaderInputGain": the source's input gain.
class TSASSetFaderInputGainAction : public TBaseSASSourceLevelAction,
                                    public virtual ISASSetFaderInputGainAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseSASSourceLevelAction::TBaseSASSourceLevelAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};

// "SASSetPFLOn": the source's PFL on.
class TSASSetPFLOnAction : public TBaseSASSourceAction, public virtual ISASSetPFLOnAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseSASSourceAction::TBaseSASSourceAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};

// "SASSetPFLOff": the source's PFL off.
class TSASSetPFLOffAction : public TBaseSASSourceAction, public virtual ISASSetPFLOffAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseSASSourceAction::TBaseSASSourceAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};

// "SASSetFaderStartOn": the light of the source's fader-start button on.
class TSASSetFaderStartOnAction : public TBaseSASSourceAction, public virtual ISASSetFaderStartOnAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseSASSourceAction::TBaseSASSourceAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};

// "SASSetFaderStartOff": the light of the source's fader-start button off.
class TSASSetFaderStartOffAction : public TBaseSASSourceAction, public virtual ISASSetFaderStartOffAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseSASSourceAction::TBaseSASSourceAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};

// "SASSetGPIOn": the GPI output on.
class TSASSetGPIOnAction : public TBaseSASSetGPIAction, public virtual ISASSetGPIOnAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseSASSetGPIAction::TBaseSASSetGPIAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};

// "SASSetGPIOff": the GPI output off.
class TSASSetGPIOffAction : public TBaseSASSetGPIAction, public virtual ISASSetGPIOffAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseSASSetGPIAction::TBaseSASSetGPIAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
};
