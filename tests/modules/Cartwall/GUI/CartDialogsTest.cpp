/*
 * Checks the trigger and cart dialogs and the trigger list against real carts, with the dialogs
 * created through their form classes and driven by calling their button handlers directly. Start
 * puts three carts on the page and fills fData, the context a dialog uses to learn which cart is
 * edited and which others exist. The tests then change controls or cloned lists and press OK or
 * Cancel. They read the result back from the trigger or cart, so both the storing and the
 * discarding path are covered.
 */
#include "TCartwallTest.h"

#include "modules/Cartwall/GUI/CartwallConfigData.h"
#include "modules/Cartwall/GUI/TAudioCartwallItemConfigForm.h"
#include "modules/Cartwall/GUI/TCartwallTriggerConfigForm.h"
#include "modules/Cartwall/GUI/TCartwallTriggerListTreeView.h"
#include "modules/Cartwall/GUI/TEditCartwallTriggersForm.h"
#include "modules/Cartwall/TAudioCartwallItem.h"
#include "modules/Cartwall/TCartwallTrigger.h"
#include "GUI/ActionEditors/TEditActionListForm.h"
#include "Actions/TActionListAction.h"
#include "Playlist/IActionList.h"
#include "Playlist/ICartwallItemList.h"
#include "Playlist/ICartwallTrigger.h"
#include "Playlist/PlaylistFactory.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/IConfigForm.h"
#include "GUI/TListTreeModel.h"

#include "Classes/Instance/IFactory.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>

#include <memory>

// The cart and trigger dialogs over a page of the test engine with the carts One, Two and Three.
class CartDialogsGui : public TCartwallTest {
protected:
  // Releases the carts before the base class takes down the engine and the instance they were
  // created with.
  void TearDown() override {
    fCarts.clear();
    TCartwallTest::TearDown();
  }
  // Has to run first in a test: it starts the engine, fills the page from left to right and makes
  // the middle cart, Two, the edited one.
  void Start() {
    StartCartwall();
    for (const char* title : {"One", "Two", "Three"}) {
      const Ref<TAudioCartwallItem> cart =
          MakeRef<TAudioCartwallItem>(Ref<IInstanceData>(fPlayout), IndexItem(QLatin1String(title), 5));
      // The number of carts so far is the left edge, giving {0,0,1,1}, {1,0,2,1} and {2,0,3,1};
      // this relies on push_back coming afterwards.
      cart->SetRect({int(fCarts.size()), 0, int(fCarts.size()) + 1, 1});
      fPage->GetItems()->Add(cart);
      fCarts.push_back(cart);
    }
    // The third member is the cart being edited, which is why the target lists below offer One and
    // Three but not Two.
    fData = {Ref<ICartwallControl>(fEngine), Ref<ICartwallPageControl>(fPage), Ref<ICartwallItem>(fCarts[1])};
  }
  Ref<ICartwallTrigger> NewTrigger(TCartwallTriggerAction iAction, const QString& iOtherItem) {
    const Ref<ICartwallTrigger> trigger = MakeRef<TCartwallTrigger>(Ref<IInstanceData>(fPlayout));
    trigger->SetAction(iAction);
    trigger->SetOtherItem(iOtherItem);
    return trigger;
  }
  static QStringList Entries(const QComboBox& iList) {
    QStringList entries;
    for (int i = 0; i < iList.count(); ++i) entries.append(iList.itemText(i));
    return entries;
  }

  std::vector<Ref<TAudioCartwallItem>> fCarts;
  TCartwallConfigData fData;
};

