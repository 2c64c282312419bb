/*
 * Opens single configuration pages on a test instance, sets their widgets directly and checks what
 * arrives in the instance and in the ini files. The usual path is Start with the stored text, Open
 * for the page, edits on its public fields, SaveAll, and then File to read the result from disk.
 * Sections are largely compared as whole ordered lists, so a lost, extra or moved key fails as
 * well as a wrong value. The fixture holds one page at a time, so a page reference must not be
 * used after the next Open.
 */
#include "TConfigPageTest.h"

#include "modules/CoreGUI/ConfigPages/TAudioEditorConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TAutoCueConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TDataFoldersConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/THookConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TModulesConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TNormalizationConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TPasswordsConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TRegionsConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TSettingsConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TSystemLogConfigPageForm.h"
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/OSUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTreeWidget>

class SimpleConfigPagesGui : public TConfigPageTest {};

TEST_F(SimpleConfigPagesGui, LettersTypedIntoANumberFieldKeepTheLastNumber) {
  auto& page = Open<TSettingsConfigPageForm>();
  struct TCase {
    QSpinBox* Field;
    QString Typed;
    int Expected;
  };
  // The rows share one page and build on each other: "25" leaves 25 in the field, so "x" typed
  // over it must still give 25. "7a" keeps the 7 and loses the letter, and "abc" leaves the 0 the
  // limit opens with. Reordering the first two rows would break the second.
  const TCase cases[] = {{page.udEndMonDuration, "25", 25},
                         {page.udEndMonDuration, "x", 25},
                         {page.udRecycleBinSize, "7a", 7},
                         {page.udSearchLimit, "abc", 0}};
  for (const TCase& test : cases) {
    TypeOver(*test.Field, test.Typed);
    // Makes the spin box turn its present text into a value now, as it would when losing the
    // focus; value() is compared right after.
    test.Field->interpretText();
    EXPECT_EQ(test.Field->value(), test.Expected) << test.Typed.toStdString();
  }
}

TEST_F(SimpleConfigPagesGui, SettingsApplyToTheInstanceAndStoreWhatItThenHolds) {
  // Keep=me belongs to no field of the page; it is there to show that saving leaves foreign keys
  // of the section alone.
  Start({}, {{"Trevalon", "[Options]\nFadeOutDuration=2500\nEndMonDuration=15000\nRecycleBinSize=40\nKeep=me\n"},
             {"gui", "[DatabaseSearch]\nMinChars=3\n"}});
  auto& page = Open<TSettingsConfigPageForm>(true);
  // Older configurations give the end monitoring in milliseconds.
  EXPECT_EQ(page.udFadeDuration->value(), 2500);
  // 15000 in the file shows as 15 seconds. Saving writes seconds, so the 8 set below is stored as
  // a plain 8.
  EXPECT_EQ(page.udEndMonDuration->value(), 15);
  EXPECT_EQ(page.udRecycleBinSize->value(), 40);
  EXPECT_EQ(page.udSearchMinChars->value(), 3);
  EXPECT_EQ(page.udSearchLimit->value(), 0);
  // The expected index is asked of the running process, as the priority depends on how the tests
  // were launched.
  EXPECT_EQ(page.cbPriorityClass->currentIndex(), GetProcessPriorityIndex());
  EXPECT_EQ(page.cbPriorityClass->count(), 6);
  page.udFadeDuration->setValue(1234);
  page.udEndMonDuration->setValue(8);
  page.udRecycleBinSize->setValue(0);
  page.edIconFolder->setText("/icons");
  page.edExportFilenameFormat->setText("%a - %t");
  page.edCustomTextExportFormat->setText("%t");
  SaveAll();
  // The page and the file hold the fade in milliseconds but the instance in seconds, so 1234
  // becomes 1.234. The end monitoring is in seconds on both sides.
  EXPECT_DOUBLE_EQ(fInstance->GetDefaultFadeDuration(), 1.234);
  EXPECT_DOUBLE_EQ(fInstance->GetEndMonDuration(), 8);
  const TMemIniFile main = File("Trevalon");
  // Stored keys keep their places and take the new values, and keys the file did not have are
  // appended after them. A recycle bin size of 0 is written out, not left out.
  EXPECT_EQ(main.SectionLines("Options"),
            (QStringList{"FadeOutDuration=1234", "EndMonDuration=8", "RecycleBinSize=0", "Keep=me",
                         "PriorityClass=" + QString::number(GetProcessPriorityIndex()), "IconFolder=/icons",
                         "ExportFilenameFormat=%a - %t"}));
  EXPECT_EQ(main.SectionLines("CustomTextExport"), QStringList{"Format=%t"});
  EXPECT_EQ(File("gui").SectionLines("DatabaseSearch"), (QStringList{"MinChars=3", "Limit=0"}));
}

