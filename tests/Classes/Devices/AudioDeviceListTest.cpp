#include "TDevicesTest.h"

#include "Classes/Devices/TPlaybackDeviceList.h"
#include "Classes/Devices/TRecordDeviceList.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <gtest/gtest.h>

class AudioDeviceList : public TDevicesTest {
protected:
  static QStringList Names(IAudioDeviceList& iList) {
    QStringList result;
    for (int index = 0; index < iList.GetCount(); ++index) result << iList.GetAudioDevice(index)->GetDisplayName();
    return result;
  }
};

TEST_F(AudioDeviceList, SortedListPutsNoAudioFirstEncodersLastAndNamesInNaturalOrder) {
  auto list = MakeRef<TPlaybackDeviceList>(fInstance, true);
  list->Add(Device("ALSA:10", "Speakers 10"));
  list->Add(NoAudio());
  list->Add(Device("ALSA:2", "Speakers 2"));
  list->Add(Device("ENC:1", "Stream", kEncoderDeviceClass));
  list->Add(Device("ALSA:1", "speakers 1"));
  EXPECT_EQ(Names(*list), QStringList({"No audio output", "speakers 1", "Speakers 2", "Speakers 10", "Stream"}));

  // An equal name goes after the existing one.
  const auto twin = Device("PULSE:2", "SPEAKERS 2");
  EXPECT_EQ(list->Add(twin), 3);
  EXPECT_EQ(list->IndexOfID("PULSE:2"), 3);
  EXPECT_EQ(list->GetItem(3), Ref<IPlaybackDevice>(twin));
}

TEST_F(AudioDeviceList, UnsortedListAppends) {
  auto list = MakeRef<TPlaybackDeviceList>(fInstance);
  for (const auto& device : {Device("B"), NoAudio(), Device("A")}) list->Add(device);
  EXPECT_EQ(Names(*list), QStringList({"B", "No audio output", "A"}));
  EXPECT_EQ(list->GetDefaultDevice()->GetID(), "B");
}

// The default is the earliest added device still listed: a device that goes (a card unplugged, a
// sound server ended) leaves the default to the next, and at last to the no-audio device.
TEST_F(AudioDeviceList, TheDefaultDeviceIsTheEarliestAddedThatIsStillListed) {
  struct TCase {
    QStringList Deleted;  // device classes deleted, in turn
    const char* Default;  // its ID, empty for none
    bool NoAudio;         // whether the no-audio device is still known
  };
  const TCase cases[] = {
      {{}, "WASAPI:1", true},
      {{"WASAPI"}, "ALSA:1", true},
      {{"ALSA"}, "WASAPI:1", true},
      {{"WASAPI", "ALSA"}, "NOAUDIO", true},
      {{"WASAPI", "ALSA", "NOAUDIO"}, "", false},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Deleted.join(',').toStdString());
    auto list = MakeRef<TPlaybackDeviceList>(fInstance, true);
    EXPECT_FALSE(list->GetDefaultDevice());
    list->Add(NoAudio());
    EXPECT_EQ(list->GetDefaultDevice()->GetID(), "NOAUDIO");
    for (const auto& device : {Device("WASAPI:1", "Z first", "WASAPI"), Device("Encoder", "Encoder", "Encoder"),
                               Device("ALSA:1", "A second")})
      list->Add(device);
    for (const QString& deviceClass : test.Deleted) list->DeleteByDeviceClass(deviceClass);
    const Ref<IAudioDevice> device = list->GetDefaultDevice();
    EXPECT_EQ(device ? device->GetID() : QString(), QString::fromLatin1(test.Default));
    EXPECT_EQ(static_cast<bool>(list->GetNoAudioDevice()), test.NoAudio);
  }
}

TEST_F(AudioDeviceList, DeletingByClassIsOneChangeAndExact) {
  auto list = MakeRef<TPlaybackDeviceList>(fInstance);
  for (const auto& device : {Device("E1", "E1", "Encoder"), Device("A"), Device("E2", "E2", "Encoder"),
                             Device("e3", "e3", "encoder")})
    list->Add(device);
  TRecordingObserver observer(fInstance);
  list->AddObserver(observer.Handle());
  list->DeleteByDeviceClass("Encoder");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(observer.MessageTypes(), std::vector<QString>{"LIST_CHANGE"});
  EXPECT_EQ(Names(*list), QStringList({"A", "e3"}));
}

// The encoder's inputs come first into the list where no sound card is found, yet players without
// a device of their own play on the first real output, or on none.
TEST_F(AudioDeviceList, TheEncodersDevicesAreNeverTheDefault) {
  auto list = MakeRef<TPlaybackDeviceList>(fInstance);
  const auto noAudio = Device("NOAUDIO", "No audio");
  list->Add(noAudio);
  list->Add(Device("Encoder", "Encoder", "Encoder"));
  EXPECT_EQ(list->GetDefaultDevice(), Ref<IAudioDevice>(noAudio));
  const auto card = Device("ALSA:1", "Card");
  list->Add(card);
  EXPECT_EQ(list->GetDefaultDevice(), Ref<IAudioDevice>(card));
}

TEST_F(AudioDeviceList, FindsByExactIDAndComparesByIdentity) {
  auto list = MakeRef<TRecordDeviceList>(fInstance);
  auto other = MakeRef<TRecordDeviceList>(fInstance);
  const auto device = Device("ALSA:hw:0");
  list->Add(device);
  EXPECT_EQ(list->FindByID("ALSA:hw:0"), Ref<IAudioDevice>(device));
  EXPECT_FALSE(list->FindByID("alsa:hw:0"));
  EXPECT_FALSE(list->Equals(nullptr));
  EXPECT_FALSE(list->Equals(other));
  other->Add(Device("ALSA:hw:0"));
  EXPECT_FALSE(list->Equals(other));
  other->Delete(0);
  other->Add(device);
  EXPECT_TRUE(list->Equals(other));
}

TEST_F(AudioDeviceList, TakesOnlyDevices) {
  auto list = MakeRef<TPlaybackDeviceList>(fInstance);
  EXPECT_THROW(list->Add(MakeRef<TPlaybackDeviceList>(fInstance)), EListError);
  EXPECT_THROW(list->Insert(0, MakeRef<TPlaybackDeviceList>(fInstance)), EListError);
  EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(AudioDeviceList, PlaybackDeviceArraysAreTheSameByIdentityAndOrder) {
  const Ref<IPlaybackDevice> a = Device("A"), b = Device("B"), twinOfA = Device("A");
  EXPECT_TRUE(SamePlaybackDeviceArrays({a, b}, {a, b}));
  EXPECT_TRUE(SamePlaybackDeviceArrays({}, {}));
  EXPECT_FALSE(SamePlaybackDeviceArrays({a, b}, {b, a}));
  EXPECT_FALSE(SamePlaybackDeviceArrays({a}, {a, b}));
  EXPECT_FALSE(SamePlaybackDeviceArrays({a}, {twinOfA}));
}
