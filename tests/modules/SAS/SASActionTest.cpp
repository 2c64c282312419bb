/*
 * Runs SAS actions against a remote that records its frames and compares what they sent, or the
 * error they raised, with a table. An action finds its remote by an index into the remote
 * controller's list, and its fader through the source name the console has assigned. The fixture
 * therefore names the source, activates the remote and selects the fader before a test runs. A
 * second test checks which fields an action writes to its XML.
 */
#include "TSASRemoteTest.h"

#include "modules/SAS/TIPSASRemote.h"
#include "modules/SAS/TSASActions.h"

#include "Classes/Base/Exception.h"
#include "Classes/Instance/IRemoteController.h"

#include <functional>

#include <gtest/gtest.h>

// The recording remote is the first SAS remote of the remote controller, a TCP remote that never
// connected the second; the console put "PLAY1" on fader 7.
class SASAction : public TSASRemoteTest {
protected:
  void SetUp() override {
    TSASRemoteTest::SetUp();
    fRemote->SetPlayerSourceName(0, 0, "PLAY1");
    fRemote->SetActive(true);
    Select("PLAY1", 7);
    fUnconnected = MakeRef<TIPSASRemote>(Ref<IInstanceData>(fPlayout));
    // The order of these two calls fixes the remote IDs: 0 is the recording remote, 1 the
    // unconnected one, and 2 is already past the end.
    fPlayout->GetRemoteController()->Add(Ref<IInterface>(fRemote));
    fPlayout->GetRemoteController()->Add(Ref<IInterface>(fUnconnected));
  }
  void TearDown() override {
    // Out of the list first, so that the TCP remote ends its threads without the list's lock held.
    fPlayout->GetRemoteController()->Clear();
    // Clear() left this reference holding the remote, so the remote can only end here, outside the
    // list.
    fUnconnected = {};
    TSASRemoteTest::TearDown();
  }

  // What the first remote sent while the action ran; its error in oError.
  QStringList Run(const Ref<IAction>& iAction, QString& oError) {
    try {
      iAction->Execute(-1, 0);
    } catch (const Exception& error) {
      oError = error.Message();
    }
    return fRemote->TakeWrittenItems();
  }

  // A new action of kind T, set up by iSetUp.
  template <class T>
  Ref<IAction> New(const std::function<void(T&)>& iSetUp) {
    const Ref<T> action = MakeRef<T>(Ref<IInstanceData>(fPlayout));
    iSetUp(*action);
    return action;
  }

  Ref<TIPSASRemote> fUnconnected;
};

