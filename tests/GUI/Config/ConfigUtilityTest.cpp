/*
 * Drives the configuration utility's main form as a user would: a test writes INI files into a
 * temporary folder, builds the form, works its widgets, saves, and reads the files back. The order
 * matters: files come first, then the instance, then the form, and a modal question needs its
 * answer queued before the call that opens it. The form gets its instance through the global
 * ConfigFormInstance slot, which the fixture fills before construction and empties at teardown. A
 * second fixture also redirects the data folder, so that older program versions can be faked
 * beside the current one.
 */
#include "ModalAnswer.h"

#include "GUI/Config/ConfigPageTree.h"
#include "GUI/Config/TConfigForm.h"
#include "GUI/Config/TUpgradeConfigPageForm.h"
#include "GUI/TColorBox.h"
#include "GUI/TSystemLogViewerForm.h"

#include "Classes/Base/StandardColors.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Config/TMemIniFile.h"
#include "Classes/Devices/TAudioDeviceConfig.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Logging/ILogger.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>

#include <memory>

class TConfigUtilityGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    QDir().mkpath(TempPath("config"));
  }
  void TearDown() override {
    // The form goes first, while the instance it works on still exists. Then the global slot is
    // emptied, so that it no longer holds the instance when the base class tears it down.
    fForm.reset();
    ConfigFormInstance() = {};
    TInstanceTest::TearDown();
  }

  // Writes the lines into the configuration file of the category before the instance starts.
  void WriteConfigFile(const QString& iCategory, const QString& iText) {
    TMemIniFile file;
    file.LoadFromText(iText);
    file.SaveToFile(TempPath("config/" + iCategory + ".ini"));
  }
  TConfigForm& Form() {
    // A test that must register classes or log something beforehand creates the instance itself,
    // and it is reused here. Otherwise it is created now, after the test has written its
    // configuration files.
    if (!fInstance) CreateInstance();
    // The form's constructor takes no instance, so the slot has to be filled before the form is
    // built.
    ConfigFormInstance() = fInstance;
    fForm = std::make_unique<TConfigForm>();
    return *fForm;
  }
  // Shows the utility and lets its first-show questions run.
  void ShowForm() {
    // An expected question needs its AnswerNextModal before this call, because a modal dialog runs
    // its own event loop and would hold the test here.
    fForm->show();
    QApplication::processEvents();
  }
  // Looks the node up anew on each call. Count changes rebuild parts of the tree, so a pointer
  // kept across such a change may no longer be valid.
  QTreeWidgetItem* PlaylistNode(int iPlaylist) { return fForm->PlaylistRootNode()->child(iPlaylist); }
  QTreeWidgetItem* PlayerNode(int iPlaylist, int iPlayer) { return PlaylistNode(iPlaylist)->child(iPlayer); }
  // Lists the playback device nodes that belong to players, leaving out those with "Region" in
  // their id. Player0_0 and Player0_0_PFL both pass the filter.
  QStringList PlayerDeviceNodes() {
    // Held in a local for the whole loop; with a temporary, a reference returned by Nodes() would
    // dangle.
    const TDeviceTypeInfo info =
        dynamic_cast<TAudioDeviceConfig*>(fInstance->GetDeviceConfig().Get())->GetTypeDeviceInfo(adtPlayback);
    QStringList ids;
    for (const auto& [id, node] : info.Nodes.Nodes())
      if (id.startsWith("Player") && !id.contains("Region")) ids.append(id);
    return ids;
  }
  void Save() {
    fForm->btnSaveClick();
    // ConfigFile reads from disk, so the saved values have to be flushed out of the configuration
    // first.
    fInstance->GetConfig()->Flush();
  }
  TMemIniFile ConfigFile(const QString& iCategory) {
    return TMemIniFile(TempPath("config/" + iCategory + ".ini"));
  }

  std::unique_ptr<TConfigForm> fForm;
};

// The program's data of other versions lie beside each other, a folder per version.
class TConfigUtilityVersionsGui : public TConfigUtilityGui {
protected:
  void SetUp() override {
    TConfigUtilityGui::SetUp();
    // Qt derives its data location on Linux from this variable. It is changed before a test
    // creates the instance or the form, and the former value is kept because the environment
    // belongs to the whole process.
    fDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", TempPath("data").toUtf8());
  }
  void TearDown() override {
    // The form and the instance are torn down while the variable still points at the temporary
    // folder.
    TConfigUtilityGui::TearDown();
    qputenv("XDG_DATA_HOME", fDataHome);
  }
  QByteArray fDataHome;
};

