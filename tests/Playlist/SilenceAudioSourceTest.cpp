/*
 * Tests the audio sources that keep their own time: plain silence, a wrapper around slave sources,
 * and endless silence. No real time passes: a case moves fClock, the source's timer makes a pass,
 * and the messages it sends are collected by Watch and read with Events, which hands out those
 * since its last call. For the first two sources time goes in passes of 5 ms, and Run returns the
 * milliseconds it took until the source stopped, or the full span if it did not. An end is thus
 * seen one pass late, as in 10,005 ms for 10 s. The endless silence ends its fades by message
 * instead.
 */
#include "TSourceTimerTest.h"

#include "Playlist/ICueData.h"
#include "Playlist/TBaseCueDataItem.h"
#include "Playlist/TCueData.h"
#include "Playlist/TInfiniteSilencePlaylistItem.h"
#include "Playlist/TSlaveAudioSource.h"
#include "Playlist/TTrackCueDataItem.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Logging/LoggerMessages.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TBaseMessage.h"

namespace {

// The run-time marker of an end-of-file warning.
class TTimerEOFWarning : public TBaseCueDataItem, public virtual IEOFWarningCueDataItem {
public:
  using TBaseCueDataItem::TBaseCueDataItem;
};

// Builds the message type expected when a cue position is passed: the marker name, a colon and the
// number of the cue type. One string comparison therefore also tells which position it was.
QString Marker(TCuePositionType iType) {
  return kAudioSourceMarker + u':' + QString::number(static_cast<int>(iType));
}

}  // namespace

class SilenceAudioSource : public TSourceTimerTest {
protected:
  void SetUp() override {
    TSourceTimerTest::SetUp();
    fItem = MakeRef<TTestCueableItem>(Instance());
    fItem->SetDuration(10);
  }
  // The end follows iDuration and not the item's own 10 s: a source made with 4 stops at 4 s.
  // Watch is called before the source is handed out, so that nothing from its first start is
  // missed.
  Ref<TSilenceAudioSource> NewSource(TTimeValue iDuration) {
    const Ref<TSilenceAudioSource> source =
        MakeRef<TSilenceAudioSource>(Instance(), Ref<IPlaylistItem>(fItem), QString(), iDuration);
    Watch(source);
    return source;
  }

  Ref<TTestCueableItem> fItem;
};

TEST_F(SilenceAudioSource, EndsOnceTheDurationHasPassedWithThePositionAtTheEnd) {
  const Ref<TSilenceAudioSource> source = NewSource(10);
  EXPECT_TRUE(source->IsCueable());
  EXPECT_DOUBLE_EQ(source->GetDuration(), 10);
  Start(*source);
  // At 9,995 ms the source still plays, so Run returns the full span. The next call needs two
  // passes: at 10,000 ms the end is reached but not yet passed, at 10,005 ms it is, which gives
  // 10.
  EXPECT_EQ(Run(*source, 9995), 9995);
  EXPECT_NEAR(source->GetPosition(), 9.995, 1e-9);
  // The end comes in the first pass after 10,000 ms.
  EXPECT_EQ(Run(*source, 100), 10);
  // The position is held at the duration, although the last pass came at 10.005 s.
  EXPECT_DOUBLE_EQ(source->GetPosition(), 10);
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
}

TEST_F(SilenceAudioSource, PauseKeepsThePositionAndAPausedFadeIsDropped) {
  const Ref<TSilenceAudioSource> source = NewSource(10);
  Start(*source);
  Run(*source, 3000);
  source->FadeOut(2);
  Run(*source, 1000);
  source->Pause();
  // A minute on the clock during the pause must not count: the position stays at the 3 s and 1 s
  // played before it.
  fClock.Advance(60000);
  EXPECT_DOUBLE_EQ(source->GetPosition(), 4);
  Start(*source);
  // No end of fade at 5 s: the restart dropped it; the end comes 6 s after the restart.
  EXPECT_EQ(Run(*source, 7000), 6005);
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
}

TEST_F(SilenceAudioSource, FadeOutEndsInTheFirstPassBeyondItsEnd) {
  const Ref<TSilenceAudioSource> source = NewSource(10);
  Start(*source);
  Run(*source, 2000);
  source->FadeOut(3);
  // The fade runs from 2 s to 5 s. The pass at exactly 3,000 ms does not end it, the one at 3,005
  // ms does. It stops the source with its own message, and no end of file follows.
  EXPECT_EQ(Run(*source, 8000), 3005);
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEndOfFade});
  // A fade beyond the duration: the end of the audio comes first and stops the source.
  const Ref<TSilenceAudioSource> late = NewSource(4);
  Start(*late);
  late->FadeOut(10);
  EXPECT_EQ(Run(*late, 5000), 4005);
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
}