TEST_F(SASAction, ActionsSendTheirFramesOrFailInOrder) {
  const auto level = [&](int iLevel, int iFadeTime, int iRemote = 0) {
    return New<TSASSetFaderLevelAction>([=](auto& ioAction) {
      ioAction.SetSourceName("PLAY1");
      ioAction.SetLevel(iLevel);
      ioAction.SetFadeTime(iFadeTime);
      ioAction.SetRemoteID(iRemote);
    });
  };
  const auto gain = [&](int iLevel) {
    return New<TSASSetFaderInputGainAction>([=](auto& ioAction) {
      ioAction.SetSourceName("PLAY1");
      ioAction.SetLevel(iLevel);
    });
  };
  const auto play1 = [](auto& ioAction) { ioAction.SetSourceName("PLAY1"); };
  const auto number = [](int iNumber) { return [=](auto& ioAction) { ioAction.SetNumber(iNumber); }; };
  const auto remote = [](int iRemote) { return [=](auto& ioAction) { ioAction.SetRemoteID(iRemote); }; };
  // Frames holds the command in decimal and its data in hex. A fade time counts steps of 40 ms,
  // rounded down: 1000 ms gives 25, sent as 00 19, and 39 ms gives 0. Level -10 is the signed byte
  // F6. GPI numbers go out less one, so 65 becomes 40 and 0 wraps to FF, yet 256 is refused
  // although 255 would fit. Remote 5 doesn't exist, which shows whether a range check or the
  // lookup comes first.
  struct TCase {
    const char* Name;
    Ref<IAction> Action;
    QStringList Frames;
    const char* Error;
  } const cases[] = {
      {"level -10 dB over 1000 ms", level(-10, 1000), {"14 07 F6 00 19", "30 07"}, ""},
      {"39 ms is no step", level(-128, 39), {"14 07 80 00 00", "30 07"}, ""},
      {"a negative fade time fails before the lookup", level(0, -40, 5), {}, "Range check error"},
      {"a level beyond a byte fails after the lookup", level(128, 0, 5), {}, "No such item"},
      {"a level beyond a byte", level(128, 0), {}, "Range check error"},
      {"input gain", gain(-6), {"11 07 FA", "43 07"}, ""},
      {"input gain of 200", gain(200), {}, "Range check error"},
      {"PFL on", New<TSASSetPFLOnAction>(play1), {"22 07"}, ""},
      {"PFL off", New<TSASSetPFLOffAction>(play1), {"23 07"}, ""},
      {"fader start on", New<TSASSetFaderStartOnAction>(play1), {"45 07 01"}, ""},
      {"fader start off", New<TSASSetFaderStartOffAction>(play1), {"45 07 00"}, ""},
      {"an unknown source",
       New<TSASSetPFLOnAction>([](auto& ioAction) { ioAction.SetSourceName("NEVER"); }),
       {},
       "SAS: Unknown source: \"NEVER\""},
      {"a new GPI action", New<TSASSetGPIOnAction>([](auto&) {}), {"33 00 01"}, ""},
      {"GPI 65", New<TSASSetGPIOnAction>(number(65)), {"33 40 01"}, ""},
      {"GPI 0", New<TSASSetGPIOffAction>(number(0)), {"33 FF 00"}, ""},
      {"GPI 256", New<TSASSetGPIOffAction>(number(256)), {}, "Range check error"},
      {"a remote that never connected", New<TSASSetGPIOnAction>(remote(1)), {}, "SAS: Not connected"},
      {"no third SAS remote", New<TSASSetGPIOnAction>(remote(2)), {}, "No such item"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QString error;
    EXPECT_EQ(Run(c.Action, error), c.Frames);
    EXPECT_EQ(error, c.Error);
  }
}

TEST_F(SASAction, OnlyFieldsAwayFromTheirDefaultsAreStored) {
  const Ref<TSASSetGPIOnAction> gpi = MakeRef<TSASSetGPIOnAction>(Ref<IInstanceData>(fPlayout));
  EXPECT_EQ(gpi->GetNumber(), 1);
  EXPECT_FALSE(gpi->GetXML().contains("Number")) << gpi->GetXML().toStdString();
  gpi->SetNumber(12);
  EXPECT_TRUE(gpi->GetXML().contains("<Number>12</Number>")) << gpi->GetXML().toStdString();
  const Ref<TSASSetFaderLevelAction> level = MakeRef<TSASSetFaderLevelAction>(Ref<IInstanceData>(fPlayout));
  // The names lack their closing bracket so that an element with attributes or no content would be
  // found as well.
  for (const char* element : {"<SourceName", "<Level", "<FadeTime", "<RemoteID"})
    EXPECT_FALSE(level->GetXML().contains(element)) << element << level->GetXML().toStdString();
  level->SetSourceName("PLAY1");
  level->SetLevel(-10);
  level->SetFadeTime(1000);
  for (const char* element :
       {"<SourceName>PLAY1</SourceName>", "<Level>-10</Level>", "<FadeTime>1000</FadeTime>"})
    EXPECT_TRUE(level->GetXML().contains(element)) << level->GetXML().toStdString();
  // The class ID is what the Class attribute of a stored action list names, so changing it would
  // break saved lists.
  EXPECT_EQ(level->ClassType().ClassID(), "SASSetFaderLevel");
  EXPECT_EQ(level->ClassType().ClassDescription(), "Set fader level");
}
