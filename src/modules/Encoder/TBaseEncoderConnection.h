#pragma once

#include "modules/Encoder/IEncoderConnection.h"
#include "Classes/Config/TConfigObject.h"
#include "platform/audio/AudioTypes.h"

// The common base of encoder connections. Given the encoder's master mixer it taps it with a slave
// split stream (which passes exactly the blocks the encoder's chain produces and never pulls the
// master itself) into a mixer of its own, the connection's signal: the sum of its regions mapped
// to its channel count, through its plug-in chain. That mixer plays silently in the no-audio
// output, so its audio flows even while nothing encodes it; subclasses that encode attach to it.
// States and listener counts are kept here, the transport is the subclasses' (StartConnection,
// StopConnection). Every outer update with change bits sends "CHANGE" with the bits.
class TBaseEncoderConnection : public TConfigObject, public virtual IEncoderConnection {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseEncoderConnection(const Ref<IInstanceData>& iInstance);
  ~TBaseEncoderConnection() override;

  Ref<IBassMixer> GetEncoderStream() override;
  void SetEncoderStream(const Ref<IBassMixer>& iValue) override;
  QString GetCustomCaption() override;
  void SetCustomCaption(const QString& iValue) override;
  TByteSet GetRegions() override;
  void SetRegions(const TByteSet& iValue) override;
  Ref<IBassDSPPluginList> GetDSPPlugins() override;
  TEncoderConnectionState GetState() override;
  int GetListeners() override;
  // Nothing here; connections that carry titles take them.
  void SetStreamTitle(const QString&, bool) override {}
  void ItemStarted(const Ref<IPlaylistItem>& iItem, int iRegion) override;

protected:
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  // Only from ecsDisconnected: ecsConnecting, then StartConnection.
  void DoActivate() override;
  // Only when not disconnected: StopConnection, ecsDisconnected, no listeners.
  void DoDeactivate() override;
  QString DoGetCaption() override;
  // The class description.
  virtual QString GetDefaultCaption();

  // The transport of the subclass; nothing here.
  virtual void StartConnection() {}
  virtual void StopConnection() {}
  virtual void DoItemStarted(const Ref<IPlaylistItem>&, int) {}

  // For subclasses, under the lock.
  void SetListeners(int iValue);
  // Adds the state bit to the pending changes, so that a restart or a detail changed in the same
  // update still reaches the observers.
  void SetState(TEncoderConnectionState iValue);
  // The connection's own mixer (0 without a tap) and its sample rate; EBassAudio-free: the rate
  // query raises "Error determining stream samplerate for encoder %s: %s".
  TAudioHandle DownmixChannel() const { return fDownmix; }
  int GetStreamSamplerate();
  // The error of an encoder program that ended by itself: "Encoder process died", followed by the
  // program's own message (the end of its error output) when it left one.
  static QString EncoderDiedText(const QString& iProgramMessage);

  // Moves the connection's signal to another pulling mixer (a device's, or the no-audio device's
  // with none); under the lock.
  void MoveToMixer(const Ref<IBassMixer>& iMixer);
  Ref<IBassMixer> NoPlaybackMixer();

  // Set by subclasses in their constructors.
  int fForcedChannelCount = 0;
  bool fMuteChannel = true;

private:
  void RemoveTap();
  void BuildRegionMatrix();

  TEncoderConnectionState fState = ecsDisconnected;
  int fListeners = 0;
  QString fCustomCaption;
  Ref<IBassMixer> fPlaybackMixer;
  Ref<IBassMixer> fEncoderStream;
  TAudioHandle fSplitter = 0;
  TAudioHandle fDownmix = 0;
  int fEffectiveChannelCount = 0;
  TByteSet fRegions;
  TAudioChannelInfo fChannelInfo;
  Ref<IBassDSPPluginList> fDSPPlugins;
};