// The stored target may be known, unknown or impossible to look up, and the action decides whether
// a target is needed. With Two left out, list index 0 is One and index 1 is Three, while -1 means
// no selection.
TEST_F(CartDialogsGui, TheTriggerDialogOffersTheOtherCartsAndStoresTheTargetByAction) {
  Start();
  const QString one = fCarts[0]->GetID(), three = fCarts[2]->GetID();
  // An unknown target falls back to the first cart only if the action needs one: "{gone}" becomes
  // One for taStartItem but an empty string for taStopAllOnThisPage. A known target survives even
  // where the list is disabled, as with taNothing.
  const struct {
    const char* Name;
    TCartwallTriggerAction Action;
    QString Stored;
    bool WithData;
    int Selected;
    bool Enabled;
    QString Saved;
  } cases[] = {
      {"known target", taStopItem, three, true, 1, true, three},
      {"unknown target, first three actions", taStartItem, QStringLiteral("{gone}"), true, 0, true, one},
      {"unknown target, stop all", taStopAllOnThisPage, QStringLiteral("{gone}"), true, -1, false, QString()},
      {"known target, nothing", taNothing, three, true, 1, false, three},
      {"without data the target stays", taStartItem, QStringLiteral("{kept}"), false, -1, false,
       QStringLiteral("{kept}")},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    const Ref<ICartwallTrigger> trigger = NewTrigger(test.Action, test.Stored);
    // Passing no data leaves the dialog without carts to offer, so OK must keep the stored
    // "{kept}" instead of clearing it.
    std::unique_ptr<TBaseConfigForm> dialog(TCartwallTriggerConfigForm::FormClassInfo().CreateDialog(
        nullptr, test.WithData ? &fData : nullptr, trigger, Ref<IInstanceData>(fPlayout)));
    auto& form = static_cast<TCartwallTriggerConfigForm&>(*dialog);
    EXPECT_EQ(Entries(*form.cbOtherItem),
              test.WithData ? QStringList({QStringLiteral("One"), QStringLiteral("Three")}) : QStringList());
    // The action list is in the order of the enum, which lets an action be used as an index here
    // and in the next test.
    EXPECT_EQ(form.cbAction->currentIndex(), int(test.Action));
    EXPECT_EQ(form.cbOtherItem->currentIndex(), test.Selected);
    EXPECT_EQ(form.cbOtherItem->isEnabled(), test.Enabled);
    form.btnOkClick();
    EXPECT_EQ(trigger->GetOtherItem(), test.Saved);
  }
}

// Begins with a page-wide action and no target, so the selection of One can only come from the
// change of action.
TEST_F(CartDialogsGui, ChoosingAnActionForOneCartEnablesTheListOnTheFirstCart) {
  Start();
  const Ref<ICartwallTrigger> trigger = NewTrigger(taFadeOutAllOnThisPage, {});
  std::unique_ptr<TBaseConfigForm> dialog(TCartwallTriggerConfigForm::FormClassInfo().CreateDialog(
      nullptr, &fData, trigger, Ref<IInstanceData>(fPlayout)));
  auto& form = static_cast<TCartwallTriggerConfigForm&>(*dialog);
  EXPECT_FALSE(form.cbOtherItem->isEnabled());
  form.cbAction->setCurrentIndex(taFadeOutItem);
  EXPECT_TRUE(form.cbOtherItem->isEnabled());
  EXPECT_EQ(form.cbOtherItem->currentText(), QStringLiteral("One"));
  form.cbCondition->setCurrentIndex(tcOnStop);
  form.btnOkClick();
  EXPECT_EQ(trigger->GetAction(), taFadeOutItem);
  EXPECT_EQ(trigger->GetCondition(), tcOnStop);
  EXPECT_EQ(trigger->GetOtherItem(), fCarts[0]->GetID());
}

// The additional actions are edited in the embedded action list editor on a copy: OK hands it to the
// trigger, Cancel leaves the trigger's list as it was.
TEST_F(CartDialogsGui, TheTriggerDialogEditsTheAdditionalActionsOnACopy) {
  Start();
  const Ref<ICartwallTrigger> trigger = NewTrigger(taStartItem, fCarts[0]->GetID());
  // One action is there beforehand, so a copy can be told from an empty new list.
  trigger->GetAdditionalActions()->Add(MakeRef<TActionListAction>(Ref<IInstanceData>(fPlayout)));
  // Cancel goes first because it must leave the list at one action, which the OK pass then needs
  // as its start. The copy grows to two in both passes, but the trigger only after OK.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    std::unique_ptr<TBaseConfigForm> dialog(TCartwallTriggerConfigForm::FormClassInfo().CreateDialog(
        nullptr, &fData, trigger, Ref<IInstanceData>(fPlayout)));
    auto& form = static_cast<TCartwallTriggerConfigForm&>(*dialog);
    const Ref<IActionList> shown = form.fActionsForm->ActionList();
    ASSERT_TRUE(shown);
    // Compares the objects and not their contents: editing the trigger's own list would make
    // Cancel useless.
    EXPECT_NE(shown.Get(), trigger->GetAdditionalActions().Get());
    ASSERT_EQ(shown->GetCount(), 1);
    shown->Add(MakeRef<TActionListAction>(Ref<IInstanceData>(fPlayout)));
    if (confirm)
      form.btnOkClick();
    else
      form.btnCancelClick();
    EXPECT_EQ(trigger->GetAdditionalActions()->GetCount(), confirm ? 2 : 1);
  }
}

