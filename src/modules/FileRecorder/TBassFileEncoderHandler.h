#pragma once

#include "modules/Audio/IBassFileEncoderHandler.h"
#include "Classes/Objects/TUpdateObject.h"
#include "Playlist/IAudioSource.h"
#include "platform/audio/AudioTypes.h"

#include <memory>

class IBassAudioModule;
class IBassFileEncoderSettings;
class IBassMixer;
class IBassRecordDevice;
class TAudioEncoder;
class TBassFileEncoder;

// How a recording chain is made.
struct TFileEncoderHandlerSetup {
  // Seconds of audio after which the encoder ends (0: none).
  double Limit = 0;
  // The encoder takes nothing until SetPaused(false).
  bool Paused = false;
  // The mixer keeps producing (silence) while its input delivers nothing, so that the file's
  // time runs on with the clock.
  bool NonStop = false;
};

// The record device's stream, played by a mix-stream source into a decoding float mixer of its
// own that the no-audio output pulls at the clock's pace, and the file encoder on that mixer.
// The constructor starts it all (creating the file's folder) or raises and leaves nothing
// attached; the destructor stops the encoder (closing the file) and frees the chain. Any thread.
class TBassFileEncoderHandler : public TUpdateObject,
                                public virtual IBassFileEncoderHandler,
                                public virtual ILevelInfo {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBassFileEncoderHandler(const Ref<IInstanceData>& iInstance, const Ref<IBassRecordDevice>& iDevice,
                          const QString& iFilename, const Ref<IBassFileEncoderSettings>& iSettings,
                          const TFileEncoderHandlerSetup& iSetup);
  ~TBassFileEncoderHandler() override;

  QString GetFilename() override { return fFilename; }
  std::int64_t GetStartTS() override { return fStartTS; }
  TTimeValue GetDuration() override;
  // The record device's levels.
  void GetLevels(TLevelArray& oLevels) override;

  void SetPaused(bool iPaused);
  // Waits until the encoder has taken all the audio it was given, or has ended: for callers that
  // read the duration or the file right after the audio was produced.
  void WaitForEncoder();

private:
  void ReleaseChain();

  QString fFilename;
  std::int64_t fStartTS = 0;
  Ref<ILevelInfo> fLevelInfo;
  // The engine whose no-audio output pulls the chain (held, so that the release can bring it up
  // to the clock), and that output's mixer.
  Ref<IBassAudioModule> fAudioModule;
  Ref<IBassMixer> fNoAudioMixer;
  TAudioHandle fMixerChannel = 0;
  Ref<IBassMixer> fMixerInterface;
  Ref<IAudioSource> fRecordSource;
  Ref<TBassFileEncoder> fEncoder;
  std::unique_ptr<TAudioEncoder> fEncoderChannel;
  int fEncoderBytesPerSecond = 0;
};
