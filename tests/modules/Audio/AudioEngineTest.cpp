#include "TAudioEngineTest.h"

#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "modules/Audio/TBassMixerPlaybackDevice.h"
#include "support/AudioFixtures.h"
#include "Playlist/IEnvelope.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TBaseCueDataItem.h"
#include "Playlist/TCueData.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Classes/Config/DebugLog.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Tools/FileFilters.h"
#include "platform/audio/TAudioReadAhead.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

class AudioEngine : public TAudioEngineTest {
protected:
  // Frames [iFrom, iTo) of the render are frames iSourceFrom... of an index file, left and right.
  void ExpectIndexRun(std::int64_t iFrom, std::int64_t iTo, std::int64_t iSourceFrom) {
    ASSERT_LE(iTo, fCapture.FrameCount());
    for (std::int64_t frame = iFrom; frame < iTo; ++frame) {
      const float expected = IndexSample(iSourceFrom + frame - iFrom);
      if (fCapture.Left(frame) != expected || fCapture.Right(frame) != -expected) {
        ADD_FAILURE() << "frame " << frame << " holds source frame " << IndexFrame(fCapture.Left(frame))
                      << " (right " << fCapture.Right(frame) << "), expected " << iSourceFrom + frame - iFrom;
        return;
      }
    }
  }
  // Every rendered frame is the sum of index files started on the given frames, left and right.
  // The index file played from each start on, up to its end in iEnds where there is one.
  void ExpectIndexSum(const std::vector<std::int64_t>& iStarts, const std::vector<std::int64_t>& iEnds = {}) {
    for (std::int64_t frame = 0; frame < fCapture.FrameCount(); ++frame) {
      float expected = 0;
      for (std::size_t i = 0; i < iStarts.size(); ++i)
        if (frame >= iStarts[i] && (i >= iEnds.size() || frame < iEnds[i]))
          expected += IndexSample(frame - iStarts[i]);
      if (fCapture.Left(frame) != expected || fCapture.Right(frame) != -expected) {
        ADD_FAILURE() << "frame " << frame << " holds " << fCapture.Left(frame) << " (right "
                      << fCapture.Right(frame) << "), expected " << expected;
        return;
      }
    }
  }
  void ExpectSilence(std::int64_t iFrom, std::int64_t iTo) {
    for (std::int64_t frame = iFrom; frame < iTo; ++frame)
      if (fCapture.Left(frame) != 0 || fCapture.Right(frame) != 0) {
        ADD_FAILURE() << "frame " << frame << " is not silent: " << fCapture.Left(frame);
        return;
      }
  }
};

TEST_F(AudioEngine, AnInstanceWithoutHardwareListsTheNoAudioDevices) {
  const Ref<IAudioDevice> output = fInstance->GetPlaybackDevices()->FindByID(QStringLiteral("NOAUDIO"));
  ASSERT_TRUE(output);
  EXPECT_EQ(output->GetDeviceClass(), QStringLiteral("NOAUDIO"));
  EXPECT_EQ(output->GetDisplayName(), QStringLiteral("No audio output"));
  EXPECT_EQ(output.Get(), static_cast<IAudioDevice*>(fModule->GetNoPlaybackDevice().Get()));
  const Ref<IAudioDevice> input = fInstance->GetRecordDevices()->FindByID(QStringLiteral("NOAUDIO"));
  ASSERT_TRUE(input);
  EXPECT_EQ(input->GetDisplayName(), QStringLiteral("No audio input"));
}

// The file pane and the file dialogs offer what the factory calls audio files: every format the
// engine plays must be among them.
TEST_F(AudioEngine, EveryFormatThePlayersPlayIsAnAudioFile) {
  const Ref<IStrings> registered = fInstance->GetFactory()->GetAudioFileExtensions();
  QStringList extensions;
  for (int i = 0; i < registered->GetCount(); ++i) extensions.append(registered->GetItem(i));
  const QString filter = GetAudioFileFilter(extensions);
  for (const char* extension : {"flac", "ogg", "opus", "m4a", "wav", "mp3"}) {
    EXPECT_TRUE(fInstance->GetFactory()->IsAudioFile(QStringLiteral("/music/song.") + extension)) << extension;
    EXPECT_TRUE(filter.contains(QStringLiteral("*.") + extension)) << extension;
  }
}