TEST_F(TConfigUtilityVersionsGui, AFreshInstallationBesideAnOlderVersionOffersTheImportAndNoLeavesTheWelcomePage) {
  // The config subfolder is what makes 0.9 count as an older version with data; the next test
  // creates the version folder alone and gets no question.
  QDir().mkpath(TempPath("data/Trevalon/0.9/config"));
  Form();
  AnswerNextModal([](QWidget* iDialog) {
    EXPECT_EQ(DialogText(iDialog), "Do you want to import the configuration from an older program version?");
    ClickButton(iDialog, "No");
  });
  ShowForm();
  EXPECT_EQ(fForm->pcConfig->currentIndex(), TConfigForm::kWelcomeSheet);
  EXPECT_TRUE(fForm->isVisible());
}

// Without an older version's data (an empty version folder holds none) nothing is asked.
TEST_F(TConfigUtilityVersionsGui, AFreshInstallationWithoutAnOlderVersionAsksNothing) {
  QDir().mkpath(TempPath("data/Trevalon/0.9"));
  Form();
  ShowForm();
  EXPECT_TRUE(QApplication::activeModalWidget() == nullptr);
  EXPECT_EQ(fForm->pcConfig->currentIndex(), TConfigForm::kWelcomeSheet);
  EXPECT_TRUE(fForm->isVisible());
}

TEST_F(TConfigUtilityVersionsGui, YesToTheImportShowsTheUpgradePage) {
  QDir().mkpath(TempPath("data/Trevalon/0.9/config"));
  // Created by hand because the page class must be in the factory before Form builds the form and
  // its pages. Form then finds fInstance set and keeps it.
  CreateInstance();
  fInstance->GetFactory()->RegisterClass(IConfigPageAdapter::IID,
                                         TUpgradeConfigPageForm::FormClassInfo().CreateAdapter(), -12);
  Form();
  // An ASSERT, because the last check takes Pages()[0].
  ASSERT_EQ(fForm->Pages().size(), 1u);
  EXPECT_EQ(fForm->UpgradeNode()->text(0), "Upgrade");
  EXPECT_EQ(fForm->UpgradeNode()->parent()->text(0), "Advanced");
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "Yes"); });
  ShowForm();
  // The page is embedded in a sheet of the stack, so the current sheet is compared with the page's
  // parent and not with the page itself.
  EXPECT_EQ(fForm->pcConfig->currentWidget(), fForm->Pages()[0]->parentWidget());
}

// Larger fonts make the window larger: at one and a half times the font every label of every sheet
// shows whole.
TEST_F(TConfigUtilityGui, AtOneAndAHalfTimesTheFontEveryLabelShowsWhole) {
  // The font is shared by the whole application, so it is put back at the end. Only EXPECT checks
  // stand in between, so a failed one does not skip the restoring.
  const QFont normal = QApplication::font();
  QFont large = normal;
  large.setPointSizeF(normal.pointSizeF() * 1.5);
  // Set before the form is built, so that the form is measured with the large font from the start,
  // for instance 15 points instead of 10.
  QApplication::setFont(large);
  WriteConfigFile("Trevalon", "[General]\nPlaylistCount=1\n");
  Form();
  ShowForm();
  for (int sheet = 0; sheet < fForm->pcConfig->count(); ++sheet) {
    // A stacked widget shows only its current sheet, so each one has to be made current and given
    // its events before the label sizes mean anything.
    fForm->pcConfig->setCurrentIndex(sheet);
    QApplication::processEvents();
    for (QLabel* label : fForm->pcConfig->widget(sheet)->findChildren<QLabel*>()) {
      // A hidden label has no meaningful size, and a wrapping one may be narrower than its hint
      // because its text flows onto further lines.
      if (!label->isVisible() || label->wordWrap()) continue;
      SCOPED_TRACE(label->text().toStdString());
      EXPECT_GE(label->width(), label->sizeHint().width());
      EXPECT_GE(label->height(), label->sizeHint().height());
    }
  }
  QApplication::setFont(normal);
}