TEST_F(SilenceAudioSource, ReportsCuePositionsInTypeOrderBeforeTheMarkersOfItsList) {
  // The outro is set first and lies earlier, at 1.002 s against 1.004 s, yet ptRamp1 is reported
  // first: within one pass the type decides, not the time.
  fItem->SetCuePosition(ptOutro, 1.002);
  fItem->SetCuePosition(ptRamp1, 1.004);
  fItem->SetCuePosition(ptFadeOut, 3);
  const Ref<TSilenceAudioSource> source = NewSource(10);
  const Ref<TCueData> markers = MakeRef<TCueData>(Instance());
  // At 1.001 s this marker is the earliest of the three, and still comes last because the list is
  // gone through after the cue positions.
  markers->Add(MakeRef<TTimerEOFWarning>(Instance(), 1.001));
  source->SetCueData(Ref<ICueData>(markers));
  Start(*source);
  Run(*source, 1000);
  EXPECT_TRUE(Events().empty());
  // All three lie in the next pass: the cue positions by type, then the list's marker.
  Run(*source, 5);
  EXPECT_EQ(Events(), (std::vector<QString>{Marker(ptRamp1), Marker(ptOutro), kAudioSourceEOFWarning}));
  // This goes on from 1.005 s to 3.005 s, just far enough to pass the fade-out at 3 s.
  Run(*source, 2000);
  EXPECT_EQ(Events(), std::vector<QString>{Marker(ptFadeOut)});
}

TEST_F(SilenceAudioSource, ACuePointEditedWhileTheItemPlaysIsPassedWhereItNowLies) {
  fItem->SetCuePosition(ptRamp1, 5);
  const Ref<TSilenceAudioSource> source = NewSource(10);
  Start(*source);
  Run(*source, 1000);
  fItem->SetCuePosition(ptOutro, 2);
  // From 5 s the ramp moves to 0, behind the 1 s already played. It is reported neither there nor
  // at its old place, though the run goes on to 6 s.
  fItem->SetCuePosition(ptRamp1, 0);
  // The edits have to reach the source before the clock moves on, or the next passes could still
  // work with the old positions.
  EXPECT_TRUE(WaitUntilMessagesIdle());
  Run(*source, 5000);
  EXPECT_EQ(Events(), std::vector<QString>{Marker(ptOutro)});
}

TEST_F(SilenceAudioSource, SeekingSkipsWhatLiesBetweenAndAtTheNewPosition) {
  fItem->SetCuePosition(ptRamp1, 5);
  fItem->SetCuePosition(ptRamp2, 7);
  fItem->SetCuePosition(ptOutro, 7.5);
  const Ref<TSilenceAudioSource> source = NewSource(10);
  Start(*source);
  Run(*source, 1000);
  // The jump from 1 s to 7 s leaves out the ramp at 5 s and also the one at exactly 7 s. Only the
  // outro at 7.5 s lies beyond the new position and is reported.
  source->SetPosition(7);
  Run(*source, 1000);
  EXPECT_EQ(Events(), std::vector<QString>{Marker(ptOutro)});
  EXPECT_NEAR(source->GetPosition(), 8, 1e-9);
}

TEST_F(SilenceAudioSource, TheFirstPassFiresNothingAndZeroLengthEndsAtOnce) {
  // The first pass measures 3 ms, beyond this cue-in at 1 ms. With no earlier position to compare
  // with, it reports no cue, only the end, since the duration is 0.
  fItem->SetCuePosition(ptCueIn, 0.001);
  const Ref<TSilenceAudioSource> source = NewSource(0);
  // The clock moves before the first pass (the source's lock holds the timer back until then): the
  // cue-in lies behind the first measured position.
  {
    TUpdateGuard holdTheTimer(*source);
    source->Start();
    fClock.Advance(3);
  }
  AwaitPass(*source);
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_FALSE(source->GetIsPlaying());
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
  TLevelArray levels;
  source->GetLevels(levels);
  EXPECT_EQ(levels, TLevelArray{0.0F});
}

