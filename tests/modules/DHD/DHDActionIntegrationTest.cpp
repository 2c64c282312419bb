/*
 * Loads DHD actions from stored XML, runs them and compares what reaches a console peer over TCP
 * with the expected packets. The fixture pairs each remote with the peer of the same index, and an
 * action picks its remote by RemoteID. SentBy ties the parts together: it runs the action, sends a
 * marker packet through the same remote and collects what the peer received before it. The tests
 * cover the channel numbering, the refused addresses and the form in which actions are stored
 * again.
 */
#include "TDHDConsolePeer.h"

#include "Classes/Instance/TInstanceTest.h"

#include "modules/DHD/TDHDActions.h"
#include "modules/DHD/TDHDModule.h"
#include "modules/DHD/TDHDRemote.h"

#include "Actions/ActionClasses.h"
#include "Playlist/IActionList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Instance/TModule.h"

#include <array>

#include <gtest/gtest.h>

// The action lists and the DHD module's classes.
class TDHDActionsTestModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TDHDActionsTestModule, TModule>(
        "TDHDActionsTestModule", [] {
          TAttributeList attributes = ActionClassAttributes();
          attributes.push_back(ClassIDAttribute("DHDActionsTest"));
          return attributes;
        }());
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TModule::TModule;
};

// Two DHD remotes in the remote controller, each connected to a console peer of its own; actions
// are loaded from stored action lists and run.
class DHDActionIntegration : public TInstanceTest {
protected:
  void SetUp() override {
    CreateInstance({&TDHDActionsTestModule::ClassInfo(), &TDHDModule::ClassInfo()})->Initialize();
    // The order of adding fixes the numbering: the remote at index 1 is the one that an action
    // with RemoteID 1 reaches.
    for (std::size_t i = 0; i < fRemotes.size(); ++i) {
      fRemotes[i] = MakeRef<TDHDRemote>(fInstance);
      fRemotes[i]->SetHostname(QStringLiteral("127.0.0.1"));
      fRemotes[i]->SetTCPPort(fPeers[i].Port());
      fInstance->GetRemoteController()->Add(Ref<IInterface>(fRemotes[i]));
      fRemotes[i]->SetActive(true);
      // Waits for the connection that SetActive started, so no test sends before its peer is
      // connected.
      ASSERT_TRUE(fPeers[i].Accept());
    }
  }
  void TearDown() override {
    for (const Ref<TDHDRemote>& remote : fRemotes) remote->SetActive(false);
    // Out of the list first, so that the remotes end their threads without the list's lock held.
    fInstance->GetRemoteController()->Clear();
    // The remotes were made with fInstance, so these references go before the base class tears
    // down.
    fRemotes = {};
    TInstanceTest::TearDown();
  }

  Ref<IAction> Load(const QString& iActionXML) {
    const Ref<IActionList> list = CreateActionList(fInstance);
    list->LoadFromXML(CreateXMLDocFromXML("<ActionList>" + iActionXML + "</ActionList>")->GetDocumentElement());
    // Each stored text must give exactly one action; an unknown class that yields none shows up
    // here.
    EXPECT_EQ(list->GetCount(), 1);
    return list->GetItem(0);
  }
  // What the remote iRemote sends while the action runs; its error in oError.
  QStringList SentBy(std::size_t iRemote, const Ref<IAction>& iAction, QString* oError = nullptr) {
    // An error is swallowed only if the caller asked for it; otherwise it is thrown on and fails
    // the test.
    try {
      iAction->Execute(-1, 0);
    } catch (const Exception& error) {
      if (!oError) throw;
      *oError = error.Message();
    }
    // The marker follows the action on the same connection, so whatever the action sent arrives
    // before it. An empty list therefore proves that nothing was sent, without waiting for a
    // timeout. It also means that no action under test may send this marker itself.
    const TDHDPacket marker = TDHDConsolePeer::Logic(TDHDConsolePeer::kMarkerLogic, true);
    fRemotes[iRemote]->SendPacket(marker.ID, marker.Data);
    return fPeers[iRemote].PacketsUntilMarker();
  }

  std::array<TDHDConsolePeer, 2> fPeers;
  std::array<Ref<TDHDRemote>, 2> fRemotes;
};

