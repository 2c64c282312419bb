#include "TAudioEngineTest.h"

#include "modules/Audio/TBassMixerPlaybackDevice.h"
#include "modules/Audio/TBassMultiAudioSource.h"
#include "support/AudioFixtures.h"
#include "Playlist/AudioEngineServices.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Playlist/TSilencePlaylistItem.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"
#include "Classes/Logging/IBasePlaylistItem.h"
#include "Classes/Logging/LoggerMessages.h"

#include <gtest/gtest.h>

// Entries of index files laid out on a time line; every render frame is checked against the sum of
// the entries that sound there, left and right.
class MultiAudioSource : public TAudioEngineTest {
protected:
  struct TEntry {
    Ref<TFilePlaylistItem> Item;
    double Offset = 0;
  };

  void SetUp() override {
    TAudioEngineTest::SetUp();
    fCapture.Frames.assign(std::size_t(kRate) * 2 * 70, 0.0f);
    fList = CreateMultiPlaylist(Ref<IInstanceData>(fInstance));
  }
  void TearDown() override {
    // Mixer snapshots go once the render handed them back, and channels freed while a mixer still
    // held them at the layer's next add or free; until then their streams hold the entries' file
    // data, which (silence) holds the instance.
    for (int round = 0; round < 4; ++round) {
      Play(20);
      const TAudioHandle change = AudioStreamCreatePush(44100, 2, 0);
      AudioMixerStreamAddChannel(fNoAudio->MixerChannel(), change, 0);
      AudioStreamFree(change);
    }
    TAudioEngineTest::TearDown();
  }

  Ref<TFilePlaylistItem> FileItem(const QString& iPath, double iCueIn, double iCueOut, const QString& iTitle) {
    const Ref<TFilePlaylistItem> item = MakeRef<TFilePlaylistItem>(Ref<IInstanceData>(fInstance));
    item->SetFilename(iPath);
    item->SetTitle(iTitle);
    if (iCueIn > 0) item->SetCuePosition(ptCueIn, iCueIn);
    item->SetCuePosition(ptCueOut, iCueOut);
    return item;
  }

  // The example of two overlapping entries: A at 0 (Cue In 1.0, end 31.0) and B at 28.0 (Cue In
  // 0.5, end 20.5), both in region iRegionB for B.
  void AddExample(int iRegionB = 0) {
    fA = FileItem(IndexWavPath(kRate, 32.0), 1.0, 31.0, QStringLiteral("A"));
    fB = FileItem(IndexWavPath(kRate, 21.0), 0.5, 20.5, QStringLiteral("B"));
    fList->AddItem(fA, 0.0, false, 0, 0, nullptr);
    fList->AddItem(fB, 28.0, false, std::uint8_t(iRegionB), 0, nullptr);
    fEntries = {{fA, 0.0}, {fB, 28.0}};
  }

  Ref<IMultiSourceBuilder> Device() {
    return Supports<IMultiSourceBuilder>(fInstance->GetPlaybackDevices()->FindByID(QStringLiteral("NOAUDIO")));
  }

  Ref<IMultiAudioSource> Build(const TByteSet& iRegions = TByteSet().set(0), bool iFailsafe = false) {
    const Ref<IMultiAudioSource> source = Device()->BuildMultiSource(NewItem(0), fList, iRegions, iFailsafe);
    source->AddObserver(fEvents->Handle());
    return source;
  }

  // What the time line holds at position iFrame (frames of kRate) of the entries in iRegions.
  float Expected(std::int64_t iFrame, const std::vector<TEntry>& iEntries) const {
    float sum = 0;
    for (const TEntry& entry : iEntries) {
      const std::int64_t offset = std::llround(entry.Offset * kRate);
      const std::int64_t from = offset + std::llround(entry.Item->GetEffectiveCuePosition(ptCueIn) * kRate);
      const std::int64_t to = offset + std::llround(entry.Item->GetFadeEnd() * kRate);
      if (iFrame >= from && iFrame < to) sum += IndexSample(iFrame - offset);
    }
    return sum;
  }

