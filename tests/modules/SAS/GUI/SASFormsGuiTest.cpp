/*
 * Tests the configuration dialogs for SAS remotes and actions on a real instance with the core GUI
 * and SAS GUI modules loaded. Most tests follow one path: set values on an object, open its
 * dialog, check what the controls show, change some, call the OK handler and read the object back.
 * The dialogs are created but not run modally, so the test stays in control; the page test is the
 * exception and answers its modal dialog through a callback. The fixture's instance supplies the
 * playlists, players and remotes that the dialogs list.
 */
#include "ModalAnswer.h"

#include "modules/CoreGUI/ConfigPages/TRemotesConfigPageForm.h"
#include "modules/CoreGUI/TCoreGUIModule.h"
#include "modules/SAS/GUI/TBaseSASSetGPIActionConfigForm.h"
#include "modules/SAS/GUI/TBaseSASSourceActionConfigForm.h"
#include "modules/SAS/GUI/TBaseSASSourceLevelActionConfigForm.h"
#include "modules/SAS/GUI/TIPSASRemoteConfigForm.h"
#include "modules/SAS/GUI/TSASGUIModule.h"
#include "modules/SAS/GUI/TSASSetFaderLevelActionConfigForm.h"
#include "modules/SAS/GUI/TSerialSASRemoteConfigForm.h"
#include "modules/SAS/TIPSASRemote.h"
#include "modules/SAS/TSASActions.h"
#include "modules/SAS/TSerialSASRemote.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Objects/TMessageActivity.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include <memory>

namespace {

// A TCP remote whose frames go nowhere: the test hands it the console's frames.
class TMonitoredSASRemote : public TIPSASRemote {
public:
  using TIPSASRemote::ParseInput;
  using TIPSASRemote::TIPSASRemote;

protected:
  // Dropping the bytes here lets SendCommand run without a connection, while its frames still
  // reach the monitor.
  void WriteData(const QByteArray&) override {}
};

// QTabBar and QTabWidget share no base class that offers tabText, hence a second function for the
// sheets.
QStringList TabTexts(const QTabBar& iTabs) {
  QStringList texts;
  for (int i = 0; i < iTabs.count(); ++i) texts.append(iTabs.tabText(i));
  return texts;
}

QStringList SheetTexts(const QTabWidget& iTabs) {
  QStringList texts;
  for (int i = 0; i < iTabs.count(); ++i) texts.append(iTabs.tabText(i));
  return texts;
}

QStringList Items(const QComboBox& iBox) {
  QStringList items;
  for (int i = 0; i < iBox.count(); ++i) items.append(iBox.itemText(i));
  return items;
}

}  // namespace

// A station of two playlists with four players each.
class SASFormsGui : public TInstanceTest {
protected:
  // The counts are written after the instance exists and before Initialize. The tab texts expected
  // of the remote dialog depend on them.
  void SetUp() override {
    CreateInstance({&TCoreGUIModule::ClassInfo(), &TSASGUIModule::ClassInfo()});
    const Ref<IConfiguration> config = fInstance->GetConfig();
    config->WriteInteger(kInstanceCategory, "General", "PlaylistCount", 2);
    for (const char* playlist : {"Playlist0", "Playlist1"})
      config->WriteInteger(kInstanceCategory, playlist, "PlayerCount", 4);
    fInstance->Initialize();
  }
  void TearDown() override {
    // Remotes added by a test were made with a reference to the instance, so they leave the
    // controller before the base class tears down.
    fInstance->GetRemoteController()->Clear();
    TInstanceTest::TearDown();
  }

