/*
 * Tests the dialog that edits the order in which a page's carts follow each other. Start builds a
 * page with carts and a sequence and opens the dialog on it; Id and Ids turn letters into cart
 * IDs, Texts reads a list and PageSequence reads the page. Edits stay in the two lists until
 * btnApplyClick writes them to the page, so the tests look at the lists before it and at the page
 * after it.
 */
#include "TCartwallTest.h"

#include "modules/Cartwall/GUI/TEditCartwallPageForm.h"
#include "modules/Cartwall/TAudioCartwallItem.h"
#include "Playlist/ICartwallItemList.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include <memory>

// The page properties dialog over a page of the test engine with carts A, B and C; the sequence is
// given by cart letters (or other IDs as they stand).
class CartwallSequenceEditorGui : public TCartwallTest {
protected:
  // Destroys the dialog before the base class cleans up the playout and page it was built on.
  void TearDown() override {
    fForm.reset();
    TCartwallTest::TearDown();
  }
  void Start(const QStringList& iSequence, const QStringList& iCaptions = {"A", "B", "C"}) {
    // Each call a fresh page (and dialog) on the one engine.
    fForm.reset();
    // Only the first call in a test starts the cartwall. Later calls replace just the page,
    // because carts of the previous case would otherwise still be on it.
    if (!fEngine)
      StartCartwall();
    else
      fPage = MakeRef<TCartwallPageControl>(Ref<IInstanceData>(fPlayout), fEngine->Mutex(), fEngine.Get());
    for (int i = 0; i < iCaptions.size(); ++i) {
      const Ref<TAudioCartwallItem> cart =
          MakeRef<TAudioCartwallItem>(Ref<IInstanceData>(fPlayout), IndexItem(iCaptions[i], 5));
      cart->SetRect({i, 0, i + 1, 1});
      // The ID follows the position and not the caption, so carts with equal captions can still be
      // told apart.
      cart->SetID(QStringLiteral("{ID-%1}").arg(i));
      fPage->GetItems()->Add(cart);
    }
    const Ref<IStrings> sequence = MakeRef<TStringsAdapter>();
    for (const QString& entry : iSequence) sequence->Add(Id(entry));
    fPage->SetSequence(sequence);
    // The dialog comes last, so that the page it is given already has its carts and sequence.
    fForm = std::make_unique<TEditCartwallPageForm>(nullptr, Ref<IInstanceData>(fPlayout),
                                                    Ref<ICartwallPageControl>(fPage));
  }
  // "A" → the first cart's ID; anything else as it stands.
  static QString Id(const QString& iLetter) {
    // 'C' - 'A' is 2, which gives {ID-2}. Only the length is tested, so a one-character entry has
    // to be a capital letter counted from A.
    return iLetter.size() == 1 ? QStringLiteral("{ID-%1}").arg(iLetter[0].unicode() - 'A') : iLetter;
  }
  static QStringList Texts(QListWidget* iList) {
    QStringList texts;
    for (int i = 0; i < iList->count(); ++i) texts.append(iList->item(i)->text());
    return texts;
  }
  QStringList PageSequence() const {
    const Ref<IStrings> sequence = fPage->GetSequence();
    QStringList ids;
    for (int i = 0; i < sequence->GetCount(); ++i) ids.append(sequence->GetItem(i));
    return ids;
  }
  static QStringList Ids(const QStringList& iLetters) {
    QStringList ids;
    for (const QString& letter : iLetters) ids.append(Id(letter));
    return ids;
  }

  std::unique_ptr<TEditCartwallPageForm> fForm;
};

