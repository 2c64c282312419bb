#include "TRemoteCommandLog.h"
#include "support/TFakeHidController.h"

#include "modules/CoreRemote/IOWarriorDevices.h"
#include "modules/CoreRemote/THidrawController.h"
#include "modules/CoreRemote/TIOWarriorRemote.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/TInstanceTest.h"

#include <gtest/gtest.h>

namespace {

// An IO-Warrior24 (pins 0 to 15), two more accepted boards and two refused ones.
const THidDeviceInfo kWarrior24{"w24", 0x07C0, 0x1501, 3, 3, "00001A2B"};
const THidDeviceInfo kOtherVendor24{"v24", 0x1234, 0x1501, 3, 3, "0000BEEF"};
const THidDeviceInfo kWarrior40NoSerial{"w40", 0x1234, 0x1500, 5, 5, ""};
const THidDeviceInfo kWarrior56{"w56", 0x1234, 0x1503, 8, 8, "00005656"};
const THidDeviceInfo kShortReport56{"s56", 0x07C0, 0x1503, 6, 6, "00000606"};

}  // namespace

// The boards are fakes: the test delivers their input reports and reads what was written.
class IOWarriorRemote : public TInstanceTest {
protected:
  void SetUp() override {
    CreateInstance();
    fBoards = std::make_shared<TFakeHidController>();
    for (const THidDeviceInfo& device :
         {kWarrior24, kOtherVendor24, kWarrior40NoSerial, kWarrior56, kShortReport56})
      fBoards->AddDevice(device, QByteArray("\x00\xFE\xFF", 3));
    SetHidController(fBoards);
  }
  void TearDown() override {
    for (const Ref<TIOWarriorRemote>& remote : fRemotes) remote->SetActive(false);
    fRemotes.clear();
    fCommands.clear();
    SetHidController(nullptr);
    TInstanceTest::TearDown();
  }
  Ref<TIOWarriorRemote> AddRemote(const QString& iSerial, bool iFetchState = false) {
    const Ref<TIOWarriorRemote> remote = MakeRef<TIOWarriorRemote>(Ref<IInstanceData>(fInstance));
    fCommands.push_back(std::make_unique<TRemoteCommandLog>(fInstance, *remote));
    const Ref<IConfigValues> values = remote->GetConfig();
    values->WriteString("Serial", iSerial);
    values->WriteOnOff("FetchState", iFetchState);
    values->WriteString("On0", "pin 0 on");
    values->WriteString("Off0", "pin 0 off");
    values->WriteString("Off1", "pin 1 off");
    values->WriteString("On9", "pin 9 on");
    remote->SetConfig(values);
    remote->SetActive(true);
    fRemotes.push_back(remote);
    return remote;
  }

  std::shared_ptr<TFakeHidController> fBoards;
  std::vector<Ref<TIOWarriorRemote>> fRemotes;
  std::vector<std::unique_ptr<TRemoteCommandLog>> fCommands;
};

TEST(IOWarriorDevices, TheFirstKindIsTestedByVendorTheOthersByProductAndReportLength) {
  const std::vector<std::pair<THidDeviceInfo, bool>> cases = {
      {kWarrior24, true},
      {kOtherVendor24, false},
      {{"x", 0x07C0, 0x1501, 5, 5, ""}, false},
      {kWarrior40NoSerial, true},
      {{"x", 0x07C0, 0x1500, 3, 3, ""}, false},
      {{"x", 0x07C0, 0x1503, 7, 7, ""}, true},
      {kWarrior56, true},
      {kShortReport56, false},
      {{"x", 0x07C0, 0x1502, 3, 3, ""}, false},
  };
  for (const auto& [device, accepted] : cases)
    EXPECT_EQ(IsIOWarrior(device), accepted)
        << std::hex << device.VendorID << ":" << device.ProductID << " " << device.InputReportLength;
}

