/*
 * Drives the option pages of the configuration GUI through their widgets and checks what arrives
 * in the running instance and in the configuration files. A test opens one page, changes check
 * boxes, lists or edits, saves, and reads the result back with File, Value and Keys. Prepared file
 * contents go in through Start, which therefore comes before Open; tests that are content with a
 * fresh configuration call Open alone. List rows are addressed by casting an enum value to int, so
 * the row order of a page must follow its enum.
 */
#include "TConfigPageTest.h"

#include "modules/CoreGUI/ConfigPages/TCueEditorConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TFeaturesConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TFileImportConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TFileManagementConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TOptionsConfigPageForm.h"

#include "GUI/Config/IConfigPage.h"
#include "GUI/Config/TControlPanelForm.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Files/IFileManager.h"
#include "Classes/Formats/TrevalonGUITypes.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/IFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

class OptionPagesGui : public TConfigPageTest {
protected:
  // Builds the list of key names a complete section must have. The ordinals run from 0 to Count()
  // - 1, so the enum has to be contiguous from zero. The order matters too, because comparing two
  // QStringLists is sensitive to it.
  template <class E>
  static QStringList AllKeys(const QString& iPrefix = {}) {
    QStringList keys;
    for (int value = 0; value < TEnum<E>::Count(); ++value) keys.append(iPrefix + TEnum<E>::ToKey(E(value)));
    return keys;
  }
};

TEST_F(OptionPagesGui, WithAutoSaveTheControlPanelWritesTheOptionsOnOkButNeverOnApply) {
  Start();
  fInstance->GetFactory()->RegisterClass(IConfigPageAdapter::IID,
                                         TOptionsConfigPageForm::FormClassInfo().CreateAdapter(), 0);
  // The rest of the test depends on auto save being among the default options; without it, a file
  // written on OK would not be expected.
  ASSERT_TRUE(fInstance->GetOptions().Contains(goControlPanelAutoSave));
  TControlPanelForm panel(nullptr, TControlPanelForm::kControlPanelLastPage, fInstance);
  panel.show();
  // The page registered above is the only one the panel finds, which is why index 0 can be cast to
  // it. The reference cast throws std::bad_cast if another page turns up.
  ASSERT_EQ(panel.Pages().size(), 1u);
  auto& page = dynamic_cast<TOptionsConfigPageForm&>(*panel.Pages()[0]);
  ASSERT_EQ(page.clbOptions->count(), 15);
  EXPECT_EQ(page.clbOptions->item(14)->text(), "Enable optimizations for right-to-left languages");
  page.clbOptions->item(int(goDebugMode))->setCheckState(Qt::Checked);
  panel.btnApplyClick();
  // Flushing first makes the missing section meaningful: it shows that Apply wrote nothing, not
  // that a write was still pending.
  fInstance->GetConfig()->Flush();
  EXPECT_TRUE(fInstance->GetOptions().Contains(goDebugMode));
  EXPECT_FALSE(File("Trevalon").SectionExists("Options"));
  panel.btnOkClick();
  // OK writes the whole set, with a key for options that are off as well, although just one box
  // was changed.
  EXPECT_EQ(Keys(File("Trevalon"), "Options"), AllKeys<TGlobalOption>());
  EXPECT_EQ(Value(File("Trevalon"), "Options", "DebugMode"), "on");
}

TEST_F(OptionPagesGui, AFreshConfigurationShowsEveryRuntimeFeatureButTheFolderBrowsersMenus) {
  auto& page = Open<TFeaturesConfigPageForm>();
  ASSERT_EQ(page.clbFeatures->count(), 10);
  QStringList unchecked;
  for (int i = 0; i < page.clbFeatures->count(); ++i)
    if (page.clbFeatures->item(i)->checkState() != Qt::Checked) unchecked.append(page.clbFeatures->item(i)->text());
  EXPECT_EQ(unchecked, QStringList{"Popup menus in folder browsers"});
  // One feature is switched off by hand, so the file can show three situations: changed to off
  // (Mixdown), off from the start (DirectoryContextMenu) and left on (ExtraPFL).
  page.clbFeatures->item(int(mfMixdown))->setCheckState(Qt::Unchecked);
  SaveAll();
  const TMemIniFile main = File("Trevalon");
  EXPECT_EQ(Keys(main, "EnabledFeatures"), AllKeys<TTrevalonFeature>());
  EXPECT_EQ(Value(main, "EnabledFeatures", "Mixdown"), "off");
  EXPECT_EQ(Value(main, "EnabledFeatures", "DirectoryContextMenu"), "off");
  EXPECT_EQ(Value(main, "EnabledFeatures", "ExtraPFL"), "on");
}

