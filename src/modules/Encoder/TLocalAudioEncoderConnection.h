#pragma once

#include "modules/Encoder/ILocalEncoderConnections.h"
#include "modules/Encoder/TBaseEncoderConnection.h"

// The encoder's programme on one more playback device, at full volume. While it is not connected
// (or its device is unknown) the signal stays on the silent no-audio device.
class TLocalAudioEncoderConnection final : public TBaseEncoderConnection,
                                           public virtual ILocalAudioEncoderConnection {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TLocalAudioEncoderConnection(const Ref<IInstanceData>& iInstance);
  ~TLocalAudioEncoderConnection() override;

  QString GetPlaybackDevice() override { return ReadLocked(fPlaybackDevice); }
  // Any change restarts an active connection on the new device.
  void SetPlaybackDevice(const QString& iValue) override { SetField(fPlaybackDevice, kAllChanged, iValue); }

protected:
  void StartConnection() override;
  void StopConnection() override;

private:
  QString fPlaybackDevice;
};