TEST_F(SilenceAudioSource, TheTimerGoesOnWhileTheItemIsLocked) {
  fItem->SetCuePosition(ptOutro, 2);
  const Ref<TSilenceAudioSource> source = NewSource(3);
  const Ref<TCueData> markers = MakeRef<TCueData>(Instance());
  // The track starts at 1 s, within the 3 s played, so its start is logged besides that of the
  // item: hence the two start messages counted at the end.
  const Ref<TTrackCueDataItem> track = MakeRef<TTrackCueDataItem>(Instance(), 1);
  track->SetTitle("Second song");
  markers->Add(track);
  source->SetCueData(Ref<ICueData>(markers));
  source->SetOptions({asoLogging});
  Start(*source);
  // A player holds the playlist's (here: the item's) lock while the source plays on, its track
  // markers logged, up to its end; nothing here may take the source's lock meanwhile.
  fItem->BeginUpdate();
  bool passed = true;
  // 601 steps of 5 ms make 3,005 ms, the first pass beyond the 3 s duration. A pass that does not
  // come ends the loop early.
  for (int step = 0; passed && step < 601; ++step) {
    fClock.Advance(5);
    passed = AwaitLockFreePass(*source);
  }
  fItem->EndUpdate();
  // Asserted only after EndUpdate, because a failing ASSERT leaves the function and would leave
  // the item locked.
  ASSERT_TRUE(passed) << "the timer waited for the item's lock";
  EXPECT_FALSE(source->GetIsPlaying());
  EXPECT_EQ(Events(), (std::vector<QString>{Marker(ptOutro), kAudioSourceEOF}));
  int starts = 0;
  for (const QString& type : fLog->MessageTypes()) starts += type == kItemStartMessage ? 1 : 0;
  EXPECT_EQ(starts, 2);
}

TEST_F(SilenceAudioSource, ChangesDevicesToTheFirstDevice) {
  const Ref<TSilenceAudioSource> source = NewSource(1);
  EXPECT_TRUE(source->CanChangeDevices({}));
  // The question is answered with yes even for an empty list, but the change itself needs a first
  // device and throws without one.
  EXPECT_THROW(source->ChangeDevices({}), Exception);
}

class SlaveAudioSource : public TSourceTimerTest {
protected:
  void SetUp() override {
    TSourceTimerTest::SetUp();
    fItem = MakeRef<TTestCueableItem>(Instance());
  }
  // fSlaves keeps the same objects the wrapper gets, under their fake type, so that a case can
  // raise their ends and read their counters. Each call replaces the list: the slaves of an
  // earlier wrapper can no longer be reached through it.
  Ref<TSlaveAudioSource> NewWrapper(TTimeValue iDuration, int iSlaves, bool iCueable = false) {
    TAudioSourceArray slaves;
    fSlaves.clear();
    for (int i = 0; i < iSlaves; ++i) {
      fSlaves.push_back(MakeRef<TFakeStreamSource>(Instance(), iCueable));
      slaves.push_back(Ref<IAudioSource>(fSlaves.back()));
    }
    const Ref<TSlaveAudioSource> wrapper = MakeRef<TSlaveAudioSource>(
        Instance(), Ref<IPlaylistItem>(fItem), QString(), iDuration, std::move(slaves));
    Watch(wrapper);
    return wrapper;
  }

  Ref<TTestCueableItem> fItem;
  std::vector<Ref<TFakeStreamSource>> fSlaves;
};

TEST_F(SlaveAudioSource, ASlaveEndingEarlyEndsTheWrapperOnce) {
  const Ref<TSlaveAudioSource> wrapper = NewWrapper(30, 1);
  Start(*wrapper);
  EXPECT_EQ(fSlaves[0]->Starts, 1);
  Run(*wrapper, 12000);
  fSlaves[0]->RaiseEOF();
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_FALSE(wrapper->GetIsPlaying());
  // 12 s and 20 s would go beyond the wrapper's 30 s. As it has already stopped, Run returns 0 and
  // no second end is sent.
  EXPECT_EQ(Run(*wrapper, 20000), 0);
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
}

TEST_F(SlaveAudioSource, StopsItsSlavesAtItsDuration) {
  const Ref<TSlaveAudioSource> wrapper = NewWrapper(10, 2);
  Start(*wrapper);
  EXPECT_EQ(Run(*wrapper, 11000), 10005);
  // The slaves never end by themselves here; the wrapper's own duration must stop each of them
  // exactly once.
  for (const Ref<TFakeStreamSource>& slave : fSlaves) EXPECT_EQ(slave->Stops, 1);
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
}

