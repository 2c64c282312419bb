/*
 * Checks how standard attributes are edited: one at a time in their configuration dialog, and as a
 * list with "Add" and "Auto Setup...". The dialog is found through the attribute's adapter, filled
 * from the attribute and written back on OK. The list editor changes the list given to SetList,
 * and the tests read the outcome from that list. Its actions open modal windows, so the answer is
 * armed before the action is triggered.
 */
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"
#include "GUI/Config/TConfigFormClass.h"
#include "GUI/Editors/TEditStandardAttributesForm.h"
#include "GUI/Editors/TStandardAttributeConfigForm.h"
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Instance/TStandardAttribute.h"
#include "Classes/Instance/TStandardAttributeList.h"

#include "ModalAnswer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>

// Adds nothing to the base; each test creates the instance with the GUI module itself.
class StandardAttributeDialogGui : public TInstanceTest {};

// The core GUI module gives standard attributes their dialog: name, kind (row k is the k-th kind)
// and the values one per line; OK writes them back, a closing line break adding no value.
TEST_F(StandardAttributeDialogGui, TheDialogEditsNameKindAndValuesOnePerLine) {
  CreateInstance({&TCoreGUIModule::ClassInfo()})->Initialize();
  const Ref<IInstanceData> instance(fInstance);
  const auto attribute = MakeRef<TStandardAttribute>(instance);
  attribute->SetName(QStringLiteral("Speed"));
  attribute->SetKind(akDropDownList);
  attribute->GetValues()->Add(QStringLiteral("Slow"));
  attribute->GetValues()->Add(QStringLiteral("Fast"));
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(instance, attribute);
  ASSERT_TRUE(adapter);
  const TConfigFormClass& dialogClass = dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass();
  // Compares addresses, as a form class is identified by its one class info object. The cast of
  // the dialog to its concrete type further down relies on this.
  ASSERT_EQ(&dialogClass, &TStandardAttributeConfigForm::FormClassInfo());
  std::unique_ptr<TBaseConfigForm> dialog(dialogClass.CreateDialog(nullptr, nullptr, attribute, instance));
  auto& form = static_cast<TStandardAttributeConfigForm&>(*dialog);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Edit Standard Attribute"));
  ASSERT_EQ(form.cbKind->count(), 9);
  // The kind serves directly as the row index, so a row inserted or moved in the box would give
  // attributes the wrong kind.
  EXPECT_EQ(form.cbKind->itemText(akITunesTrackID), QStringLiteral("iTunes Track ID"));
  EXPECT_EQ(form.edName->text(), QStringLiteral("Speed"));
  EXPECT_EQ(form.cbKind->currentText(), QStringLiteral("Option list"));
  EXPECT_EQ(form.mmValues->toPlainText(), QStringLiteral("Slow\nFast"));
  form.edName->setText(QStringLiteral("Tempo"));
  form.cbKind->setCurrentIndex(akDropDown);
  // Three values, not four: "Slow", an empty one from the blank line in the middle, and "Medium".
  // Just the break at the very end is dropped.
  form.mmValues->setPlainText(QStringLiteral("Slow\n\nMedium\n"));
  form.btnOkClick();
  EXPECT_EQ(attribute->GetName(), QStringLiteral("Tempo"));
  EXPECT_EQ(attribute->GetKind(), akDropDown);
  const Ref<IStrings> values = attribute->GetValues();
  ASSERT_EQ(values->GetCount(), 3);
  EXPECT_EQ(values->GetItem(0), QStringLiteral("Slow"));
  EXPECT_EQ(values->GetItem(1), QString());
  EXPECT_EQ(values->GetItem(2), QStringLiteral("Medium"));
}

