/*
 * Runs Pascal scripts against DHD remotes held by an instance's remote controller. Ordinary
 * scripts look a remote up by number, change its settings or switch a logic, which a console peer
 * then receives over TCP. Notification scripts are handed messages directly through their plugins,
 * and their handlers write what they were given into the remote's logic commands, where the test
 * reads it.
 */
#include "TDHDConsolePeer.h"

#include "Classes/Instance/TInstanceTest.h"

#include "modules/Core/TCoreModule.h"
#include "modules/DHD/TDHDModule.h"
#include "modules/DHD/TDHDRemote.h"
#include "modules/Scripting/TTrevalonNotificationScript.h"
#include "modules/Scripting/TTrevalonScript.h"
#include "modules/TCPRemote/TTCPClientRemote.h"

#include "Classes/Base/Exception.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Scripting/INotificationScriptPlugin.h"

#include <gtest/gtest.h>

// Scripts reach the DHD remotes of an instance without playout, and notification scripts get their
// packets and fader reports.
class DHDScriptingIntegration : public TInstanceTest {
protected:
  // Just the core and DHD modules are loaded, and the instance is initialised before a test adds
  // remotes or compiles a script.
  void SetUp() override { CreateInstance({&TCoreModule::ClassInfo(), &TDHDModule::ClassInfo()})->Initialize(); }
  void TearDown() override {
    // The fixture's reference is dropped before the base class takes the instance down, so it does
    // not keep the remote alive past that point.
    fRemote = {};
    TInstanceTest::TearDown();
  }
  // The TCP client goes in first, so the DHD remote is the second in the controller. DHDRemote(0)
  // finds it only if the lookup counts remotes of its own kind.
  void AddRemotes() {
    fInstance->GetRemoteController()->Add(Ref<IInterface>(MakeRef<TTCPClientRemote>(fInstance)));
    fRemote = MakeRef<TDHDRemote>(fInstance);
    fInstance->GetRemoteController()->Add(Ref<IInterface>(fRemote));
  }
  // The script's error, or nothing.
  std::string Run(const QString& iBody) {
    try {
      TTrevalonScript script(Ref<IInstanceData>(fInstance), nullptr);
      // The body is placed in a program that already declares c, so a test may use that variable
      // without declaring it. An empty result from Run means that the script both compiled and
      // ran.
      script.Script() = (QStringLiteral("var c: TDHDVTConfig;\nbegin\n") + iBody + QStringLiteral("\nend.")).split('\n');
      script.Compile();
      script.Execute();
      return {};
    } catch (const Exception& error) {
      return error.Message().toStdString();
    }
  }

  Ref<TDHDRemote> fRemote;
};

