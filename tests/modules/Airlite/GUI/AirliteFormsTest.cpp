/*
 * Checks the Airlite configuration dialog against remotes that live in an instance created with
 * the Airlite module. One test opens the dialog for each remote class and reads the choices its
 * combo boxes, lists and tables offer. The other fills in widgets, calls Save and reads the values
 * back from the remote. Both reach the widgets directly through the form's members, so no user
 * input is simulated.
 */
#include "modules/Airlite/GUI/TAirliteModule.h"
#include "modules/Airlite/GUI/TAirliteRemoteConfigForm.h"
#include "modules/Airlite/TAirliteRemote.h"
#include "modules/Airlite/TWebstationRemote.h"

#include "Classes/Remotes/GUI/RemoteCommandTable.h"
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Instance/TInstanceTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

class AirliteFormsGui : public TInstanceTest {
protected:
  // Runs before each test, so remotes are built on a fresh fInstance and no settings carry over
  // between tests.
  void SetUp() override { CreateInstance({&TAirliteModule::ClassInfo()})->Initialize(); }
  // The caller owns the dialog; in the loops below it is destroyed at the end of each pass, before
  // the next one opens.
  static std::unique_ptr<TBaseConfigForm> Dialog(const Ref<IInterface>& iRemote, const Ref<IInstanceData>& iInstance) {
    return std::unique_ptr<TBaseConfigForm>(
        TAirliteRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, iRemote, iInstance));
  }
  static QStringList Items(const QComboBox& iCombo) {
    QStringList items;
    for (int i = 0; i < iCombo.count(); ++i) items.append(iCombo.itemText(i));
    return items;
  }
  // Rows that don't apply stay in the table and are merely hidden, so rowCount() alone would count
  // too many. A visible row needs an item in column 0, as its text is read unchecked.
  static QStringList VisibleRows(const QTableWidget& iTable) {
    QStringList rows;
    for (int row = 0; row < iTable.rowCount(); ++row)
      if (!iTable.isRowHidden(row)) rows.append(iTable.item(row, 0)->text());
    return rows;
  }
};

// Each model shows its own USB modules and switches; the lamp grid has the seven configured states.
TEST_F(AirliteFormsGui, ShowsTheModelsModulesAndSwitches) {
  struct TCase {
    Ref<TBaseAirliteRemote> Remote;
    QStringList Channels;
    int SwitchCount;
  } const cases[] = {
      {MakeRef<TAirliteRemote>(fInstance),
       {"none", "Module 4 (USB 1)", "Module 5 (USB 2)", "Module 6 (USB 3)", "Module 7 (USB 4)"}, 19},
      {MakeRef<TWebstationRemote>(fInstance), {"none", "Module 3 (USB 1)", "Module 4 (USB 2)", "Module 5 (USB 3)"}, 15},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Remote->ClassType().ClassID().toStdString());
    const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, c.Remote);
    ASSERT_TRUE(adapter);
    EXPECT_EQ(dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().Name(), "TAirliteRemoteConfigForm");
    const auto settings = Dialog(c.Remote, fInstance);
    auto& form = dynamic_cast<TAirliteRemoteConfigForm&>(*settings);
    EXPECT_EQ(Items(*form.PlayerPages[0][0].cbUSBChannel), c.Channels);
    EXPECT_EQ(Items(*form.cbCartwallUSBChannel), c.Channels);
    EXPECT_EQ(form.PlayerPages[0][0].lbOptions->item(2)->text(), "Send track state");
    const QStringList switches = VisibleRows(*form.sgSwitches);
    EXPECT_EQ(switches.size(), c.SwitchCount);
    // Compares two booleans: with 19 switches the row must be present, with 15 it must be absent.
    EXPECT_EQ(switches.contains("Button 7A"), c.SwitchCount == 19);
    EXPECT_TRUE(switches.contains("Silence Detection"));
    EXPECT_EQ(VisibleRows(*form.sgColors),
              QStringList({"Empty", "Loading", "Playing", "Fading", "Error", "Paused", "Stopped"}));
  }
}

// A port field that holds no number keeps the remote's port.
TEST_F(AirliteFormsGui, SavesEverySettingBack) {
  const Ref<TAirliteRemote> remote = MakeRef<TAirliteRemote>(fInstance);
  struct TCase {
    const char* SendPort;
    int Stored;
  } const cases[] = {{"abc", 19551}, {"", 19551}, {"20000", 20000}};
  // The cases share one remote, so their order matters: "abc" and "" must run while the port is
  // still 19551. After "20000" they would keep 20000 instead.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.SendPort);
    const auto settings = Dialog(remote, fInstance);
    auto& form = dynamic_cast<TAirliteRemoteConfigForm&>(*settings);
    form.edSendPort->setText(c.SendPort);
    form.edHost->setText("console");
    // The combo index is the stored channel: 0 is "none", and 3 is read back as channel 3.
    form.PlayerPages[0][1].cbUSBChannel->setCurrentIndex(3);
    form.PlayerPages[0][1].lbOptions->item(2)->setCheckState(Qt::Checked);
    form.cbCartwallUSBChannel->setCurrentIndex(2);
    // The row is the switch's enum value, and column 1 holds its on command.
    SetCommandCell(form.sgSwitches, int(alsMicOn), 1, "SYSTEMLOG mic");
    form.Save();
    EXPECT_EQ(remote->GetSendPort(), c.Stored);
    EXPECT_EQ(remote->GetHost(), "console");
    EXPECT_EQ(remote->GetPlayerUSBChannel(0, 1), 3);
    // Only item 2 was ticked, giving apoTrackState; the other two options were already set and
    // must survive Save.
    EXPECT_EQ(remote->GetPlayerOptions(0, 1), (TAirlitePlayerOptions{apoPFL, apoUsePause, apoTrackState}));
    EXPECT_EQ(remote->GetCartwallUSBChannel(), 2);
    EXPECT_EQ(remote->GetSwitchOnCommand(alsMicOn), "SYSTEMLOG mic");
  }
}
