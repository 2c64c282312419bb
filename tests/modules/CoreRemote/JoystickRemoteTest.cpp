/*
 * Feeds joystick events through a FIFO and checks which commands the remote posts, how it picks
 * its device and what it logs when it cannot start. SetUp puts the FIFO and the settings in place
 * before the instance is created; tests that need other settings rewrite the file and create the
 * instance again. AddRemote must come before Send, because the remote is the FIFO's reader. The
 * command logs in fCommands have the same indexes as fRemotes.
 */
#include "TRemoteCommandLog.h"

#include "Classes/Instance/TInstanceTest.h"

#include "modules/CoreRemote/JoystickDevices.h"
#include "modules/CoreRemote/TJoystickRemote.h"

#include "Classes/Formats/IConfigValues.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

// The joystick is a FIFO named in the "joystick" settings; the test writes the driver's 8-byte
// events into it. The device folder is an empty one of the test's, whatever the machine has.
class JoystickRemote : public TInstanceTest {
protected:
  void SetUp() override {
    fSavedFolder = JoystickDeviceFolder();
    ASSERT_TRUE(QDir().mkpath(TempPath("input")));
    SetJoystickDeviceFolder(TempPath("input"));
    ASSERT_EQ(::mkfifo(TempPath("js0").toUtf8().constData(), 0600), 0);
    WriteTempFile("config/joystick.ini", "[Device0]\r\nName=Test pad\r\nDevice=" + TempPath("js0").toUtf8() + "\r\n");
    CreateInstance();
  }
  void TearDown() override {
    // The remotes stop before the writer closes, because a FIFO whose last writer is gone reports
    // end of file to its reader.
    for (const Ref<TJoystickRemote>& remote : fRemotes) remote->SetActive(false);
    if (fWriter >= 0) ::close(fWriter);
    fRemotes.clear();
    fCommands.clear();
    SetJoystickDeviceFolder(fSavedFolder);
    TInstanceTest::TearDown();
  }
  Ref<TJoystickRemote> AddRemote(const QString& iID) {
    const Ref<TJoystickRemote> remote = MakeRef<TJoystickRemote>(fInstance);
    fCommands.push_back(std::make_unique<TRemoteCommandLog>(fInstance, *remote));
    TJoystickRemote::TCommands commands;
    // Commands are indexed from 0, so button 40 is entry 39; within an entry, 1 is the press and 0
    // the release. Button 3 is left without commands for the tests that need such a button.
    for (const int button : {1, 2, 40}) {
      commands[std::size_t(button - 1)][1] = QStringLiteral("Down%1").arg(button);
      commands[std::size_t(button - 1)][0] = QStringLiteral("Up%1").arg(button);
    }
    remote->SetCommands(commands);
    remote->SetGUID(iID);
    remote->SetActive(true);
    fRemotes.push_back(remote);
    return remote;
  }
  // The remote has the FIFO open for reading, so the writer opens at once.
  void Send(std::uint8_t iType, std::uint8_t iNumber, std::int16_t iValue) {
    // Opening a FIFO for writing without blocking fails when nobody reads it, so Send without an
    // active remote ends at the check below. The descriptor is kept for later calls.
    if (fWriter < 0) fWriter = ::open(TempPath("js0").toUtf8().constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fWriter, 0);
    // The layout is four bytes of time, left at 0, then the value with its low byte first, the
    // type and the number. A value of 300 is sent as 0x2C, 0x01.
    const std::uint8_t event[8] = {0, 0, 0, 0, std::uint8_t(iValue), std::uint8_t(iValue >> 8), iType, iNumber};
    ASSERT_EQ(::write(fWriter, event, sizeof event), 8);
  }

  QString fSavedFolder;
  int fWriter = -1;
  std::vector<Ref<TJoystickRemote>> fRemotes;
  std::vector<std::unique_ptr<TRemoteCommandLog>> fCommands;
};

