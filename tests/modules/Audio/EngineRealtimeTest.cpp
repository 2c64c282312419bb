#include "TAllocationCounter.h"
#include "TAudioEngineTest.h"
#include "TRealtimeRender.h"
#include "TLockCounter.h"

#include "TIcyTestServer.h"
#include "support/AudioFixtures.h"
#include "Playlist/AudioEngineServices.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TEnvelope.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "platform/audio/TAudioRegistry.h"
#include "platform/audio/mixer/TChannelRenderSource.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#if defined(TREVALON_ALLOCATION_COUNTER)

class EngineRealtime : public TAudioEngineTest {
protected:
  static constexpr int kBlocks = 4000;

  void RenderCounting(const std::function<void(const std::function<void(int)>& iWaitFor)>& iControl,
                      const std::function<bool()>& iReached = {}) {
    RenderCountingAllocations(*fNoAudio, fCapture, kBlocks, iControl, iReached);
  }
};

// The real-time rule through the engine: rendering the no-audio output's mixer (device sub-mixers,
// sources with fade-in and volume envelopes, amplification, loops, marker and end syncs, fades,
// starts scheduled on another source's Start Next, on its Cue Out where it hands over, and at a
// moment) neither allocates nor takes a mutex, while the control side starts, seeks, fades and
// stops.
TEST_F(EngineRealtime, MixingAllocatesNothingAndTakesNoLock) {
  {
    TLockCounter probe;
    std::mutex mutex;
    mutex.lock();
    mutex.unlock();
    ASSERT_EQ(probe.Count(), 1);
  }
  std::vector<Ref<IAudioSource>> sources;
  for (int i = 0; i < 4; ++i) {
    const Ref<IPlaylistItem> item = NewItem(25);
    item->SetCuePosition(ptFadeIn, 0.5);
    item->SetCuePosition(ptLoopIn, 2.0);
    item->SetCuePosition(ptLoopOut, 4.0 + i);
    item->SetCuePosition(ptOutro, 1.0 + i);
    item->SetCuePosition(ptStartNext, 1.5);
    item->SetAmplification(-3.0f * float(i));
    const Ref<TEnvelope> envelope = MakeRef<TEnvelope>(Ref<IInstanceData>(fInstance));
    envelope->AddPoint(1.0, -6.0f, QString());
    envelope->AddPoint(3.0, 0.0f, QString());
    const Ref<IAudioSource> source = BuildSource(item, IndexWavPath(kRate, 25.0));
    source->SetVolumeEnvelope(envelope);
    source->SetAmplification(item->GetAmplification());
    source->SetOptions(i % 2 ? TAudioSourceOptions{asoLoop} : TAudioSourceOptions{});
    sources.push_back(source);
  }
  const Ref<IAudioSource> follower = BuildSource(NewItem(25), IndexWavPath(kRate, 25.0));
  const Ref<IAudioSource> timed = BuildSource(NewItem(25), IndexWavPath(kRate, 25.0));
  const Ref<IPlaylistItem> cutItem = NewItem(25);
  cutItem->SetCuePosition(ptCueOut, 1.0);
  const Ref<IAudioSource> cut = BuildSource(cutItem, IndexWavPath(kRate, 25.0));
  const Ref<IAudioSource> after = BuildSource(NewItem(25), IndexWavPath(kRate, 25.0));
  // Scheduled before the render runs ahead of the control side (past the leader's Start Next).
  sources[1]->Start();
  cut->Start();
  follower->Start(TAudioStartTarget{0, sources[1]});
  after->Start(TAudioStartTarget{0, cut, lptEnd});
  timed->Start(TAudioStartTarget{fInstance->FakeNow() + 2 * kOneSecond, {}});
  ASSERT_TRUE(follower->IsStartScheduled());
  ASSERT_TRUE(after->IsStartScheduled());
  ASSERT_TRUE(timed->IsStartScheduled());
  RenderCounting([&](const std::function<void(int)>& waitFor) {
    for (const Ref<IAudioSource>& source : sources) source->Start();
    waitFor(kBlocks / 5);
    sources[0]->SetPosition(10.0);
    sources[1]->SetVolume(-6.0f);
    waitFor(2 * kBlocks / 5);
    sources[2]->FadeOut(0.5);
    sources[3]->Pause();
    waitFor(3 * kBlocks / 5);
    sources[3]->Start();
    sources[0]->Stop();
  }, [&] { return follower->GetPosition() > 0.0 && after->GetPosition() > 0.0 && timed->GetPosition() > 0.0; });
  // The scheduled starts have begun.
  EXPECT_GT(follower->GetPosition(), 0.0);
  EXPECT_GT(after->GetPosition(), 0.0);
  EXPECT_GT(timed->GetPosition(), 0.0);
  for (const Ref<IAudioSource>& source : sources) source->Stop();
  for (const Ref<IAudioSource>& source : {follower, timed, cut, after}) source->Stop();
}

