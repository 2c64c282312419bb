/*
 * Tests the playlist items for network streams and live feeds, finite and infinite, against a fake
 * playback device that records each build request as text and plays no sound. Apart from the check
 * of defaults, a test sets an item's properties, calls BuildSource and compares the recorded text
 * or the source it gets back. Finite items return a TSlaveAudioSource around the device's source,
 * which can be run on the fixture's test clock; infinite ones return the device's source itself.
 * The device numbers its sources in build order, so an extra BuildSource call shifts the indexes
 * into Built.
 */
#include "TSourceTimerTest.h"

#include "Playlist/TFiniteLiveFeedPlaylistItem.h"
#include "Playlist/TInfiniteLiveFeedPlaylistItem.h"
#include "Playlist/TInfiniteStreamPlaylistItem.h"
#include "Playlist/TSlaveAudioSource.h"
#include "Playlist/TStreamPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Logging/LoggerMessages.h"

namespace {

// Copies the list so that one comparison checks the texts, their number and their order.
QStringList Lines(const Ref<IStrings>& iStrings) {
  QStringList lines;
  for (int i = 0; i < iStrings->GetCount(); ++i) lines.append(iStrings->GetItem(i));
  return lines;
}

}  // namespace

class StreamItems : public TSourceTimerTest {
protected:
  void SetUp() override {
    TSourceTimerTest::SetUp();
    // Needs the instance that the base SetUp has just created.
    fDevice = MakeRef<TFakeEngineDevice>(Instance(), QStringLiteral("MAIN"));
    // A device of the instance, so that what plays on it is logged.
    Instance()->GetPlaybackDevices()->Add(Ref<IInterface>(static_cast<IPlaybackDevice*>(fDevice.Get())));
  }
  void TearDown() override {
    // Drops the fixture's reference while the device's instance still exists; the base class takes
    // that down next.
    fDevice = nullptr;
    TSourceTimerTest::TearDown();
  }
  TPlaybackDeviceArray Devices() const { return {Ref<IPlaybackDevice>(fDevice)}; }
  // Waits for the queues first, as log messages arrive through them, then keeps just the item
  // start and stop types so that other log output cannot disturb a comparison.
  std::vector<QString> LogEntries() {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    std::vector<QString> entries;
    for (const QString& type : fLog->MessageTypes())
      if (type == kItemStartMessage || type == kItemStopMessage) entries.push_back(type);
    return entries;
  }

  // Held by its concrete type so that tests can read Calls and Built.
  Ref<TFakeEngineDevice> fDevice;
};

TEST_F(StreamItems, NewItemsHaveTheirDefaultsAndReportWhatIsMissing) {
  const Ref<TStreamPlaylistItem> finite = MakeRef<TStreamPlaylistItem>(Instance());
  EXPECT_EQ(finite->GetTitle(), QStringLiteral("Stream"));
  EXPECT_EQ(finite->GetItemType(), pitStream);
  EXPECT_EQ(finite->GetTimeout(), 10);
  EXPECT_EQ(finite->GetFadeIn(), 0);
  EXPECT_TRUE(finite->GetURL().isEmpty());
  EXPECT_TRUE(finite->GetCapabilities().Contains(picEditDuration));
  EXPECT_EQ(Lines(finite->ConsistencyCheck()),
            (QStringList{"URL must not be empty.", "Duration should be greater than 0 seconds."}));
  // Fields at their default value are left out of the XML, so not even their names may appear.
  const QString xml = finite->GetXML();
  for (const char* field : {"Timeout", "URL", "FadeIn"}) EXPECT_FALSE(xml.contains(field)) << field;

  const Ref<TInfiniteStreamPlaylistItem> infinite = MakeRef<TInfiniteStreamPlaylistItem>(Instance());
  EXPECT_EQ(infinite->GetTitle(), QStringLiteral("Stream (infinite)"));
  EXPECT_EQ(Lines(infinite->ConsistencyCheck()), QStringList{"URL must not be empty."});
  infinite->SetURL("http://radio/live");
  finite->SetURL("http://radio/live");
  EXPECT_EQ(finite->GetSummary(), QStringLiteral("http://radio/live"));
  EXPECT_NE(infinite->GetSummary(), QStringLiteral("http://radio/live"));
  // Naming pidURL filters the URL out, while 0 filters nothing. The title is still "Stream", so
  // "radio" can come from the URL alone.
  EXPECT_FALSE(finite->GetFilteredXML(pidURL).contains("radio"));
  EXPECT_TRUE(finite->GetFilteredXML(0).contains("radio"));
}

