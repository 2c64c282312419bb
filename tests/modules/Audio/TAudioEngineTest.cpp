/*
 * Drives an instance's no-audio output from the test clock and copies what its mixer renders into
 * a buffer of fixed size. SetUp writes the settings, initialises the instance, then attaches the
 * capturing DSP and the observer; TearDown undoes this in an order that keeps the mixer alive
 * until the DSP is off it. A test builds a source, starts it, moves time with Play, then looks at
 * the captured frames and at the messages the observer recorded.
 */
#include "TAudioEngineTest.h"

#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "modules/Core/TCoreModule.h"
#include "Playlist/AudioEngineServices.h"
#include "Playlist/TCueablePlaylistItem.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "platform/audio/AudioLibrary.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

void CaptureDSP(TAudioHandle, TAudioHandle, float* ioFrames, int iFrames, int iChannels, void* iUser) {
  auto& capture = *static_cast<TRenderCapture*>(iUser);
  // Counts samples, not frames, and takes no more than the room left: once the buffer is full,
  // count is 0 and later audio is dropped while the test runs on.
  const std::size_t count =
      std::min(std::size_t(iFrames) * std::size_t(iChannels), capture.Frames.size() - capture.Used);
  std::memcpy(capture.Frames.data() + capture.Used, ioFrames, count * sizeof(float));
  capture.Used += count;
}

}  // namespace

void TAudioEngineTest::SetUp() {
  TInstanceTest::SetUp();
  // The configuration folder, as the program makes it: without it the instance's settings (the
  // virtual clock's among them) could not be saved, and every test said so.
  QDir().mkpath(TempPath(QStringLiteral("config")));
  if (const QByteArray settings = InstanceSettings(); !settings.isEmpty())
    WriteTempFile(QStringLiteral("config/Trevalon.ini"), settings);
  const Ref<TInstanceData> instance = CreateInstance(InstanceModules(), InstanceConfigParts());
  instance->GetConfig()->WriteString(QStringLiteral("bass"), QStringLiteral("NoAudio"),
                                     QStringLiteral("VirtualClock"), QStringLiteral("on"));
  // Called after the virtual clock is switched on, so a fixture's settings are written last, and
  // still ahead of Initialize.
  ConfigureInstance(*instance->GetConfig());
  instance->Initialize();
  fModule = Supports<TBassAudioModule>(GetBassAudioModule(Ref<IInstanceData>(instance)));
  ASSERT_TRUE(fModule);
  fNoAudio = fModule->NoAudioMixer();
  // Room for 40 seconds of stereo, 44100 * 2 * 40 = 3,528,000 samples, allocated before the DSP is
  // attached so that the callback never has to grow it.
  fCapture.Frames.assign(std::size_t(kRate) * 2 * 40, 0.0f);
  fCaptureDSP = AudioChannelSetDSP(fNoAudio->MixerChannel(), CaptureDSP, &fCapture, -1000);
  fEvents = std::make_unique<TRecordingObserver>(Ref<IInstanceData>(instance));
}

std::vector<const TInstanceObjectClass*> TAudioEngineTest::InstanceModules() {
  return {&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo()};
}

void TAudioEngineTest::TearDown() {
  // Messages still queued are delivered while the observer exists; only then is it destroyed.
  EXPECT_TRUE(WaitUntilMessagesIdle());
  fEvents.reset();
  AudioChannelRemoveDSP(fNoAudio->MixerChannel(), fCaptureDSP);
  fNoAudio = nullptr;
  fModule = nullptr;
  TInstanceTest::TearDown();
}

void TAudioEngineTest::Play(int iMilliseconds, int iStep) {
  for (int done = 0; done < iMilliseconds; done += iStep) {
    // The last step is cut to what remains: Play(25) advances 10, 10 and 5 ms, with one Pump after
    // each.
    fClock.Advance(std::min(iStep, iMilliseconds - done));
    fNoAudio->Pump();
  }
  // Syncs are drained before the wait, so that messages they post are also delivered when Play
  // returns.
  AudioSyncPumpDrain();
  EXPECT_TRUE(WaitUntilMessagesIdle());
}

Ref<IPlaylistItem> TAudioEngineTest::NewItem(TTimeValue iDuration) {
  const Ref<TCueablePlaylistItem> item = MakeRef<TCueablePlaylistItem>(Ref<IInstanceData>(fInstance));
  item->SetDuration(iDuration);
  return item;
}

Ref<IAudioSource> TAudioEngineTest::BuildSource(const Ref<IPlaylistItem>& iItem, const QString& iFile,
                                                const QString& iDeviceID) {
  const Ref<IPlaybackSourceBuilder> device =
      Supports<IPlaybackSourceBuilder>(fInstance->GetPlaybackDevices()->FindByID(iDeviceID));
  EXPECT_TRUE(device);
  const Ref<IAudioSource> source = device->BuildFileSource(iItem, iFile);
  // The observer is attached before the caller can start the source, so its first events are
  // recorded too.
  source->AddObserver(fEvents->Handle());
  return source;
}

std::vector<QString> TAudioEngineTest::Events() {
  // Waits first, as a message still in a queue would be missing from the result. The list is
  // cumulative: each call returns everything since SetUp.
  EXPECT_TRUE(WaitUntilMessagesIdle());
  std::vector<QString> types;
  for (const TRecordedMessage& message : fEvents->Messages())
    if (message.MessageType.startsWith(QStringLiteral("AUDIOSOURCE_")) &&
        message.MessageType != kAudioSourceMarker)
      types.push_back(message.MessageType);
  return types;
}

std::vector<int> TAudioEngineTest::Markers() {
  EXPECT_TRUE(WaitUntilMessagesIdle());
  std::vector<int> kinds;
  for (const TRecordedMessage& message : fEvents->Messages())
    if (message.MessageType == kAudioSourceMarker) kinds.push_back(message.Data.value(0).toInt());
  return kinds;
}