TEST_F(AudioEngine, AFilePlaysSampleExactlyAndReportsItsEnd) {
  const Ref<IAudioSource> source = BuildSource(NewItem(3), IndexWavPath(kRate, 3.0));
  EXPECT_TRUE(source->IsCueable());
  EXPECT_DOUBLE_EQ(source->GetDuration(), 3.0);
  source->Start();
  EXPECT_TRUE(source->GetIsPlaying());
  Play(2000);
  EXPECT_NEAR(source->GetPosition(), 2.0, 1e-9);
  EXPECT_TRUE(Events().empty());
  Play(1200);
  ExpectIndexRun(0, 3 * kRate, 0);
  ExpectSilence(3 * kRate, fCapture.FrameCount());
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
  EXPECT_FALSE(source->GetIsPlaying());
}

TEST_F(AudioEngine, PauseResumesWhereItWasAndStopRewinds) {
  const Ref<IAudioSource> source = BuildSource(NewItem(5), IndexWavPath(kRate, 5.0));
  source->Start();
  Play(1000);
  source->Pause();
  Play(500);
  source->Start();
  Play(500);
  ExpectIndexRun(0, kRate, 0);
  ExpectSilence(kRate, kRate * 3 / 2);
  ExpectIndexRun(kRate * 3 / 2, 2 * kRate, kRate);
  source->Stop();
  source->Start();
  Play(100);
  ExpectIndexRun(2 * kRate, 2 * kRate + kRate / 10, 0);
}

TEST_F(AudioEngine, CueInWithFadeInGivesSilenceThenTheRampThenFullLevel) {
  const Ref<IPlaylistItem> item = NewItem(5);
  item->SetCuePosition(ptCueIn, 1.0);
  item->SetCuePosition(ptFadeIn, 3.0);
  const Ref<IAudioSource> source = BuildSource(item, IndexWavPath(kRate, 5.0));
  source->Start();
  Play(4000);
  ExpectSilence(0, kRate);
  float last = 0;
  for (std::int64_t frame = kRate; frame < 3 * kRate; ++frame) {
    const float gain = fCapture.Left(frame) / IndexSample(frame);
    const float expected = float(frame - kRate) / float(2 * kRate);
    ASSERT_NEAR(gain, expected, 1e-4) << frame;
    ASSERT_GE(gain, last) << frame;
    ASSERT_FLOAT_EQ(fCapture.Right(frame), -fCapture.Left(frame));
    last = gain;
  }
  ExpectIndexRun(3 * kRate, 4 * kRate, 3 * kRate);
}

TEST_F(AudioEngine, ALoopBetweenLoopInAndLoopOutIsGapless) {
  const Ref<IPlaylistItem> item = NewItem(25);
  item->SetCuePosition(ptLoopIn, 12.0);
  item->SetCuePosition(ptLoopOut, 20.0);
  const Ref<IAudioSource> source = BuildSource(item, IndexWavPath(kRate, 25.0));
  source->SetOptions({asoLoop});
  source->Start();
  Play(30000, 100);
  ExpectIndexRun(0, 20 * kRate, 0);
  ExpectIndexRun(20 * kRate, 28 * kRate, 12 * kRate);
  ExpectIndexRun(28 * kRate, 30 * kRate, 12 * kRate);
  EXPECT_TRUE(source->GetIsPlaying());
  EXPECT_TRUE(Events().empty());
  const std::vector<int> markers = Markers();
  EXPECT_EQ(std::count(markers.begin(), markers.end(), int(ptLoopOut)), 2);
}

TEST_F(AudioEngine, MarkersArriveInPositionOrder) {
  const Ref<IPlaylistItem> item = NewItem(3);
  item->SetCuePosition(ptOutro, 1.5);
  item->SetCuePosition(ptRamp1, 0.5);
  item->SetCuePosition(ptStartNext, 2.0);
  item->SetCuePosition(ptHookIn, 1.0);
  const Ref<IAudioSource> source = BuildSource(item, IndexWavPath(kRate, 3.0));
  source->Start();
  Play(2500);
  EXPECT_EQ(Markers(), (std::vector<int>{ptRamp1, ptHookIn, ptOutro, ptStartNext}));
}