// "Add" of the standard attribute list opens the new attribute's dialog; OK adds it as edited.
TEST_F(StandardAttributeDialogGui, TheListAddsAnAttributeAsItsDialogLeftIt) {
  CreateInstance({&TCoreGUIModule::ClassInfo()})->Initialize();
  const Ref<IInstanceData> instance(fInstance);
  // Binds the interface to its implementation, so that the factory can create the attribute that
  // "Add" needs. The other tests create theirs directly.
  fInstance->GetFactory()->RegisterClass(IStandardAttribute::IID, TStandardAttribute::ClassInfo().CreateAdapter(), 0);
  const Ref<IStandardAttributeList> list = MakeRef<TStandardAttributeList>(instance);
  std::unique_ptr<TEditStandardAttributesForm> editor(static_cast<TEditStandardAttributesForm*>(
      TEditStandardAttributesForm::FormClassInfo().CreatePage(nullptr, false, instance)));
  editor->SetList(list);
  // Recorded inside the handler and checked after the action returns, so a wrong dialog fails with
  // a clear message.
  QString dialogClass;
  AnswerNextModal([&](QWidget* iDialog) {
    auto* form = dynamic_cast<TStandardAttributeConfigForm*>(iDialog);
    dialogClass = form ? QStringLiteral("TStandardAttributeConfigForm") : QString();
    if (!form) return;
    form->edName->setText(QStringLiteral("Mood"));
    form->cbKind->setCurrentIndex(akCheck);
    form->btnOkClick();
  });
  // Returns after the dialog has closed, so the list can be checked right away.
  editor->acAdd->trigger();
  EXPECT_EQ(dialogClass, QStringLiteral("TStandardAttributeConfigForm"));
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetItem(0)->GetName(), QStringLiteral("Mood"));
  EXPECT_EQ(list->GetItem(0)->GetKind(), akCheck);
}

// "Auto Setup..." names the common fields it adds and adds them only after "Yes": the ones the list
// lacks, after its own, which keep how they were edited.
TEST_F(StandardAttributeDialogGui, AutoSetupAddsTheCommonFieldsTheListLacksAfterAYes) {
  CreateInstance({&TCoreGUIModule::ClassInfo()})->Initialize();
  const Ref<IInstanceData> instance(fInstance);
  const Ref<IStandardAttributeList> list = MakeRef<TStandardAttributeList>(instance);
  // "Mood" is not a common field and "Genre" is one. Both get a kind of their own, so that a
  // replaced "Genre" would be noticed.
  for (const char* name : {"Mood", "Genre"}) {
    const auto attribute = MakeRef<TStandardAttribute>(instance);
    attribute->SetName(QString::fromUtf8(name));
    attribute->SetKind(akCheck);
    list->Add(attribute);
  }
  std::unique_ptr<TEditStandardAttributesForm> editor(static_cast<TEditStandardAttributesForm*>(
      TEditStandardAttributesForm::FormClassInfo().CreatePage(nullptr, false, instance)));
  editor->SetList(list);
  // The order matters twice: the question lists the names this way, and the missing ones are
  // appended in it.
  const QStringList common{"Year",  "Album",     "Track", "Genre",    "Composer",
                           "Label", "Labelcode", "ISRC",  "Language", "Speed"};
  // Reads the list anew at each call, so it shows the state after the latest answer.
  const auto names = [&] {
    QStringList result;
    for (int i = 0; i < list->GetCount(); ++i) result.append(list->GetItem(i)->GetName());
    return result;
  };
  struct TCase {
    const char* Answer;
    QStringList Names;
  };
  // Both cases work on the same list, so "No" has to come first: it leaves the two items from
  // which "Yes" starts. "Yes" then adds nine of the ten common fields, as "Genre" is already
  // there.
  const TCase cases[] = {
      {"No", {"Mood", "Genre"}},
      {"Yes",
       {"Mood", "Genre", "Year", "Album", "Track", "Composer", "Label", "Labelcode", "ISRC", "Language",
        "Speed"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Answer);
    QString question;
    AnswerNextModal([&](QWidget* iDialog) {
      question = DialogText(iDialog);
      ClickButton(iDialog, QString::fromUtf8(c.Answer));
    });
    editor->acAutoSetup->trigger();
    // The question names all ten common fields, "Genre" included, although that one is not added
    // again.
    EXPECT_TRUE(question.contains(common.join(", "))) << question.toStdString();
    EXPECT_EQ(names(), c.Names);
  }
  // Row 1 is still the "Genre" from the start, with its edited kind.
  EXPECT_EQ(list->GetItem(1)->GetKind(), akCheck);
  // "Speed" is the last of the common fields and was missing, so it ends the list. It comes with
  // its kind and its values already set.
  const Ref<IStandardAttribute> speed = list->GetItem(list->GetCount() - 1);
  EXPECT_EQ(speed->GetKind(), akDropDown);
  EXPECT_EQ(speed->GetValues()->Join(","), "Slow,Medium,Fast");
}