// The same for a multi-item source: entries waiting for their start delay, starting and ending on
// their frames inside its mixer, with fade-in and fade-out envelopes and the entries' start and
// stop syncs, while the control side seeks (every entry plugged in anew), pauses and resumes it.
TEST_F(EngineRealtime, AMultiItemSourceMixesWithoutAllocatingOrLocking) {
  const Ref<IMultiPlaylist> list = CreateMultiPlaylist(Ref<IInstanceData>(fInstance));
  for (int i = 0; i < 4; ++i) {
    const Ref<TFilePlaylistItem> item = MakeRef<TFilePlaylistItem>(Ref<IInstanceData>(fInstance));
    item->SetFilename(IndexWavPath(kRate, 6.0));
    item->SetCuePosition(ptCueIn, 0.2);
    item->SetCuePosition(ptFadeIn, 0.7);
    item->SetCuePosition(ptFadeOut, 4.0);
    item->SetCuePosition(ptCueOut, 5.0);
    list->AddItem(item, 3.0 * i, false, 0, 0, nullptr);
  }
  const Ref<IMultiSourceBuilder> device =
      Supports<IMultiSourceBuilder>(fInstance->GetPlaybackDevices()->FindByID(QStringLiteral("NOAUDIO")));
  const Ref<IMultiAudioSource> source = device->BuildMultiSource(NewItem(0), list, TByteSet().set(0), false);
  RenderCounting([&](const std::function<void(int)>& waitFor) {
    source->Start();
    waitFor(kBlocks / 5);
    source->SetPosition(4.5);
    waitFor(2 * kBlocks / 5);
    source->Pause();
    waitFor(3 * kBlocks / 5);
    source->Start();
    source->SetPosition(1.0);
  });
  source->Stop();
}

// A network stream source: its client stream (a mixer fed by a splitter of the download) and the
// download's splitter in the no-audio mixer are mixed without allocating or locking, while the
// download runs and the control side starts, pauses and restarts the source.
TEST_F(EngineRealtime, AStreamSourceMixesWithoutAllocatingOrLocking) {
  TAudioFixture tone;
  tone.Extension = QStringLiteral("mp3");
  tone.Seconds = 5.0;
  tone.EncoderArguments = {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-write_xing"),
                           QStringLiteral("0"), QStringLiteral("-id3v2_version"), QStringLiteral("0")};
  QFile file(AudioFixturePath(tone));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  TIcyTestServer server(file.readAll(), [](int) { return QByteArray("StreamTitle='Tone';"); });
  const Ref<IStreamSourceBuilder> device =
      Supports<IStreamSourceBuilder>(fInstance->GetPlaybackDevices()->FindByID(QStringLiteral("NOAUDIO")));
  const Ref<IAudioSource> source =
      device->BuildNetworkStreamSource(NewItem(0), QString::fromLatin1(server.URL("/stream")), 0, 0.2, 0);
  // Whether the capture holds a sound, looking only at what came since the last look.
  std::size_t looked = 0;
  const auto heard = [&] {
    const auto begin = fCapture.Frames.begin() + std::ptrdiff_t(looked);
    looked = fCapture.Used;
    return std::any_of(begin, fCapture.Frames.begin() + std::ptrdiff_t(looked),
                       [](float iSample) { return iSample != 0.0f; });
  };
  // On a loaded machine the download may come after the counted blocks (rendered far ahead of real
  // time, silence in its place): the render goes on until it is heard.
  bool wasHeard = false;
  RenderCounting([&](const std::function<void(int)>& waitFor) {
    source->Start();
    waitFor(kBlocks / 3);
    source->Pause();
    waitFor(2 * kBlocks / 3);
    source->Start();
  }, [&] { return wasHeard = wasHeard || heard(); });
  // The stream was heard (the no-audio mixer plays the download's splitter too).
  EXPECT_TRUE(wasHeard || heard());
  source->Stop();
}

#endif