TEST_F(AudioEngine, StartNextFiresOnItsExactFrame) {
  const Ref<IPlaylistItem> item = NewItem(3);
  item->SetCuePosition(ptStartNext, 2.0);
  const Ref<IAudioSource> source = BuildSource(item, IndexWavPath(kRate, 3.0));
  source->Start();
  // 2000 ms render frames 0 .. 88199: the marker's frame 88200 is not mixed yet.
  Play(2000);
  EXPECT_TRUE(Markers().empty());
  // The next millisecond mixes frame 88200.
  Play(1, 1);
  EXPECT_EQ(Markers(), std::vector<int>{ptStartNext});
}

TEST_F(AudioEngine, AFadeOutEndsWithEndOfFade) {
  const Ref<IAudioSource> source = BuildSource(NewItem(5), IndexWavPath(kRate, 5.0));
  source->Start();
  Play(1000);
  source->FadeOut(0.5);
  Play(700);
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEndOfFade});
  EXPECT_FALSE(source->GetIsPlaying());
  ExpectIndexRun(0, kRate, 0);
  // The level falls over the fade.
  EXPECT_LT(fCapture.Left(kRate + kRate / 4) / IndexSample(kRate + kRate / 4), 0.6f);
  ExpectSilence(kRate * 3 / 2 + kRate / 50, fCapture.FrameCount());
}

TEST_F(AudioEngine, ChangingDevicesKeepsThePosition) {
  const Ref<TBassMixerPlaybackDevice> other = MakeRef<TBassMixerPlaybackDevice>(
      Ref<IInstanceData>(fInstance), Ref<IBassMixerProvider>(fNoAudio), 0, 0, 2, 1, QStringLiteral("NOAUDIO"),
      QStringLiteral("NOAUDIO:2"), QStringLiteral("Second"), QString());
  const Ref<IAudioSource> source = BuildSource(NewItem(5), IndexWavPath(kRate, 5.0));
  source->Start();
  Play(1000);
  const TPlaybackDeviceArray devices{Ref<IPlaybackDevice>(other)};
  ASSERT_TRUE(source->CanChangeDevices(devices));
  source->ChangeDevices(devices);
  Play(1000);
  ExpectIndexRun(0, 2 * kRate, 0);
  EXPECT_TRUE(source->GetIsPlaying());
}

TEST_F(AudioEngine, AMixerDeviceSharesOneSubMixerAndMetersIt) {
  const Ref<IBassMixerPlaybackDevice> device = fModule->GetNoPlaybackDevice();
  const Ref<IPlaybackDeviceAccess> access = Supports<IPlaybackDeviceAccess>(device);
  EXPECT_FALSE(access->GetPlaybackLevelInfo(0));
  const Ref<IAudioSource> first = BuildSource(NewItem(3), IndexWavPath(kRate, 3.0));
  const Ref<IAudioSource> second = BuildSource(NewItem(3), IndexWavPath(kRate, 3.0));
  const Ref<ILevelInfo> meter = access->GetPlaybackLevelInfo(0);
  ASSERT_TRUE(meter);
  first->Start();
  Play(100);
  TLevelArray levels;
  meter->GetLevels(levels);
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_FLOAT_EQ(levels[0], IndexSample(kRate / 10 - 1));
  EXPECT_FLOAT_EQ(levels[1], IndexSample(kRate / 10 - 1));
}

TEST_F(AudioEngine, MixerDeviceRegionsMustDivideItsChannels) {
  EXPECT_THROW(MakeRef<TBassMixerPlaybackDevice>(
                   Ref<IInstanceData>(fInstance), Ref<IBassMixerProvider>(fNoAudio), 0, 0, 6, 4,
                   QStringLiteral("X"), QStringLiteral("X"), QString(), QString()),
               Exception);
  EXPECT_TRUE(MakeRef<TBassMixerPlaybackDevice>(
                  Ref<IInstanceData>(fInstance), Ref<IBassMixerProvider>(fNoAudio), 0, 0, 4, 2,
                  QStringLiteral("X"), QStringLiteral("X"), QString(), QString())
                  ->IsMultiRegion());
}

