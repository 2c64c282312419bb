#pragma once

#include "Classes/Instance/TInstanceTest.h"

#include "modules/Audio/TBassAudioModule.h"
#include "modules/Audio/TBassNoAudioMixer.h"
#include "Playlist/IAudioSource.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Config/IConfiguration.h"

#include <memory>
#include <vector>

// Everything the no-audio output plays, kept by a DSP on its mixer in room reserved beforehand.
struct TRenderCapture {
  std::vector<float> Frames;  // interleaved stereo
  std::size_t Used = 0;
  std::int64_t FrameCount() const { return static_cast<std::int64_t>(Used / 2); }
  float Left(std::int64_t iFrame) const { return Frames[std::size_t(iFrame) * 2]; }
  float Right(std::int64_t iFrame) const { return Frames[std::size_t(iFrame) * 2 + 1]; }
};

// An instance with the core and audio modules whose "NOAUDIO" output runs on the test clock: the
// test moves the clock, and exactly that much audio is rendered, deterministically.
class TAudioEngineTest : public TInstanceTest {
protected:
  static constexpr std::int64_t kRate = 44100;

  void SetUp() override;
  void TearDown() override;
  // What the instance is made of, for fixtures that add modules; the settings are written before
  // the instance is initialised.
  virtual std::vector<const TInstanceObjectClass*> InstanceModules();
  virtual TInstanceConfigParts InstanceConfigParts() { return {}; }
  // The instance's own settings file ("config/Trevalon.ini"), for what it reads as it is made.
  virtual QByteArray InstanceSettings() const { return {}; }
  virtual void ConfigureInstance(IConfiguration&) {}

  // Renders iMilliseconds of the clock in steps of iStep ms, delivers the syncs that fired and
  // waits until every queue is idle.
  void Play(int iMilliseconds, int iStep = 10);
  // A cueable item of a file (its duration set from the file) and its source on "NOAUDIO".
  Ref<IPlaylistItem> NewItem(TTimeValue iDuration);
  Ref<IAudioSource> BuildSource(const Ref<IPlaylistItem>& iItem, const QString& iFile,
                                const QString& iDeviceID = QStringLiteral("NOAUDIO"));
  // The events the sources sent so far (change messages and markers left out), and the marker
  // types reported.
  std::vector<QString> Events();
  std::vector<int> Markers();

  Ref<TBassAudioModule> fModule;
  Ref<TBassNoAudioMixer> fNoAudio;
  TRenderCapture fCapture;
  std::unique_ptr<TRecordingObserver> fEvents;
  TAudioHandle fCaptureDSP = 0;
};