// Pin 0 is a button to ground: low posts "On", high "Off"; pins changing in one report post in
// pin order; pins without a command post nothing.
TEST_F(IOWarriorRemote, PinsGoingLowAndHighPostTheirCommandsInPinOrder) {
  ASSERT_TRUE(AddRemote(kWarrior24.Serial)->GetActive());
  EXPECT_TRUE(fBoards->Taken(kWarrior24.Path));
  struct TCase {
    QByteArray Data;
    QStringList Posted;
  };
  const std::vector<TCase> cases = {
      {QByteArray("\xFE\xFF", 2), {"pin 0 on"}},
      {QByteArray("\xFE\xFF", 2), {}},
      {QByteArray("\xFF\xFF", 2), {"pin 0 off"}},
      {QByteArray("\xFC\xFF", 2), {"pin 0 on"}},
      {QByteArray("\xFF\xFD", 2), {"pin 0 off", "pin 1 off", "pin 9 on"}},
      {QByteArray("\xFF\xFF", 2), {}},
  };
  QStringList expected;
  for (const TCase& testCase : cases) {
    fBoards->Deliver(kWarrior24.Path, testCase.Data);
    expected += testCase.Posted;
  }
  expected.append("pin 0 on");
  fBoards->Deliver(kWarrior24.Path, QByteArray("\xFE\xFF", 2));
  EXPECT_EQ(fCommands[0]->Commands(int(expected.size())), expected);
}

// The input report at opening holds pin 0 low: with FetchState that is the known level, without it
// the first report runs pin 0's "On".
TEST_F(IOWarriorRemote, FetchStateDecidesWhetherAPinLowAtOpeningRunsItsCommand) {
  for (const bool fetch : {true, false}) {
    const Ref<TIOWarriorRemote> remote = AddRemote(kWarrior24.Serial, fetch);
    ASSERT_TRUE(remote->GetActive());
    EXPECT_EQ(remote->GetPort(0), fetch);
    fBoards->Deliver(kWarrior24.Path, QByteArray("\xFE\xFF", 2));
    fBoards->Deliver(kWarrior24.Path, QByteArray("\xFF\xFF", 2));
    const QStringList expected = fetch ? QStringList{"pin 0 off"} : QStringList{"pin 0 on", "pin 0 off"};
    EXPECT_EQ(fCommands.back()->Commands(int(expected.size())), expected) << "FetchState " << fetch;
    remote->SetActive(false);
  }
}

// Boards are chosen by serial number exactly; an empty one takes only a board without one; a board
// of the first kind from another vendor is never taken.
TEST_F(IOWarriorRemote, TheBoardIsTheAcceptedOneWithTheSerialNumber) {
  struct TCase {
    QString Serial;
    QString Taken;
  };
  const std::vector<TCase> cases = {{kWarrior24.Serial, kWarrior24.Path}, {"", kWarrior40NoSerial.Path},
                                    {kWarrior56.Serial, kWarrior56.Path}, {kOtherVendor24.Serial, {}},
                                    {kShortReport56.Serial, {}},          {"00001a2b", {}}};
  for (const TCase& testCase : cases) {
    const Ref<TIOWarriorRemote> remote = AddRemote(testCase.Serial);
    EXPECT_EQ(remote->GetActive(), !testCase.Taken.isEmpty()) << testCase.Serial.toStdString();
    const bool taken = !testCase.Taken.isEmpty() && fBoards->Taken(testCase.Taken);
    EXPECT_EQ(taken, !testCase.Taken.isEmpty());
    remote->SetActive(false);
    EXPECT_FALSE(!testCase.Taken.isEmpty() && fBoards->Taken(testCase.Taken));
  }
  EXPECT_EQ(LogLines().filter("IOWarrior device not found.").size(), 3)
      << LogLines().join('\n').toStdString();
}

// SetPort drives pins low ("on") and back; pins with a command (0, 1 and 9) stay high in every
// report written, so they remain inputs.
TEST_F(IOWarriorRemote, SetPortWritesTheLevelsWithInputPinsHigh) {
  const Ref<TIOWarriorRemote> remote = AddRemote(kWarrior24.Serial);
  ASSERT_TRUE(remote->GetActive());
  struct TCase {
    int Pin;
    bool On;
    QByteArray Written;
  };
  const std::vector<TCase> cases = {
      {2, true, QByteArray("\x00\xFB\xFF", 3)},  {0, true, QByteArray("\x00\xFB\xFF", 3)},
      {15, true, QByteArray("\x00\xFB\x7F", 3)}, {9, true, QByteArray("\x00\xFB\x7F", 3)},
      {2, false, QByteArray("\x00\xFF\x7F", 3)},
  };
  QList<QByteArray> expected;
  for (const TCase& testCase : cases) {
    remote->SetPort(testCase.Pin, testCase.On);
    EXPECT_EQ(remote->GetPort(testCase.Pin), testCase.On) << testCase.Pin;
    expected.append(testCase.Written);
  }
  EXPECT_EQ(fBoards->Written(kWarrior24.Path), expected);
  EXPECT_THROW(remote->SetPort(56, true), ERangeError);
  EXPECT_THROW(remote->GetPort(-1), ERangeError);
}