  // An object without an adapter gives an empty name, so the comparison fails with a readable
  // message instead of a null access.
  QString DialogFor(const Ref<IInterface>& iObject) {
    const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, iObject);
    return adapter ? dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().Name() : QString();
  }
  // TForm selects the class whose dialog is created, but the result has the base type: a test
  // casts it by reference to reach the controls, and a wrong class throws. The dialog has no
  // parent, so the returned pointer is its owner.
  template <class TForm>
  std::unique_ptr<TBaseConfigForm> Open(const Ref<IInterface>& iObject) {
    return std::unique_ptr<TBaseConfigForm>(
        TForm::FormClassInfo().CreateDialog(nullptr, nullptr, iObject, fInstance));
  }
};

TEST_F(SASFormsGui, EveryObjectGetsItsDialog) {
  const Ref<IInstanceData> instance(fInstance);
  // Several actions may share a dialog: PFL and fader start both need a source, while input gain
  // adds a level and the fader level has a form of its own.
  struct TCase {
    Ref<IInterface> Object;
    const char* Dialog;
  } const cases[] = {
      {MakeRef<TIPSASRemote>(instance), "TIPSASRemoteConfigForm"},
      {MakeRef<TSerialSASRemote>(instance), "TSerialSASRemoteConfigForm"},
      {MakeRef<TSASSetPFLOnAction>(instance), "TBaseSASSourceActionConfigForm"},
      {MakeRef<TSASSetFaderStartOffAction>(instance), "TBaseSASSourceActionConfigForm"},
      {MakeRef<TSASSetFaderInputGainAction>(instance), "TBaseSASSourceLevelActionConfigForm"},
      {MakeRef<TSASSetFaderLevelAction>(instance), "TSASSetFaderLevelActionConfigForm"},
      {MakeRef<TSASSetGPIOffAction>(instance), "TBaseSASSetGPIActionConfigForm"},
  };
  for (const TCase& c : cases) EXPECT_EQ(DialogFor(c.Object), c.Dialog);
}