  // Render frames [iFrom, iTo) hold the time line from position iTimeline on.
  void ExpectTimeline(std::int64_t iFrom, std::int64_t iTo, std::int64_t iTimeline,
                      const std::vector<TEntry>& iEntries) {
    ASSERT_LE(iTo, fCapture.FrameCount());
    for (std::int64_t frame = iFrom; frame < iTo; ++frame) {
      const float expected = Expected(iTimeline + frame - iFrom, iEntries);
      if (fCapture.Left(frame) != expected || fCapture.Right(frame) != -expected) {
        ADD_FAILURE() << "render frame " << frame << " (time line frame " << iTimeline + frame - iFrom
                      << ") holds " << fCapture.Left(frame) << " / " << fCapture.Right(frame) << ", expected "
                      << expected;
        return;
      }
    }
  }


  Ref<IMultiPlaylist> fList;
  Ref<TFilePlaylistItem> fA, fB;
  std::vector<TEntry> fEntries;
};

TEST_F(MultiAudioSource, EntriesSoundFromTheirCueInToTheirFadeEndAndTheMixEndsOnce) {
  AddExample();
  const Ref<IMultiAudioSource> source = Build();
  ASSERT_DOUBLE_EQ(fA->GetFadeEnd(), 31.0);
  ASSERT_DOUBLE_EQ(fB->GetFadeEnd(), 20.5);
  EXPECT_DOUBLE_EQ(source->GetDuration(), 48.5);
  EXPECT_DOUBLE_EQ(source->GetItemOffset(1), 28.0);
  source->Start();
  Play(10000);
  EXPECT_EQ(source->GetDynamicTitle(), QStringLiteral("A"));
  EXPECT_NEAR(source->GetPosition(), 10.0, 1e-9);
  Play(20000);
  EXPECT_EQ(source->GetDynamicTitle(), QStringLiteral("B"));
  EXPECT_TRUE(Events().empty());
  Play(19000, 100);
  // Silence until 1.0, A alone, both from 28.5 to 31.0, B alone until 48.5, then nothing.
  ExpectTimeline(0, fCapture.FrameCount(), 0, fEntries);
  EXPECT_EQ(Expected(kRate, fEntries), IndexSample(kRate));
  EXPECT_EQ(Expected(kRate * 57 / 2, fEntries), IndexSample(kRate * 57 / 2) + IndexSample(kRate / 2));
  EXPECT_EQ(Expected(kRate * 97 / 2, fEntries), 0.0f);
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
  EXPECT_FALSE(source->GetIsPlaying());
}

// A mix built without an item of its own plays as a silence item, which its players and log
// entries ask for.
TEST_F(MultiAudioSource, ASourceWithoutAnItemPlaysAsASilenceItem) {
  AddExample();
  const Ref<IMultiAudioSource> source = Device()->BuildMultiSource(nullptr, fList, TByteSet().set(0), false);
  source->AddObserver(fEvents->Handle());
  const Ref<IPlaylistItem> item = source->GetItem();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->GetItemType(), pitSilence);
  source->SetOptions({asoLogging, asoWorkActionLists});
  source->Start();
  Play(49000, 100);
  ExpectTimeline(0, fCapture.FrameCount(), 0, fEntries);
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
  EXPECT_EQ(source->GetItem(), item);
}

TEST_F(MultiAudioSource, ASeekPlugsEveryEntryInAtItsPositionInTheTimeline) {
  AddExample();
  const Ref<IMultiAudioSource> source = Build();
  source->SetPosition(29.0);
  EXPECT_NEAR(source->GetPosition(), 29.0, 1e-9);
  auto& multiplexer = dynamic_cast<TBassMultiAudioSource&>(*source).Multiplexer();
  EXPECT_DOUBLE_EQ(multiplexer.GetItemInfo(0).PlayUntil - (29.0 - multiplexer.GetItemInfo(0).Offset), 2.0);
  EXPECT_DOUBLE_EQ(multiplexer.GetItemInfo(1).PlayUntil - (29.0 - multiplexer.GetItemInfo(1).Offset), 19.5);
  source->Start();
  Play(1000);
  source->SetPosition(29.0);  // while playing: the same place again
  Play(20000, 100);
  ExpectTimeline(0, kRate, 29 * kRate, fEntries);
  ExpectTimeline(kRate, fCapture.FrameCount(), 29 * kRate, fEntries);
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
}

