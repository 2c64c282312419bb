/*
 * Tests how a dialog is found for an object, how its controls exchange values with the object's
 * properties, and how its buttons end it. The dialog classes describe themselves through
 * FormClassInfo, and adapters made from that are registered with the instance's factory under a
 * priority. FindConfigFormAdapter chooses among them, and ConfigureObjectByAdapter runs the chosen
 * dialog modally, so the answer has to be arranged before that call. Tests of the controls and
 * buttons mostly create a dialog directly and call its handlers.
 */
#include "ModalAnswer.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TBaseConfigForm.h"
#include "GUI/Config/TConfigFormAdapter.h"
#include "GUI/FormAttributes.h"
#include "GUI/TColorBox.h"
#include "GUI/TRadioGroup.h"

#include "Classes/Base/EAbort.h"
#include "Classes/Config/TConfigTestObjects.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <memory>

// A dialog for every configured object, made for the remotes: host (edit box with default), port
// (spin box), level (drop-down list).
class TTestRemoteDialog : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo() {
    static const auto info = TConfigFormClass::Declare<TTestRemoteDialog, TBaseConfigForm>(
        "TTestRemoteDialog", {SupportsObjectAttribute<IConfigObject>()});
    return info;
  }
  // Hands this class's info to the protected constructor. Derived dialogs call that one with their
  // own info, so the base form learns which class is really being made.
  TTestRemoteDialog(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                    const Ref<IInstanceData>& iInstance)
      : TTestRemoteDialog(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

  // These initialisers run after the base form is constructed, so pnlMain exists, and before the
  // constructor body, which links the controls. As their parent, the panel deletes them.
  QLineEdit* fHost = new QLineEdit(pnlMain);
  QSpinBox* fPort = new QSpinBox(pnlMain);
  QComboBox* fLevel = new QComboBox(pnlMain);
  int fCancels = 0;
  int fSaves = 0;
  // Switches that a test sets to steer the hooks below: refuse the save, abort it silently, or
  // fail while cancelling.
  bool fRefuseSave = false;
  bool fAbortSave = false;
  bool fFailCancel = false;

protected:
  TTestRemoteDialog(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                    const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance)
      : TBaseConfigForm(iClass, iOwner, iData, iObject, iInstance) {
    // A spin box stops at 99 by default, so without this range the port 8080 entered in a test
    // would be cut to 99.
    fPort->setRange(0, 65535);
    // The position of an entry is the value stored, so the order must follow the level's numbers:
    // 1 for tlError, 2 for tlWarning.
    fLevel->addItems({"Information", "Error", "Warning"});
    LinkToWithDefault(fHost, "Host", "localhost");
    LinkTo(fPort, "Port");
    LinkTo(fLevel, "Level");
  }
  void DoSave() override {
    // Thrown before the count, so fSaves holds only the saves that went on to the base class.
    if (fAbortSave) throw EAbort();
    ++fSaves;
    TBaseConfigForm::DoSave();
  }
  void DoCancel() override {
    // Counted before the failure, so a test can tell that the hook ran even when it throws.
    ++fCancels;
    if (fFailCancel) throw Exception("cancel failed");
  }
  void CanSave(bool& ioCanSave) override { ioCanSave = !fRefuseSave; }
};

// A dialog for configured objects that are remotes, with a caption of its own: it outscores the
// first dialog for remotes.
class TTestRemoteOnlyDialog : public TTestRemoteDialog {
public:
  // ITestRemote adds to the interface declared by the parent class, so this dialog asks for two
  // and scores 2 for an object that has both.
  static const TConfigFormClass& FormClassInfo() {
    static const auto info = TConfigFormClass::Declare<TTestRemoteOnlyDialog, TTestRemoteDialog>(
        "TTestRemoteOnlyDialog", {SupportsObjectAttribute<ITestRemote>()});
    return info;
  }
  TTestRemoteOnlyDialog(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                        const Ref<IInstanceData>& iInstance)
      : TTestRemoteDialog(FormClassInfo(), iOwner, iData, iObject, iInstance) {
    setWindowTitle("Remote settings");
  }
};