// The sheets, the players of both playlists, a source typed for playlist 2, player 3, the GPI grid
// and the port that is no number.
TEST_F(SASFormsGui, TheRemoteDialogEditsPlayersGPIsAndTheConnection) {
  // The values are set before the dialog opens, since it fills its controls from the object.
  // Playlists and players count from 0 here, GPIs from 1: (0, 1) is player 2 of playlist 1, and
  // GPI 64 sits in row 63 of the grid.
  const Ref<TIPSASRemote> remote = MakeRef<TIPSASRemote>(Ref<IInstanceData>(fInstance));
  remote->SetHost("desk");
  remote->SetPlayerSourceName(0, 1, "PLAY2");
  remote->SetGPIOnCommand(64, "PLAYER 1-1 START");
  remote->SetOtherSources({"NEWS", "PHONE"});
  const auto settings = Open<TIPSASRemoteConfigForm>(remote);
  auto& form = dynamic_cast<TIPSASRemoteConfigForm&>(*settings);
  EXPECT_EQ(form.windowTitle(), "SAS Configuration");
  EXPECT_EQ(SheetTexts(*form.pcMain), (QStringList{"Communication", "Players", "Cartwall", "Voice Tracking",
                                                   "Other Sources", "GPI", "Monitor"}));
  EXPECT_EQ(form.edHost->text(), "desk");
  // No port was set, so this is the remote's default, which must also survive the bad input
  // further down.
  EXPECT_EQ(form.edPort->text(), "18512");
  EXPECT_EQ(TabTexts(*form.tcPlaylists), (QStringList{"Playlist 1", "Playlist 2"}));
  const QStringList players{"Player 1", "Player 2", "Player 3", "Player 4"};
  EXPECT_EQ(TabTexts(*form.tcPlayers), players);
  // One edit field serves all players; changing the tab loads the source of the chosen one.
  form.tcPlayers->setCurrentIndex(1);
  EXPECT_EQ(form.edPlayerSource->text(), "PLAY2");
  EXPECT_EQ(form.edPlayerSource->maxLength(), 8);
  form.tcPlaylists->setCurrentIndex(1);
  EXPECT_EQ(TabTexts(*form.tcPlayers), players);
  form.tcPlayers->setCurrentIndex(2);
  form.edPlayerSource->setText("LIVE3");
  // QLineEdit emits textEdited for typing but not for setText, so the test emits it to act as the
  // user.
  emit form.edPlayerSource->textEdited("LIVE3");
  form.clbPlayerOptions->item(1)->setCheckState(Qt::Checked);
  EXPECT_EQ(form.mmOtherSources->toPlainText(), "NEWS\nPHONE");
  // The blank line and the trailing line end must not become sources: two names are expected back.
  form.mmOtherSources->setPlainText("NEWS\n\nWEATHER\n");
  ASSERT_EQ(form.sgGPI->rowCount(), 64);
  EXPECT_EQ(form.sgGPI->horizontalHeaderItem(0)->text(), "GPI#");
  EXPECT_EQ(form.sgGPI->horizontalHeaderItem(1)->text(), "On");
  EXPECT_EQ(form.sgGPI->horizontalHeaderItem(2)->text(), "Off");
  EXPECT_EQ(form.sgGPI->item(63, 0)->text(), "64");
  EXPECT_FALSE(form.sgGPI->item(63, 0)->flags() & Qt::ItemIsEditable);
  EXPECT_EQ(form.sgGPI->item(63, 1)->text(), "PLAYER 1-1 START");
  // Row 0 is GPI 1 and column 2 its "Off" command, stored as GPI_1_Off.
  form.sgGPI->item(0, 2)->setText("CARTWALL 1 STOP");
  // Text that is no number leaves the old port in place, and the other changes are stored all the
  // same.
  form.edPort->setText("abc");
  form.btnOkClick();

  const Ref<IConfigValues> stored = remote->GetConfig();
  // The key holds indices from 0: Player_1_2 is the third player of the second playlist, the one
  // chosen through the tabs.
  EXPECT_EQ(stored->ReadString("Player_1_2_SourceName", {}), "LIVE3");
  EXPECT_TRUE(stored->ReadOnOff("Player_1_2_UsePause", false));
  // A player that was shown but not edited keeps its source.
  EXPECT_EQ(stored->ReadString("Player_0_1_SourceName", {}), "PLAY2");
  EXPECT_EQ(stored->ReadString("GPI_1_Off", {}), "CARTWALL 1 STOP");
  EXPECT_EQ(stored->ReadString("GPI_64_On", {}), "PLAYER 1-1 START");
  EXPECT_EQ(remote->GetOtherSources(), (QStringList{"NEWS", "WEATHER"}));
  EXPECT_EQ(remote->GetPort(), 18512);
  EXPECT_EQ(stored->ReadString("Host", {}), "desk");
}

// What the remote sends and receives while the dialog is open, the last 50 lines.
TEST_F(SASFormsGui, TheMonitorShowsTheLastFiftyFrames) {
  const Ref<TMonitoredSASRemote> remote = MakeRef<TMonitoredSASRemote>(Ref<IInstanceData>(fInstance));
  const auto settings = Open<TIPSASRemoteConfigForm>(remote);
  auto& form = dynamic_cast<TIPSASRemoteConfigForm&>(*settings);
  // The monitor is filled through messages, so the queue has to run empty before its text is read.
  const auto lines = [&] {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    return form.mmMonitor->toPlainText().split('\n', Qt::SkipEmptyParts);
  };
  // The command is shown as four hex digits, 114 being 0072. With no data, the blank behind it
  // remains at the end of the line.
  remote->SendCommand(114, {});
  // Of these six bytes the monitor shows the middle three, 04 03 02; the first two and the last
  // are left out.
  remote->ParseInput(QByteArray::fromHex("0203040302F7"));
  QStringList shown = lines();
  ASSERT_EQ(shown.size(), 2) << shown.join('\n').toStdString();
  EXPECT_TRUE(shown[0].endsWith(": Send: 0072 ")) << shown[0].toStdString();
  EXPECT_TRUE(shown[1].endsWith(": Receive: 04 03 02")) << shown[1].toStdString();
  // With the two earlier lines this makes 62, of which 50 stay. The data bytes run from 0 to 59,
  // so the oldest line left is number 10, hex 0A, and the newest is 59, hex 3B.
  for (int i = 0; i < 60; ++i) remote->SendCommand(16, QByteArray(1, char(i)));
  shown = lines();
  ASSERT_EQ(shown.size(), 50);
  EXPECT_TRUE(shown.first().endsWith(": Send: 0010 0A")) << shown.first().toStdString();
  EXPECT_TRUE(shown.last().endsWith(": Send: 0010 3B")) << shown.last().toStdString();
}