TEST_F(MultiAudioSource, PauseAndResumeGoOnOnTheNextFrame) {
  AddExample();
  const Ref<IMultiAudioSource> source = Build();
  source->Start();
  Play(27000);
  source->Pause();
  Play(500);
  EXPECT_NEAR(source->GetPosition(), 27.0, 1e-9);
  source->Start();
  Play(3000);
  ExpectTimeline(0, 27 * kRate, 0, fEntries);
  for (std::int64_t frame = 27 * kRate; frame < 27 * kRate + kRate / 2; ++frame)
    ASSERT_EQ(fCapture.Left(frame), 0.0f) << frame;
  ExpectTimeline(27 * kRate + kRate / 2, fCapture.FrameCount(), 27 * kRate, fEntries);
}

TEST_F(MultiAudioSource, AnEntryOutsideTheRegionsIsLeftOutButCountsForTheDuration) {
  AddExample(1);
  const Ref<IMultiAudioSource> source = Build();
  EXPECT_DOUBLE_EQ(source->GetDuration(), 48.5);
  auto& multiplexer = dynamic_cast<TBassMultiAudioSource&>(*source).Multiplexer();
  EXPECT_EQ(multiplexer.GetItemInfo(1).Channel, 0u);
  source->Start();
  Play(32000, 100);
  ExpectTimeline(0, fCapture.FrameCount(), 0, {{fA, 0.0}});
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
}

TEST_F(MultiAudioSource, FailsafePlaysAMissingFileAsSilenceAndKeepsTheLaterEntriesInTime) {
  AddExample();
  fA->SetFilename(QStringLiteral("/nonexistent/missing.wav"));
  fA->SetDuration(32.0);
  EXPECT_THROW(Build(TByteSet().set(0), false), Exception);
  const Ref<IMultiAudioSource> source = Build(TByteSet().set(0), true);
  EXPECT_DOUBLE_EQ(source->GetDuration(), 48.5);
  source->Start();
  Play(49000, 100);
  ExpectTimeline(0, fCapture.FrameCount(), 0, {{fB, 28.0}});
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
}

TEST_F(MultiAudioSource, PreviousAndNextOffsetsSearchFromThePosition) {
  const QString path = IndexWavPath(kRate, 21.0);
  fList->AddItem(FileItem(path, 0, 20.0, QStringLiteral("1")), 5.0, false, 0, 0, nullptr);
  fList->AddItem(FileItem(path, 0, 20.0, QStringLiteral("2")), 12.0, false, 0, 0, nullptr);
  fList->AddItem(FileItem(path, 0, 20.0, QStringLiteral("3")), 30.0, false, 0, 0, nullptr);
  const Ref<IMultiAudioSource> source = Build();
  source->SetPosition(10.0);
  EXPECT_DOUBLE_EQ(source->FindNextOffset(99, 2.0), 10.0);
  EXPECT_DOUBLE_EQ(source->FindPreviousOffset(99, 2.0), 3.0);
  source->SetPosition(31.0);
  EXPECT_DOUBLE_EQ(source->FindNextOffset(0, 2.0), source->GetDuration() - 2.0);
  EXPECT_DOUBLE_EQ(source->FindPreviousOffset(0, 40.0), 0.0);
}

TEST_F(MultiAudioSource, WithLoopTheMixStartsAgainInsteadOfEnding) {
  fA = FileItem(IndexWavPath(kRate, 3.0), 0, 2.0, QStringLiteral("A"));
  fList->AddItem(fA, 0.5, false, 0, 0, nullptr);
  const Ref<IMultiAudioSource> source = Build();
  source->SetOptions({asoLoop});
  source->Start();
  Play(3000, 100);
  EXPECT_TRUE(Events().empty());
  EXPECT_TRUE(source->GetIsPlaying());
  Play(3000, 100);
  ExpectTimeline(0, kRate * 5 / 2, 0, {{fA, 0.5}});
  // The second pass: A's first frame again, and its whole run from there.
  std::int64_t again = kRate * 5 / 2;
  while (again < fCapture.FrameCount() && fCapture.Left(again) != IndexSample(0)) ++again;
  ASSERT_LT(again + 2 * kRate, fCapture.FrameCount());
  ExpectTimeline(again, again + 2 * kRate, kRate / 2, {{fA, 0.5}});
  EXPECT_TRUE(Events().empty());
}

TEST_F(MultiAudioSource, SyncPlaylistMovesEntries) {
  AddExample();
  const Ref<IMultiAudioSource> source = Build();
  fList->GetMultiMetadata(1)->SetOffset(30.0);
  source->SyncPlaylist(fList);
  EXPECT_DOUBLE_EQ(source->GetDuration(), 50.5);
  EXPECT_DOUBLE_EQ(source->GetItemOffset(1), 30.0);
  source->SetPosition(30.0);
  source->Start();
  Play(2000);
  ExpectTimeline(0, fCapture.FrameCount(), 30 * kRate, {{fA, 0.0}, {fB, 30.0}});
}