// The values shown without any configuration and the values stored for an emptied field are
// separate. The fade-in shows the difference: the page opens with 500, yet the cleared field is
// stored as 1000.
TEST_F(SimpleConfigPagesGui, AnEmptiedHookFieldIsStoredAsItsFallback) {
  auto& page = Open<THookConfigPageForm>();
  EXPECT_EQ(page.edStart->text(), "60");
  EXPECT_EQ(page.edDuration->text(), "10");
  EXPECT_EQ(page.edFadeIn->text(), "500");
  EXPECT_EQ(page.edFadeOut->text(), "1000");
  EXPECT_EQ(page.vleRepository->rowCount(), 3);
  EXPECT_EQ(page.vleRepository->item(1, 0)->text(), "Hook Sweeper");
  EXPECT_EQ(page.vleRepository->columnWidth(0), 120);
  for (QLineEdit* field : {page.edStart, page.edDuration, page.edFadeIn, page.edFadeOut}) field->clear();
  // The files are indexed like the rows of the table: 0 is the opener, 1 the sweeper and 2 the
  // closer.
  page.edRepositoryFiles[2]->setText("/hooks/closer.wav");
  SaveAll();
  const TMemIniFile main = File("Trevalon");
  EXPECT_EQ(main.SectionLines("Options"), (QStringList{"DefaultHookStart=60", "DefaultHookDuration=10",
                                                      "DefaultHookFadeIn=1000", "DefaultHookFadeOut=1000"}));
  // Hooks without a file are stored as keys with an empty value, so the section lists all three.
  EXPECT_EQ(main.SectionLines("Repository"),
            (QStringList{"HookOpener=", "HookSweeper=", "HookCloser=/hooks/closer.wav"}));
}

TEST_F(SimpleConfigPagesGui, TheRepositoryIsWrittenAfreshWithTheHookNumbersTyped) {
  Start({}, {{"Trevalon", "[Repository]\nHookOpener=/a.wav\nStale=x\n[Options]\nDefaultHookStart=30\n"}});
  auto& page = Open<THookConfigPageForm>();
  EXPECT_EQ(page.edStart->text(), "30");
  EXPECT_EQ(page.edRepositoryFiles[0]->text(), "/a.wav");
  page.edDuration->setText("12");
  // Text that is not wholly a number counts like an empty field: "2x" is stored as 1000, not as 2.
  page.edFadeOut->setText("2x");
  SaveAll();
  const TMemIniFile main = File("Trevalon");
  // Stale is gone because the section is replaced as a whole on saving.
  EXPECT_EQ(main.SectionLines("Repository"), (QStringList{"HookOpener=/a.wav", "HookSweeper=", "HookCloser="}));
  EXPECT_EQ(Value(main, "Options", "DefaultHookDuration"), "12");
  EXPECT_EQ(Value(main, "Options", "DefaultHookFadeOut"), "1000");
}

TEST_F(SimpleConfigPagesGui, RegionNamesAreStoredLineByLineWithAnEmptyMiddleLine) {
  Start({}, {{"Trevalon", "[Regions]\nActiveCount=2\nItem1=North\nItem2=South\nMapping=1\n"}});
  auto& page = Open<TRegionsConfigPageForm>();
  EXPECT_EQ(page.udRegionCount->value(), 2);
  EXPECT_EQ(page.mmRegionNames->toPlainText(), "North\nSouth");
  page.udRegionCount->setValue(3);
  // The empty second line must keep its number, or West would move from region 3 to region 2. The
  // newline after West adds no further item.
  page.mmRegionNames->setPlainText("North\n\nWest\n");
  SaveAll();
  // Mapping, which the section held before, does not survive the save.
  EXPECT_EQ(File("Trevalon").SectionLines("Regions"),
            (QStringList{"ActiveCount=3", "Item1=North", "Item2=", "Item3=West"}));
}

TEST_F(SimpleConfigPagesGui, AutoCueLevelsAreClippedAndAClearedLimitStoresZero) {
  // Both levels lie outside the range of -255 to 0, one on each side. The keys left out show the
  // defaults: -200 for the cue-out level and a checked box for cue-in.
  Start({}, {{"Trevalon", "[AutoCue]\nCueInThreshold=-300\nFadeOutThreshold=5\nCueOutEnabled=off\nMaxFadeLength=4\n"}});
  auto& page = Open<TAutoCueConfigPageForm>();
  EXPECT_EQ(page.udCueInThreshold->value(), -255);
  EXPECT_EQ(page.udFadeOutThreshold->value(), 0);
  EXPECT_EQ(page.udCueOutThreshold->value(), -200);
  EXPECT_TRUE(page.cbCueIn->isChecked());
  EXPECT_FALSE(page.cbCueOut->isChecked());
  EXPECT_TRUE(page.cbMaxFadeLength->isChecked());
  EXPECT_EQ(page.udMaxFadeLength->value(), 4);
  // The maximum fade length has no on/off key of its own: a stored 4 checks the box, and
  // unchecking it stores 0 in place of the 4.
  page.cbMaxFadeLength->setChecked(false);
  SaveAll();
  // The clipped levels are written back although nobody touched them, so the file's -300 becomes
  // -255 by saving alone.
  EXPECT_EQ(File("Trevalon").SectionLines("AutoCue"),
            (QStringList{"CueInThreshold=-255", "FadeOutThreshold=0", "CueOutEnabled=off", "MaxFadeLength=0",
                         "CueInEnabled=on", "FadeOutEnabled=on", "CueOutThreshold=-200"}));
}

