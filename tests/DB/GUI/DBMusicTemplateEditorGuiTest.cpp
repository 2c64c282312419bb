/*
 * Tests the editors for music templates and transition templates: what their pages show, how
 * folders and rules get in, and when changes reach the template. A test builds a template in
 * memory, opens the dialog on it and calls the handlers directly. The dialogs work on state of
 * their own, and the template changes with OK. List views follow their lists through a message
 * queue, so rows are read only after the queue has run dry.
 */
#include "TDBLibraryGuiTest.h"

#include "DB/GUI/TDBAdminMusicTemplateEditForm.h"
#include "DB/GUI/TDBAdminTransitionTemplateEditForm.h"
#include "DB/GUI/TDBMusicBlockTreeView.h"
#include "DB/GUI/TDBTransitionRuleConfigForm.h"
#include "DB/GUI/TDBTransitionRuleListTreeView.h"
#include "DB/GUI/TEditDBMusicBlockConfigForm.h"
#include "DB/GUI/TEditDBTransitionRuleListForm.h"
#include "DB/IDBMusicTemplate.h"
#include "DB/IDBTransitionTemplate.h"
#include "DB/TDBMusicBlockConfigItem.h"
#include "DB/TDBMusicTemplate.h"
#include "DB/TDBTransitionRule.h"
#include "DB/TDBTransitionTemplate.h"

#include "GUI/Config/TConfigFormClass.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/TStandardAttribute.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

// Offers short ways to build templates and block entries, and turns blocks and views into string
// lists that can be compared in one step.
class DBMusicTemplateEditorGui : public TDBLibraryGuiTest {
protected:
  Ref<TDBMusicTemplate> NewTemplate() {
    const Ref<TDBMusicTemplate> result = MakeRef<TDBMusicTemplate>(fInstance);
    result->SetName(QStringLiteral("Day music"));
    return result;
  }
  // Sets nothing but the folder, so mode, item type and attributes keep their defaults; tests add
  // what they need.
  Ref<TDBMusicBlockConfigItem> FolderEntry(const QString& iFolder) {
    const Ref<TDBMusicBlockConfigItem> entry = MakeRef<TDBMusicBlockConfigItem>(fInstance);
    entry->SetFolder(iFolder);
    return entry;
  }
  // The folder IDs of the block's entries, in order.
  static QStringList FoldersOf(const Ref<IDBMusicBlockConfig>& iBlock) {
    QStringList result;
    for (int i = 0; i < iBlock->GetCount(); ++i) result << iBlock->GetItem(i)->GetFolder();
    return result;
  }
  // The cell texts of the view's rows once its queue has served the list's changes.
  template <class TView>
  static QStringList Rows(TView& iView, int iColumns) {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    QStringList result;
    // Reads only the top level of the tree. Cells are joined with '|', so an empty last cell
    // leaves a trailing bar, as in "2|News|".
    for (const auto& node : iView.Model().Root().Children) {
      QStringList cells;
      for (int column = 0; column < iColumns; ++column) cells << iView.GetCellText(*node, column);
      result << cells.join(u'|');
    }
    return result;
  }
};

TEST_F(DBMusicTemplateEditorGui, ANewTemplateOpensOnGeneralWithEmptyBlocksAndConfigureOffForInternalSources) {
  // The flag decides the first page: a new template opens on the general page, an existing one on
  // the folder selection. The rest is the same for both.
  for (const bool isNew : {true, false}) {
    TDBAdminMusicTemplateEditForm dialog(nullptr, fInstance, fLibrary, NewTemplate(), isNew);
    EXPECT_EQ(dialog.pcMain->currentWidget(), isNew ? dialog.tsGeneral : dialog.tsFolders);
    EXPECT_EQ(dialog.windowTitle(), "Edit Music Template");
    EXPECT_EQ(dialog.tcBlock->count(), 16);
    EXPECT_EQ(dialog.tcBlock->tabText(15), "Block 16");
    EXPECT_EQ(dialog.cbBlockSource->currentText(), "Internal scheduler (use Folder Selection)");
    EXPECT_EQ(dialog.cbFolderMode->count(), 5);
    EXPECT_FALSE(dialog.btnConfigureImportSettings->isEnabled());
    // Tabs count from 0 and blocks from 1, so tab 15 is "Block 16".
    for (int tab = 0; tab < 16; ++tab) {
      dialog.tcBlock->setCurrentIndex(tab);
      EXPECT_EQ(dialog.CurrentBlock()->GetCount(), 0) << tab;
    }
    // Folder lines show their depth.
    EXPECT_EQ(dialog.lbAvailableFolders->item(0)->text(), "Music");
    EXPECT_EQ(dialog.lbAvailableFolders->item(1)->text(), "-- Rock");
  }
}

