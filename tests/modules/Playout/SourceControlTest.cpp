#include "TPlayoutTest.h"

#include "modules/Playout/TExtPFLSourceControl.h"
#include "modules/Playout/TOnAirSourceControl.h"
#include "modules/Playout/TPFLSourceControl.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/TMultiPlaylist.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Objects/TBaseMutexInstanceObject.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A control that counts its starts and stops of playback, with no options of its own (it rests at
// its end).
class TCountingSourceControl : public TBaseSourceControl {
public:
  TCountingSourceControl(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                         const TPlaybackDeviceArray& iDevices, int& oStarted, int& oStopped)
      : TBaseSourceControl(iInstance, iItem, iDevices), fStarted(oStarted), fStopped(oStopped) {}
  ~TCountingSourceControl() override { EndPlaybackOnRelease(); }

protected:
  void DoStarted() override { ++fStarted; }
  void DoStopped() override { ++fStopped; }

private:
  int& fStarted;
  int& fStopped;
};

const char* StateName(TSourceControlState iState) {
  static const char* const kNames[] = {"Stopped", "Playing", "Paused", "Fading", "EOF"};
  return kNames[iState];
}

}  // namespace

class SourceControl : public TPlayoutTest {
protected:
  template <class T>
  Ref<T> NewControl(const Ref<IPlaylistItem>& iItem) {
    const Ref<T> control = MakeRef<T>(Ref<IInstanceData>(fInstance), iItem, NoAudioDevices());
    control->AddObserver(fRecorder->Handle());
    return control;
  }

  // Brings a control of a 3 s item into a state.
  void Reach(ISourceControl& iControl, TSourceControlState iState) {
    switch (iState) {
      case scsStopped:
        break;
      case scsPlaying:
        iControl.Play();
        Play(100);
        break;
      case scsPaused:
        iControl.Play();
        Play(100);
        iControl.Pause();
        break;
      case scsFading:
        iControl.Play();
        Play(100);
        iControl.FadeOut();
        break;
      case scsEOF:
        iControl.Play();
        iControl.SetPosition(2.9);
        Play(200);
        break;
    }
    ASSERT_EQ(iControl.GetState(), iState);
  }
};

// Every operation in every state, and the pairs of DoStarted and DoStopped the PFL counters rely on.
TEST_F(SourceControl, EveryOperationInEveryState) {
  struct TOperation {
    const char* Name;
    std::function<void(ISourceControl&)> Run;
    // The state after the operation, by the state before it (stopped, playing, paused, fading, EOF).
    TSourceControlState After[5];
  };
  const TOperation operations[] = {
      {"Play", [](ISourceControl& c) { c.Play(); }, {scsPlaying, scsPlaying, scsPlaying, scsFading, scsEOF}},
      {"Pause", [](ISourceControl& c) { c.Pause(); }, {scsStopped, scsPaused, scsPaused, scsPaused, scsEOF}},
      {"Stop",
       [](ISourceControl& c) { c.Stop(); },
       {scsStopped, scsStopped, scsStopped, scsStopped, scsStopped}},
      {"FadeOut",
       [](ISourceControl& c) { c.FadeOut(); },
       {scsStopped, scsFading, scsPaused, scsFading, scsEOF}},
      {"EndMon",
       [](ISourceControl& c) { c.EndMon(0.5); },
       {scsPlaying, scsPlaying, scsPlaying, scsPlaying, scsPlaying}},
      {"SetPosition",
       [](ISourceControl& c) { c.SetPosition(1.0); },
       {scsStopped, scsPlaying, scsPaused, scsFading, scsPaused}},
  };
  for (const TOperation& operation : operations) {
    for (int before = scsStopped; before <= scsEOF; ++before) {
      SCOPED_TRACE(std::string(operation.Name) + " in " + StateName(TSourceControlState(before)));
      int started = 0;
      int stopped = 0;
      {
        const Ref<IPlaylistItem> item = FileItem(3);
        item->SetFadeDuration(2);
        const Ref<TCountingSourceControl> control = MakeRef<TCountingSourceControl>(
            Ref<IInstanceData>(fInstance), item, NoAudioDevices(), started, stopped);
        Reach(*control, TSourceControlState(before));
        operation.Run(*control);
        const TSourceControlState after = control->GetState();
        EXPECT_STREQ(StateName(after), StateName(operation.After[before]));
        const bool plays = after == scsPlaying || after == scsFading;
        EXPECT_EQ(control->IsPlaying(), plays);
        EXPECT_EQ(started - stopped, plays ? 1 : 0);
        Play(20);
      }
      EXPECT_EQ(started, stopped) << "after the release";
    }
  }
}