// Another dialog for every remote, scoring as the first.
class TTestSecondRemoteDialog : public TTestRemoteDialog {
public:
  static const TConfigFormClass& FormClassInfo() {
    // Without attributes of its own the class relies on what its parent supports, which gives it
    // the same score of 1.
    static const auto info =
        TConfigFormClass::Declare<TTestSecondRemoteDialog, TTestRemoteDialog>("TTestSecondRemoteDialog", {});
    return info;
  }
  TTestSecondRemoteDialog(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                          const Ref<IInstanceData>& iInstance)
      : TTestRemoteDialog(FormClassInfo(), iOwner, iData, iObject, iInstance) {}
};

// A dialog whose linked control cannot be bound.
class TTestSliderDialog : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo() {
    static const auto info =
        TConfigFormClass::Declare<TTestSliderDialog, TBaseConfigForm>("TTestSliderDialog", {});
    return info;
  }
  TTestSliderDialog(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                    const Ref<IInstanceData>& iInstance)
      : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
    // A slider is not a kind of control that can be linked, so creating this dialog ends in an
    // exception.
    LinkTo(new QSlider(pnlMain), "Port");
  }
};

class TConfigFormsGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance();
    fRemote = MakeRef<TTestRemote>(fInstance);
  }

  void Register(const TConfigFormClass& iClass, int iPriority) {
    fInstance->GetFactory()->RegisterClass(IConfigFormAdapter::IID, iClass.CreateAdapter(), iPriority);
  }
  // Creates the dialog straight from its class, past the factory, so tests using it need not
  // register anything. There is no owner, so the caller's unique_ptr deletes it.
  std::unique_ptr<TTestRemoteDialog> Dialog(const Ref<IInterface>& iObject) {
    return std::unique_ptr<TTestRemoteDialog>(static_cast<TTestRemoteDialog*>(
        TTestRemoteDialog::FormClassInfo().CreateDialog(nullptr, nullptr, iObject, fInstance)));
  }
  QString ClassOf(const Ref<IConfigFormAdapter>& iAdapter) {
    // DialogClass belongs to the implementing class and not to the interface, hence the cast. A
    // missing adapter reads as "none".
    return iAdapter ? dynamic_cast<TConfigFormAdapter*>(iAdapter.Get())->DialogClass().Name()
                    : QString("none");
  }

  Ref<TTestRemote> fRemote;
};

TEST_F(TConfigFormsGui, ADialogWithMoreSupportedInterfacesOutscoresItsBaseOnlyForObjectsWithAllOfThem) {
  Register(TTestRemoteDialog::FormClassInfo(), 0);
  Register(TTestRemoteOnlyDialog::FormClassInfo(), 0);
  const auto single = MakeRef<TTestSingle>(fInstance);
  // The score counts the supported interfaces the object has: 1 for the first dialog, 2 for the
  // derived one. A single missing interface drops it to 0, so the derived dialog is out for the
  // other object and the plainer one is chosen.
  EXPECT_EQ(TTestRemoteDialog::FormClassInfo().SupportsObject(fRemote), 1);
  EXPECT_EQ(TTestRemoteOnlyDialog::FormClassInfo().SupportsObject(fRemote), 2);
  EXPECT_EQ(TTestRemoteOnlyDialog::FormClassInfo().SupportsObject(single), 0);
  EXPECT_EQ(ClassOf(FindConfigFormAdapter(fInstance, fRemote)), "TTestRemoteOnlyDialog");
  EXPECT_EQ(ClassOf(FindConfigFormAdapter(fInstance, single)), "TTestRemoteDialog");
}

TEST_F(TConfigFormsGui, EqualScoresPickTheHigherPriorityThenTheEarlierRegistration) {
  // Both dialogs score 1 for the remote, so priority decides and 5 beats 0.
  Register(TTestRemoteDialog::FormClassInfo(), 0);
  Register(TTestSecondRemoteDialog::FormClassInfo(), 5);
  EXPECT_EQ(ClassOf(FindConfigFormAdapter(fInstance, fRemote)), "TTestSecondRemoteDialog");
  // Now score and priority are both equal, and the dialog registered earlier at that priority
  // stays the choice.
  Register(TTestRemoteDialog::FormClassInfo(), 5);
  EXPECT_EQ(ClassOf(FindConfigFormAdapter(fInstance, fRemote)), "TTestSecondRemoteDialog");
}