TEST_F(CartwallSequenceEditorGui, TheListsShowTheSequenceAndTheRestAndApplyGivesTheIdsBack) {
  // Sequence and Applied hold letters for IDs, Shown and Available hold captions. With equal
  // captions, C and A both read "Same" in the list, yet Apply must return {ID-2} and {ID-0}, which
  // a lookup by caption could not do. An unknown ID is gone from the list, and so from the page
  // after Apply.
  const struct {
    const char* Name;
    QStringList Sequence;
    QStringList Captions;
    QStringList Shown, Available, Applied;
  } cases[] = {
      {"no sequence", {}, {"A", "B", "C"}, {}, {"A", "B", "C"}, {}},
      {"unknown ID dropped", {"C", "{gone}", "A"}, {"A", "B", "C"}, {"C", "A"}, {"B"}, {"C", "A"}},
      {"ID twice", {"B", "B"}, {"A", "B", "C"}, {"B", "B"}, {"A", "C"}, {"B", "B"}},
      {"equal captions", {"C", "A"}, {"Same", "Other", "Same"}, {"Same", "Same"}, {"Other"}, {"C", "A"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    Start(test.Sequence, test.Captions);
    EXPECT_EQ(Texts(fForm->lbSequence), test.Shown);
    EXPECT_EQ(Texts(fForm->lbAvailableItems), test.Available);
    fForm->btnApplyClick();
    EXPECT_EQ(PageSequence(), Ids(test.Applied));
  }
}

TEST_F(CartwallSequenceEditorGui, DragsMoveEntriesBetweenAndWithinTheLists) {
  Start({"A"});
  QListWidget* sequence = fForm->lbSequence;
  QListWidget* available = fForm->lbAvailableItems;
  // Neither the available list paired with itself nor a widget other than the two lists is
  // accepted.
  EXPECT_FALSE(fForm->AcceptsDrop(available, available));
  EXPECT_FALSE(fForm->AcceptsDrop(sequence, fForm.get()));
  EXPECT_TRUE(fForm->AcceptsDrop(available, sequence));
  // The drop points below come from item rectangles and the viewport height, which need the lists
  // to be laid out.
  fForm->show();
  QApplication::processEvents();
  // C from the available list onto A: inserted before it.
  available->setCurrentRow(1);
  // DropEntry takes the target, the source and a point, and moves the source's current row; that
  // is why a row is selected before each drop.
  fForm->DropEntry(sequence, available, sequence->visualItemRect(sequence->item(0)).center());
  EXPECT_EQ(Texts(sequence), (QStringList{"C", "A"}));
  EXPECT_EQ(Texts(available), QStringList{"B"});
  // B below the last entry: appended.
  available->setCurrentRow(0);
  fForm->DropEntry(sequence, available, QPoint(5, sequence->viewport()->height() - 2));
  EXPECT_EQ(Texts(sequence), (QStringList{"C", "A", "B"}));
  // C within the sequence onto B: takes B's place.
  sequence->setCurrentRow(0);
  // Within one list the entry ends up in the target's row: C leaves row 0 and lands in row 2.
  // Inserting it before B, as a drop from the other list does, would give A, C, B.
  fForm->DropEntry(sequence, sequence, sequence->visualItemRect(sequence->item(2)).center());
  EXPECT_EQ(Texts(sequence), (QStringList{"A", "B", "C"}));
  // A back to the available list, at its end.
  sequence->setCurrentRow(0);
  fForm->DropEntry(available, sequence, {});
  EXPECT_EQ(Texts(available), QStringList{"A"});
  fForm->btnApplyClick();
  EXPECT_EQ(PageSequence(), Ids({"B", "C"}));
}

TEST_F(CartwallSequenceEditorGui, AnEmptyApplyEmptiesTheSequenceAndCancelKeepsWhatWasApplied) {
  Start({"A", "B"});
  fForm->lbSequence->setCurrentRow(0);
  fForm->DropEntry(fForm->lbAvailableItems, fForm->lbSequence, {});
  fForm->btnApplyClick();
  EXPECT_EQ(PageSequence(), Ids({"B"}));
  fForm->lbSequence->setCurrentRow(0);
  fForm->DropEntry(fForm->lbAvailableItems, fForm->lbSequence, {});
  fForm->btnCancel->click();
  // The second removal changed only the lists, so the page still has what the first Apply wrote.
  EXPECT_EQ(PageSequence(), Ids({"B"}));
  EXPECT_EQ(fForm->result(), QDialog::Rejected);
  // Cancel closes the dialog but fForm still owns it with its emptied sequence list, so an Apply
  // now writes an empty sequence.
  fForm->btnApplyClick();
  EXPECT_TRUE(PageSequence().isEmpty());
}