TEST_F(OptionPagesGui, TheFavouriteMarkersAreOneTextValue) {
  struct TCase {
    bool CheckAll;
    QList<int> Checked;
    QString Stored;
  };
  // Every row checked is stored as "All" and none as "-"; anything between becomes the key names
  // joined by commas, so the cue-in and fade-out rows give "CueIn,FadeOut".
  const TCase cases[] = {{true, {}, "All"}, {false, {}, "-"}, {false, {int(ptCueIn), int(ptFadeOut)}, "CueIn,FadeOut"}};
  for (const TCase& test : cases) {
    auto& page = Open<TCueEditorConfigPageForm>();
    ASSERT_EQ(page.clbFavorites->count(), 16);
    // The page opens with what the previous case saved, so all rows are set to a known state
    // before the single ones are checked.
    CheckAll(*page.clbFavorites, test.CheckAll);
    for (int row : test.Checked) page.clbFavorites->item(row)->setCheckState(Qt::Checked);
    SaveAll();
    EXPECT_EQ(Value(File("gui"), "CueEditor", "FavoriteMarkers"), test.Stored) << test.Stored.toStdString();
  }
  // Reading back is checked with the last case: the stored "CueIn,FadeOut" has to check exactly
  // these two rows on a newly opened page.
  EXPECT_EQ(Checked(*Open<TCueEditorConfigPageForm>().clbFavorites), (QStringList{"Cue In", "Fade Out"}));
}

TEST_F(OptionPagesGui, TheCueEditorPageLeavesTheWaveformKeysItDoesNotShow) {
  // Values such as "keep", "1" and "x" differ from the "on" and "off" the page writes, so a key
  // that was rewritten on saving would show.
  Start({}, {{"gui", "[CueEditor]\nWaveformVisible=keep\nWaveformTitles=on\nWaveformSeeking=1\nWaveformReadOnly=x\n"
                     "WaveformTimeline=off\n"}});
  auto& page = Open<TCueEditorConfigPageForm>();
  EXPECT_EQ(page.clbWaveformOptions->count(), 12);
  EXPECT_EQ(Checked(*page.clbOptions), QStringList{});
  EXPECT_EQ(page.clbOptions->item(0)->text(), "Use \"stutter\" mode while cueing");
  EXPECT_EQ(Checked(*page.clbWaveformOptions),
            (QStringList{"Show current position as line", "Show cue markers", "Show cue marker labels",
                         "Show cue marker position", "Show fade envelope", "Show volume envelope", "Show scrollbar",
                         "Mouse navigation"}));
  page.clbOptions->item(0)->setCheckState(Qt::Checked);
  SaveAll();
  const TMemIniFile gui = File("gui");
  EXPECT_EQ(Value(gui, "CueEditor", "WaveformVisible"), "keep");
  EXPECT_EQ(Value(gui, "CueEditor", "WaveformTitles"), "on");
  EXPECT_EQ(Value(gui, "CueEditor", "WaveformSeeking"), "1");
  EXPECT_EQ(Value(gui, "CueEditor", "WaveformReadOnly"), "x");
  EXPECT_EQ(Value(gui, "CueEditor", "WaveformTimeline"), "off");
  EXPECT_EQ(Value(gui, "CueEditor", "WaveformLiveUpdate"), "off");
  EXPECT_EQ(Value(gui, "CueEditor", "Stutter"), "on");
  // The sum of 18 catches keys that were added or lost, which the single value checks above would
  // miss.
  EXPECT_EQ(Keys(gui, "CueEditor").size(), 4 + 12 + 2);
}