TEST_F(MultiAudioSource, AnEmptyPlaylistIsRefused) {
  EXPECT_THROW(Build(), Exception);
}

// A device of two regions (one channel each here) plays a multi-region source: each entry in its
// own region, so an entry of region 1 is heard on the second channel only; a device of one region
// builds none.
TEST_F(MultiAudioSource, AMultiRegionSourcePutsEachEntryIntoItsRegion) {
  TAudioFixture constant;
  constant.Seconds = 2.0;
  constant.Source = QStringLiteral("aevalsrc=0.5|0.25:d=%1:s=%2");
  const Ref<TFilePlaylistItem> item = FileItem(AudioFixturePath(constant), 0, 2.0, QStringLiteral("R"));
  fList->AddItem(item, 0.5, false, 1, 0, nullptr);
  const auto regions = MakeRef<TBassMixerPlaybackDevice>(Ref<IInstanceData>(fInstance),
                                                        Ref<IBassMixerProvider>(fNoAudio), 0, 0, 2, 2,
                                                        QStringLiteral("X"), QStringLiteral("REGIONS"), QString(), QString());
  EXPECT_TRUE(regions->GetCapabilities().Contains(pdcMultiRegion));
  EXPECT_FALSE(fModule->GetNoPlaybackDevice()->GetCapabilities().Contains(pdcMultiRegion));
  EXPECT_THROW(fModule->GetNoPlaybackDevice()->BuildMultiRegionSource(NewItem(0), fList, false), Exception);
  const Ref<IMultiAudioSource> source = regions->BuildMultiRegionSource(NewItem(0), fList, false);
  source->Start();
  Play(3000);
  for (std::int64_t frame = 0; frame < 3 * kRate; ++frame) {
    const bool sounding = frame >= kRate / 2 && frame < kRate * 5 / 2;
    ASSERT_EQ(fCapture.Left(frame), 0.0f) << frame;
    ASSERT_EQ(fCapture.Right(frame) != 0.0f, sounding) << frame;
  }
}

// With logging, each entry is logged from its real start to its real stop: a pause ends the log
// entries of the entries that play, and the resume starts new ones.
TEST_F(MultiAudioSource, EntriesAreLoggedFromTheirStartToTheirStopAndAPauseEndsTheirEntries) {
  AddExample();
  const Ref<IMultiAudioSource> source = Build();
  source->SetOptions({asoLogging});
  const auto logged = [&] {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    QStringList lines;
    for (const TRecordedMessage& message : fLog->Messages())
      if (message.MessageType == kItemStartMessage || message.MessageType == kItemStopMessage) {
        // The source's own item (the container's) has its log entry too.
        const QString title =
            Supports<IPlaylistItem>(message.Data.value(0).value<Ref<IBasePlaylistItem>>())->GetTitle();
        if (title == QLatin1String("A") || title == QLatin1String("B"))
          lines.append(message.MessageType + QLatin1Char(' ') + title);
      }
    return lines;
  };
  source->Start();
  Play(30000);
  EXPECT_EQ(logged(), (QStringList{"ITEM_START A", "ITEM_START B"}));
  source->Pause();
  EXPECT_EQ(logged().mid(2), (QStringList{"ITEM_STOP A", "ITEM_STOP B"}));
  source->Start();
  Play(2000);
  EXPECT_EQ(logged().mid(4), (QStringList{"ITEM_START A", "ITEM_START B", "ITEM_STOP A"}));
}

// A build that fails lets go of the entries it had opened (here a silence, whose data holds the
// instance: kept, it would outlive the test's instance).
TEST_F(MultiAudioSource, AFailedBuildFreesTheEntriesItOpened) {
  const Ref<IPlaylistItem> silence = MakeRef<TSilencePlaylistItem>(Ref<IInstanceData>(fInstance));
  silence->SetDuration(2.0);
  fList->AddItem(silence, 0.0, false, 0, 0, nullptr);
  fList->AddItem(FileItem(QStringLiteral("/nonexistent/missing.wav"), 0, 1.0, QStringLiteral("M")), 1.0, false, 0, 0,
                 nullptr);
  try {
    Build();
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Cannot handle item"))) << error.what();
  }
}
