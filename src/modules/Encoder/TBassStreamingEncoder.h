#pragma once

#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "modules/Audio/IBassRecordDevice.h"
#include "modules/Encoder/IBassStreamingEncoder.h"
#include "modules/Encoder/IEncoderConnectionList.h"
#include "modules/Encoder/TEncoderSilenceDetector.h"
#include "Classes/Objects/TUpdateObject.h"
#include "Classes/Instance/CommandDeclarations.h"

#include "Classes/Objects/IObservable.h"

#include <array>
#include <memory>
#include <vector>

class IAudioSource;
class IBassAudioModule;
class TBassMixerTap;
class IPlaylistItem;

// The streaming encoder (see IBassStreamingEncoder). Its graph, built once at creation: every
// player-side input is a mixer plugged into its tap; the taps smPlayerLine → smPlayerLineMic →
// smMasterPreDSP → smMaster each pass on through a split stream of theirs into the next, and the
// master's split stream plays silently in the no-audio output so that the chain runs when nothing
// else pulls it, but only while something takes the chain's audio (ChainIsWanted): an idle
// encoder keeps no output running. Every mixer carries all regions (region r on channels r·C .. r·C + C − 1). The
// local output reads one tap through a split stream of its own and the split stream that carries
// the same tap on is made a slave, so every tap is pulled exactly once per block. It lends its
// player-side inputs as playback sub-devices 0 to 4 and its taps as record sub-devices 0 to 3.
// Messages arrive on a default queue ("DispatchThread").
class TBassStreamingEncoder : public TUpdateObject,
                              public virtual IBassStreamingEncoder,
                              public virtual IBassMixerProvider,
                              public virtual IPlaybackDeviceAccess,
                              public virtual IRecordDeviceAccess {
public:
  // Change bits: a setting, the local output to rebuild, the live inputs to reopen, the
  // connection list, the state.
  static constexpr std::uint32_t kSettingChanged = 1;
  static constexpr std::uint32_t kLocalOutputChanged = 2;
  static constexpr std::uint32_t kLiveInputsChanged = 4;
  static constexpr std::uint32_t kConnectionsChanged = 16;
  static constexpr std::uint32_t kStateChanged = 32;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // Reads the configuration (category "encoder") and builds the graph; EBassAudio
  // "BASS_Mixer_StreamCreate: …" when a mixer cannot be made.
  explicit TBassStreamingEncoder(const Ref<IInstanceData>& iInstance);
  ~TBassStreamingEncoder() override;

  // The text commands the encoder carries out.
  static TCommandDeclarations Commands();

  int GetSamplerate() override { return ReadLocked(fSamplerate); }
  void SetSamplerate(int iValue) override { SetField(fSamplerate, kSettingChanged, iValue); }
  int GetDuckLevel() override { return ReadLocked(fDuckLevel); }
  void SetDuckLevel(int iValue) override;
  int GetDuckSpeed() override { return ReadLocked(fDuckSpeed); }
  void SetDuckSpeed(int iValue) override { SetField(fDuckSpeed, kSettingChanged, iValue); }
  int GetSilenceLevel() override { return ReadLocked(fSilenceLevel); }
  void SetSilenceLevel(int iValue) override;
  int GetHighPriorityFadeDuration() override { return ReadLocked(fHighPriorityFadeDuration); }
  void SetHighPriorityFadeDuration(int iValue) override {
    SetField(fHighPriorityFadeDuration, kSettingChanged, iValue);
  }
  bool GetInputEnabled(TEncoderInput iInput) override;
  void SetInputEnabled(TEncoderInput iInput, bool iValue) override;
  bool GetLocalOutputEnabled() override { return ReadLocked(fLocalOutputEnabled); }
  void SetLocalOutputEnabled(bool iValue) override;
  TEncoderOptions GetOptions() override { return ReadLocked(fOptions); }
  void SetOptions(const TEncoderOptions& iValue) override;
  TEncoderState GetState() override { return ReadLocked(fState); }
  void Connect(bool iAsync) override;
  void Disconnect() override;
  Ref<IEncoderConnectionList> GetConnections() override { return fConnections; }
  int GetChannelCount() override { return fChannelCount; }
  int GetEffectiveRegionCount() override { return fEffectiveRegionCount; }
  int GetRegionCount() override { return fRegionCount; }
  Ref<IBassMixer> GetMixerInterface(TBassStreamingMixer iMixer) override;
  Ref<ILevelInfo> GetMixerLevelInfo(TBassStreamingMixer iMixer) override;
  Ref<ILevelInfo> GetInputLevelInfo(TEncoderInput iInput) override;
  Ref<IBassDSPPluginList> GetDSPPlugins(TEncoderDSPHook iHook) override;
  Ref<IBassDSPPluginList> GetInputDSPPlugins(TEncoderInput iInput) override;
  int GetListeners() override;
  double GetSilenceDuration() override { return fSilenceDetector->SilenceSeconds(); }

  // The mixer of player-side input iSubDevice (0 to 4), which keeps the chain pulled while it is
  // held; muted are the four player inputs while the high-priority input plays.
  Ref<IBassMixer> GetMixer(int iSubDevice) override;
  bool IsMixerMuted(int iSubDevice) override;
  TAudioHandle AcquirePlaybackDevice(int iSubDevice) override;
  void ReleasePlaybackDevice(int iSubDevice) override;
  Ref<ILevelInfo> GetPlaybackLevelInfo(int iSubDevice) override;
  // The channel of tap iSubDevice (0 to 3), which recorders read through slave split streams.
  TAudioHandle AcquireRecordDevice(int iSubDevice) override;
  void ReleaseRecordDevice(int iSubDevice) override;
  Ref<ILevelInfo> GetRecordLevelInfo(int iSubDevice) override;

  // A source that plays a client stream of the record device into iMixer; "The record device is
  // not compatible with this output device" for a device of another engine.
  Ref<IAudioSource> BuildRecordDeviceSourceEx(const Ref<IPlaylistItem>& iItem, const Ref<IRecordDevice>& iDevice,
                                              const Ref<IBassMixer>& iMixer, int iTimeout, double iFadeIn,
                                              double iDelay);

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void IncUpdateState() override;

private:
  class TInputUse;
  void ChangeInputUsers(int iDelta);

  struct TMixerInfo {
    TAudioHandle Channel = 0;
    TAudioHandle PullChannel = 0;
    Ref<IBassMixer> MixerInterface;
    Ref<ILevelInfo> LevelInfo;
  };
  struct TInputInfo {
    bool Enabled = false;
    Ref<IBassDSPPluginList> DSPPlugins;
    Ref<IBassRecordDevice> LastDevice;
    Ref<IAudioSource> Source;
    TAudioHandle Channel = 0;
    Ref<IBassMixer> MixerInterface;
    Ref<ILevelInfo> LevelInfo;
  };

  void ReadConfiguration();
  Ref<IBassDSPPluginList> NewDSPPluginList(const QString& iSectionPrefix);
  TAudioHandle NewMixerChannel();
  void BuildGraph();
  // The mixer an input is plugged into.
  Ref<IBassMixer> GetInputTargetMixer(TEncoderInput iInput);
  bool IsMicEnabled() const;
  // The volume of the four player inputs, at once or as a slide.
  void SetPlayerVolume(float iVolume, int iMilliseconds);
  void UpdateLocalOutput(bool iForce);
  // Copies the programme's device into the player input while the station routes nothing into
  // the encoder (ProgrammeDeviceToCopy, TBassMixerTap), and stops copying once it does.
  void UpdateProgrammeCopy();

  void UpdateInputRecording();
  // Whether anything takes the chain's audio: a connection, a reader of a tap, a player holding an
  // input, or the station's routing into the encoder.
  bool ChainIsWanted();
  // Holds the no-audio output and plays the master's split stream (and a local output on the
  // no-audio device) in it while the chain is wanted, and lets go of it otherwise.
  void UpdateChainHold();
  // Plays the local output's channel in its device's mixer, held while it plays there; on the
  // no-audio device only while the chain is wanted.
  void PlugLocalOutput();
  void FadeUnderHighPriority(bool iHighPriorityPlays);
  void ExecuteCommand(const QString& iCommand);
  bool ExecuteInputCommand(const QString& iCommand);
  void ExecuteConnectionCommand(const QString& iCommand);
  void LogError(const QString& iText);

  int fSamplerate = 44100;
  int fDuckLevel = -12;
  int fDuckSpeed = 200;
  int fSilenceLevel = -12;
  int fHighPriorityFadeDuration = 200;
  int fRegionCount = 0;
  std::array<TMixerInfo, kStreamingMixerCount> fMixers;
  TAudioHandle fPlaybackChannel = 0;
  TEncoderState fState = esDisconnected;
  Ref<IBassMixerPlaybackDevice> fLastPlaybackDevice;
  TEncoderOptions fLastPlaybackOptions;
  // The no-audio output's mixer while the chain is held (null otherwise).
  Ref<IBassMixer> fNoAudioMixer;
  // Readers of the taps (record devices acquired) and holders of the player-side inputs (players
  // whose device is one of the encoder's).
  int fTapReaders = 0;
  int fInputUsers = 0;
  std::array<TInputInfo, kEncoderInputCount> fInputInfo;
  bool fPlayerLineMicMuted = false;
  bool fLineIsHighPriority = false;
  Ref<IBassAudioModule> fBassModule;
  bool fLocalOutputEnabled = true;
  TEncoderOptions fOptions = kDefaultEncoderOptions;
  Ref<IEncoderConnectionList> fConnections;
  std::unique_ptr<TEncoderSilenceDetector> fSilenceDetector;
  Ref<IBassDSPPluginList> fDSPPlugins;
  int fChannelCount = 2;
  int fEffectiveRegionCount = 1;
  // The local output's device (the no-audio one when its own cannot be used), its mixer while the
  // output plays there, and whether its channel plays in that mixer.
  Ref<IBassMixerPlaybackDevice> fLocalOutputDevice;
  Ref<IBassMixer> fPlaybackMixer;
  bool fPlaybackPlugged = false;
  Ref<TBassMixerTap> fProgrammeTap;
  Ref<IBassMixerPlaybackDevice> fCopiedDevice;
  // What the queue observes, so that it ends each observation it began.
  std::vector<Ref<IObservable>> fObserved;
};