TEST_F(OptionPagesGui, FileImportSettingsLiveInTheFactoryAndAreWrittenFromIt) {
  Start({}, {{"Trevalon", "[FileImport]\nDefaultItemType=News\n[Options]\nTMDFolder=/tmd\n"}});
  auto& page = Open<TFileImportConfigPageForm>(true);
  EXPECT_EQ(page.clbOptions->count(), 18);
  EXPECT_EQ(page.cbDefaultItemType->count(), 32);
  // The combo box index is the enum ordinal, both here and when pitMusic is selected below.
  EXPECT_EQ(page.cbDefaultItemType->currentIndex(), int(pitNews));
  EXPECT_EQ(page.edTMDFolder->text(), "/tmd");
  CheckAll(*page.clbOptions, false);
  page.clbOptions->item(int(fioNormalize))->setCheckState(Qt::Checked);
  page.cbDefaultItemType->setCurrentIndex(int(pitMusic));
  page.edTMDFolder->setText("/meta");
  SaveAll();
  // The saved values are checked twice, in the live factory and in the file, so that neither can
  // lag behind the other.
  const Ref<IFactory> factory = fInstance->GetFactory();
  EXPECT_EQ(factory->GetFileImportOptions(), TFileImportOptions{fioNormalize});
  EXPECT_EQ(factory->GetDefaultItemType(), pitMusic);
  EXPECT_EQ(factory->GetTMDFolder(), "/meta");
  const TMemIniFile main = File("Trevalon");
  // The item type comes first, followed by one key per import option in enum order; cleared
  // options are written as "off" and not left out.
  EXPECT_EQ(Keys(main, "FileImport"), QStringList{"DefaultItemType"} + AllKeys<TFileImportOption>());
  EXPECT_EQ(Value(main, "FileImport", "DefaultItemType"), "Music");
  EXPECT_EQ(Value(main, "FileImport", "Normalize"), "on");
  EXPECT_EQ(Value(main, "FileImport", "ImportTags"), "off");
  EXPECT_EQ(Value(main, "Options", "TMDFolder"), "/meta");
}

TEST_F(OptionPagesGui, FileManagementGreysItsGroupsWhileOffAndWritesTheManagersValues) {
  Start({}, {{"Trevalon", "[FileManagement]\nEnabled=off\nMemoryFileLimit=256\n"}});
  auto& page = Open<TFileManagementConfigPageForm>(true);
  EXPECT_FALSE(page.cbEnabled->isChecked());
  EXPECT_FALSE(page.gbSettings->isEnabled());
  EXPECT_FALSE(page.gbOptions->isEnabled());
  EXPECT_EQ(page.udMemoryFileLimit->value(), 256);
  EXPECT_EQ(page.udMemoryFileLimit->singleStep(), 128);
  // The groups follow the check box at once, before anything is saved.
  page.cbEnabled->setChecked(true);
  EXPECT_TRUE(page.gbSettings->isEnabled());
  EXPECT_TRUE(page.gbOptions->isEnabled());
  CheckAll(*page.clbOptions, false);
  page.clbOptions->item(int(fmoLockFiles))->setCheckState(Qt::Checked);
  page.udMemoryFileLimit->setValue(1024);
  SaveAll();
  const Ref<IFileManager> manager = fInstance->GetFileManager();
  EXPECT_TRUE(manager->GetEnabled());
  EXPECT_EQ(manager->GetMemoryFileLimit(), 1024);
  EXPECT_EQ(manager->GetOptions(), TFileManagementOptions{fmoLockFiles});
  // Whole lines are compared, which fixes the order of the keys as well as their values.
  EXPECT_EQ(File("Trevalon").SectionLines("FileManagement"),
            (QStringList{"Enabled=on", "MemoryFileLimit=1024", "CacheNetworkFiles=off", "CacheAllFiles=off",
                         "LockFiles=on"}));
}