TEST_F(StreamItems, AFiniteStreamPlaysItsMarkersAndEndsAtItsDuration) {
  const Ref<TStreamPlaylistItem> item = MakeRef<TStreamPlaylistItem>(Instance());
  item->SetURL("http://radio/live");
  item->SetFadeIn(5);
  item->SetDuration(3);
  // Two markers share 2.5 s, so both have to be reported, and the earliest one is set last to show
  // that the order of the calls does not matter.
  item->SetCuePosition(ptStartNext, 2.5);
  item->SetCuePosition(ptOutro, 2.5);
  item->SetCuePosition(ptFadeIn, 0.5);
  // With no device the call throws before anything is built, which is why Calls holds a single
  // entry below and the next source is Built[0].
  EXPECT_THROW(item->BuildSource({}), Exception);
  const Ref<IAudioSource> source = item->BuildSource(Devices());
  // The fade of 5 s reaches the device uncut although the item lasts 3 s; 10 is the default
  // time-out.
  EXPECT_EQ(fDevice->Calls, std::vector<QString>{"stream http://radio/live delay 0 fade 5 timeout 10"});
  TSlaveAudioSource& wrapper = dynamic_cast<TSlaveAudioSource&>(*source.Get());
  EXPECT_DOUBLE_EQ(wrapper.GetDuration(), 3);
  // Observing has to begin before Start, or early events could be missed.
  Watch(source);
  source->SetOptions({asoLogging});
  Start(wrapper);
  EXPECT_EQ(fDevice->Built[0]->Starts, 1);
  // 4000 ms is just an upper limit: Run returns as soon as the source stops, here near 3000. A
  // source that never ended would return 4000 and fail the next check, whose tolerance of 20 ms is
  // four clock steps.
  const int ended = Run(wrapper, 4000);
  EXPECT_NEAR(ended, 3000, 20);
  EXPECT_EQ(Events(), (std::vector<QString>{kAudioSourceMarker + ":1", kAudioSourceMarker + ":10",
                                            kAudioSourceMarker + ":11", kAudioSourceEOF}));
  EXPECT_EQ(fDevice->Built[0]->Stops, 1);
  EXPECT_EQ(LogEntries(), (std::vector<QString>{kItemStartMessage, kItemStopMessage}));

  // A stream that ends early ends the item.
  const Ref<IAudioSource> second = item->BuildSource(Devices());
  Watch(second);
  Start(dynamic_cast<TSlaveAudioSource&>(*second.Get()));
  // One second passes the marker at 0.5 s but not those at 2.5 s, so a single marker is expected
  // before the end.
  Run(dynamic_cast<TSlaveAudioSource&>(*second.Get()), 1000);
  // The clock stands still from here on, so the end can come from the device's source alone and
  // not from the 3 s duration.
  fDevice->Built[1]->RaiseEOF();
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_FALSE(second->GetIsPlaying());
  EXPECT_EQ(Events(), (std::vector<QString>{kAudioSourceMarker + ":1", kAudioSourceEOF}));
}

TEST_F(StreamItems, ExpandsTheURLOnlyWhenAsked) {
  const Ref<TStreamPlaylistItem> finite = MakeRef<TStreamPlaylistItem>(Instance());
  const Ref<TInfiniteStreamPlaylistItem> infinite = MakeRef<TInfiniteStreamPlaylistItem>(Instance());
  // The finite item goes first, and each item builds once before and once after the option is set,
  // which gives the order of the four calls. The finite one has no duration here: ConsistencyCheck
  // would report that, but BuildSource does not refuse it.
  for (const Ref<IStreamPlaylistItem>& item :
       {Ref<IStreamPlaylistItem>(finite), Ref<IStreamPlaylistItem>(infinite)}) {
    item->SetURL("http://radio/%Y.mp3");
    item->SetTimeout(-1);
    item->BuildSource(Devices());
    item->SetOptions({pioExpandVariables});
    item->BuildSource(Devices());
  }
  // The year is a constant, so the date used for the expansion has to lie in 2024. The time-out of
  // -1 is passed on unchanged.
  EXPECT_EQ(fDevice->Calls, (std::vector<QString>{"stream http://radio/%Y.mp3 delay 0 fade 0 timeout -1",
                                                  "stream http://radio/2024.mp3 delay 0 fade 0 timeout -1",
                                                  "stream http://radio/%Y.mp3 delay 0 fade 0 timeout -1",
                                                  "stream http://radio/2024.mp3 delay 0 fade 0 timeout -1"}));
}