// A port the manager does not list is shown as such and kept; another one picked is taken.
TEST_F(SASFormsGui, ASerialPortThatIsGoneStaysUnlessAnotherIsPicked) {
  const Ref<TSerialSASRemote> remote = MakeRef<TSerialSASRemote>(Ref<IInstanceData>(fInstance));
  remote->SetPort("COM99");
  {
    const auto settings = Open<TSerialSASRemoteConfigForm>(remote);
    auto& form = dynamic_cast<TSerialSASRemoteConfigForm&>(*settings);
    EXPECT_EQ(form.cbPort->currentText(), "COM99 (not available)");
    EXPECT_EQ(form.cbPort->itemText(0), "COM1");
    // OK without a new choice must store the bare name, not the text with "(not available)" that
    // the box shows.
    form.btnOkClick();
    EXPECT_EQ(remote->GetPort(), "COM99");
  }
  // The first dialog is gone by now, so this one starts from what the remote has stored.
  const auto settings = Open<TSerialSASRemoteConfigForm>(remote);
  auto& form = dynamic_cast<TSerialSASRemoteConfigForm&>(*settings);
  form.cbPort->setCurrentIndex(0);
  form.btnOkClick();
  EXPECT_EQ(remote->GetPort(), "COM1");
}

// Two SAS remotes with their own sources: the list follows the chosen remote; OK needs a name.
TEST_F(SASFormsGui, TheSourceListFollowsTheChosenRemote) {
  const Ref<IInstanceData> instance(fInstance);
  const Ref<TIPSASRemote> first = MakeRef<TIPSASRemote>(instance);
  first->SetOtherSources({"NEWS"});
  const Ref<TIPSASRemote> second = MakeRef<TIPSASRemote>(instance);
  second->SetOtherSources({"PHONE", "LIVE"});
  // The order of adding sets the position: the first is listed as "Remote 1" and the second as
  // "Remote 2", whose ID is 1.
  fInstance->GetRemoteController()->Add(Ref<IInterface>(first));
  fInstance->GetRemoteController()->Add(Ref<IInterface>(second));
  const Ref<TSASSetFaderLevelAction> action = MakeRef<TSASSetFaderLevelAction>(instance);
  action->SetSourceName("NEWS");
  action->SetLevel(-10);
  action->SetFadeTime(1000);
  const auto settings = Open<TSASSetFaderLevelActionConfigForm>(action);
  auto& form = dynamic_cast<TSASSetFaderLevelActionConfigForm&>(*settings);
  EXPECT_EQ(form.pcMain->tabText(0), "Parameters");
  EXPECT_EQ(form.pcMain->currentIndex(), 0);
  EXPECT_EQ(Items(*form.cbRemote), (QStringList{"Remote 1", "Remote 2"}));
  // The action was given no remote, and the dialog starts with the sources of the first.
  EXPECT_EQ(Items(*form.cbSourceName), QStringList{"NEWS"});
  EXPECT_EQ(form.cbSourceName->currentText(), "NEWS");
  EXPECT_EQ(form.udLevel->value(), -10);
  EXPECT_EQ(form.udLevel->minimum(), -127);
  EXPECT_EQ(form.udLevel->maximum(), 127);
  EXPECT_EQ(form.udFadeTime->value(), 1000);
  EXPECT_EQ(form.udFadeTime->maximum(), 32767);
  form.cbRemote->setCurrentIndex(1);
  // The names appear sorted, although they were set as PHONE, LIVE.
  EXPECT_EQ(Items(*form.cbSourceName), (QStringList{"LIVE", "PHONE"}));
  // The name stays in the edit field even though the second remote does not list it, so switching
  // remotes loses no entry.
  EXPECT_EQ(form.cbSourceName->currentText(), "NEWS");
  form.cbSourceName->setEditText("");
  EXPECT_FALSE(form.btnOk->isEnabled());
  form.cbSourceName->setEditText("PHONE");
  EXPECT_TRUE(form.btnOk->isEnabled());
  form.udFadeTime->setValue(400);
  form.btnOkClick();
  EXPECT_EQ(action->GetRemoteID(), 1);
  EXPECT_EQ(action->GetSourceName(), "PHONE");
  EXPECT_EQ(action->GetFadeTime(), 400);
  // The level was not touched in the dialog and comes back unchanged.
  EXPECT_EQ(action->GetLevel(), -10);
}

