/*
 * Exercises the state handling that TBaseAudioSource provides for concrete sources: when the hooks
 * run, when events go out, and what reaches the logger. TCountingSource replaces the hooks with
 * counters and exposes the protected calls by which a real source reports its ends and cue points.
 * Hook counts can be read at once, but events, item messages and log entries travel through the
 * message queues, so a test must wait until these are idle before it looks. Events() does so for
 * the source's own events.
 */
#include "TPlaylistTest.h"

#include "Playlist/TBaseAudioSource.h"
#include "Playlist/TBaseCueDataItem.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/TCueData.h"
#include "Playlist/TTrackCueDataItem.h"
#include "Classes/Logging/IBasePlaylistItem.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Logging/LoggerMessages.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <gtest/gtest.h>

// A source that counts its hooks and lets the test raise its events.
class TCountingSource : public TBaseAudioSource {
public:
  using TBaseAudioSource::TBaseAudioSource;

  // The guard matters here: the event is held until the update ends, so it goes out when this
  // method returns, unless the test has an outer update open.
  void RaiseEOF() {
    TUpdateGuard guard(*this);
    DoEOF();
  }
  void RaiseEndOfFade() {
    TUpdateGuard guard(*this);
    DoEndOfFade();
  }
  void PassCuePoint(const Ref<ICueDataItem>& iItem) {
    TUpdateGuard guard(*this);
    HandleCuePoint(iItem);
  }
  // Gives access to the source's own marker list, so that a test can change it or compare its
  // content with a list passed to SetCueData.
  Ref<TCueData> OwnCueData() { return fCueData; }

  int Starts = 0, Pauses = 0, Stops = 0, Fades = 0, Volumes = 0, OptionSets = 0;
  // Atomic, unlike the other counters, because item messages come through the queues and not from
  // a direct call by the test.
  std::atomic<int> ItemMessages{0};

protected:
  void DoStart() override { ++Starts; }
  void DoPause() override { ++Pauses; }
  void DoStop() override { ++Stops; }
  void DoFadeOut(TTimeValue) override { ++Fades; }
  void DoSetVolume(float) override { ++Volumes; }
  void WithOptions(const TAudioSourceOptions& iValue) override {
    ++OptionSets;
    // The only hook that still calls the base class; the others just count.
    TBaseAudioSource::WithOptions(iValue);
  }
  void DoProcessItemMessage(const Ref<IBaseMessage>&) override { ++ItemMessages; }
};

// The run-time marker of an end-of-file warning.
class TTestEOFWarning : public TBaseCueDataItem, public virtual IEOFWarningCueDataItem {
public:
  using TBaseCueDataItem::TBaseCueDataItem;
};

class BaseAudioSource : public TPlaylistTest {
protected:
  // Makes a source for a 60 second item and attaches the observer last, so that what happens while
  // the source is built is not recorded.
  void SetUp() override {
    TPlaylistTest::SetUp();
    fItem = MakeRef<TTestCueableItem>(Instance());
    fItem->SetDuration(60);
    // An empty device ID is always logged.
    fSource = MakeRef<TCountingSource>(Instance(), Ref<IPlaylistItem>(fItem), QString());
    fEvents = std::make_unique<TRecordingObserver>(Instance());
    fSource->AddObserver(fEvents->Handle());
  }
  void TearDown() override {
    // Messages still under way must be delivered before the observer and the source go away. The
    // objects made for the instance are then released before the base class takes its turn.
    EXPECT_TRUE(WaitUntilMessagesIdle());
    fEvents.reset();
    fSource = nullptr;
    fItem = nullptr;
    TPlaylistTest::TearDown();
  }
  // The events the source sent (change messages left out), once the queues are idle.
  std::vector<QString> Events() {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    std::vector<QString> types;
    for (const QString& type : fEvents->MessageTypes())
      if (type != QStringLiteral("CHANGE")) types.push_back(type);
    // Clearing makes each call return only what came since the one before, so a test can check
    // step by step.
    fEvents->Clear();
    return types;
  }

  Ref<TTestCueableItem> fItem;
  Ref<TCountingSource> fSource;
  std::unique_ptr<TRecordingObserver> fEvents;
};

