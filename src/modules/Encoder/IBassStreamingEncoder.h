#pragma once

#include "modules/Encoder/EncoderTypes.h"
#include "Classes/Objects/IUpdateObject.h"

class IBassDSPPluginList;
class IBassMixer;
class IEncoderConnectionList;
class ILevelInfo;

// The one streaming encoder of an instance with audio: the programme mixer that feeds streaming
// and recording. Players play into its five player-side inputs, three live inputs take record
// devices, a chain of four taps sums them into the master, which every connection takes and the
// local output "Encoder" plays. It ducks, fades under the high-priority input, measures silence,
// connects its connections and obeys the ENCODER text commands. Any thread; one lock, which the
// connection list and every connection share. Change message "ENCODER_CHANGE".
class IBassStreamingEncoder : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{E761031C-4833-41C7-918A-858FF6194692}"_guid;

  // Settings in Hz, dB and ms. The rate takes effect at the next creation, the durations at the
  // next slide.
  virtual int GetSamplerate() = 0;
  virtual void SetSamplerate(int iValue) = 0;
  virtual int GetDuckLevel() = 0;
  virtual void SetDuckLevel(int iValue) = 0;
  virtual int GetDuckSpeed() = 0;
  virtual void SetDuckSpeed(int iValue) = 0;
  virtual int GetSilenceLevel() = 0;
  virtual void SetSilenceLevel(int iValue) = 0;
  virtual int GetHighPriorityFadeDuration() = 0;
  virtual void SetHighPriorityFadeDuration(int iValue) = 0;
  virtual bool GetInputEnabled(TEncoderInput iInput) = 0;
  // Starts or stops a live input's source; the microphone ducks the players with
  // eoDuckPlayerVolumeMic. A change sends "ENCODER_INPUTTOGGLE" (input ordinal, new value).
  virtual void SetInputEnabled(TEncoderInput iInput, bool iValue) = 0;
  virtual bool GetLocalOutputEnabled() = 0;
  virtual void SetLocalOutputEnabled(bool iValue) = 0;
  virtual TEncoderOptions GetOptions() = 0;
  virtual void SetOptions(const TEncoderOptions& iValue) = 0;
  virtual TEncoderState GetState() = 0;
  // Activates the connections (iAsync has no effect); with eoLinkOnAirReverse the instance goes
  // on air. Nothing while connected.
  virtual void Connect(bool iAsync) = 0;
  virtual void Disconnect() = 0;
  virtual Ref<IEncoderConnectionList> GetConnections() = 0;
  // Channels per region, and the regions every mixer of the encoder carries (the main region and
  // the configured extra ones).
  virtual int GetChannelCount() = 0;
  virtual int GetEffectiveRegionCount() = 0;
  virtual int GetRegionCount() = 0;
  virtual Ref<IBassMixer> GetMixerInterface(TBassStreamingMixer iMixer) = 0;
  // Meters made on first request; inputs: the player-side ones only.
  virtual Ref<ILevelInfo> GetMixerLevelInfo(TBassStreamingMixer iMixer) = 0;
  virtual Ref<ILevelInfo> GetInputLevelInfo(TEncoderInput iInput) = 0;
  virtual Ref<IBassDSPPluginList> GetDSPPlugins(TEncoderDSPHook iHook) = 0;
  virtual Ref<IBassDSPPluginList> GetInputDSPPlugins(TEncoderInput iInput) = 0;
  // The sum of the connections' listener counts.
  virtual int GetListeners() = 0;
  // Seconds since the master last had a block louder than the silence level (since the encoder's
  // creation before the first one).
  virtual double GetSilenceDuration() = 0;
};

inline const QString kEncoderInputToggle = QStringLiteral("ENCODER_INPUTTOGGLE");