TEST_F(AudioEngine, UnplayableLocationsFailAtOnce) {
  const Ref<IPlaybackSourceBuilder> device = Supports<IPlaybackSourceBuilder>(fModule->GetNoPlaybackDevice());
  for (const QString& location : {QString(), QStringLiteral("ram:item"), QStringLiteral("dbserver:1")}) {
    try {
      device->BuildFileSource(NewItem(1), location);
      ADD_FAILURE() << location.toStdString();
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), QStringLiteral("Invalid file location type"));
    }
  }
  EXPECT_THROW(device->BuildFileSource(NewItem(1), TempPath() + QStringLiteral("/missing.wav")), Exception);
}

TEST_F(AudioEngine, CueModeRepeatsATenthOfASecondAndHoldsItsPosition) {
  const Ref<IAudioSource> source = BuildSource(NewItem(5), IndexWavPath(kRate, 5.0));
  source->CueModeOn(2.0);
  Play(250, 5);
  EXPECT_DOUBLE_EQ(source->GetPosition(), 2.0);
  source->SetPosition(4.0);
  EXPECT_DOUBLE_EQ(source->GetPosition(), 2.0);
  ExpectIndexRun(0, kRate / 10, 2 * kRate);
  ExpectIndexRun(kRate / 10, kRate / 5, 2 * kRate);
  source->CueModeOff();
  source->Stop();
}

TEST_F(AudioEngine, TheVolumeEnvelopeShapesTheItemBetweenFullLevelAtBothEnds) {
  const Ref<IAudioSource> source = BuildSource(NewItem(3), IndexWavPath(kRate, 3.0));
  const Ref<IEnvelope> envelope = NewItem(3)->GetVolumeEnvelope();
  envelope->AddPoint(1.0, -6.0f, QString());
  envelope->AddPoint(2.0, -6.0f, QString());
  // A point beyond the end lies on the end.
  envelope->AddPoint(9.0, -20.0f, QString());
  source->SetVolumeEnvelope(envelope);
  source->Start();
  Play(2900);
  const float half = std::pow(10.0f, -6.0f / 20.0f);
  EXPECT_FLOAT_EQ(fCapture.Left(0), IndexSample(0));
  EXPECT_NEAR(fCapture.Left(kRate / 2) / IndexSample(kRate / 2), (1.0f + half) / 2, 1e-4);
  EXPECT_NEAR(fCapture.Left(3 * kRate / 2) / IndexSample(3 * kRate / 2), half, 1e-5);
  EXPECT_NEAR(fCapture.Right(3 * kRate / 2) / -IndexSample(3 * kRate / 2), half, 1e-5);
}

// The run-time marker of an end-of-file warning, as a player adds it.
class TEngineEOFWarning : public TBaseCueDataItem, public virtual IEOFWarningCueDataItem {
public:
  using TBaseCueDataItem::TBaseCueDataItem;
};

TEST_F(AudioEngine, AMarkerAddedWhilePlayingFiresWhenReached) {
  const Ref<IAudioSource> source = BuildSource(NewItem(3), IndexWavPath(kRate, 3.0));
  source->Start();
  Play(500);
  const Ref<TCueData> markers = MakeRef<TCueData>(Ref<IInstanceData>(fInstance));
  markers->Add(Ref<IInterface>(MakeRef<TEngineEOFWarning>(Ref<IInstanceData>(fInstance), 1.5)));
  source->SetCueData(markers);
  Play(990);
  EXPECT_TRUE(Events().empty());
  Play(20);
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOFWarning});
}

TEST_F(AudioEngine, AFileItemBuildsItsSourceOnTheNoAudioDeviceAndPlaysToItsEnd) {
  const Ref<TFilePlaylistItem> item = MakeRef<TFilePlaylistItem>(Ref<IInstanceData>(fInstance));
  item->SetFilename(IndexWavPath(kRate, 2.0));
  const TPlaybackDeviceArray devices{Ref<IPlaybackDevice>(fModule->GetNoPlaybackDevice())};
  const Ref<IAudioSource> source = item->BuildSource(devices);
  source->AddObserver(fEvents->Handle());
  EXPECT_DOUBLE_EQ(source->GetDuration(), 2.0);
  source->Start();
  Play(2100);
  ExpectIndexRun(0, 2 * kRate, 0);
  ExpectSilence(2 * kRate, fCapture.FrameCount());
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
}