TEST_F(TConfigUtilityGui, ThePlaylistBranchAndDeviceNodesFollowTheCountsWhileUnlistedSettingsStay) {
  // Only the third playlist names its player count; the other two take the default of two. That
  // makes 2 + 2 + 1 = 5 players, and with a PFL node for each, the ten ids expected below.
  WriteConfigFile("Trevalon",
                  "[General]\nPlaylistCount=3\n[Playlist2]\nPlayerCount=1\n"
                  "[Player2_0]\nName=Third\n");
  Form();
  ASSERT_EQ(fForm->PlaylistRootNode()->childCount(), 3);
  EXPECT_EQ(PlaylistNode(2)->text(0), "Playlist 3");
  EXPECT_EQ(PlaylistNode(2)->childCount(), 1);
  EXPECT_EQ(PlayerDeviceNodes(),
            (QStringList{"Player0_0", "Player0_0_PFL", "Player0_1", "Player0_1_PFL", "Player1_0",
                         "Player1_0_PFL", "Player1_1", "Player1_1_PFL", "Player2_0", "Player2_0_PFL"}));
  // The tree and the device nodes follow the spin box at once, without a save.
  fForm->udPlaylistCount->setValue(2);
  EXPECT_EQ(fForm->PlaylistRootNode()->childCount(), 2);
  EXPECT_FALSE(PlayerDeviceNodes().contains("Player2_0"));

  // A player count edited on the playlist sheet rebuilds that playlist's players.
  fForm->SelectNode(PlaylistNode(1));
  // All playlists share this sheet, so the player count edited next belongs to playlist 1 only
  // because its node is selected.
  EXPECT_EQ(fForm->pcConfig->currentIndex(), TConfigForm::kPlaylistSheet);
  fForm->udPlayerCount->setValue(3);
  EXPECT_EQ(PlaylistNode(1)->childCount(), 3);
  EXPECT_TRUE(PlayerDeviceNodes().contains("Player1_2_PFL"));

  Save();
  const TMemIniFile file = ConfigFile("Trevalon");
  bool found = false;
  EXPECT_EQ(file.ReadRaw("General", "PlaylistCount", found), "2");
  EXPECT_EQ(file.ReadRaw("Playlist1", "PlayerCount", found), "3");
  // Playlist 2 now lies beyond the count of 2. Its player section must stay as loaded, neither
  // deleted nor filled up with default values, hence the comparison of all its lines.
  EXPECT_EQ(file.ReadRaw("Player2_0", "Name", found), "Third");
  EXPECT_EQ(file.SectionLines("Player2_0"), (QStringList{"Name=Third"}));
}

TEST_F(TConfigUtilityGui, SwitchingBetweenPlayersOfOnePlaylistReloadsTheSharedSheet) {
  WriteConfigFile("Trevalon", "[Player0_0]\nName=Left\n[Player0_1]\nName=Right\n");
  Form();
  fForm->SelectNode(PlayerNode(0, 0));
  EXPECT_EQ(fForm->pcConfig->currentIndex(), TConfigForm::kPlayerSheet);
  EXPECT_EQ(fForm->edPlayerName->text(), "Left");
  // The sheet index is the same for both players, so the stack does not change page here; the new
  // node alone has to cause the reload.
  fForm->SelectNode(PlayerNode(0, 1));
  EXPECT_EQ(fForm->edPlayerName->text(), "Right");
  fForm->edPlayerName->setText("Right 2");
  // The edit reaches the configuration of the selected player at once, before any save, and leaves
  // its neighbour alone.
  EXPECT_EQ(fForm->PlayerConfig(0, 1).Name, "Right 2");
  EXPECT_EQ(fForm->PlayerConfig(0, 0).Name, "Left");
}

TEST_F(TConfigUtilityGui, FilteredOptionSetsKeepTheMembersTheUtilityDoesNotShow) {
  WriteConfigFile("gui", "[Player0_0]\nProgressBarAutoHide=on\nProgressBarEnabled=off\nDragging=on\n");
  Form();
  fForm->SelectNode(PlayerNode(0, 0));
  EXPECT_EQ(fForm->clbPlayerProgressBarOptions->count(), 4);
  EXPECT_EQ(fForm->clbPlayerProgressBarOptions->item(0)->checkState(), Qt::Unchecked);
  // Ticking row 0 must add pboEnabled to the loaded set. Rebuilding the set from the four visible
  // rows would lose options that have no row, and Save would then write them as off.
  fForm->clbPlayerProgressBarOptions->item(0)->setCheckState(Qt::Checked);
  EXPECT_TRUE(fForm->PlayerConfig(0, 0).ProgressBarOptions.Contains(pboEnabled));
  Save();
  const TMemIniFile file = ConfigFile("gui");
  bool found = false;
  EXPECT_EQ(file.ReadRaw("Player0_0", "ProgressBarAutoHide", found), "on");
  EXPECT_EQ(file.ReadRaw("Player0_0", "ProgressBarEnabled", found), "on");
  EXPECT_EQ(file.ReadRaw("Player0_0", "Dragging", found), "on");
  // The file never had this key, and saving must not invent it: the read gives an empty text and
  // clears found.
  EXPECT_EQ(file.ReadRaw("Player0_0", "WaveformTitles", found), "");
  EXPECT_FALSE(found);
}