TEST_F(DHDScriptingIntegration, LookupsFindTheRemotesOfTheirKind) {
  // Only the end of the message is compared; whatever the script engine puts in front of it is
  // left open.
  EXPECT_TRUE(Run(QStringLiteral("DHDRemote(0);")).ends_with(" Unable to locate remote: No such item"));
  EXPECT_TRUE(Run(QStringLiteral("RM2200DRemote(0);")).ends_with(" Unable to locate remote: No such item"));
  AddRemotes();
  // The named constants are checked through their effects: MAX_DHD_ADDRESS ends the host name as
  // 4095, and RM2200D_CMD_PARAM_FADERASSIGN arrives as 203. That second value is set only if the
  // type reads as ctFirmware72, so it also proves the default console type.
  EXPECT_EQ(Run(QStringLiteral(R"(DHDRemote(0).SetHostname('console ' + IntToStr(MAX_DHD_ADDRESS));
  if DHDRemote(0).GetConsoleType = ctFirmware72 then DHDRemote(0).SetXPDeviceIndex(RM2200D_CMD_PARAM_FADERASSIGN);
  c := DHDRemote(0).GetVTConfig(vtcMic);
  c.Fader := 3;
  c.StartLogic := ConfigurableMasterStateLogics;
  DHDRemote(0).SetVTConfig(vtcMic, c);)")),
            "");
  EXPECT_EQ(fRemote->GetHostname(), "console 4095");
  EXPECT_EQ(fRemote->GetXPDeviceIndex(), 203);
  // ConfigurableMasterStateLogics is 3 and lands in StartLogic; the channel in the middle was not
  // touched and stays 0.
  EXPECT_EQ(fRemote->GetVTConfig(vtcMic), (TDHDVTConfig{3, 0, 3}));
  // Two remotes are in the controller, but only one is a DHD remote, so number 1 does not exist.
  EXPECT_TRUE(Run(QStringLiteral("DHDRemote(1);")).ends_with(" Unable to locate remote: No such item"));
}

TEST_F(DHDScriptingIntegration, AScriptSwitchesAConsoleLogic) {
  TDHDConsolePeer peer;
  AddRemotes();
  fRemote->SetHostname(QStringLiteral("127.0.0.1"));
  // Host and port have to be set before the remote is activated, as activating it opens the
  // connection the peer accepts.
  fRemote->SetTCPPort(peer.Port());
  fRemote->SetActive(true);
  ASSERT_TRUE(peer.Accept());
  EXPECT_EQ(Run(QStringLiteral("DHDRemote(0).SetLogic(12, True);\nDHDRemote(0).SetLogic(4095, True);")), "");
  EXPECT_EQ(peer.PacketsUntilMarker(), QStringList({"Logic 12 on"}));
}

// Each event with the remote that sent it; the data bytes beyond the packet's are 0, and an event
// the script does not handle calls nothing.
TEST_F(DHDScriptingIntegration, NotificationScriptsGetThePacketsAndReports) {
  AddRemotes();
  TTrevalonNotificationScript script(Ref<IInstanceData>(fInstance), 0);
  // The handlers have no return value to check, so they store their arguments as the "on" commands
  // of logics 1 and 2.
  script.Script() = QStringList{
      "procedure OnDHDCommand(iRemote: IDHDRemote; iID, iLength: integer;",
      "  iData0, iData1, iData2, iData3, iData4, iData5, iData6, iData7: byte);",
      "begin",
      "  iRemote.SetLogicCommand(1, True, IntToStr(iID) + ' ' + IntToStr(iLength) + ' ' + IntToStr(iData2) + ' ' +",
      "    IntToStr(iData3) + ' ' + IntToStr(iData7));",
      "end;",
      "procedure OnDHDFaderLevel(iRemote: IDHDRemote; iFader, iLevel: integer);",
      "begin",
      "  iRemote.SetLogicCommand(2, True, IntToStr(iFader) + ' ' + IntToStr(iLevel));",
      "end;",
      " begin end."};
  script.Compile();
  // All four messages are subscribed although the script handles only two of them.
  for (const char* message : {"DHD_RECEIVE", "DHD_FADER_ON", "DHD_FADER_PFL", "DHD_FADER_LEVEL"})
    EXPECT_GE(script.SubscribedMessages()->IndexOf(QLatin1String(message)), 0) << message;
  const auto send = [&](const char* iType, const QVariantList& iData) {
    // The message carries the remote's object ID as its sender, from which the handler's iRemote
    // is found.
    for (const Ref<INotificationScriptPlugin>& plugin : script.NotificationScriptPlugins())
      plugin->ProcessMessage(MakeRef<TBaseMessage>(QLatin1String(iType), iData, fRemote->GetObjectID()));
  };
  send("DHD_RECEIVE", {0x50E, QByteArray::fromHex("010203")});
  send("DHD_FADER_LEVEL", {1, -1000});
  send("DHD_FADER_ON", {1, true});
  // 0x50E is 1294 and the packet has three bytes: iData2 is the last of them, 3, while iData3 and
  // iData7 lie beyond it and read 0.
  EXPECT_EQ(fRemote->GetLogicCommand(1, true), "1294 3 3 0 0");
  EXPECT_EQ(fRemote->GetLogicCommand(2, true), "1 -1000");
}
