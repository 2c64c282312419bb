/*
 * Runs three-way merges through the merge dialog and checks the preview, the Save button and the
 * look of the rows. A test derives two edited clones from a base list, and Open feeds the three
 * lists to the merger, has it compare them and puts the dialog on top. The dialog works on the
 * merger it is given, so a choice made in a row can be read both from the preview and from the
 * merger. While a conflict is unresolved, a label takes the place of the preview and Save is
 * disabled.
 */
#include "GUI/Editors/TMergePlaylistsForm.h"
#include "GUI/Editors/TMergeRowsModel.h"
#include "GUI/Editors/TTextPlaylistTreeView.h"
#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Instance/TInstanceTest.h"

#include "ModalAnswer.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

#include <memory>

// The merge dialog on merges of small playlists built here: a base of entries named by their
// titles, and ours and theirs made from clones of it (the same unique IDs), each then edited.
class MergePlaylistsGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance({&TCoreModule::ClassInfo(), &TCoreGUIModule::ClassInfo()})->Initialize();
  }
  // The dialog holds on to the merger, and both were built on the instance, so they are released
  // in exactly this order.
  void TearDown() override {
    fForm.reset();
    fMerger.reset();
    TInstanceTest::TearDown();
  }

  Ref<IPlaylist> Base(const QStringList& iTitles) {
    const Ref<IPlaylist> base = CreatePlaylist(fInstance);
    for (const QString& title : iTitles) {
      const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(fInstance);
      item->SetTitle(title);
      base->Add(item);
    }
    return base;
  }
  // The clone comes back under a different interface, which is why it is converted to a playlist.
  static Ref<IPlaylist> Clone(const Ref<IPlaylist>& iPlaylist) { return Supports<IPlaylist>(iPlaylist->CloneList()); }

  void Open(const Ref<IPlaylist>& iBase, const Ref<IPlaylist>& iOurs, const Ref<IPlaylist>& iTheirs) {
    fMerger = std::make_unique<TPlaylistMerger>(fInstance, 3);
    fMerger->SetPlaylist(msBase, iBase);
    fMerger->SetPlaylist(msOurs, iOurs);
    fMerger->SetPlaylist(msTheirs, iTheirs);
    // The comparison needs the three lists in place, and the dialog is built on its result, so the
    // order of these steps matters.
    fMerger->Diff();
    fForm = std::make_unique<TMergePlaylistsForm>(nullptr, *fMerger, fInstance);
    fForm->show();
  }

  QTreeView& Rows() const { return *fForm->findChild<QTreeView*>(QStringLiteral("tvMerge")); }
  QModelIndex Cell(int iRow, int iColumn) const { return Rows().model()->index(iRow, iColumn); }
  QPushButton& Save() const { return *fForm->findChild<QPushButton*>(QStringLiteral("btnSave")); }
  bool PreviewShown() const {
    // Preview and "cannot merge" label exclude each other, and each call checks that along the
    // way. Visibility is meaningful only while the dialog itself is shown, which Open sees to.
    const bool shown = fForm->findChild<TTextPlaylistTreeView*>(QStringLiteral("fTreeView"))->isVisible();
    EXPECT_NE(shown, fForm->findChild<QLabel*>(QStringLiteral("lblCannotMerge"))->isVisible());
    return shown;
  }
  // The preview's entries as title and comment.
  QString Preview() const {
    // Title and comment are joined without a separator, so entry B with the comment "#" reads
    // "B#".
    const Ref<IPlaylist>& preview = fForm->findChild<TTextPlaylistTreeView*>(QStringLiteral("fTreeView"))->Playlist();
    QStringList entries;
    for (int i = 0; i < preview->GetCount(); ++i)
      entries << preview->GetItem(i)->GetTitle() + preview->GetItem(i)->GetComment();
    return entries.join(u' ');
  }
  // Chooses a resolution in the "Action" cell's drop-down list, as the user does.
  void Choose(int iRow, const QString& iCaption) {
    // Moving onto the cell opens its editor; the last one is gone once the focus was elsewhere.
    Rows().setCurrentIndex(Cell(iRow, TMergeRowsModel::mcLocal));
    // Views dispose of a closed editor by deferred deletion. Carrying that out now leaves the new
    // editor as the single combo box found below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Rows().setCurrentIndex(Cell(iRow, TMergeRowsModel::mcAction));
    // Editors of an item view are children of its viewport, not of the view.
    const QList<QComboBox*> editors = Rows().viewport()->findChildren<QComboBox*>();
    ASSERT_EQ(editors.size(), 1);
    QComboBox* editor = editors.front();
    editor->setCurrentIndex(editor->findText(iCaption));
    // Changing the index alone changes the editor; Return makes the delegate commit the choice to
    // the model.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    // The delegate may queue the commit, so pending events are handled before the caller looks at
    // the result.
    QApplication::processEvents();
  }

  // Declared before the dialog, so that member destruction also removes the dialog first.
  std::unique_ptr<TPlaylistMerger> fMerger;
  std::unique_ptr<TMergePlaylistsForm> fForm;
};