TEST_F(JoystickRemote, ButtonsPostTheirCommandsAndHeldButtonsTheirDownAtTheStart) {
  // An empty ID takes the first available device, here the FIFO.
  const Ref<TJoystickRemote> remote = AddRemote({});
  ASSERT_TRUE(remote->GetActive());
  struct TCase {
    std::uint8_t Type;
    std::uint8_t Number;
    std::int16_t Value;
    QString Posted;
  };
  // Types: 0x81 an initial button state, 0x01 a button, 0x02 an axis. Button numbers from 0.
  const std::vector<TCase> cases = {
      {0x81, 0, 0, {}},       {0x81, 1, 1, "Down2"}, {0x82, 0, 300, {}}, {0x01, 0, 1, "Down1"},
      {0x02, 1, -32767, {}},  {0x01, 0, 0, "Up1"},   {0x01, 39, 1, "Down40"}, {0x01, 39, 0, "Up40"},
      {0x01, 2, 1, {}},       {0x01, 1, 0, "Up2"},
  };
  // Six commands are expected: Down2, Down1, Up1, Down40, Up40, Up2. The final event posts one, so
  // a command wrongly posted by an axis, by button 3 or by the button released at the start would
  // shift the list.
  QStringList expected;
  for (const TCase& testCase : cases) {
    Send(testCase.Type, testCase.Number, testCase.Value);
    if (!testCase.Posted.isEmpty()) expected.append(testCase.Posted);
  }
  EXPECT_EQ(fCommands[0]->Commands(int(expected.size())), expected);
}

TEST_F(JoystickRemote, ActivationFailuresNameTheirStep) {
  const QString known = JoystickDevices(fInstance->GetConfig()).front().ID;
  EXPECT_TRUE(AddRemote(known)->GetActive());
  // This ID is well formed but belongs to no device, while "pad" is no GUID at all; each filter
  // below must find exactly one line for the two failures together.
  EXPECT_FALSE(AddRemote("{00000000-1111-2222-3333-444444444444}")->GetActive());
  EXPECT_FALSE(AddRemote("pad")->GetActive());
  const QStringList log = LogLines();
  EXPECT_EQ(log.filter("Create: ").size(), 1) << log.join('\n').toStdString();
  EXPECT_EQ(log.filter("'pad' is not a valid GUID value").size(), 1) << log.join('\n').toStdString();
}

TEST_F(JoystickRemote, NoDeviceAtAllLogsNoJoystickFound) {
  // The instance from SetUp was created with Device0 in the settings, so a new one is created
  // after emptying them; the device folder is empty as well.
  WriteTempFile("config/joystick.ini", "");
  CreateInstance();
  EXPECT_FALSE(AddRemote({})->GetActive());
  EXPECT_EQ(LogLines().filter("No joystick found").size(), 1) << LogLines().join('\n').toStdString();
}

// A device of the folder that the settings do not name is found by its name, js followed by its number.
TEST_F(JoystickRemote, AJoystickOfTheDeviceFolderIsFound) {
  ASSERT_EQ(::mkfifo(TempPath("input/js3").toUtf8().constData(), 0600), 0);
  // The name event3 also ends in a number but does not begin with js, so it must not be listed.
  ASSERT_EQ(::mkfifo(TempPath("input/event3").toUtf8().constData(), 0600), 0);
  WriteTempFile("config/joystick.ini", "");
  CreateInstance();
  const std::vector<TJoystickDevice> devices = JoystickDevices(fInstance->GetConfig());
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].Path, TempPath("input/js3"));
  EXPECT_TRUE(AddRemote({})->GetActive());
}

TEST_F(JoystickRemote, OnlyCommandsThatAreSetAreStored) {
  const Ref<TJoystickRemote> remote = AddRemote({});
  const Ref<IConfigValues> values = remote->GetConfig();
  EXPECT_EQ(values->ReadString("Down40"), "Down40");
  EXPECT_EQ(values->IndexOfName("Down3"), -1);
  // The test never sets the interval; the fallback of 0 shows that the 10 was really stored.
  EXPECT_EQ(values->ReadInteger("PollInterval", 0), 10);
}