TEST_F(SlaveAudioSource, EndsWhenEverySlaveEndedSinceTheLastStart) {
  const Ref<TSlaveAudioSource> wrapper = NewWrapper(60, 2);
  Start(*wrapper);
  fSlaves[0]->RaiseEOF();
  // The same slave twice, and an end from a sender that is no slave, count nothing more.
  fSlaves[0]->RaiseEOF();
  Instance()->GetMessageDispatcher()->PostMessage(wrapper->GetMessageHandle(),
                                                  MakeRef<TBaseMessage>(kAudioSourceEOF, fItem->GetObjectID()));
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_TRUE(wrapper->GetIsPlaying());
  // A restart forgets the ends reported before it.
  wrapper->Pause();
  Start(*wrapper);
  // Slave 0 ended before the restart, so this end of slave 1 is the first that counts and the
  // wrapper plays on. It stops only when slave 0 ends again.
  fSlaves[1]->RaiseEOF();
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_TRUE(wrapper->GetIsPlaying());
  fSlaves[0]->RaiseEOF();
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_FALSE(wrapper->GetIsPlaying());
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
}

TEST_F(SlaveAudioSource, PassesCommandsOnToItsSlaves) {
  const Ref<TSlaveAudioSource> wrapper = NewWrapper(60, 2);
  // Looping stays with the wrapper: the slaves get the other two options without asoLoop.
  wrapper->SetOptions({asoLoop, asoLogging, asoWorkActionLists});
  EXPECT_TRUE(wrapper->GetOptions().Contains(asoLoop));
  for (const Ref<TFakeStreamSource>& slave : fSlaves)
    EXPECT_EQ(slave->GetOptions(), (TAudioSourceOptions{asoLogging, asoWorkActionLists}));
  wrapper->SetVolume(-6);
  Start(*wrapper);
  // Seeking moves the wrapper's clock; slaves without a time line are left alone.
  wrapper->SetPosition(20);
  wrapper->Pause();
  for (const Ref<TFakeStreamSource>& slave : fSlaves) {
    EXPECT_FLOAT_EQ(slave->GetVolume(), -6);
    EXPECT_EQ(slave->Pauses, 1);
    // The value -1 shows that the seek to 20 s did not reach the slave.
    EXPECT_EQ(slave->LastPosition, -1);
  }
  EXPECT_DOUBLE_EQ(wrapper->GetPosition(), 20);
  EXPECT_EQ(wrapper->GetCapabilities(), TAudioSourceCapabilities{ascCueable});
  // The fake slaves cannot move to other devices, so neither can the wrapper.
  EXPECT_FALSE(wrapper->CanChangeDevices({}));
}

TEST_F(SlaveAudioSource, SeeksCueableSlavesAndTakesTheFirstSlavesTitle) {
  const Ref<TSlaveAudioSource> wrapper = NewWrapper(60, 1, true);
  // With cueable slaves the seek is passed on, and it works before any start.
  wrapper->SetPosition(12);
  EXPECT_DOUBLE_EQ(fSlaves[0]->LastPosition, 12);
  EXPECT_EQ(wrapper->GetCapabilities(), (TAudioSourceCapabilities{ascCueable, ascDynamicTitle}));
  EXPECT_EQ(wrapper->GetDynamicTitle(), QStringLiteral("Now on air"));
  // Without a slave there is no title to take. This stays last, since NewWrapper empties fSlaves.
  EXPECT_THROW(NewWrapper(60, 0)->GetDynamicTitle(), Exception);
}

TEST_F(SlaveAudioSource, AFadeOutFadesTheSlavesAndStopsThemAtItsEnd) {
  const Ref<TSlaveAudioSource> wrapper = NewWrapper(60, 2);
  Start(*wrapper);
  wrapper->FadeOut(2);
  for (const Ref<TFakeStreamSource>& slave : fSlaves) EXPECT_DOUBLE_EQ(slave->LastFade, 2);
  // The wrapper times the fade itself and ends at 2,005 ms. The fakes only note the fade, so their
  // stops come from the wrapper.
  EXPECT_EQ(Run(*wrapper, 3000), 2005);
  for (const Ref<TFakeStreamSource>& slave : fSlaves) EXPECT_EQ(slave->Stops, 1);
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEndOfFade});
}