TEST_F(MergePlaylistsGui, WithoutConflictsThePreviewShowsAtOnceAndSaveCloses) {
  const Ref<IPlaylist> base = Base({"A", "B", "C"});
  const Ref<IPlaylist> ours = Clone(base), theirs = Clone(base);
  // Ours appends X at index 3 and theirs deletes B. The changes concern different entries and both
  // go through, which leaves "A C X".
  ours->Add(CreateDummyPlaylistItem(fInstance));
  ours->GetItem(3)->SetTitle(QStringLiteral("X"));
  theirs->Delete(1);
  Open(base, ours, theirs);
  EXPECT_EQ(fForm->windowTitle(), QLatin1String("Merge Playlists"));
  EXPECT_TRUE(PreviewShown());
  EXPECT_TRUE(Save().isEnabled());
  EXPECT_EQ(Preview(), QLatin1String("A C X"));
  // Without a conflict there is nothing to decide, so the action cells stay empty.
  for (int row = 0; row < Rows().model()->rowCount(); ++row)
    EXPECT_EQ(Cell(row, TMergeRowsModel::mcAction).data().toString(), QString()) << row;
  // Open has shown the dialog without blocking. It is hidden first so that exec can show it again
  // as a modal one, which the prepared answer then closes with Save.
  fForm->hide();
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, QStringLiteral("Save")); });
  EXPECT_EQ(fForm->exec(), QDialog::Accepted);
}

TEST_F(MergePlaylistsGui, AConflictKeepsSaveDisabledUntilItsChoice) {
  const Ref<IPlaylist> base = Base({"A", "B"});
  const Ref<IPlaylist> ours = Clone(base), theirs = Clone(base);
  // Both sides change the same entry differently, which makes row 1 a conflict. Row 0 is untouched
  // and its action cell cannot be edited.
  ours->GetItem(1)->SetComment(QStringLiteral("*"));
  theirs->GetItem(1)->SetComment(QStringLiteral("#"));
  Open(base, ours, theirs);
  EXPECT_FALSE(PreviewShown());
  EXPECT_FALSE(Save().isEnabled());
  EXPECT_EQ(Cell(1, TMergeRowsModel::mcAction).data().toString(), QLatin1String("Select..."));
  EXPECT_EQ(Cell(0, TMergeRowsModel::mcAction).flags() & Qt::ItemIsEditable, Qt::NoItemFlags);
  struct Step {
    const char* Choice;
    bool Saveable;
    const char* Preview;
  };
  // The middle step takes a choice back: the conflict is open again, Save is disabled and there is
  // no preview to compare, hence the null pointer.
  const Step steps[] = {{"Keep remote change", true, "A B#"},
                        {"Select...", false, nullptr},
                        {"Keep local change", true, "A B*"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Choice);
    Choose(1, QString::fromLatin1(step.Choice));
    // The merger's own state has to agree with what the dialog shows after each step.
    EXPECT_EQ(fMerger->GetItem(1).Resolution[icItem] != crUnknown, step.Saveable);
    EXPECT_EQ(PreviewShown(), step.Saveable);
    EXPECT_EQ(Save().isEnabled(), step.Saveable);
    if (step.Preview) {
      EXPECT_EQ(Preview(), QLatin1String(step.Preview));
    }
  }
  fForm->reject();
  EXPECT_EQ(fMerger->GetItem(1).Resolution[icItem], crOurs) << "the choice stays in the merger";
}

