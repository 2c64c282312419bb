/*
 * Runs script texts against the port and remote functions and judges them by the log and by the
 * bytes that reach the device. Run writes the text to a file, has the remote controller execute it
 * and returns the log. Port access goes to a temporary file and the IO-Warrior to a fake HID
 * controller, so no hardware is touched. Both replacements are set for the whole process and must
 * be undone after use.
 */
#include "Classes/Instance/TInstanceTest.h"
#include "support/TFakeHidController.h"

#include "modules/CoreRemote/GUI/TCoreRemoteModule.h"
#include "modules/CoreRemote/TIOPort.h"
#include "modules/CoreRemote/TIOWarriorRemote.h"
#include "modules/CoreRemote/TK8055Remote.h"
#include "modules/CoreRemote/TSerialRemote.h"
#include "modules/Scripting/GUI/TScriptingModule.h"

#include "Classes/Instance/IRemoteController.h"

#include <QFile>

#include <gtest/gtest.h>

// Scripts run through RUNSCRIPT in an instance with the core remote and scripting modules; the
// port device is a plain file.
class CoreRemoteScript : public TInstanceTest {
protected:
  void SetUp() override {
    CreateInstance({&TScriptingModule::ClassInfo(), &TCoreRemoteModule::ClassInfo()})->Initialize();
    // 256 bytes of 255, so an offset from 0 to 255 reads 255 until a script writes there.
    fPorts = WriteTempFile("port", QByteArray(256, '\xff'));
    TIOPort::SetDevicePath(fPorts);
  }
  void TearDown() override {
    // The path is static and would otherwise still name this test's file in later tests.
    TIOPort::SetDevicePath(QStringLiteral("/dev/port"));
    TInstanceTest::TearDown();
  }
  // Remotes that stay switched off: only the list's order matters here.
  template <class T>
  Ref<T> AddRemote() {
    const Ref<T> remote = MakeRef<T>(fInstance);
    remote->SetEnabled(false);
    fInstance->GetRemoteController()->Add(remote);
    return remote;
  }
  // Returns the whole log so far, not just the lines of this run; a test with several runs must
  // skip the earlier ones.
  QStringList Run(const QString& iText) {
    const QString file = WriteTempFile("test.trs", iText.toUtf8());
    fInstance->GetRemoteController()->ExecuteCommand(QStringLiteral("RUNSCRIPT ") + file);
    return LogLines();
  }

  QString fPorts;
};

TEST_F(CoreRemoteScript, IOPortReadsAndCombinesTheByteAtThePortsOffset) {
  // At offset 200: 255 AND 15 is 15, OR $30 gives $3F, XOR 1 gives $3E. Offset 201 simply becomes
  // 7.
  const QStringList log = Run(
      "begin SystemLog('read ' + IntToStr(IOPort(200).Read)); IOPort(200).WriteAND(15);"
      " SystemLog('and ' + IntToStr(IOPort(200).Read)); IOPort(200).WriteOR($30);"
      " IOPort(200).WriteXOR(1); IOPort(201).Write(7); SystemLog('done'); end.");
  EXPECT_TRUE(log.contains("Info:read 255")) << log.join('\n').toStdString();
  EXPECT_TRUE(log.contains("Info:and 15"));
  ASSERT_TRUE(log.contains("Info:done"));
  QFile ports(fPorts);
  ASSERT_TRUE(ports.open(QIODevice::ReadOnly));
  const QByteArray bytes = ports.readAll();
  // Starts one byte early: offset 199 must still be 255, which shows that the writes hit single
  // bytes.
  EXPECT_EQ(bytes.mid(199, 3), QByteArray("\xff\x3e\x07", 3));
}

TEST_F(CoreRemoteScript, RemotesAreFoundByKindInListOrderOrNamedMissing) {
  // The serial remote sits between the two K8055 remotes, so index 1 must skip it and find address
  // 3. Index 2 finds nothing, although the list has three entries.
  AddRemote<TK8055Remote>()->SetDeviceAddress(1);
  AddRemote<TSerialRemote>();
  AddRemote<TK8055Remote>()->SetDeviceAddress(3);
  struct TCase {
    QString Script;
    QString LogLine;
  };
  const std::vector<TCase> cases = {
      {"begin SystemLog('second ' + IntToStr(K8055Remote(1).GetDeviceAddress)); end.", "Info:second 3"},
      {"begin SystemLog('first ' + IntToStr(K8055Remote(0).GetDeviceAddress)); end.", "Info:first 1"},
      {"begin K8055Remote(2); end.", "Unable to locate remote: No such item"},
      {"begin IOWarriorRemote(0); end.", "Unable to locate remote: No such item"},
      {"begin IOPort(1).Read; end.", "Error opening " + TempPath("missing") + ": "},
  };
  // This file does not exist, so the IOPort case fails on opening; the remote cases don't use the
  // path.
  TIOPort::SetDevicePath(TempPath("missing"));
  int seen = 0;
  for (const TCase& testCase : cases) {
    const QStringList log = Run(testCase.Script).mid(seen);
    EXPECT_EQ(log.filter(testCase.LogLine).size(), 1) << testCase.Script.toStdString() << "\n"
                                                      << log.join('\n').toStdString();
    seen += int(log.size());
  }
}

// A script drives a pin of the IO-Warrior of the first remote and reads it back; the second remote,
// without its board, refuses.
TEST_F(CoreRemoteScript, ScriptsDriveIOWarriorPinsAndABoardlessRemoteRefuses) {
  auto boards = std::make_shared<TFakeHidController>();
  boards->AddDevice({"w24", 0x07C0, 0x1501, 3, 3, "00001A2B"});
  SetHidController(boards);
  // The fake board carries the first serial; the second matches no device.
  for (const QString& serial : {QStringLiteral("00001A2B"), QStringLiteral("00009999")}) {
    const Ref<TIOWarriorRemote> remote = MakeRef<TIOWarriorRemote>(fInstance);
    remote->SetSerial(serial);
    fInstance->GetRemoteController()->Add(remote);
  }
  fInstance->GetRemoteController()->SetActive(true);
  const QStringList log = Run(
      "begin IOWarriorRemote(0).SetPort(2, True);"
      " if IOWarriorRemote(0).GetPort(2) then SystemLog('low ' + IOWarriorRemote(0).GetSerial);"
      " IOWarriorRemote(1).SetPort(2, True); SystemLog('not reached'); end.");
  // The remotes are switched off while the fake controller is still in place, and only then is it
  // removed.
  fInstance->GetRemoteController()->SetActive(false);
  SetHidController(nullptr);
  EXPECT_TRUE(log.contains("Info:low 00001A2B")) << log.join('\n').toStdString();
  EXPECT_EQ(log.filter("IOWarrior device not found.").size(), 2) << log.join('\n').toStdString();
  EXPECT_FALSE(log.contains("Info:not reached"));
  // Pins are active low: switching pin 2 on clears bit 2, and $FF without 4 is $FB. The single
  // report also shows that the refused call wrote nothing to this board.
  EXPECT_EQ(boards->Written("w24"), QList<QByteArray>{QByteArray("\x00\xFB\xFF", 3)});
}