TEST_F(DHDActionIntegration, ActionsSendToTheirChannelOnTheirRemote) {
  struct TCase {
    const char* Stored;
    std::size_t Remote;
    const char* Sent;
  } const cases[] = {
      {R"(<Action Class="DHDSetPFL"><Fader>3</Fader><Value>on</Value></Action>)", 0, "PFL 2 on"},
      {R"(<Action Class="DHDSetPFL"><FaderChannel>17</FaderChannel><Value>on</Value></Action>)", 0, "PFL 4113 on"},
      {R"(<Action Class="DHDSetFaderOn"/>)", 0, "FaderOn 4096 off"},
      {R"(<Action Class="RM4200DSetFaderOn"><Channel>5</Channel><Value>on</Value></Action>)", 0, "FaderOn 4 on"},
      {R"(<Action Class="RM4200DSetLogic"><Address>40</Address><Value>on</Value></Action>)", 0, "Logic 40 on"},
      {R"(<Action Class="DHDSetLogic"><RemoteID>1</RemoteID><Address>12</Address></Action>)", 1, "Logic 12 off"},
      {R"(<Action Class="DHDSetAllPFLOff"><RemoteID>1</RemoteID></Action>)", 1, "11160000:"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Stored);
    EXPECT_EQ(SentBy(c.Remote, Load(QString::fromLatin1(c.Stored))), QStringList{QString::fromLatin1(c.Sent)});
  }
  // The RM4200D class name must still load as an action with the DHD interface.
  EXPECT_TRUE(Supports<IDHDSetLogicAction>(Load(R"(<Action Class="RM4200DSetLogic"/>)")));
}

TEST_F(DHDActionIntegration, ActionsThatCannotBeSentFailAndSendNothing) {
  struct TCase {
    const char* Stored;
    const char* Error;
  } const cases[] = {
      {R"(<Action Class="DHDSetLogic"><RemoteID>2</RemoteID></Action>)", "No such item"},
      {R"(<Action Class="DHDSetPFL"><RemoteID>-1</RemoteID></Action>)", "No such item"},
      {R"(<Action Class="DHDSetLogic"><Address>65536</Address></Action>)", "Address out of range: 65536"},
      {R"(<Action Class="DHDSetLogic"><Address>-1</Address></Action>)", "Address out of range: -1"},
      {R"(<Action Class="DHDSetFaderOn"><FaderChannel>61440</FaderChannel></Action>)",
       "Address out of range: 65536"},
      {R"(<Action Class="DHDSetFaderOn"><FaderChannel>-4097</FaderChannel></Action>)", "Address out of range: -1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Stored);
    QString error;
    // The marker still has to arrive after the failure, so the connection must survive a refused
    // action.
    EXPECT_EQ(SentBy(0, Load(QString::fromLatin1(c.Stored)), &error), QStringList());
    EXPECT_EQ(error, c.Error);
  }
}

TEST_F(DHDActionIntegration, RemoteIDAndTheOlderChannelAreStoredAsTheyAre) {
  const Ref<IAction> action = MakeRef<TDHDSetFaderOnAction>(fInstance);
  // The default RemoteID is left out of the stored XML; only a changed one is written.
  EXPECT_FALSE(action->GetXML().contains("RemoteID")) << action->GetXML().toStdString();
  Supports<IRemoteAction>(action)->SetRemoteID(1);
  EXPECT_TRUE(action->GetXML().contains("<RemoteID>1</RemoteID>"));
  // A "Channel" that is not a number keeps the fader; a "Fader" beside it is overruled.
  for (const char* stored : {R"(<Action Class="DHDSetFaderOn"><Fader>3</Fader><Channel>x</Channel></Action>)",
                             R"(<Action Class="DHDSetFaderOn"><Fader>9</Fader><Channel>3</Channel></Action>)"}) {
    SCOPED_TRACE(stored);
    const QString saved = Load(QString::fromLatin1(stored))->GetXML();
    EXPECT_TRUE(saved.contains("<Fader>3</Fader>")) << saved.toStdString();
    // The search text matches both a Channel and a FaderChannel element, so neither may carry the
    // 3 beside the Fader.
    EXPECT_FALSE(saved.contains("Channel>3")) << saved.toStdString();
  }
}