// The hooks run only on a change of state. The second Start finds the source playing, and Stop
// after Pause finds it not playing, so Stops stays 0. Starting again after the pause counts as the
// second start, and of the two final stops only the first reaches the hook.
TEST_F(BaseAudioSource, StartsOnceAndStopsOnce) {
  fSource->Start();
  fSource->Start();
  EXPECT_TRUE(fSource->GetIsPlaying());
  EXPECT_EQ(fSource->Starts, 1);
  fSource->Pause();
  fSource->Stop();
  EXPECT_EQ(fSource->Pauses, 1);
  EXPECT_EQ(fSource->Stops, 0);
  fSource->Start();
  fSource->Stop();
  fSource->Stop();
  EXPECT_EQ(fSource->Starts, 2);
  EXPECT_EQ(fSource->Stops, 1);
  EXPECT_FALSE(fSource->GetIsPlaying());
}

TEST_F(BaseAudioSource, EndsAreReportedAfterTheUpdateEvenWhenNotPlaying) {
  fSource->Start();
  // An end of file also stops the source, which is why Stops is 1 without a call to Stop().
  fSource->RaiseEOF();
  EXPECT_FALSE(fSource->GetIsPlaying());
  EXPECT_EQ(fSource->Stops, 1);
  // Not playing any more: the event still goes out, the stop hook does not run again.
  fSource->RaiseEOF();
  fSource->RaiseEndOfFade();
  EXPECT_EQ(fSource->Stops, 1);
  EXPECT_EQ(Events(), (std::vector<QString>{kAudioSourceEOF, kAudioSourceEOF, kAudioSourceEndOfFade}));
}

TEST_F(BaseAudioSource, EventsQueuedInsideAnUpdateWaitForItsEnd) {
  fSource->BeginUpdate();
  // The guard inside this call is nested in the test's own update, so its end does not release the
  // event.
  fSource->RaiseEndOfFade();
  fSource->RaiseEOF();
  EXPECT_TRUE(Events().empty());
  fSource->EndUpdate();
  // Both events are kept and go out in the order in which they were raised.
  EXPECT_EQ(Events(), (std::vector<QString>{kAudioSourceEndOfFade, kAudioSourceEOF}));
}

TEST_F(BaseAudioSource, FadeOutAndUnchangedValuesCallNoHook) {
  // Not playing yet, so there is nothing to fade and the hook is skipped.
  fSource->FadeOut(3);
  EXPECT_EQ(fSource->Fades, 0);
  fSource->Start();
  fSource->FadeOut(3);
  EXPECT_EQ(fSource->Fades, 1);
  fSource->SetVolume(-6);
  // Setting the value already held is no change; the same goes for the options below.
  fSource->SetVolume(-6);
  EXPECT_EQ(fSource->Volumes, 1);
  EXPECT_FLOAT_EQ(fSource->GetVolume(), -6);
  fSource->SetOptions({asoLoop});
  fSource->SetOptions({asoLoop});
  EXPECT_EQ(fSource->OptionSets, 1);
  EXPECT_TRUE(fSource->GetOptions().Contains(asoLoop));
  EXPECT_TRUE(Events().empty());
}

TEST_F(BaseAudioSource, WithoutHooksTheSourceIsNotCueable) {
  EXPECT_FALSE(fSource->IsCueable());
  // Each call must throw, with the same message. The inner catch checks the text and throws again,
  // so that EXPECT_THROW still sees the exception and its type.
  for (const auto& call : std::vector<std::function<void()>>{
           [this] { fSource->GetDuration(); }, [this] { fSource->GetPosition(); },
           [this] { fSource->SetPosition(1); }, [this] { fSource->Reset(); }})
    EXPECT_THROW(
        try { call(); } catch (const Exception& error) {
          EXPECT_EQ(error.Message(), QStringLiteral("Source is not cueable"));
          throw;
        },
        Exception);
  EXPECT_THROW(fSource->GetDynamicTitle(), Exception);
  EXPECT_FALSE(fSource->CanChangeDevices({}));
  EXPECT_THROW(fSource->ChangeDevices({}), Exception);
}