TEST_F(SlaveAudioSource, LogsTheItemOnceWhilePlaying) {
  const Ref<TSlaveAudioSource> wrapper = NewWrapper(1, 1);
  wrapper->SetOptions({asoLogging});
  Start(*wrapper);
  Run(*wrapper, 2000);
  EXPECT_TRUE(WaitUntilMessagesIdle());
  std::vector<QString> entries;
  // Other messages may be in the log, so only starts and stops are picked out. One of each, in
  // this order, shows that the run beyond the 1 s duration logs nothing twice.
  for (const QString& type : fLog->MessageTypes())
    if (type == kItemStartMessage || type == kItemStopMessage) entries.push_back(type);
  EXPECT_EQ(entries, (std::vector<QString>{kItemStartMessage, kItemStopMessage}));
}

class InfiniteSilence : public TSourceTimerTest {
protected:
  Ref<IAudioSource> NewSource() {
    const Ref<IPlaylistItem> item = MakeRef<TInfiniteSilencePlaylistItem>(Instance());
    // Building needs a playback device: an empty list throws, and this is checked in passing for
    // every case that makes a source.
    EXPECT_THROW(item->BuildSource({}), Exception);
    const Ref<IAudioSource> source =
        item->BuildSource({Ref<IPlaybackDevice>(MakeRef<TFakeEngineDevice>(Instance(), QStringLiteral("MAIN")))});
    Watch(source);
    return source;
  }
  // There is no timer pass to wait for here: a fade's end is a message that falls due on the
  // clock, so idle messages are enough. It is therefore exact, with none of the 5 ms delay of the
  // other sources.
  void Advance(int iMilliseconds) {
    fClock.Advance(iMilliseconds);
    EXPECT_TRUE(WaitUntilMessagesIdle());
  }
};

TEST_F(InfiniteSilence, IsAPlayableSilenceWithoutTimeLine) {
  const Ref<IPlaylistItem> item = MakeRef<TInfiniteSilencePlaylistItem>(Instance());
  EXPECT_EQ(item->GetItemType(), pitSilence);
  EXPECT_TRUE(item->IsPlayable());
  EXPECT_FALSE(item->IsCueable());
  EXPECT_EQ(item->GetTitle(), QStringLiteral("Silence (infinite)"));
  const Ref<IAudioSource> source = NewSource();
  EXPECT_THROW(source->GetDuration(), Exception);
  source->Start();
  Advance(3600 * 1000);
  EXPECT_TRUE(source->GetIsPlaying());
  EXPECT_TRUE(Events().empty());
}

TEST_F(InfiniteSilence, OnlyTheLatestFadeEndsIt) {
  const Ref<IAudioSource> source = NewSource();
  source->Start();
  source->FadeOut(10);
  Advance(1000);
  // Given at 1 s, this fade replaces the one that would end at 10 s. The source plays at 2.999 s
  // and stops at 3 s.
  source->FadeOut(2);
  Advance(1999);
  EXPECT_TRUE(source->GetIsPlaying());
  Advance(1);
  EXPECT_FALSE(source->GetIsPlaying());
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEndOfFade});
  // The first fade's message finds another identifier.
  source->Start();
  // The clock goes from 3 s to 13 s and so passes 10 s, when the first fade's message falls due.
  // It must not stop the restarted source.
  Advance(10000);
  EXPECT_TRUE(source->GetIsPlaying());
  EXPECT_TRUE(Events().empty());
}

TEST_F(InfiniteSilence, AFadeSurvivesAPauseButNotAStop) {
  const Ref<IAudioSource> source = NewSource();
  source->Start();
  source->FadeOut(3);
  Advance(1000);
  // The fade keeps to the clock through the pause: 1 s played, 1 s paused and 1 s played make its
  // 3 s. TSilenceAudioSource differs, as its restart drops a paused fade.
  source->Pause();
  Advance(1000);
  source->Start();
  Advance(1000);
  EXPECT_FALSE(source->GetIsPlaying());
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEndOfFade});
  source->Start();
  source->FadeOut(3);
  Advance(1000);
  // Stop drops the fade for good and sends no message itself, so nothing arrives in the 5 s that
  // pass its end.
  source->Stop();
  Advance(5000);
  EXPECT_TRUE(Events().empty());
}
