/*
 * Checks how the number in a remote action finds its remote, and how the action's dialog shows and
 * stores that number. Both sides count only the remotes that support the action's interface, so
 * remotes of another kind are mixed in between. The fixture keeps one action: AddRemotes fills the
 * controller, Run executes the action, and Dialog opens a form on the same object, so that a save
 * in the form changes the action itself.
 */
#include "GUI/Config/TBaseRemoteActionConfigForm.h"

#include "Classes/Config/TConfigTestObjects.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Remotes/TBaseRemoteAction.h"

#include "Classes/Base/Exception.h"
#include "Classes/Instance/IRemoteController.h"

#include <QComboBox>
#include <QGroupBox>

#include <gtest/gtest.h>

#include <memory>

// A family of the tests: actions on the test remotes, which note the host of the remote they found.
class TTestRemoteAction : public TBaseRemoteAction {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TTestRemoteAction, TBaseRemoteAction>(
        "TTestRemoteAction", {ClassIDAttribute("TestRemoteAction"), ClassDescriptionAttribute("Test Remote Action")});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseRemoteAction::TBaseRemoteAction;

  // Keeps the host of the last successful run. After a failure Run returns the error text instead,
  // so an old value is not mistaken for a new one.
  QString fFoundHost;

protected:
  void DoExecute(int, int) override {
    // FindRemote reports a number without a remote by throwing, which is why its result is used
    // without a null check.
    fFoundHost = dynamic_cast<TTestRemote&>(*FindRemote<ITestRemote>()).fHost;
  }
};

// Adds no controls of its own; it only tells the base form, through the remote interface, which
// remotes to offer.
class TTestRemoteActionConfigForm : public TBaseRemoteActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo() {
    static const auto info = TConfigFormClass::Declare<TTestRemoteActionConfigForm, TBaseRemoteActionConfigForm>(
        "TTestRemoteActionConfigForm", {});
    return info;
  }
  TTestRemoteActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                              const Ref<IInstanceData>& iInstance)
      : TBaseRemoteActionConfigForm(FormClassInfo(), RemoteInterface<ITestRemote>(), iOwner, iData, iObject,
                                    iInstance) {}
};

class TRemoteActionConfigFormGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance();
    fAction = MakeRef<TTestRemoteAction>(fInstance);
  }
  void TearDown() override {
    fAction = {};
    TInstanceTest::TearDown();
  }
  // The remotes: test remotes with the hosts, a remote of another kind where the host is empty.
  void AddRemotes(const QStringList& iHosts) {
    for (const QString& host : iHosts) {
      if (host.isEmpty()) {
        // This object does not support ITestRemote. It takes up a place in the controller but must
        // not take up a number among the test remotes.
        fInstance->GetRemoteController()->Add(Ref<IInterface>(MakeRef<TTestSingle>(fInstance)));
        continue;
      }
      const auto remote = MakeRef<TTestRemote>(fInstance);
      remote->fHost = host;
      fInstance->GetRemoteController()->Add(Ref<IInterface>(remote));
    }
  }
  // Asks the form class directly, so no dialog has to be registered in the factory. There is no
  // parent widget, so the caller owns the result.
  std::unique_ptr<TTestRemoteActionConfigForm> Dialog() {
    return std::unique_ptr<TTestRemoteActionConfigForm>(static_cast<TTestRemoteActionConfigForm*>(
        TTestRemoteActionConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, fAction, fInstance)));
  }
  static QStringList Entries(const QComboBox& iBox) {
    QStringList entries;
    for (int i = 0; i < iBox.count(); ++i) entries.append(iBox.itemText(i));
    return entries;
  }
  // The host the action addresses, or its error.
  QString Run() {
    try {
      fAction->Execute(-1, 0);
      return fAction->fFoundHost;
    } catch (const Exception& error) {
      return error.Message();
    }
  }

  Ref<TTestRemoteAction> fAction;
};

// With first, another kind, and third in the controller, number 1 addresses third although its
// place there is 2. A number outside the range addresses nothing, but the dialog still selects the
// nearest entry: 5 becomes 1 and -1 becomes 0. Without a matching remote the box has the single
// entry "Default remote".
TEST_F(TRemoteActionConfigFormGui, TheRemoteIsCountedAmongTheRemotesOfItsKind) {
  struct TCase {
    QStringList Remotes;
    int RemoteID;
    QString Addressed;
    QStringList Entries;
    int Selected;
  } const cases[] = {
      {{"first", "", "third"}, 1, "third", {"Remote 1", "Remote 2"}, 1},
      {{"first", "", "third"}, 0, "first", {"Remote 1", "Remote 2"}, 0},
      {{"first", "", "third"}, 5, "No such item", {"Remote 1", "Remote 2"}, 1},
      {{"first", "", "third"}, -1, "No such item", {"Remote 1", "Remote 2"}, 0},
      {{""}, 0, "No such item", {"Default remote"}, 0},
      {{}, 3, "No such item", {"Default remote"}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Remotes.join(',').toStdString() + " / " + std::to_string(c.RemoteID));
    // The controller is shared by all cases, so the remotes of the previous case have to go first.
    fInstance->GetRemoteController()->Clear();
    AddRemotes(c.Remotes);
    fAction->SetRemoteID(c.RemoteID);
    // Run comes before the dialog is saved, because saving may replace the number under test.
    EXPECT_EQ(Run(), c.Addressed);
    const auto dialog = Dialog();
    EXPECT_EQ(Entries(*dialog->cbRemote), c.Entries);
    EXPECT_EQ(dialog->cbRemote->currentIndex(), c.Selected);
    EXPECT_FALSE(dialog->cbRemote->isEditable());
    EXPECT_EQ(dialog->gbRemote->title(), "Remote");
    dialog->Save();
    // Saving stores the selected index, so an invalid number is replaced: 5 turns into 1 with two
    // remotes, and 3 turns into 0 with none.
    EXPECT_EQ(fAction->GetRemoteID(), c.Selected);
  }
}

TEST_F(TRemoteActionConfigFormGui, RemoteIDIsWrittenOnlyWhenItIsNotZero) {
  EXPECT_EQ(fAction->GetRemoteID(), 0);
  // Zero is the default and is left out of the XML, so a missing entry and a zero mean the same.
  EXPECT_FALSE(fAction->GetXML().contains("RemoteID")) << fAction->GetXML().toStdString();
  fAction->SetRemoteID(2);
  EXPECT_TRUE(fAction->GetXML().contains("<RemoteID>2</RemoteID>")) << fAction->GetXML().toStdString();
  const Ref<IAction> copy = fAction->CloneAsAction();
  EXPECT_EQ(Supports<IRemoteAction>(copy)->GetRemoteID(), 2);
}