TEST_F(TConfigFormsGui, WithoutADialogConfiguringSucceedsWithoutShowingAnything) {
  // The one registered dialog does not support this object. No answer is arranged, since no dialog
  // may appear; having nothing to configure counts as success, and so does an empty reference.
  Register(TTestRemoteOnlyDialog::FormClassInfo(), 0);
  const auto single = MakeRef<TTestSingle>(fInstance);
  EXPECT_FALSE(FindConfigFormAdapter(fInstance, single));
  EXPECT_TRUE(ConfigureObjectByAdapter(fInstance, single, nullptr));
  EXPECT_TRUE(ConfigureObjectByAdapter(fInstance, {}, nullptr));
}

TEST_F(TConfigFormsGui, ConfiguringShowsTheDialogModallyAndTrueMeansOK) {
  Register(TTestRemoteDialog::FormClassInfo(), 0);
  fRemote->SetPort(80);
  // Arranged beforehand because the configuring call returns only after the dialog has closed.
  AnswerNextModal([](QWidget* iDialog) {
    iDialog->findChild<QSpinBox*>()->setValue(8080);
    ClickButton(iDialog, "OK");
  });
  EXPECT_TRUE(ConfigureObjectByAdapter(fInstance, fRemote, nullptr));
  EXPECT_EQ(fRemote->fPort, 8080);
  AnswerNextModal([](QWidget* iDialog) {
    iDialog->findChild<QSpinBox*>()->setValue(1);
    ClickButton(iDialog, "Cancel");
  });
  // Cancel returns false and discards the 1 entered in the spin box, so the port saved before
  // remains.
  EXPECT_FALSE(ConfigureObjectByAdapter(fInstance, fRemote, nullptr));
  EXPECT_EQ(fRemote->fPort, 8080);
}

TEST_F(TConfigFormsGui, AnEditBoxWithADefaultShowsTheDefaultEmptyAndSavesEmptyAsTheDefault) {
  const auto dialog = Dialog(fRemote);
  EXPECT_EQ(dialog->fHost->text(), "");
  dialog->fHost->setText("studio");
  dialog->btnOkClick();
  EXPECT_EQ(fRemote->fHost, "studio");
  // A fresh dialog is needed to see the saved host loaded back into the edit box.
  const auto again = Dialog(fRemote);
  EXPECT_EQ(again->fHost->text(), "studio");
  // An empty box stands for the default, so the object receives "localhost" and not an empty host.
  again->fHost->clear();
  again->btnOkClick();
  EXPECT_EQ(fRemote->fHost, "localhost");
}

TEST_F(TConfigFormsGui, ADropDownListBindsTheItemIndexAnEditableComboTheText) {
  fRemote->fLevel = tlWarning;
  const auto dialog = Dialog(fRemote);
  EXPECT_EQ(dialog->fLevel->currentIndex(), 2);
  dialog->fLevel->setCurrentIndex(1);
  dialog->btnOkClick();
  EXPECT_EQ(fRemote->fLevel, tlError);

  // Editable: the text moves, here into the host field.
  QComboBox host;
  host.setEditable(true);
  // The load and save functions work on a plain list of fields, so a control can be tested without
  // a form around it.
  TLinkedFields fields{{&host, "Host", false, {}}};
  fRemote->fHost = "onair";
  LoadLinkedFields(fields, fRemote);
  EXPECT_EQ(host.currentText(), "onair");
  host.setCurrentText("backup");
  SaveLinkedFields(fields, fRemote);
  EXPECT_EQ(fRemote->fHost, "backup");
}

TEST_F(TConfigFormsGui, EveryBindableControlMovesItsValueAndOthersRaise) {
  QCheckBox check;
  TColorBox color;
  TRadioGroup radio("Level");
  radio.SetItems({"a", "b", "c"});
  // All three controls are bound to one number: 2 ticks the check box because it is not zero,
  // selects the third radio button and becomes the colour value.
  fRemote->fPort = 2;
  TLinkedFields fields{{&check, "Port", false, {}}, {&color, "Port", false, {}}, {&radio, "Port", false, {}}};
  LoadLinkedFields(fields, fRemote);
  EXPECT_TRUE(check.isChecked());
  EXPECT_EQ(radio.ItemIndex(), 2);
  EXPECT_EQ(color.Selected(), 2);
  color.SetSelected(clRed);
  // Saves the colour box alone. Saving the whole list would write the port three times, and the
  // last control would win.
  SaveLinkedFields({{&color, "Port", false, {}}}, fRemote);
  EXPECT_EQ(fRemote->fPort, clRed);

  try {
    // Should creation succeed against expectation, the unique_ptr still deletes the dialog before
    // the test fails.
    std::unique_ptr<TBaseConfigForm>(
        TTestSliderDialog::FormClassInfo().CreateDialog(nullptr, nullptr, fRemote, fInstance));
    FAIL() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Cannot use LinkTo with QSlider");
  }
}