TEST_F(SASFormsGui, TheGPIDialogKeepsNumbersFromOneTo64) {
  const Ref<TSASSetGPIOnAction> action = MakeRef<TSASSetGPIOnAction>(Ref<IInstanceData>(fInstance));
  // Each pair holds the number set on the action and the one expected in the dialog: 65 is brought
  // down to 64 and 0 up to 1, while numbers within the range stay.
  for (const auto& [stored, shown] : std::vector<std::pair<int, int>>{{1, 1}, {65, 64}, {0, 1}, {12, 12}}) {
    SCOPED_TRACE(stored);
    action->SetNumber(stored);
    const auto settings = Open<TBaseSASSetGPIActionConfigForm>(action);
    auto& form = dynamic_cast<TBaseSASSetGPIActionConfigForm&>(*settings);
    EXPECT_EQ(form.udNumber->value(), shown);
    // This test adds no remote, so the box offers a single default entry.
    EXPECT_EQ(Items(*form.cbRemote), QStringList{"Default remote"});
    form.btnOkClick();
    // OK writes the shown number back, so confirming the dialog is enough to replace a number
    // outside the range.
    EXPECT_EQ(action->GetNumber(), shown);
  }
}

// The page "Remote Control" adds a TCP console through its dialog and stores it.
TEST_F(SASFormsGui, TheRemoteListAddsATCPConsoleThroughItsDialog) {
  const std::unique_ptr<TBaseConfigPageForm> page(
      TRemotesConfigPageForm::FormClassInfo().CreatePage(nullptr, false, fInstance));
  auto& remotes = dynamic_cast<TRemotesConfigPageForm&>(*page);
  // The answer has to be registered before AddItem, which opens the dialog modally: the callback
  // fills in the form and presses OK while that call is still waiting. A dialog of another class
  // would make the cast throw.
  AnswerNextModal([&](QWidget* iDialog) {
    auto& form = dynamic_cast<TIPSASRemoteConfigForm&>(*iDialog);
    form.edHost->setText("127.0.0.1");
    form.edPort->setText("18600");
    ClickButton(iDialog, "OK");
  });
  remotes.AddItem(MakeRef<TIPSASRemote>(Ref<IInstanceData>(fInstance)));
  // The remote is in the controller already before the page is saved; the configuration is checked
  // after SavePermanently.
  ASSERT_EQ(fInstance->GetRemoteController()->GetCount(), 1);
  remotes.SavePermanently();
  const Ref<IConfiguration> config = fInstance->GetConfig();
  // The first remote is stored in section Remote0, with "IPSAS" as its type and the port typed
  // into the dialog.
  EXPECT_EQ(config->ReadString("remote", "Remote0", "Type", ""), "IPSAS");
  EXPECT_EQ(config->ReadInteger("remote", "Remote0", "Port", 0), 18600);
}
