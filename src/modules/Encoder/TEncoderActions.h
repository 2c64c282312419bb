#pragma once

#include "modules/Encoder/IEncoderSwitchInputAction.h"
#include "Actions/TBaseAction.h"

class IBassStreamingEncoder;

// The actions of category "Encoder": each runs one operation on the instance's streaming encoder.
class TBaseEncoderAction : public TBaseAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseAction::TBaseAction;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;
  // The one call of the action on the encoder.
  virtual void Drive(IBassStreamingEncoder& iEncoder) = 0;
  // The encoder of the first module that is the encoder module: EActionError "BassStreaming module
  // not found." without one, "Encoder not available" in an instance without audio.
  Ref<IBassStreamingEncoder> GetEncoder();
};

// "EncoderConnect": connects the encoder.
class TEncoderConnectAction : public TBaseEncoderAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseEncoderAction::TBaseEncoderAction;

protected:
  void Drive(IBassStreamingEncoder& iEncoder) override;
};

// "EncoderDisconnect": disconnects the encoder.
class TEncoderDisconnectAction : public TBaseEncoderAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseEncoderAction::TBaseEncoderAction;

protected:
  void Drive(IBassStreamingEncoder& iEncoder) override;
};

// "EncoderSwitchInput": switches an input (the microphone unless told otherwise) on or off. Lists
// saved with the older per-input actions load as this one with their input and state.
class TEncoderSwitchInputAction : public TBaseEncoderAction, public virtual IEncoderSwitchInputAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TEncoderSwitchInputAction(const Ref<IInstanceData>& iInstance);

  void HandleTranslatedClassName(const QString& iClassName) override;
  TEncoderInput GetInput() override { return ReadLocked(fInput); }
  void SetInput(TEncoderInput iValue) override { SetFieldDefault(fInput, iValue); }
  bool GetNewState() override { return ReadLocked(fNewState); }
  void SetNewState(bool iValue) override { SetFieldDefault(fNewState, iValue); }

protected:
  void Drive(IBassStreamingEncoder& iEncoder) override;

private:
  TEncoderInput fInput = eiMic;
  bool fNewState = true;
};

// "EncodeLocalOutputEnable" (stored under this name): switches the local output on.
class TEncoderLocalOutputEnableAction : public TBaseEncoderAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseEncoderAction::TBaseEncoderAction;

protected:
  void Drive(IBassStreamingEncoder& iEncoder) override;
};

// "EncoderLocalOutputDisable": switches the local output off.
class TEncoderLocalOutputDisableAction : public TBaseEncoderAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseEncoderAction::TBaseEncoderAction;

protected:
  void Drive(IBassStreamingEncoder& iEncoder) override;
};