// Unlike %Y, which depends on the date, %b is filled from the item itself, here with its title.
TEST_F(StreamItems, ExpandsTheItemsOwnCodesInTheURL) {
  const Ref<TStreamPlaylistItem> item = MakeRef<TStreamPlaylistItem>(Instance());
  item->SetTitle("Jazz");
  item->SetURL("http://radio/%b.mp3");
  item->SetTimeout(-1);
  item->SetOptions({pioExpandVariables});
  item->BuildSource(Devices());
  EXPECT_EQ(fDevice->Calls, (std::vector<QString>{"stream http://radio/Jazz.mp3 delay 0 fade 0 timeout -1"}));
}

TEST_F(StreamItems, AnInfiniteStreamIsTheDevicesOwnSource) {
  const Ref<TInfiniteStreamPlaylistItem> item = MakeRef<TInfiniteStreamPlaylistItem>(Instance());
  item->SetURL("http://radio/live");
  const Ref<IAudioSource> source = item->BuildSource(Devices());
  // Stops the test here if nothing was built, since Built[0] would then be out of range.
  ASSERT_EQ(fDevice->Built.size(), 1u);
  // The cast makes both sides IAudioSource pointers, so equality proves that no wrapper lies
  // between.
  EXPECT_EQ(source.Get(), static_cast<IAudioSource*>(fDevice->Built[0].Get()));
  // A device that plays no streams says so.
  const Ref<IPlaybackDevice> none;
  // A null reference plays that device; the item has to answer with an EMessage.
  EXPECT_THROW(item->BuildSource({none}), EMessage);
}

TEST_F(StreamItems, LiveFeedsPlayTheirInputForTheirDurationOrUntilStopped) {
  const Ref<TFiniteLiveFeedPlaylistItem> finite = MakeRef<TFiniteLiveFeedPlaylistItem>(Instance());
  EXPECT_EQ(finite->GetRecordDeviceIndex(), 1);
  EXPECT_EQ(finite->GetDelay(), 0);
  EXPECT_EQ(finite->GetFadeIn(), 0);
  EXPECT_EQ(Lines(finite->ConsistencyCheck()), QStringList{"Duration should be greater than 0 seconds."});
  const QString xml = finite->GetXML();
  for (const char* field : {"RecordDeviceIndex", "RecordDelay", "FadeIn"}) EXPECT_FALSE(xml.contains(field)) << field;

  // These values all differ from the defaults checked above (1, 0 and 0), so a setting lost on the
  // way to the device or through the XML would show.
  finite->SetRecordDeviceIndex(3);
  finite->SetDelay(1.5);
  finite->SetFadeIn(2);
  finite->SetDuration(20);
  const Ref<IAudioSource> timed = finite->BuildSource(Devices());
  ASSERT_NE(dynamic_cast<TSlaveAudioSource*>(timed.Get()), nullptr);
  EXPECT_DOUBLE_EQ(timed->GetDuration(), 20);

  const Ref<TInfiniteLiveFeedPlaylistItem> infinite = MakeRef<TInfiniteLiveFeedPlaylistItem>(Instance());
  infinite->SetRecordDeviceIndex(3);
  infinite->SetDelay(1.5);
  infinite->SetFadeIn(2);
  const Ref<IAudioSource> endless = infinite->BuildSource(Devices());
  // Index 1, because the finite item's source, hidden in its wrapper, was built first.
  EXPECT_EQ(endless.Get(), static_cast<IAudioSource*>(fDevice->Built[1].Get()));
  // No record device "LiveFeed_Input3" is configured here: the device decides what that means.
  EXPECT_EQ(fDevice->Calls, (std::vector<QString>{"input none delay 1.5 fade 2 timeout 10",
                                                  "input none delay 1.5 fade 2 timeout 10"}));

  // Writes the finite item to XML and has the factory create a new one from it, which covers the
  // class lookup as well as the fields.
  const Ref<IPlaylistItem> loaded = CreatePlaylistItemFromXML(Instance(), finite->GetXMLDoc()->GetDocumentElement());
  // Asking for the finite interface checks that the right class came back; the common base
  // interface is enough to read the values.
  const Ref<ILiveFeedPlaylistItem> feed = Supports<IFiniteLiveFeedPlaylistItem>(loaded);
  ASSERT_TRUE(feed);
  EXPECT_EQ(feed->GetRecordDeviceIndex(), 3);
  EXPECT_DOUBLE_EQ(feed->GetDelay(), 1.5);
  EXPECT_EQ(feed->GetFadeIn(), 2);
}