// The lock order is playlist (shared by its items), then source control, then source. A control and
// its source read their item in their own message handlers, so they run on the item's lock; with
// locks of their own, a handler holding its lock and waiting for the playlist's met a player or
// the playback control holding the playlist's and asking the control or source (a deadlock seen
// in about one playout run in fifteen).
TEST_F(SourceControl, AControlAndItsSourceRunOnTheirItemsLock) {
  const Ref<IPlaylistItem> item = FileItem(2.5);
  const Ref<TOnAirSourceControl> control = NewControl<TOnAirSourceControl>(item);
  const auto lockOf = [](const auto& iObject) {
    return dynamic_cast<const TBaseMutexInstanceObject&>(*iObject.Get()).Mutex();
  };
  EXPECT_TRUE(lockOf(control) == lockOf(item));
  EXPECT_TRUE(lockOf(control->GetSource()) == lockOf(item));
}

TEST_F(SourceControl, ACueableItemTakesTheDurationOfItsAudio) {
  const Ref<IPlaylistItem> item = FileItem(2.5);
  item->SetDuration(9);
  const Ref<TOnAirSourceControl> control = NewControl<TOnAirSourceControl>(item);
  EXPECT_TRUE(control->IsCueable());
  EXPECT_DOUBLE_EQ(control->GetDuration(), 2.5);
  EXPECT_DOUBLE_EQ(item->GetDuration(), 2.5);
  EXPECT_EQ(control->GetOptions(), TSourceControlOptions({scoAutoCueOut, scoWorkActionLists}));
  EXPECT_TRUE(control->GetSource()->GetOptions().Contains(asoWorkActionLists));
}

TEST_F(SourceControl, TheEOFWarningFiresItsSecondsBeforeTheEnd) {
  struct TCase {
    double Warning;
    int PlayedMs;
    int Fired;  // -1: not asked (a warning at position 0 lies at the very start of the audio)
    bool After;
  };
  for (const TCase& c : {TCase{1, 1900, 0, false}, TCase{1, 2100, 1, true}, TCase{5, 100, -1, true},
                         TCase{0, 2900, 0, false}}) {
    SCOPED_TRACE(testing::Message() << "warning " << c.Warning << " after " << c.PlayedMs << " ms");
    fRecorder->Clear();
    const Ref<TOnAirSourceControl> control = NewControl<TOnAirSourceControl>(FileItem(3));
    control->SetEOFWarning(c.Warning);
    ASSERT_TRUE(WaitUntilMessagesIdle());
    control->Play();
    Play(c.PlayedMs);
    const std::vector<QString> events = Recorded();
    if (c.Fired >= 0) {
      EXPECT_EQ(std::count(events.begin(), events.end(), kSourceControlEOFWarning), c.Fired);
    }
    EXPECT_EQ(control->IsAfterEOFWarning(), c.After);
    control->Stop();
  }
}