TEST_F(TConfigUtilityGui, TheAutoCommentStoresLineBreaksAsBackslashN) {
  WriteConfigFile("gui", "[Playlist0]\nAutoCommentFormat=%artist%\\n%title%\n");
  Form();
  EXPECT_EQ(fForm->PlaylistConfig(0).AutoCommentFormat, "%artist%\n%title%");
  fForm->SelectNode(PlaylistNode(0));
  EXPECT_EQ(fForm->memPlaylistAutoCommentFormat->toPlainText(), "%artist%\n%title%");
  fForm->memPlaylistAutoCommentFormat->setPlainText("a\nb\nc");
  Save();
  bool found = false;
  EXPECT_EQ(ConfigFile("gui").ReadRaw("Playlist0", "AutoCommentFormat", found), "a\\nb\\nc");
}

TEST_F(TConfigUtilityGui, SaveWritesEveryPlayerOfEveryPlaylistWithinTheCountsWithTheDefaults) {
  // No file is written first, so the counts take their defaults: one playlist with two players.
  // The comparisons of section names check the order as well as the content.
  Form();
  Save();
  const TMemIniFile main = ConfigFile("Trevalon");
  EXPECT_EQ(main.SectionNames(), (QStringList{"General", "Playlist0", "Player0_0", "Player0_1"}));
  bool found = false;
  EXPECT_EQ(main.ReadRaw("Player0_1", "Name", found), "B");
  EXPECT_EQ(main.ReadRaw("Player0_1", "Color", found), QString::number(clSkyBlue));
  EXPECT_EQ(main.ReadRaw("Player0_0", "AutoLoadItemTypes", found), "All");
  EXPECT_EQ(main.ReadRaw("Playlist0", "AllowAutomation", found), "on");
  EXPECT_EQ(main.ReadRaw("Playlist0", "RepeatMode", found), "off");
  const TMemIniFile gui = ConfigFile("gui");
  EXPECT_EQ(gui.SectionNames(), (QStringList{"Playlist0", "ControlBar0", "Player0_0", "Player0_1"}));
  EXPECT_EQ(gui.ReadRaw("Player0_0", "ClickCommand", found), "None");
  EXPECT_EQ(gui.ReadRaw("Player0_0", "DisplayMode", found), "Remain");
  EXPECT_EQ(gui.ReadRaw("Player0_0", "ShowFadeOutButton", found), "on");
  EXPECT_EQ(gui.ReadRaw("Playlist0", "TimeFormatRampOverlay", found), "hh:nn:s!s");
  EXPECT_EQ(fForm->result(), QDialog::Accepted);
}

TEST_F(TConfigUtilityGui, ErrorsLoggedAtStartAreCountedAndShownInTheLogViewer) {
  CreateInstance();
  fInstance->GetLogger()->SystemLog(lcError, "Device missing", true);
  // The log entry is handled through messages, so it has to be counted before the form asks for
  // errors.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // Each call answers one dialog. The handler for the viewer is therefore queued from within the
  // first one, before that dialog's loop ends and the viewer opens.
  AnswerNextModal([](QWidget* iDialog) {
    EXPECT_EQ(DialogText(iDialog), "1 error(s) occured during initialization.");
    ClickButton(iDialog, "OK");
    AnswerNextModal([](QWidget* iViewer) {
      EXPECT_TRUE(dynamic_cast<TSystemLogViewerForm*>(iViewer));
      static_cast<QDialog*>(iViewer)->reject();
    });
  });
  // Both dialogs run while the form is being constructed; ShowForm is not called, and the form
  // itself stays hidden.
  Form();
  EXPECT_FALSE(fForm->isVisible());
}