TEST_F(BaseAudioSource, ItemMessagesReachTheItemHookButCueDataMessagesDoNot) {
  EXPECT_TRUE(WaitUntilMessagesIdle());
  // Messages left from the setup have been delivered by now and must not be counted.
  fSource->ItemMessages = 0;
  // The source's own cue data changes here, not the item, so the item hook must stay silent.
  fSource->OwnCueData()->Add(Ref<IInterface>(MakeRef<TTestEOFWarning>(Instance())));
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(fSource->ItemMessages, 0);
  fItem->SetTitle(QStringLiteral("Changed"));
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(fSource->ItemMessages, 1);
}

TEST_F(BaseAudioSource, EOFWarningMarkersAreReported) {
  const Ref<TTestEOFWarning> warning = MakeRef<TTestEOFWarning>(Instance());
  // The source was never started: a passed marker is reported whether or not it plays.
  fSource->PassCuePoint(Ref<ICueDataItem>(warning));
  EXPECT_EQ(Events(), (std::vector<QString>{kAudioSourceEOFWarning}));
}

TEST_F(BaseAudioSource, SetCueDataSharesTheMarkers) {
  const Ref<TCueData> given = MakeRef<TCueData>(Instance());
  const Ref<TTestEOFWarning> warning = MakeRef<TTestEOFWarning>(Instance());
  given->Add(Ref<IInterface>(warning));
  fSource->SetCueData(Ref<ICueData>(given));
  ASSERT_EQ(fSource->OwnCueData()->GetCount(), 1);
  // Compares the marker's identity, not its content: the list must hold the very object that was
  // given. The cast gives both pointers the same interface type.
  EXPECT_EQ(fSource->OwnCueData()->GetItem(0).Get(), static_cast<ICueDataItem*>(warning.Get()));
}

TEST_F(BaseAudioSource, EveryStartOpensALogEntryUnlessTheItemIsNotLogged) {
  // Unlike Events(), this does not clear the log, so the result covers the whole test so far.
  const auto logEvents = [this] {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    std::vector<QString> types;
    for (const QString& type : fLog->MessageTypes())
      if (type == kItemStartMessage || type == kItemStopMessage) types.push_back(type);
    return types;
  };
  fSource->SetOptions({asoLogging, asoWorkActionLists});
  fSource->Start();
  fSource->Start();
  // A pause closes the log entry, and the next start opens a new one. The five calls therefore
  // give start, stop, start, stop, with the repeated Start adding nothing.
  fSource->Pause();
  fSource->Start();
  fSource->Stop();
  EXPECT_EQ(logEvents(),
            (std::vector<QString>{kItemStartMessage, kItemStopMessage, kItemStartMessage, kItemStopMessage}));
  fItem->SetOptions({pioNoLogging});
  fSource->Start();
  fSource->Stop();
  // Still the four entries from before: the last start and stop added none.
  EXPECT_EQ(logEvents().size(), 4u);
}

TEST_F(BaseAudioSource, APassedTrackMarkerIsLoggedAsTheFileItNames) {
  const Ref<TTrackCueDataItem> track = MakeRef<TTrackCueDataItem>(Instance(), 1);
  track->SetTitle("Second song");
  track->SetArtist("Singer");
  track->SetFilename("/music/second.wav");
  fSource->SetOptions({asoLogging});
  fSource->Start();
  // Passing the marker opens a second log entry, after the one that Start() opened for the
  // source's item.
  fSource->PassCuePoint(track);
  fSource->Stop();
  EXPECT_TRUE(WaitUntilMessagesIdle());
  std::vector<Ref<IFilePlaylistItem>> logged;
  for (const TRecordedMessage& message : fLog->Messages())
    if (message.MessageType == kItemStartMessage)
      logged.push_back(Supports<IFilePlaylistItem>(message.Data.value(0).value<Ref<IBasePlaylistItem>>()));
  ASSERT_EQ(logged.size(), 2u);
  ASSERT_TRUE(logged[1]);
  EXPECT_EQ(logged[1]->GetFilename(), "/music/second.wav");
  EXPECT_EQ(logged[1]->GetTitle(), "Second song");
  EXPECT_EQ(logged[1]->GetArtist(), "Singer");
  EXPECT_EQ(logged[1]->GetComment(), "");
}