TEST_F(SourceControl, TheEndRestsAnOnAirControlAndRewindsAPFLControl) {
  const Ref<TOnAirSourceControl> onAir = NewControl<TOnAirSourceControl>(FileItem(1));
  const Ref<TPFLSourceControl> pfl = NewControl<TPFLSourceControl>(FileItem(1));
  onAir->Play();
  pfl->Play();
  EXPECT_EQ(fInstance->GetPFLCount(), 1);
  Play(1010);
  Play(100);
  EXPECT_EQ(onAir->GetState(), scsEOF);
  EXPECT_EQ(pfl->GetState(), scsStopped);
  EXPECT_DOUBLE_EQ(pfl->GetPosition(), 0);
  EXPECT_EQ(fInstance->GetPFLCount(), 0);
  double played = 0;
  for (const TRecordedMessage& message : fRecorder->Messages())
    if (message.MessageType == kSourceControlEOF && message.Sender == onAir->GetObjectID())
      played = message.Data.value(0).toDouble();
  EXPECT_NEAR(played, 1.0, 0.05);
  const QStringList stops = LogLines().filter(QStringLiteral("Playlist:Stop: "));
  ASSERT_EQ(stops.size(), 1);
  EXPECT_TRUE(stops[0].endsWith(QStringLiteral("index-44100-44100.wav (1 seconds)")))
      << stops[0].toStdString();
}

TEST_F(SourceControl, StartNextAndCueOutMarkersOfAnOnAirControl) {
  const Ref<IPlaylistItem> item = FileItem(3);
  item->SetCuePosition(ptStartNext, 1.0);
  item->SetCuePosition(ptCueOut, 2.0);
  const Ref<TOnAirSourceControl> control = NewControl<TOnAirSourceControl>(item);
  control->Play();
  Play(900);
  EXPECT_FALSE(control->IsAfterStartNext());
  Play(200);
  EXPECT_TRUE(control->IsAfterStartNext());
  Play(1000);
  EXPECT_EQ(control->GetState(), scsEOF);
  const std::vector<QString> events = Recorded();
  EXPECT_EQ(std::count(events.begin(), events.end(), kSourceControlStartNext), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), kSourceControlEOF), 1);
  EXPECT_GE(std::count(events.begin(), events.end(), kOnAirSourceControlMarker), 2);
}

TEST_F(SourceControl, AVolumeSetWhileFadingIsKeptForLater) {
  const Ref<IPlaylistItem> item = FileItem(3);
  item->SetFadeDuration(2);
  const Ref<TOnAirSourceControl> control = NewControl<TOnAirSourceControl>(item);
  control->Play();
  Play(100);
  control->FadeOut();
  control->SetVolume(-6);
  EXPECT_FLOAT_EQ(control->GetVolume(), -6);
  EXPECT_FLOAT_EQ(control->GetSource()->GetVolume(), 0);
  control->Stop();
}

TEST_F(SourceControl, ReleasingAPlayingControlEndsItsPlaybackOnce) {
  {
    const Ref<TOnAirSourceControl> onAir = NewControl<TOnAirSourceControl>(FileItem(3));
    const Ref<TExtPFLSourceControl> extPFL = NewControl<TExtPFLSourceControl>(FileItem(3));
    onAir->Play();
    extPFL->Play();
    EXPECT_EQ(fInstance->GetPFLCount(), 1);
    EXPECT_EQ(fInstance->GetExtPFLCount(), 1);
    Play(1100);
  }
  EXPECT_EQ(fInstance->GetPFLCount(), 0);
  EXPECT_EQ(fInstance->GetExtPFLCount(), 0);
  const QStringList stops = LogLines().filter(QStringLiteral("Playlist:Stop: "));
  ASSERT_EQ(stops.size(), 1);
  EXPECT_TRUE(stops[0].endsWith(QStringLiteral("index-44100-132300.wav (1 seconds)")))
      << stops[0].toStdString();
  const std::vector<QString> events = Recorded();
  for (const QString& type :
       {kPFLSourceControlStart, kPFLSourceControlStop, kExtPFLSourceControlStart, kExtPFLSourceControlStop})
    EXPECT_EQ(std::count(events.begin(), events.end(), type), 1) << type.toStdString();
}

