/*
 * Checks how the GUI settings page turns gui.ini into its controls and back. Open writes the file,
 * creates and initializes an instance that reads it, and makes the page for that instance. The
 * tests then change or inspect the controls, call Save and SavePermanently, flush the
 * configuration and read the file again with a separate TMemIniFile.
 */
#include "modules/Playout/GUI/MainFormSettings.h"
#include "modules/Playout/GUI/TGUIConfigPageForm.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Config/TMemIniFile.h"
#include "Classes/Instance/TInstanceTest.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSpinBox>
#include <QSystemTrayIcon>

#include <memory>

class GUIConfigPageGui : public TInstanceTest {
protected:
  // The file has to be in place before the instance is initialized. Empty content writes no file,
  // but the config folder is still made.
  TGUIConfigPageForm& Open(const QByteArray& iGUI) {
    QDir().mkpath(TempPath("config"));
    if (!iGUI.isEmpty()) WriteTempFile("config/gui.ini", iGUI);
    CreateInstance()->Initialize();
    fPage.reset(dynamic_cast<TGUIConfigPageForm*>(TGUIConfigPageForm::FormClassInfo().CreatePage(nullptr, false, fInstance)));
    return *fPage;
  }
  void TearDown() override {
    // The page was made for the instance, so it is destroyed before the base class cleans up.
    fPage.reset();
    TInstanceTest::TearDown();
  }

  std::unique_ptr<TGUIConfigPageForm> fPage;
};

TEST_F(GUIConfigPageGui, AMonitorBeyondTheListSelectsTheLastAndTheSettingsAreWrittenToTheGUICategory) {
  auto& page = Open("[MainWindow]\nMonitor=5\nSmallIcons=on\nFullCaption=keep\n");
  const int screens = int(QGuiApplication::screens().size());
  // "Default" takes index 0, so the entry for monitor n has index n, and a stored 5 ends at the
  // index equal to the number of screens.
  ASSERT_EQ(page.cbMonitor->count(), 1 + screens);
  EXPECT_EQ(page.cbMonitor->itemText(0), "Default");
  EXPECT_EQ(page.cbMonitor->itemText(1), "Maximize on monitor 1");
  // Five monitors asked for on this machine's screens: the last one, as on two screens the second.
  EXPECT_EQ(page.cbMonitor->currentIndex(), screens);
  EXPECT_EQ(EffectiveMonitor(5, 2), 2);
  EXPECT_EQ(page.cbLocale->itemText(0), "en");
  EXPECT_TRUE(page.cbLocale->isEditable());
  EXPECT_EQ(page.cbLocale->currentText(), "");
  EXPECT_EQ(page.udUpdateInterval->value(), 100);
  EXPECT_EQ(page.udUpdateInterval->minimum(), 1);
  EXPECT_EQ(page.edClockFormat->text(), "tt");
  QStringList checked;
  for (int i = 0; i < page.clbOptions->count(); ++i)
    if (page.clbOptions->item(i)->checkState() == Qt::Checked) checked.append(page.clbOptions->item(i)->text());
  // Only SmallIcons is stored as on; the other three are checked because that is their default
  // when the file has no line for them.
  EXPECT_EQ(checked, (QStringList{"Remember window size and position", "Show status bar",
                                  "Show close confirmation if there are active players", "Use small icons"}));
  page.cbMonitor->setCurrentIndex(0);
  page.cbLocale->setCurrentText("de");
  page.udUpdateInterval->setValue(250);
  page.edClockFormat->setText("hh:nn");
  page.Save();
  page.SavePermanently();
  fInstance->GetConfig()->Flush();
  const TMemIniFile gui(TempPath("config/gui.ini"));
  // Lines already in the file keep their places, and the missing ones follow with their defaults.
  // FullCaption=keep must come through unchanged although no control here sets it.
  EXPECT_EQ(gui.SectionLines("MainWindow"),
            (QStringList{"Monitor=0", "SmallIcons=on", "FullCaption=keep", "RememberPosition=on", "StatusBar=on",
                         "CloseConfirmation=on", "MinimizeToTray=off", "PlaylistsSideBySide=off"}));
  EXPECT_EQ(gui.SectionLines("General"), (QStringList{"Locale=de", "ClockFormat=hh:nn"}));
  EXPECT_EQ(gui.SectionLines("ProgressBar"), QStringList{"UpdateInterval=250"});
}

// Without a system tray (the offscreen platform has none) "Minimize to tray" says so, cannot be
// changed and keeps what was stored.
TEST_F(GUIConfigPageGui, WithoutATrayMinimizeToTraySaysSoAndKeepsItsValue) {
  // The test holds only where there is no tray, so a platform that has one stops it here.
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  auto& page = Open("[MainWindow]\nMinimizeToTray=on\n");
  // The option's enum value is also its row in the list.
  const QListWidgetItem& tray = *page.clbOptions->item(int(mfoMinimizeToTray));
  EXPECT_EQ(tray.text(), "Minimize to tray (this desktop has no system tray)");
  EXPECT_FALSE(tray.flags().testFlag(Qt::ItemIsEnabled));
  EXPECT_EQ(tray.checkState(), Qt::Checked);
  // Saving must write the stored on again, although the disabled item cannot be changed by the
  // user.
  page.Save();
  page.SavePermanently();
  fInstance->GetConfig()->Flush();
  EXPECT_TRUE(
      TMemIniFile(TempPath("config/gui.ini")).SectionLines("MainWindow").contains("MinimizeToTray=on"));
}