// Without its board a remote refuses SetPort and its levels stay as they were.
TEST_F(IOWarriorRemote, SetPortWithoutTheBoardIsRefused) {
  const Ref<TIOWarriorRemote> remote = AddRemote("00009999");
  ASSERT_FALSE(remote->GetActive());
  try {
    remote->SetPort(3, true);
    ADD_FAILURE() << "SetPort without a board was accepted";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "IOWarrior device not found.");
  }
  EXPECT_FALSE(remote->GetPort(3));
}

TEST_F(IOWarriorRemote, ADataErrorIsLoggedAndTheRemoteKeepsRunning) {
  const Ref<TIOWarriorRemote> remote = AddRemote(kWarrior24.Serial);
  fBoards->Fail(kWarrior24.Path, 5);
  EXPECT_EQ(LogLines().filter("IOWarrior: Data error 5").size(), 1) << LogLines().join('\n').toStdString();
  EXPECT_TRUE(remote->GetActive());
  fBoards->Deliver(kWarrior24.Path, QByteArray("\xFE\xFF", 2));
  EXPECT_EQ(fCommands[0]->Commands(1), QStringList{"pin 0 on"});
}

// Only commands that are set are stored; loading gives both lists all 56 pins.
TEST_F(IOWarriorRemote, SettingsStoreTheSetCommandsAndTheCaptionNamesTheSerialNumber) {
  const Ref<TIOWarriorRemote> remote = AddRemote(kWarrior24.Serial);
  EXPECT_EQ(remote->GetCaption(), "IO-Warrior (00001A2B)");
  const Ref<IConfigValues> values = remote->GetConfig();
  EXPECT_EQ(values->ReadString("On9"), "pin 9 on");
  EXPECT_EQ(values->IndexOfName("On1"), -1);
  EXPECT_EQ(values->ReadString("Serial"), kWarrior24.Serial);
  EXPECT_EQ(remote->GetPortOn()->GetCount(), 56);
  EXPECT_EQ(remote->GetPortOff()->GetItem(1), "pin 1 off");
}

// The hidraw layer reads ids and serial number from sysfs and the report lengths from the report
// descriptor.
TEST_F(IOWarriorRemote, HidrawDevicesAreReadFromSysfs) {
  // Usage page, usage, collection; 16 one-bit inputs, 16 one-bit outputs; end.
  const QByteArray descriptor(
      "\x06\x00\xFF\x09\x01\xA1\x01\x75\x01\x95\x10\x81\x02\x75\x01\x95\x10\x91\x02\xC0", 20);
  WriteTempFile("sys/hidraw3/device/uevent",
                "DRIVER=hid-generic\nHID_ID=0003:000007C0:00001501\nHID_NAME=Code Mercenaries "
                "IOWarrior24\nHID_UNIQ=00001A2B\n");
  WriteTempFile("sys/hidraw3/device/report_descriptor", descriptor);
  WriteTempFile("sys/hidraw4/device/uevent", "DRIVER=hid-generic\n");
  const std::vector<THidDeviceInfo> devices = THidrawController(TempPath("sys"), "/dev").Devices();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].Path, "/dev/hidraw3");
  EXPECT_EQ(devices[0].VendorID, 0x07C0);
  EXPECT_EQ(devices[0].ProductID, 0x1501);
  EXPECT_EQ(devices[0].Serial, "00001A2B");
  EXPECT_EQ(devices[0].InputReportLength, 3);
  EXPECT_EQ(devices[0].OutputReportLength, 3);
  EXPECT_TRUE(IsIOWarrior(devices[0]));
}