// A Play at a target leaves the control stopped (no DoStarted) while its audio waits and begins on
// the target's frame; the next Play takes the playback over, counted from where it began. Stop
// cancels a scheduled start.
TEST_F(SourceControl, APlayAtATargetWaitsForThePlayThatTakesItOver) {
  int started = 0, stopped = 0, cancelledStarts = 0, cancelledStops = 0;
  const Ref<IPlaylistItem> leadItem = FileItem(3);
  leadItem->SetCuePosition(ptStartNext, 1.0);
  const Ref<TOnAirSourceControl> lead = NewControl<TOnAirSourceControl>(leadItem);
  const Ref<TCountingSourceControl> next = MakeRef<TCountingSourceControl>(
      Ref<IInstanceData>(fInstance), FileItem(3), NoAudioDevices(), started, stopped);
  const Ref<TCountingSourceControl> cancelled = MakeRef<TCountingSourceControl>(
      Ref<IInstanceData>(fInstance), FileItem(3), NoAudioDevices(), cancelledStarts, cancelledStops);
  lead->Play();
  const TAudioStartTarget atStartNext{0, lead->GetSource()};
  ASSERT_TRUE(next->CanPlayAt(atStartNext));
  next->Play(atStartNext);
  cancelled->Play(TAudioStartTarget{fInstance->FakeNow() + 200 * kOneMillisecond, {}});
  EXPECT_TRUE(next->IsStartScheduled());
  EXPECT_EQ(next->GetState(), scsStopped);
  cancelled->Stop();
  EXPECT_FALSE(cancelled->IsStartScheduled());
  Play(1500);
  EXPECT_EQ(started, 0);
  next->Play();
  EXPECT_EQ(next->GetState(), scsPlaying);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(next->GetStartPosition(), 0);
  EXPECT_NEAR(next->GetPosition(), 0.5, 1e-9);
  EXPECT_NEAR(next->GetPlaybackDuration(), 0.5, 1e-9);
  EXPECT_NEAR(next->GetStartTime(), fInstance->FakeNow() - 500 * kOneMillisecond, kOneMillisecond / 100);
  EXPECT_EQ(cancelled->GetPosition(), 0);
  EXPECT_EQ(cancelledStarts + cancelledStops, 0);
}

// An item whose scheduled audio has already played to its end when the Play that takes it over
// comes (a short item, or a pass that reacts late) is taken over as ended: it reports its end
// and rests, instead of counting as playing with nothing left to play.
TEST_F(SourceControl, AScheduledStartThatEndedBeforeItsTakeOverEnds) {
  int started = 0, stopped = 0;
  const Ref<IPlaylistItem> leadItem = FileItem(3);
  leadItem->SetCuePosition(ptStartNext, 1.0);
  const Ref<TOnAirSourceControl> lead = NewControl<TOnAirSourceControl>(leadItem);
  const Ref<TCountingSourceControl> next = MakeRef<TCountingSourceControl>(
      Ref<IInstanceData>(fInstance), FileItem(0.1), NoAudioDevices(), started, stopped);
  next->AddObserver(fRecorder->Handle());
  lead->Play();
  next->Play(TAudioStartTarget{0, lead->GetSource()});
  Play(1500);
  ASSERT_TRUE(next->IsStartScheduled());
  next->Play();
  Play(100);
  EXPECT_EQ(next->GetState(), scsEOF);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(stopped, 1);
  int ends = 0;
  for (const TRecordedMessage& message : fRecorder->Messages())
    if (message.MessageType == kSourceControlEOF && message.Sender == next->GetObjectID()) ++ends;
  EXPECT_EQ(ends, 1);
}

// An automatic fade starts at the Fade Out marker; with goFadeOutToCueOut it lasts until Cue Out,
// otherwise it keeps its own length when that is shorter.
TEST_F(SourceControl, AnAutomaticFadeEndsAtCueOutWhenTheInstanceSaysSo) {
  for (const bool toCueOut : {false, true}) {
    SCOPED_TRACE(toCueOut ? "to Cue Out" : "own length");
    TGlobalOptions options = fInstance->GetOptions();
    if (toCueOut)
      options.Include(goFadeOutToCueOut);
    else
      options.Exclude(goFadeOutToCueOut);
    fInstance->SetOptions(options);
    const Ref<IPlaylistItem> item = FileItem(3);
    item->SetCuePosition(ptFadeOut, 1.0);
    item->SetCuePosition(ptCueOut, 1.5);
    item->SetFadeDuration(0.2);
    const Ref<TOnAirSourceControl> control = NewControl<TOnAirSourceControl>(item);
    control->SetOptions(control->GetOptions() + TSourceControlOptions{scoAutoFadeOut});
    control->Play();
    Play(1050);
    EXPECT_EQ(control->GetState(), scsFading);
    Play(250);
    EXPECT_EQ(control->GetState(), toCueOut ? scsFading : scsEOF);
    Play(300);
    EXPECT_EQ(control->GetState(), scsEOF);
  }
}