// Makes the same edits twice, once cancelled and once confirmed. Cancelling must leave the source
// internal and the block empty; OK must bring over both the hybrid source and the one added
// folder.
TEST_F(DBMusicTemplateEditorGui, BlockSettingsReachTheTemplateOnlyWithOk) {
  struct TCase {
    bool Ok;
    TDBMusicSource ExpectedSource;
  };
  for (const TCase& test : {TCase{false, msInternal}, TCase{true, msHybrid}}) {
    const Ref<TDBMusicTemplate> musicTemplate = NewTemplate();
    TDBAdminMusicTemplateEditForm dialog(nullptr, fInstance, fLibrary, musicTemplate, false);
    // Tab 2 edits block 3, the number used with GetBlockConfig below. Block 2 is checked as well,
    // to catch an index that is off by one.
    dialog.tcBlock->setCurrentIndex(2);
    dialog.cbBlockSource->setCurrentText("Hybrid (try import first, fallback to internal scheduler)");
    dialog.cbBlockSourceChange();
    // A hybrid source tries the import first, so it needs import settings, unlike the internal
    // one.
    EXPECT_TRUE(dialog.btnConfigureImportSettings->isEnabled());
    dialog.lbAvailableFolders->setCurrentRow(0);
    dialog.lbAvailableFoldersDblClick();
    if (test.Ok)
      dialog.btnOkClick();
    else
      dialog.reject();
    EXPECT_EQ(musicTemplate->GetBlockConfig(3)->GetSource(), test.ExpectedSource) << test.Ok;
    EXPECT_EQ(musicTemplate->GetBlockConfig(3)->GetCount(), test.Ok ? 1 : 0);
    EXPECT_EQ(musicTemplate->GetBlockConfig(2)->GetSource(), msInternal);
  }
}

TEST_F(DBMusicTemplateEditorGui, FoldersComeInByDoubleClickAtTheEndAndByDropAtTheDropPlace) {
  TDBAdminMusicTemplateEditForm dialog(nullptr, fInstance, fLibrary, NewTemplate(), false);
  const Ref<IStrings>& folders = dialog.Folders();
  ASSERT_GE(folders->GetCount(), 4);
  dialog.tcBlock->setCurrentIndex(1);
  dialog.lbAvailableFolders->setCurrentRow(2);
  dialog.lbAvailableFoldersDblClick();
  dialog.lbAvailableFolders->setCurrentRow(0);
  dialog.lbAvailableFoldersDblClick();
  EXPECT_EQ(FoldersOf(dialog.CurrentBlock()), QStringList({folders->GetName(2), folders->GetName(0)}));

  TDBMusicBlockTreeView& view = *dialog.BlockPage()->BlockView();
  ASSERT_EQ(Rows(view, 1).size(), 2);
  // Only the list of available folders counts as a source of folder drags; the view itself is
  // refused.
  EXPECT_TRUE(view.AcceptsFolderDrag(dialog.lbAvailableFolders));
  EXPECT_FALSE(view.AcceptsFolderDrag(&view));
  struct TCase {
    int Line;
    int TargetRow;  // -1: the empty area below the rows
    TDropMode Mode;
    int ExpectedIndex;
  };
  for (const TCase& test : {TCase{1, 0, dmAbove, 0}, TCase{3, 1, dmBelow, 2}, TCase{2, -1, dmNowhere, 4}}) {
    dialog.lbAvailableFolders->setCurrentRow(test.Line);
    // Called for its wait only: the nodes must reflect the previous drop before one of them is
    // picked as the target.
    Rows(view, 1);
    TListTreeNode* target = test.TargetRow < 0 ? nullptr : view.Model().Root().Children[std::size_t(test.TargetRow)].get();
    view.DropFolder(target, test.Mode);
    // value() returns an empty string for an index past the end, so a drop that did not happen
    // fails the comparison instead of crashing.
    EXPECT_EQ(FoldersOf(dialog.CurrentBlock()).value(test.ExpectedIndex), folders->GetName(test.Line)) << test.Line;
  }
  // The other blocks saw nothing.
  dialog.tcBlock->setCurrentIndex(0);
  EXPECT_EQ(dialog.CurrentBlock()->GetCount(), 0);
}

// Covers one entry of each form: a folder with subfolders and filter, a plain folder, a folder ID
// that can't be resolved and shows as "?", and a specific item, which shows its ID and title in
// place of the folder.
TEST_F(DBMusicTemplateEditorGui, BlockEntriesShowFolderSubfoldersItemAndFilter) {
  TDBAdminMusicTemplateEditForm dialog(nullptr, fInstance, fLibrary, NewTemplate(), false);
  const Ref<IDBMusicBlockConfig> block = dialog.CurrentBlock();
  const Ref<TDBMusicBlockConfigItem> recursive = FolderEntry(fMusic);
  recursive->SetRecursive(true);
  recursive->SetItemType(pitMusic);
  const Ref<IStrings> attributes = fInstance->GetFactory()->CreateStrings();
  // Attributes are kept as "Name=Value" strings and shown after the item type, separated by a
  // comma.
  attributes->Add(QStringLiteral("Tempo=Fast"));
  recursive->SetAttributes(attributes);
  block->Add(recursive);
  block->Add(FolderEntry(fNews));
  block->Add(FolderEntry(QStringLiteral("4711")));
  const Ref<TDBMusicBlockConfigItem> specific = FolderEntry(fNews);
  specific->SetMode(imSpecificItem);
  const QString thunder = AddItem("Thunderstruck", "AC/DC", 292, fRock);
  specific->SetItem(thunder);
  block->Add(specific);
  EXPECT_EQ(Rows(*dialog.BlockPage()->BlockView(), 3),
            QStringList({"1|Music (+ subfolders)|Type=Music, Tempo=Fast", "2|News|", "3|?|",
                         "4|" + thunder + ": Thunderstruck|"}));
}

