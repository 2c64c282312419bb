#pragma once

#include "modules/Audio/IBassStreamData.h"
#include "modules/Audio/TBaseBassSource.h"

// A source that taps shared stream data (a network stream, a live input) through a client stream
// of its own: the channel runs from its creation, silent until the source starts; each start
// fades it in, a pause or stop silences it (a live stream is never rewound). It delays the stream
// by a pure delay line, shows the stream's title, logs new titles, and ends when the connection
// stays lost: at the first loss with a time-out of -1, after that many seconds above 0, never
// with 0.
class TBaseBassStreamDataSource : public TBaseBassSource {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBaseBassStreamDataSource(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                            const QString& iPlaybackDeviceID, const Ref<IBassStreamData>& iStreamData,
                            int iTimeout, double iDelay, double iFadeIn);
  ~TBaseBassStreamDataSource() override;

  TAudioSourceCapabilities GetCapabilities() override;
  bool GetIsPlaying() override { return ReadLocked(fIsActive); }

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void PrepareChannel() override;
  void DoStart() override;
  void DoPause() override;
  void DoStop() override;
  QString DoGetDynamicTitle() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  // The source became audible, and silent again.
  virtual void ActivateChannel() {}
  virtual void DeactivateChannel() {}

  const Ref<IBassStreamData> fStreamData;
  const int fTimeout;
  const double fDelay;
  const double fFadeIn;
  bool fIsActive = false;
  bool fTimeoutSent = false;
};