// A silence plays its length of zero samples through the same device, from file data that no
// file item stands behind.
TEST_F(AudioEngine, ASilenceItemBuildsItsSourceOnTheNoAudioDeviceAndPlaysToItsEnd) {
  const Ref<IPlaylistItem> item = CreateSilencePlaylistItem(Ref<IInstanceData>(fInstance));
  item->SetDuration(1.0);
  const TPlaybackDeviceArray devices{Ref<IPlaybackDevice>(fModule->GetNoPlaybackDevice())};
  const Ref<IAudioSource> source = item->BuildSource(devices);
  source->AddObserver(fEvents->Handle());
  EXPECT_DOUBLE_EQ(source->GetDuration(), 1.0);
  source->Start();
  Play(1100);
  ExpectSilence(0, fCapture.FrameCount());
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
}

// A recording still being written plays on: the file grows from 2 s to 3 s of audio while it plays,
// the item's duration follows at a size check (once a second), and the new second plays on without
// a gap before the end is reported.
TEST_F(AudioEngine, AFileThatGrowsWhilePlayingExtendsTheDurationAndPlaysOn) {
  TGlobalOptions options = fInstance->GetOptions();
  options.Include(goHandleGrowingFiles);
  fInstance->SetOptions(options);
  QFile complete(IndexWavPath(kRate, 3.0));
  ASSERT_TRUE(complete.open(QIODevice::ReadOnly));
  const QByteArray whole = complete.readAll();
  const int dataAt = whole.indexOf("data") + 8;
  ASSERT_GT(dataAt, 8);
  // The first two seconds, with a header that says so, as a recorder has written them so far.
  const std::uint32_t twoSeconds = 2 * kRate * 8;
  QByteArray partial = whole.left(dataAt + twoSeconds);
  qToLittleEndian<std::uint32_t>(twoSeconds, partial.data() + dataAt - 4);
  qToLittleEndian<std::uint32_t>(std::uint32_t(partial.size() - 8), partial.data() + 4);
  const QString path = TempPath(QStringLiteral("recording.wav"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(partial), partial.size());
  ASSERT_TRUE(file.flush());

  const Ref<IPlaylistItem> item = NewItem(2.0);
  const Ref<IAudioSource> source = BuildSource(item, path);
  EXPECT_DOUBLE_EQ(source->GetDuration(), 2.0);
  source->Start();
  Play(500);
  // The recorder writes on and updates its header.
  ASSERT_TRUE(file.seek(0));
  ASSERT_EQ(file.write(whole), whole.size());
  ASSERT_TRUE(file.flush());
  // The layer follows the size on the thread that decodes (every 64 reads, and at the old end):
  // by the size check at 2 s the longer length shows.
  Play(1600);
  EXPECT_DOUBLE_EQ(item->GetDuration(), 3.0);
  EXPECT_TRUE(Events().empty());
  Play(1100);
  ExpectIndexRun(0, 3 * kRate, 0);
  ExpectSilence(3 * kRate, fCapture.FrameCount());
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
}

// A start scheduled on another source's Start Next begins on the frame where that source passes
// the marker (following the marker when it moves), inside a render step of any length; the source
// counts as playing only from the Start that takes it over.
TEST_F(AudioEngine, AStartOnAnotherSourcesStartNextBeginsOnItsFrame) {
  const Ref<IPlaylistItem> leadItem = NewItem(3);
  leadItem->SetCuePosition(ptStartNext, 1.0);
  const Ref<IAudioSource> lead = BuildSource(leadItem, IndexWavPath(kRate, 3.0));
  const Ref<IAudioSource> next = BuildSource(NewItem(3), IndexWavPath(kRate, 3.0));
  const TAudioStartTarget atStartNext{0, lead};
  EXPECT_FALSE(next->CanStartAt(atStartNext)) << "the leader does not play";
  lead->Start();
  ASSERT_TRUE(next->CanStartAt(atStartNext));
  next->Start(atStartNext);
  EXPECT_TRUE(next->IsStartScheduled());
  EXPECT_FALSE(next->GetIsPlaying());
  leadItem->SetCuePosition(ptStartNext, 1.5);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  Play(2000, 7);
  EXPECT_EQ(Markers(), std::vector<int>{ptStartNext});
  EXPECT_TRUE(next->IsStartScheduled());
  next->Start();
  EXPECT_FALSE(next->IsStartScheduled());
  EXPECT_TRUE(next->GetIsPlaying());
  Play(500);
  ExpectIndexSum({0, 3 * kRate / 2});
  EXPECT_NEAR(next->GetPosition(), 1.0, 1e-9);
}

// A start at another source's end begins where that source stops at its Cue Out (which it follows
// while the start waits) or where its audio ends; a source that loops has no end to wait for.
TEST_F(AudioEngine, AStartAtAnotherSourcesEndBeginsWhereItStopsAtCueOutOrEnds) {
  // The leader's decoder thread reads ahead of the mixer, and it loops at Cue Out as it reads: a
  // loop switched off applies to the frames not read yet. Its Cue Out lies beyond what it reads
  // before the clock moves, so the loop ends before its decoder gets there.
  constexpr double kFirstCueOut = 2.0;
  static_assert(kFirstCueOut * kRate > TAudioReadAhead::kChunks * TAudioReadAhead::kChunkFrames);
  const Ref<IPlaylistItem> leadItem = NewItem(3);
  leadItem->SetCuePosition(ptCueOut, kFirstCueOut);
  const Ref<IAudioSource> lead = BuildSource(leadItem, IndexWavPath(kRate, 3.0));
  const Ref<IAudioSource> next = BuildSource(NewItem(1), IndexWavPath(kRate, 1.0));
  const Ref<IAudioSource> last = BuildSource(NewItem(3), IndexWavPath(kRate, 3.0));
  const TAudioStartTarget atLeadEnd{0, lead, lptEnd};
  EXPECT_FALSE(next->CanStartAt(atLeadEnd)) << "the leader does not play";
  lead->SetOptions({asoLoop});
  lead->Start();
  EXPECT_FALSE(next->CanStartAt(atLeadEnd)) << "the leader loops";
  lead->SetOptions({});
  next->Start(atLeadEnd);
  EXPECT_TRUE(next->IsStartScheduled());
  leadItem->SetCuePosition(ptCueOut, 1.25);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  Play(1500, 7);
  next->Start();
  last->Start(TAudioStartTarget{0, next, lptEnd});
  EXPECT_TRUE(last->IsStartScheduled());
  Play(1500, 7);
  ExpectIndexSum({0, kRate * 5 / 4, kRate * 9 / 4}, {kRate * 5 / 4, kRate * 9 / 4});
}

// A start at a moment of the instance's clock begins on the mixer's frame heard then, also when
// it is taken over after that frame; taken over before its moment it begins at once. A moment
// that has passed cannot be scheduled.
TEST_F(AudioEngine, AStartAtAMomentBeginsOnTheFrameHeardThen) {
  const Ref<IAudioSource> source = BuildSource(NewItem(3), IndexWavPath(kRate, 3.0));
  const Ref<IAudioSource> forced = BuildSource(NewItem(3), IndexWavPath(kRate, 3.0));
  Play(100);
  EXPECT_FALSE(source->CanStartAt(TAudioStartTarget{fInstance->FakeNow() - kOneMillisecond, {}}));
  source->Start(TAudioStartTarget{fInstance->FakeNow() + 250 * kOneMillisecond, {}});
  forced->Start(TAudioStartTarget{fInstance->FakeNow() + 2 * kOneSecond, {}});
  EXPECT_TRUE(source->IsStartScheduled());
  Play(1000, 3);
  source->Start();
  forced->Start();
  Play(100);
  ExpectIndexSum({kRate * 35 / 100, kRate * 11 / 10});
}

// The clock may run ahead of the output's pulls (on the wall clock the no-audio output pulls twice
// a second): a start and a position asked for between two pulls are where the clock stands, not
// where the last pull left off.
TEST_F(AudioEngine, BetweenTwoPullsStartsAndPositionsFollowTheClock) {
  const Ref<IAudioSource> first = BuildSource(NewItem(3), IndexWavPath(kRate, 3.0));
  const Ref<IAudioSource> second = BuildSource(NewItem(3), IndexWavPath(kRate, 3.0));
  Play(100);
  fClock.Advance(250);
  first->Start();
  second->Start(TAudioStartTarget{fInstance->FakeNow() + 100 * kOneMillisecond, {}});
  fClock.Advance(200);
  EXPECT_NEAR(first->GetPosition(), 0.2, 1e-9) << "started, not pulled yet";
  Play(100);
  EXPECT_NEAR(first->GetPosition(), 0.3, 1e-9);
  fClock.Advance(150);
  EXPECT_NEAR(first->GetPosition(), 0.45, 1e-9) << "pulled, then the clock went on";
  EXPECT_NEAR(second->GetPosition(), 0.35, 1e-9);
  Play(100);
  ExpectIndexSum({kRate * 35 / 100, kRate * 45 / 100});
}

// Stop cancels a scheduled start; a source on another mixer (another device, even on the same
// output) cannot wait for the leader's marker, so its start at that target is a start at once.
TEST_F(AudioEngine, AScheduledStartIsCancelledByStopAndWaitsOnlyInTheLeadersMixer) {
  const Ref<TBassMixerPlaybackDevice> other = MakeRef<TBassMixerPlaybackDevice>(
      Ref<IInstanceData>(fInstance), Ref<IBassMixerProvider>(fNoAudio), 0, 0, 2, 1, QStringLiteral("NOAUDIO"),
      QStringLiteral("NOAUDIO:2"), QStringLiteral("Second"), QString());
  const Ref<IPlaylistItem> leadItem = NewItem(3);
  leadItem->SetCuePosition(ptStartNext, 0.5);
  const Ref<IAudioSource> lead = BuildSource(leadItem, IndexWavPath(kRate, 3.0));
  const Ref<IAudioSource> cancelled = BuildSource(NewItem(3), IndexWavPath(kRate, 3.0));
  const Ref<IAudioSource> elsewhere = BuildSource(NewItem(3), IndexWavPath(kRate, 3.0));
  elsewhere->ChangeDevices({Ref<IPlaybackDevice>(other)});
  lead->Start();
  const TAudioStartTarget atStartNext{0, lead};
  cancelled->Start(atStartNext);
  ASSERT_TRUE(cancelled->IsStartScheduled());
  cancelled->Stop();
  EXPECT_FALSE(cancelled->IsStartScheduled());
  EXPECT_FALSE(elsewhere->CanStartAt(atStartNext));
  elsewhere->Start(atStartNext);
  EXPECT_TRUE(elsewhere->GetIsPlaying());
  Play(1000);
  ExpectIndexSum({0, 0});
}

// Messages of Qt's logging, which prints them on the standard error output of a headless run.
std::mutex gQtMessagesMutex;
QStringList gQtMessages;

void RecordQtMessage(QtMsgType, const QMessageLogContext& iContext, const QString& iText) {
  std::lock_guard lock(gQtMessagesMutex);
  gQtMessages.append(QString::fromLatin1(iContext.category ? iContext.category : "") + ": " + iText);
}

// The audio layer's messages, FFmpeg's among them, reach the program's logging and never Qt's: a
// damaged file's errors go to the system log with the file's name (also when it plays through its
// file data), a few of them, and the rest to the debug trace with its warnings. A complete FLAC
// played to its end and taken out of the mixer (which seeks it to its end) gives FFmpeg nothing to
// say.
TEST_F(AudioEngine, FFmpegMessagesGoToTheSystemLogAndTheDebugTrace) {
  TAudioFixture flac;
  flac.Extension = QStringLiteral("flac");
  flac.Seconds = 2.0;
  flac.EncoderArguments = {"-c:a", "flac"};
  const QString flacPath = AudioFixturePath(flac);
  TAudioFixture mp3;
  mp3.Extension = QStringLiteral("mp3");
  mp3.Seconds = 2.0;
  mp3.Source = QStringLiteral("anoisesrc=d=%1:r=%2:seed=7:a=0.5");
  mp3.EncoderArguments = {"-c:a", "libmp3lame", "-q:a", "4"};
  QFile original(AudioFixturePath(mp3));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  QByteArray damaged = original.readAll();
  for (qsizetype from = damaged.size() / 4; from + 2000 < damaged.size(); from += damaged.size() / 4)
    for (qsizetype i = from; i < from + 1000; ++i) damaged[i] = char(i % 7 == 0 ? 0xFF : 0xF3 + i % 5);
  const QString damagedPath = TempPath(QStringLiteral("damaged.mp3"));
  QFile file(damagedPath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(damaged), damaged.size());
  file.close();

  std::mutex traceMutex;
  QStringList trace;
  const TDebugLogSink previousSink = SetDebugLogSink([&](const QString& iText) {
    std::lock_guard lock(traceMutex);
    trace.append(iText);
  });
  const QtMessageHandler previousHandler = qInstallMessageHandler(RecordQtMessage);
  // The FLAC by its name, the damaged file as the program plays a file item: through its file data.
  const Ref<TFilePlaylistItem> damagedItem = MakeRef<TFilePlaylistItem>(Ref<IInstanceData>(fInstance));
  damagedItem->SetFilename(damagedPath);
  damagedItem->SetDuration(2.0);
  const Ref<IPlaybackSourceBuilder> device =
      Supports<IPlaybackSourceBuilder>(fInstance->GetPlaybackDevices()->FindByID(QStringLiteral("NOAUDIO")));
  ASSERT_TRUE(device);
  for (const Ref<IAudioSource>& source :
       {BuildSource(NewItem(2.0), flacPath),
        device->BuildFileDataSource(Ref<IPlaylistItem>(damagedItem), damagedItem->CreateFileData())}) {
    source->Start();
    Play(2500);
    source->Stop();
    Play(100);
  }
  qInstallMessageHandler(previousHandler);
  SetDebugLogSink(previousSink);

  int errors = 0;
  for (const QString& line : LogLines()) {
    if (!line.contains(QStringLiteral("FFmpeg"))) continue;
    EXPECT_TRUE(line.startsWith(TEnum<TLogCategory>::ToKey(lcError) + ":FFmpeg: " + damagedPath + ": "))
        << line.toStdString();
    ++errors;
  }
  EXPECT_GE(errors, 1);
  EXPECT_LE(errors, 3);
  std::lock_guard lock(traceMutex);
  EXPECT_TRUE(trace.filter(QStringLiteral("FFmpeg: ") + damagedPath).size() > 0);
  EXPECT_TRUE(trace.filter(flacPath).isEmpty()) << trace.filter(flacPath).join('\n').toStdString();
  std::lock_guard qtLock(gQtMessagesMutex);
  EXPECT_TRUE(gQtMessages.filter(QStringLiteral("trevalon.audio")).isEmpty())
      << gQtMessages.join('\n').toStdString();
}

// The no-audio output as a station runs it, on the wall clock.
class AudioEngineWallClock : public TAudioEngineTest {
protected:
  void ConfigureInstance(IConfiguration& ioConfig) override {
    ioConfig.WriteString(QStringLiteral("bass"), QStringLiteral("NoAudio"), QStringLiteral("VirtualClock"),
                         QStringLiteral("off"));
  }
};

// An instance whose players play elsewhere keeps no pull or mixing thread for the no-audio output:
// it runs while a player holds the device or a source plays on it, and stops with the last of them.
TEST_F(AudioEngineWallClock, TheNoAudioOutputRunsOnlyWhileSomethingMayPlayOnIt) {
  const Ref<IBassMixerPlaybackDevice> device = Supports<IBassMixerPlaybackDevice>(
      fInstance->GetPlaybackDevices()->FindByID(QStringLiteral("NOAUDIO")));
  ASSERT_TRUE(device);
  EXPECT_FALSE(fNoAudio->IsRunning());
  Ref<IInterface> player = device->GetLocker();
  EXPECT_TRUE(fNoAudio->IsRunning());
  Ref<IAudioSource> source = BuildSource(NewItem(1), IndexWavPath(kRate, 1.0));
  player = nullptr;
  EXPECT_TRUE(fNoAudio->IsRunning());
  source = nullptr;
  EXPECT_FALSE(fNoAudio->IsRunning());
  // Once more: a stopped output starts again.
  player = device->GetLocker();
  EXPECT_TRUE(fNoAudio->IsRunning());
  player = nullptr;
  EXPECT_FALSE(fNoAudio->IsRunning());
}