TEST_F(MergePlaylistsGui, AutoUsingBothPreviewsBothVersionsLocalFirst) {
  const Ref<IPlaylist> base = Base({"A", "B", "C"});
  const Ref<IPlaylist> ours = Clone(base), theirs = Clone(base);
  // A and C are in conflict while B between them stays unchanged, so the preview also shows that
  // both versions appear at their entry's place and not at the end of the list.
  for (int i : {0, 2}) {
    ours->GetItem(i)->SetComment(QStringLiteral("*"));
    theirs->GetItem(i)->SetComment(QStringLiteral("#"));
  }
  Open(base, ours, theirs);
  const QList<QAction*> entries = fForm->findChild<QMenu*>(QStringLiteral("mnuAuto"))->actions();
  ASSERT_EQ(entries.size(), 3);
  EXPECT_EQ(entries[2]->text(), QLatin1String("Automatically resolve, using both"));
  entries[2]->trigger();
  EXPECT_TRUE(PreviewShown());
  EXPECT_TRUE(Save().isEnabled());
  EXPECT_EQ(Preview(), QLatin1String("A* A# B C* C#"));
  // Keeping both yields two entries in the preview but still one row here, so row 2 is C.
  EXPECT_EQ(Cell(2, TMergeRowsModel::mcAction).data().toString(), QLatin1String("Keep both items"));
  // An automatic resolution also replaces choices made earlier: the first menu entry turns both
  // pairs into the local version.
  entries[0]->trigger();
  EXPECT_EQ(Preview(), QLatin1String("A* B C*"));
}

TEST_F(MergePlaylistsGui, SidesShowWhatTheyDidInColoursAndFonts) {
  const Ref<IPlaylist> base = Base({"A", "B", "C"});
  const Ref<IPlaylist> ours = Clone(base), theirs = Clone(base);
  ours->Delete(1);
  // After the deletion C has moved up to index 1 in ours. In the dialog it remains in row 2,
  // because B keeps its row.
  ours->GetItem(1)->SetArtist(QStringLiteral("Band"));
  theirs->Add(CreateDummyPlaylistItem(fInstance));
  theirs->GetItem(3)->SetTitle(QStringLiteral("Y"));
  Open(base, ours, theirs);
  struct Expected {
    int Row, Column;
    const char* Text;
    QColor Background;
    bool Bold, StruckOut, Grey;
  };
  const QColor white(Qt::white), red(0xF6, 0xC8, 0xC8), green(0xB6, 0xF8, 0xCE), yellow(0xF8, 0xF3, 0xB6);
  // Each side is coloured by its own change against the base. B, deleted in ours, is red, grey and
  // struck out on the local side and plain on the remote one. Y exists in theirs alone, so its
  // local cell is empty and white.
  const Expected cells[] = {
      {0, TMergeRowsModel::mcLocal, "A", white, false, false, false},
      {1, TMergeRowsModel::mcLocal, "B", red, false, true, true},
      {1, TMergeRowsModel::mcRemote, "B", white, false, false, false},
      {2, TMergeRowsModel::mcLocal, "Band - C", yellow, true, false, false},
      {3, TMergeRowsModel::mcRemote, "Y", green, true, false, false},
      {3, TMergeRowsModel::mcLocal, "", white, false, false, false},
  };
  for (const Expected& cell : cells) {
    SCOPED_TRACE(testing::Message() << cell.Row << "/" << cell.Column);
    const QModelIndex index = Cell(cell.Row, cell.Column);
    EXPECT_EQ(index.data().toString(), QLatin1String(cell.Text));
    EXPECT_EQ(index.data(Qt::BackgroundRole).value<QColor>(), cell.Background);
    const QFont font = index.data(Qt::FontRole).value<QFont>();
    EXPECT_EQ(font.bold(), cell.Bold);
    EXPECT_EQ(font.strikeOut(), cell.StruckOut);
    EXPECT_EQ(index.data(Qt::ForegroundRole).value<QColor>() == QColor(128, 128, 128), cell.Grey);
  }
}
