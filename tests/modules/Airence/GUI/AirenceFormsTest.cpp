/*
 * Checks the Airence settings dialog in both directions against a real remote: values set on the
 * remote must show in the widgets, and widget changes must reach the remote through Save. The
 * fixture writes the station's playlist layout, initializes an instance with the Airence module
 * and keeps one remote, on which each dialog is opened. Widgets are addressed by enumerator or
 * zero-based index, whereas the remote numbers its switches from 1.
 */
#include "modules/Airence/GUI/TAirenceModule.h"
#include "modules/Airence/GUI/TAirenceRemoteConfigForm.h"
#include "modules/Airence/TAirenceRemote.h"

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

class AirenceFormsGui : public TInstanceTest {
protected:
  void SetUp() override {
    // Written before the instance starts, so that it comes up with this layout. Section numbers
    // count from 0: Playlist1 is the second playlist, so its three players become PlayerPages[1]
    // under the tab "Playlist 2".
    WriteTempFile("config/Trevalon.ini", "[General]\r\nPlaylistCount=2\r\n[Playlist1]\r\nPlayerCount=3\r\n");
    CreateInstance({&TAirenceModule::ClassInfo()})->Initialize();
    fRemote = MakeRef<TAirenceRemote>(fInstance);
  }
  // Hands the new dialog over to the caller, whose unique_ptr deletes it at the end of the test or
  // loop round, while the remote lives on in the fixture.
  std::unique_ptr<TBaseConfigForm> Dialog() {
    return std::unique_ptr<TBaseConfigForm>(
        TAirenceRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, fRemote, fInstance));
  }
  static QStringList Tabs(const QTabWidget& iTabs) {
    QStringList tabs;
    for (int i = 0; i < iTabs.count(); ++i) tabs.append(iTabs.tabText(i));
    return tabs;
  }

  Ref<TAirenceRemote> fRemote;
};

TEST_F(AirenceFormsGui, ShowsPlayersLampsAndSwitchesOfTheStation) {
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, fRemote);
  ASSERT_TRUE(adapter);
  EXPECT_EQ(dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().Name(), "TAirenceRemoteConfigForm");
  // The remote is filled before the dialog is opened, as the test does not refresh the form
  // afterwards. The first two arguments are the zero-based indexes of PlayerPages[1][2]; channel 4
  // shows as "USB 4".
  fRemote->SetPlayerUSBChannel(1, 2, 4);
  fRemote->SetPlayerOptions(1, 2, {apoUsePause});
  fRemote->SetSwitchOffCommand(39, "SYSTEMLOG $VALUE");
  const auto settings = Dialog();
  auto& form = dynamic_cast<TAirenceRemoteConfigForm&>(*settings);
  EXPECT_EQ(form.windowTitle(), "D&R Airence Configuration");
  EXPECT_EQ(Tabs(*form.pcMain), QStringList({"Players", "Cartwall", "Switches", "Advanced"}));
  EXPECT_EQ(Tabs(*form.pcPlaylists), QStringList({"Playlist 1", "Playlist 2"}));
  // Both size checks are fatal because the lines after them index into these vectors.
  ASSERT_EQ(form.PlayerPages.size(), 2u);
  ASSERT_EQ(form.PlayerPages[1].size(), 3u);
  EXPECT_EQ(form.PlayerPages[1][2].cbUSBChannel->currentText(), "USB 4");
  EXPECT_EQ(form.PlayerPages[1][2].lbOptions->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(form.PlayerPages[1][2].lbOptions->item(1)->checkState(), Qt::Checked);
  EXPECT_EQ(form.PlayerPages[0][0].lbOptions->item(0)->text(), "Automatic PFL switch");

  // Only the seven configured states have a lamp row.
  QStringList states;
  // A row's number is the value of its player state, so rows of other states are hidden rather
  // than left out, and psError can serve as a row index below.
  for (int row = 0; row < form.sgColors->rowCount(); ++row)
    if (!form.sgColors->isRowHidden(row)) states.append(form.sgColors->item(row, 0)->text());
  EXPECT_EQ(states, QStringList({"Empty", "Loading", "Playing", "Fading", "Error", "Paused", "Stopped"}));
  EXPECT_EQ(form.sgColors->item(int(psError), 2)->checkState(), Qt::Checked);
  EXPECT_EQ(dynamic_cast<QComboBox*>(form.sgColors->cellWidget(int(psError), 3))->currentText(), "Yellow");
  EXPECT_EQ(form.sgSwitches->rowCount(), 39);
  // Switch 39 is in row 38; column 1 holds the On command and column 2 the Off command.
  EXPECT_EQ(CommandCell(form.sgSwitches, 38, 2), "SYSTEMLOG $VALUE");
  EXPECT_EQ(form.cbReadMode->currentText(), "Non-blocking");
  EXPECT_EQ(form.edReadTimeout->text(), "1000");
}

// What the form holds goes back through the remote's setters; a time-out that is no number is 0.
TEST_F(AirenceFormsGui, SavesEverySettingBack) {
  // Mode is the index in cbReadMode. With 1 the text becomes the read mode and blanks around the
  // number do not matter, so " 250 " gives 250; with 0 the text has no effect and "77" still gives
  // -1.
  struct TCase {
    int Mode;
    const char* Timeout;
    int ReadMode;
  } const cases[] = {{1, "abc", 0}, {1, " 250 ", 250}, {0, "77", -1}};
  // The remote is kept through all rounds, so the second and third dialogs open on what the one
  // before has saved.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Timeout);
    const auto settings = Dialog();
    auto& form = dynamic_cast<TAirenceRemoteConfigForm&>(*settings);
    // The index in the list equals the channel number, so index 2 must come back as channel 2.
    form.PlayerPages[0][1].cbUSBChannel->setCurrentIndex(2);
    // Clearing the first option must leave apoUsePause alone, which this player has without the
    // test setting it.
    form.PlayerPages[0][1].lbOptions->item(0)->setCheckState(Qt::Unchecked);
    form.cbCartwallButtons->setCurrentIndex(int(acbAandBButtonsHorizontal));
    dynamic_cast<QComboBox*>(form.sgColors->cellWidget(int(psPlaying), 1))->setCurrentIndex(int(acGreen));
    form.sgColors->item(int(psPlaying), 2)->setCheckState(Qt::Checked);
    // Row 4, column 1 is the On command of switch 5.
    SetCommandCell(form.sgSwitches, 4, 1, "CARTWALL 9 CLICK");
    form.cbReadMode->setCurrentIndex(c.Mode);
    form.edReadTimeout->setText(c.Timeout);
    form.cbEnableLogging->setChecked(true);
    form.Save();
    EXPECT_EQ(fRemote->GetReadMode(), c.ReadMode);
    EXPECT_EQ(fRemote->GetPlayerUSBChannel(0, 1), 2);
    EXPECT_EQ(fRemote->GetPlayerOptions(0, 1), TAirencePlayerOptions{apoUsePause});
    EXPECT_EQ(fRemote->GetCartwallButtons(), acbAandBButtonsHorizontal);
    EXPECT_EQ(fRemote->GetCartwalLEDColor(psPlaying), acGreen);
    EXPECT_TRUE(fRemote->GetCartwalLEDBlink(psPlaying));
    EXPECT_EQ(fRemote->GetSwitchOnCommand(5), "CARTWALL 9 CLICK");
    EXPECT_TRUE(fRemote->GetEnableLogging());
  }
}