TEST_F(DBMusicTemplateEditorGui, RulesShowCountConditionsAndFolder) {
  const Ref<TDBTransitionTemplate> transitions = MakeRef<TDBTransitionTemplate>(fInstance);
  struct TCase {
    int Count;
    QString Name1, Value1, Name2, Value2;
    bool Recursive;
    QString Expected;
  };
  // A name without a value shows as the name alone, as with "Mood". A value without a name is no
  // condition, so "Ignored" leaves its cell empty. A count of 0 is shown as such.
  const TCase cases[] = {
      {2, "Tempo", "Fast", "", "", false, "2|Tempo=Fast||News"},
      {0, "", "", "Mood", "", true, "0||Mood|News (+ subfolders)"},
      {1, "", "Ignored", "Mood", "Calm", false, "1||Mood=Calm|News"},
  };
  for (const TCase& test : cases) {
    const Ref<TDBTransitionRule> rule = MakeRef<TDBTransitionRule>(fInstance);
    rule->SetMusicItemCount(test.Count);
    rule->SetItem1AttributeName(test.Name1);
    rule->SetItem1AttributeValue(test.Value1);
    rule->SetItem2AttributeName(test.Name2);
    rule->SetItem2AttributeValue(test.Value2);
    rule->SetFolder(fNews);
    rule->SetRecursive(test.Recursive);
    transitions->GetRules()->Add(rule);
  }
  TDBAdminTransitionTemplateEditForm dialog(nullptr, fInstance, fLibrary, transitions, false);
  EXPECT_EQ(dialog.pcMain->currentWidget(), dialog.tsTransitions);
  QStringList expected;
  for (const TCase& test : cases) expected << test.Expected;
  EXPECT_EQ(Rows(*dialog.TransitionsPage()->RuleView(), 4), expected);
}

// The offered values depend on the attribute name that is typed in. They are suggestions only:
// refilling the list must keep the text already in the value field, even if no attribute matches.
TEST_F(DBMusicTemplateEditorGui, RuleValueListsComeFromTheNamedStandardAttribute) {
  const Ref<TStandardAttribute> tempo = MakeRef<TStandardAttribute>(fInstance);
  tempo->SetName(QStringLiteral("Tempo"));
  tempo->GetValues()->Add(QStringLiteral("Slow"));
  tempo->GetValues()->Add(QStringLiteral("Fast"));
  // Added before the form is created, so that the name lists can offer it.
  fLibrary->GetStandardAttributes()->Add(tempo);
  const Ref<TDBTransitionRule> rule = MakeRef<TDBTransitionRule>(fInstance);
  rule->SetFolder(fMusic);
  // Handed over by pointer. It is declared ahead of the form and so outlives it.
  TEditDBTransitionRuleListConfigData data{fLibrary, fInstance->GetFactory()->CreateStrings()};
  // The dialog has no parent, so the smart pointer is its owner. The cast holds because the class
  // info is that of this very form class.
  std::unique_ptr<TDBTransitionRuleConfigForm> form(static_cast<TDBTransitionRuleConfigForm*>(
      TDBTransitionRuleConfigForm::FormClassInfo().CreateDialog(nullptr, &data, rule, fInstance)));
  EXPECT_EQ(form->windowTitle(), "Configure Transition");
  EXPECT_GE(form->cbItem1AttributeName->findText("Tempo"), 0);
  struct TCase {
    QString Name;
    QStringList Values;
  };
  for (const TCase& test : {TCase{"Tempo", {"Slow", "Fast"}}, TCase{"Colour", {}}, TCase{"", {}}}) {
    form->cbItem2AttributeName->setEditText(test.Name);
    form->cbItem2AttributeValue->setEditText("typed");
    // The argument selects the pair of fields, here those of the second item.
    form->FillValueList(2);
    QStringList values;
    for (int i = 0; i < form->cbItem2AttributeValue->count(); ++i) values << form->cbItem2AttributeValue->itemText(i);
    EXPECT_EQ(values, test.Values) << test.Name.toStdString();
    EXPECT_EQ(form->cbItem2AttributeValue->currentText(), "typed");
  }
  // The loop left the second name empty but its value at "typed". The first pair is filled in now,
  // and after OK the rule must still have no second attribute name.
  form->cbItem1AttributeName->setEditText("Tempo");
  form->cbItem1AttributeValue->setEditText("Fast");
  form->edMusicItemCount->setValue(2);
  form->btnOkClick();
  EXPECT_EQ(rule->GetItem1AttributeName(), "Tempo");
  EXPECT_EQ(rule->GetItem1AttributeValue(), "Fast");
  EXPECT_EQ(rule->GetItem2AttributeName(), "");
  EXPECT_EQ(rule->GetMusicItemCount(), 2);
}