TEST_F(SimpleConfigPagesGui, TheNormalizationTargetShowsTwoDecimalsAndStoresTextThatIsNoNumberAsZero) {
  struct TCase {
    QString Typed;
    double Stored;
  };
  // A comma is taken as the decimal sign too, so "-3,25" is stored as -3.25.
  const TCase cases[] = {{"-1.5", -1.5}, {"-3,25", -3.25}, {"loud", 0}, {"", 0}};
  Start({}, {{"Trevalon", "[Normalization]\nPeakTargetLevel=-0.5\n"}});
  for (const TCase& test : cases) {
    auto& page = Open<TNormalizationConfigPageForm>();
    page.edTargetLevel->setText(test.Typed);
    SaveAll();
    // The default of 99 is none of the expected values, so a key that was never written cannot
    // pass for a stored 0.
    EXPECT_DOUBLE_EQ(fInstance->GetConfig()->ReadFloat("Trevalon", "Normalization", "PeakTargetLevel", 99),
                     test.Stored)
        << test.Typed.toStdString();
  }
  // The last row stored 0, which a newly opened page shows with two decimals.
  EXPECT_EQ(Open<TNormalizationConfigPageForm>().edTargetLevel->text(), "0.00");
}

TEST_F(SimpleConfigPagesGui, TheAudioEditorAndThePasswordsAreWrittenBySave) {
  Start({}, {{"passwords", "[Passwords]\nConfig=base64:c2VjcmV0\n"}});
  auto& editor = Open<TAudioEditorConfigPageForm>();
  EXPECT_EQ(editor.edParameters->text(), "\"$FILENAME\"");
  editor.edExecutable->setText("/usr/bin/audacity");
  // Saved before the passwords page is opened, because that Open destroys this page.
  editor.Save();
  auto& passwords = Open<TPasswordsConfigPageForm>();
  EXPECT_EQ(passwords.edConfigPassword->text(), "secret");
  EXPECT_EQ(passwords.edConfigPassword->echoMode(), QLineEdit::Password);
  passwords.edShutdownPassword->setText("off");
  passwords.Save();
  // Both pages wrote into the same configuration, so one flush brings both files up to date before
  // they are read.
  fInstance->GetConfig()->Flush();
  EXPECT_EQ(Keys(File("Trevalon"), "AudioEditor"), (QStringList{"Executable", "Parameters"}));
  EXPECT_EQ(fInstance->GetConfig()->ReadString("Trevalon", "AudioEditor", "Executable", {}), "/usr/bin/audacity");
  EXPECT_EQ(fInstance->GetConfig()->ReadString("Trevalon", "AudioEditor", "Parameters", {}), "\"$FILENAME\"");
  EXPECT_EQ(File("passwords").SectionLines("Passwords"), (QStringList{"Config=base64:c2VjcmV0", "Shutdown=base64:b2Zm"}));
}

TEST_F(SimpleConfigPagesGui, TheSystemLogFileKeepsItsCategoriesAsOnOffKeys) {
  Start({}, {{"Trevalon", "[SystemLogFile]\nDebug=off\n"}});
  auto& page = Open<TSystemLogConfigPageForm>();
  // Debug is missing here because the file says off; categories without a key count as on.
  EXPECT_EQ(Checked(*page.clbCategories),
            (QStringList{"Information", "Error", "Warning", "Status", "Playlist", "Unknown"}));
  // The first item is "Information", whose key in the file is the shorter Info.
  page.clbCategories->item(0)->setCheckState(Qt::Unchecked);
  page.edFilename->setText("/var/log/station.log");
  SaveAll();
  EXPECT_EQ(File("Trevalon").SectionLines("SystemLogFile"),
            (QStringList{"Debug=off", "Filename=/var/log/station.log", "Info=off", "Error=on", "Warning=on",
                         "Status=on", "Playlist=on", "Unknown=on"}));
}

TEST_F(SimpleConfigPagesGui, TheFolderAndModulePagesShowTheInstanceAndSaveNothing) {
  Start({&TCoreGUIModule::ClassInfo()});
  auto& folders = Open<TDataFoldersConfigPageForm>();
  EXPECT_EQ(folders.edRootFolder->text(), fInstance->GetRootFolder());
  // The root folder ends with its separator, so the subfolder's name is simply appended.
  EXPECT_EQ(folders.edConfigFolder->text(), fInstance->GetRootFolder() + "config/");
  SaveAll();
  auto& modules = Open<TModulesConfigPageForm>();
  ASSERT_EQ(modules.lvModules->topLevelItemCount(), 1);
  EXPECT_EQ(modules.lvModules->topLevelItem(0)->text(0), "CoreGUI");
  EXPECT_EQ(modules.lvModules->topLevelItem(0)->text(1), "Core GUI");
  SaveAll();
  // No ini file was written beforehand, so one found here could come only from a save. The fixture
  // has already made the config folder, so a missing folder cannot be what keeps the file away.
  EXPECT_FALSE(QFile::exists(TempPath("config/Trevalon.ini")));
}