TEST_F(TConfigFormsGui, TheCaptionIsTheDialogsOwnOrConfigureWithTheObjectsDescription) {
  EXPECT_EQ(Dialog(fRemote)->windowTitle(), "Configure Test remote");
  const std::unique_ptr<TBaseConfigForm> own(
      TTestRemoteOnlyDialog::FormClassInfo().CreateDialog(nullptr, nullptr, fRemote, fInstance));
  // The title set in the dialog's constructor stays; the text built from the object's description
  // serves dialogs without one.
  EXPECT_EQ(own->windowTitle(), "Remote settings");
}

TEST_F(TConfigFormsGui, OKSavesOnlyWhatCanSaveAllowsAndASilentAbortKeepsTheDialogOpen) {
  const auto dialog = Dialog(fRemote);
  dialog->show();
  // A refusal by CanSave stops OK before DoSave, so nothing is counted and the dialog stays open.
  dialog->fRefuseSave = true;
  dialog->btnOkClick();
  EXPECT_EQ(dialog->fSaves, 0);
  EXPECT_TRUE(dialog->isVisible());
  dialog->fRefuseSave = false;
  // EAbort from DoSave does not leave btnOkClick. The dialog stays open, and its result keeps the
  // initial value, which equals Rejected.
  dialog->fAbortSave = true;
  dialog->btnOkClick();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  dialog->fAbortSave = false;
  dialog->btnOkClick();
  // Just one save is counted, as neither the refused nor the aborted attempt got that far.
  EXPECT_EQ(dialog->fSaves, 1);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(TConfigFormsGui, ApplySavesInOneUpdateBracketAndCancelClosesEvenWhenItsHookFails) {
  TRecordingObserver observer(fInstance);
  fRemote->AddObserver(observer.Handle());
  const auto dialog = Dialog(fRemote);
  dialog->show();
  // Two properties change in one Apply, yet the observer gets a single message, since the save is
  // bracketed as one update.
  dialog->fHost->setText("a");
  dialog->fPort->setValue(1);
  dialog->btnApplyClick();
  // Messages arrive later, not during the call, so they are counted only after the queue has run
  // dry.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(observer.Messages().size(), 1u);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(fRemote->fPort, 1);

  // The hook's exception reaches the caller, but the dialog has been closed as rejected all the
  // same, so a failing hook cannot keep it on screen.
  dialog->fFailCancel = true;
  EXPECT_THROW(dialog->btnCancelClick(), Exception);
  EXPECT_EQ(dialog->fCancels, 1);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  // The remote belongs to the fixture and outlives the local observer, so the observer is removed
  // before it goes out of scope.
  fRemote->RemoveObserver(observer.Handle());
}

TEST_F(TConfigFormsGui, AnEmbeddedDialogHasNoButtonsAndNoBorder) {
  Register(TTestRemoteDialog::FormClassInfo(), 0);
  QWidget host;
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, fRemote);
  // No unique_ptr here: the host widget is the parent and deletes the embedded form.
  TBaseConfigForm* embedded = adapter->CreateEmbeddedConfigForm(&host, fInstance, nullptr, fRemote);
  EXPECT_TRUE(embedded->GetEmbedded());
  // Asks isHidden, because the host is not shown and isVisible would be false whatever the panel's
  // own setting.
  EXPECT_TRUE(embedded->pnlButtons->isHidden());
  EXPECT_FALSE(embedded->isWindow());
  EXPECT_EQ(embedded->parentWidget(), &host);
  embedded->SetEmbedded(false);
  EXPECT_FALSE(embedded->pnlButtons->isHidden());
}
