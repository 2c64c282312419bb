#pragma once

#include "modules/Audio/IBassAudioSource.h"
#include "modules/Audio/TBassCallbackInfo.h"
#include "Playlist/TBaseAudioSource.h"

#include <memory>

class IBassAudioModule;

// The core of every source that plays one channel of the audio library layer: it turns the hooks
// of the source base into calls of the layer (volume, amplification, start, pause, stop, fade-out)
// and the layer's sync events into the source's messages. A concrete source creates its channel
// in its constructor, sets fMixed when a mixer plays it, and calls PrepareChannel once.
class TBaseBassSource : public TBaseAudioSource, public virtual IBassAudioSource, public virtual ILevelInfo {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBaseBassSource(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                  const QString& iPlaybackDeviceID);
  ~TBaseBassSource() override;

  TAudioHandle GetChannel() override { return fChannel; }
  // The peaks of the channel (of what is heard now for a mixer's input); none while the source is
  // being destroyed.
  void GetLevels(TLevelArray& oLevels) override;

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void DoStart() override;
  void DoPause() override;
  void DoStop() override;
  void DoFadeOut(TTimeValue iDuration) override;
  void DoSetVolume(float iValue) override;
  void DoSetAmplification(float iValue) override;

  // Finishes a freshly created channel: raises EBassAudio with the layer's error text when there is
  // none, reads its format, adds the amplification effect and places the item's syncs.
  virtual void PrepareChannel();
  // Makes newly set effect parameters audible at once; nothing here.
  virtual void FlushBuffer() {}
  // A marker sync fired: the marker type's ordinal.
  virtual void MarkerPassed(int iKind);
  // A sync of the source's own marker list fired.
  virtual void CueSyncPassed(TAudioHandle) {}
  // The channel ended or its fade-out ended; overrides may first take it out of a mixer.
  virtual void ChannelEnded() { DoEOF(); }

  float LinearVolume() const;
  // EBassAudio "BASS_ChannelSetSync: error %s" when a sync handle is 0.
  static void CheckSync(TAudioHandle iSync);

  TAudioHandle fChannel = 0;
  TAudioChannelInfo fChannelInfo;
  Ref<IBassAudioModule> fModule;
  bool fMixed = false;
  TAudioHandle fEndOfFadeOutSync = 0;
  // Held apart so that its address stays fixed for the callbacks.
  const std::unique_ptr<TBassCallbackInfo> fCallbackInfo;
  TAudioHandle fAmplificationFX = 0;
};

// The sync callbacks of the sources, each with its user value (the callback info, a marker record
// or the source's cue-mode loop).
void EOFSyncProc(TAudioHandle iSync, TAudioHandle iChannel, std::uint32_t iData, void* iUser);
void EndOfFadeSyncProc(TAudioHandle iSync, TAudioHandle iChannel, std::uint32_t iData, void* iUser);
void CueSyncProc(TAudioHandle iSync, TAudioHandle iChannel, std::uint32_t iData, void* iUser);
void EOFMixtimeSyncProc(TAudioHandle iSync, TAudioHandle iChannel, std::uint32_t iData, void* iUser);