// A source that loops by itself (every engine source does) plays on over its end with scoLoop.
TEST_F(SourceControl, ALoopPlaysOnOverTheEnd) {
  const Ref<TOnAirSourceControl> control = NewControl<TOnAirSourceControl>(FileItem(1));
  control->SetOptions(control->GetOptions() + TSourceControlOptions{scoLoop});
  EXPECT_TRUE(control->GetSource()->GetOptions().Contains(asoLoop));
  control->Play();
  Play(2500);
  EXPECT_EQ(control->GetState(), scsPlaying);
  EXPECT_NEAR(control->GetPosition(), 0.5, 0.05);
  const std::vector<QString> events = Recorded();
  EXPECT_EQ(std::count(events.begin(), events.end(), kSourceControlEOF), 0);
}

// A multi-playlist whose source cannot be built (here an empty one) gives no control, and counts
// no pre-listening.
TEST_F(SourceControl, AMultiPlaylistWhoseSourceCannotBeBuiltGivesNoControl) {
  const Ref<IMultiPlaylist> items = MakeRef<TMultiPlaylist>(Ref<IInstanceData>(fInstance));
  TByteSet regions;
  regions.set(0);
  try {
    MakeRef<TExtPFLSourceControl>(Ref<IInstanceData>(fInstance), items, regions, NoAudioDevices().front(),
                                  Ref<IPlaybackDeviceList>());
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Playlist must not be empty."));
  }
  EXPECT_EQ(fInstance->GetPFLCount(), 0);
}

// With goOutroEOFWarning the warning counts back from the Outro marker instead of the end.
TEST_F(SourceControl, TheEOFWarningCountsFromTheOutroWhenTheInstanceSaysSo) {
  for (const bool fromOutro : {false, true}) {
    SCOPED_TRACE(fromOutro ? "from the Outro" : "from the end");
    TGlobalOptions options = fInstance->GetOptions();
    if (fromOutro)
      options.Include(goOutroEOFWarning);
    else
      options.Exclude(goOutroEOFWarning);
    fInstance->SetOptions(options);
    const Ref<IPlaylistItem> item = FileItem(3);
    item->SetCuePosition(ptOutro, 1.5);
    const Ref<TOnAirSourceControl> control = NewControl<TOnAirSourceControl>(item);
    control->SetEOFWarning(1);
    control->Play();
    Play(700);
    EXPECT_EQ(control->IsAfterEOFWarning(), fromOutro);
    control->Stop();
  }
}

// An item with a fixed time and pioAdjustTime sets the instance clock to that time when it starts.
TEST_F(SourceControl, AnAdjustingItemSetsTheInstanceClockWhenItStarts) {
  const Ref<IPlaylistItem> item = FileItem(3);
  item->SetTiming(timHard);
  item->SetFixTime(TimeOf(fClock.Now()) + 30 * kOneSecond);
  item->SetOptions(item->GetOptions() + TPlaylistItemOptions{pioAdjustTime});
  const Ref<TOnAirSourceControl> control = NewControl<TOnAirSourceControl>(item);
  EXPECT_NEAR(fInstance->GetTimeCorrection(), 0, 1e-9);
  control->Play();
  EXPECT_NEAR(fInstance->GetTimeCorrection(), 30 * kOneSecond, 1e-6);
  EXPECT_TRUE(LogLines().filter(QStringLiteral("Playlist:Start: ")).size() == 1);
  control->Stop();
}