// Three triggers cover the target column: one with a known target, one whose action takes no
// target although an ID is stored, and one whose ID matches no cart.
TEST_F(CartDialogsGui, TheTriggerListShowsConditionActionAndTarget) {
  Start();
  const Ref<ICartwallTrigger> withActions = NewTrigger(taStartItem, fCarts[2]->GetID());
  // The additional action is what puts the "* " in front of the action text in row 0.
  withActions->GetAdditionalActions()->Add(MakeRef<TActionListAction>(Ref<IInstanceData>(fPlayout)));
  const Ref<ICartwallTrigger> all = NewTrigger(taStopAllOnThisPage, fCarts[2]->GetID());
  const Ref<ICartwallTrigger> missing = NewTrigger(taStopItem, QStringLiteral("{gone}"));
  const Ref<ICartwallTriggerList> triggers = fCarts[1]->GetTriggers();
  for (const auto& trigger : {withActions, all, missing}) triggers->Add(trigger);
  for (const bool withData : {true, false}) {
    SCOPED_TRACE(withData ? "with data" : "without data");
    TCartwallTriggerListTreeView view(nullptr, Ref<IInstanceData>(fPlayout));
    view.SetConfigData(withData ? &fData : nullptr);
    view.SetList(triggers);
    Idle();
    QApplication::processEvents();
    const auto cell = [&view](int iRow, int iColumn) {
      return view.model()->index(iRow, iColumn).data().toString();
    };
    ASSERT_EQ(view.model()->rowCount(), 3);
    EXPECT_EQ(cell(0, 0), QStringLiteral("When item is started"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("* Start another item"));
    // Without data no ID can be resolved, so "?" stands for the name. With data an ID that matches
    // no cart gives an empty cell, as row 2 shows.
    EXPECT_EQ(cell(0, 2), withData ? QStringLiteral("Three") : QStringLiteral("?"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("Stop all other items on this page"));
    EXPECT_EQ(cell(1, 2), QString());
    EXPECT_EQ(cell(2, 2), withData ? QString() : QStringLiteral("?"));
  }
}

// Triggers and options follow the same rule: what is changed in the dialog reaches the cart on OK
// only.
TEST_F(CartDialogsGui, TheCartDialogEditsACopyOfTheTriggersThatOKAssignsAndCancelDrops) {
  Start();
  const Ref<ICartwallTriggerList> triggers = fCarts[1]->GetTriggers();
  triggers->Add(NewTrigger(taStartItem, fCarts[0]->GetID()));
  // The framework picks the audio cart's dialog, which outscores the general one (as the cartwall
  // module registers them).
  const Ref<IFactory> factory = fPlayout->GetFactory();
  factory->RegisterClass(IConfigFormAdapter::IID,
                         TBaseCartwallItemConfigForm::FormClassInfo().CreateAdapter(), 0);
  factory->RegisterClass(IConfigFormAdapter::IID,
                         TAudioCartwallItemConfigForm::FormClassInfo().CreateAdapter(), 0);
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(Ref<IInstanceData>(fPlayout), fCarts[1]);
  ASSERT_TRUE(adapter);
  // The score is what decides between the two registered adapters, and 2 is the audio dialog's
  // score for an audio cart.
  EXPECT_EQ(adapter->SupportsObject(fCarts[1]), 2);
  // Again Cancel comes first, so that the OK pass also opens with a single trigger and with the
  // option unset.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    std::unique_ptr<TBaseConfigForm> dialog(TAudioCartwallItemConfigForm::FormClassInfo().CreateDialog(
        nullptr, &fData, fCarts[1], Ref<IInstanceData>(fPlayout)));
    auto& form = static_cast<TAudioCartwallItemConfigForm&>(*dialog);
    ASSERT_EQ(form.ClonedTriggers()->GetCount(), 1);
    form.ClonedTriggers()->Add(NewTrigger(taStopItem, fCarts[2]->GetID()));
    // The first row stands for the first value of the option enum, which is the one looked up
    // after the dialog is answered.
    form.clbOptions->item(0)->setCheckState(Qt::Checked);
    if (confirm)
      form.btnOkClick();
    else
      form.btnCancelClick();
    EXPECT_EQ(triggers->GetCount(), confirm ? 2 : 1);
    EXPECT_EQ(fCarts[1]->GetOptions().Contains(TEnumTraits<TCartwallItemOption>::kValues[0]), confirm);
  }
  // The list was fetched before any dialog opened, so finding the new trigger through it shows
  // that OK changes what holders of the cart's list see.
  EXPECT_EQ(triggers->GetItem(1)->GetOtherItem(), fCarts[2]->GetID());
}
