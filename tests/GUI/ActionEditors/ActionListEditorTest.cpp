/*
 * Drives the action list editor through its toolbar actions and the model behind its tree view,
 * and checks both what the rows show and what ends up in the list. A test first creates an
 * instance and then calls Editor(), which builds the form from that instance on first use, so the
 * order matters. Rows() reads the view's model, while the inherited Names() reads the list itself,
 * which tells a display error from a data error. Answers to modal dialogs are registered before
 * the action that opens the dialog is triggered.
 */
#include "ModalAnswer.h"
#include "TActionEditorTest.h"

#include "GUI/ActionEditors/TActionListTreeView.h"
#include "GUI/ActionEditors/TEditActionListForm.h"

#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QToolButton>

#include <memory>

class TActionListEditorGui : public TActionEditorTest {
protected:
  void TearDown() override {
    // The form was created with fInstance, so it is destroyed before the base class cleans up.
    fEditor.reset();
    TActionEditorTest::TearDown();
  }
  TEditActionListForm& Editor() {
    // Created on first use and not in SetUp, because the tests choose between two kinds of
    // instance first.
    if (!fEditor) fEditor.reset(TEditActionListForm::Create(nullptr, fInstance));
    return *fEditor;
  }
  QStringList Rows() {
    // Pending messages are handled first, so a list change that reaches the model by message
    // already shows in the rows.
    EXPECT_TRUE(WaitUntilMessagesIdle());
    QStringList rows;
    const TListTreeModel& model = Editor().ActionListView()->Model();
    for (int row = 0; row < model.rowCount(); ++row) rows.append(model.index(row, 0).data().toString());
    return rows;
  }
  Ref<IActionList> ListOf(std::initializer_list<const char*> iClassIDs) {
    const Ref<IActionList> list = CreateActionList(fInstance);
    for (const char* id : iClassIDs) list->Add(NewAction(id));
    return list;
  }

  std::unique_ptr<TEditActionListForm> fEditor;
};

TEST_F(TActionListEditorGui, WithoutAListNothingCanBeAddedLoadedOrSaved) {
  CreateActionInstance();
  EXPECT_FALSE(Editor().acAdd->isEnabled());
  EXPECT_FALSE(Editor().acLoad->isEnabled());
  EXPECT_FALSE(Editor().acSave->isEnabled());
  EXPECT_THROW(TEditActionListForm::GetPath(), Exception);

  // An empty list differs from no list: zero actions still enable all three commands, while the
  // null reference set below disables loading again.
  Editor().SetActionList(ListOf({}));
  EXPECT_TRUE(Editor().acAdd->isEnabled());
  EXPECT_TRUE(Editor().acLoad->isEnabled());
  EXPECT_TRUE(Editor().acSave->isEnabled());
  Editor().SetActionList({});
  EXPECT_FALSE(Editor().acLoad->isEnabled());
}

TEST_F(TActionListEditorGui, OneRegisteredClassMakesAddAPlainButtonThatAppendsIt) {
  // This instance registers a single action class, so there is nothing to choose: no menu, and a
  // click adds that class directly.
  CreateSingleActionInstance();
  const Ref<IActionList> list = ListOf({});
  Editor().SetActionList(list);
  EXPECT_EQ(Editor().acAdd->menu(), nullptr);
  EXPECT_EQ(Editor().tbAdd->popupMode(), QToolButton::DelayedPopup);
  Editor().acAdd->trigger();
  EXPECT_EQ(Names(list), QStringList{"Enable automation"});
  EXPECT_EQ(Rows(), QStringList{"Enable automation"});
}

TEST_F(TActionListEditorGui, ManyClassesGiveAMenuByCategory) {
  CreateActionInstance();
  Editor().SetActionList(ListOf({}));
  QMenu* menu = Editor().acAdd->menu();
  ASSERT_NE(menu, nullptr);
  QStringList categories;
  // Only entries with a submenu count as categories. The checks name two of them, so further
  // categories do not break the test.
  for (QAction* entry : menu->actions())
    if (entry->menu()) categories.append(entry->text());
  EXPECT_TRUE(categories.contains("Automation"));
  EXPECT_TRUE(categories.contains("Miscellaneous"));
}

TEST_F(TActionListEditorGui, ARenamedRowSetsTheTitleAndAnEmptiedOneShowsTheCaption) {
  CreateActionInstance();
  const Ref<IActionList> list = ListOf({"AutomationOn", "AutomationOff"});
  Editor().SetActionList(list);
  ASSERT_EQ(Rows(), (QStringList{"Enable automation", "Disable automation"}));
  TListTreeModel& model = Editor().ActionListView()->Model();
  EXPECT_TRUE(model.flags(model.index(1, 0)) & Qt::ItemIsEditable);

  // Editing a row changes the action's title and leaves its caption alone, which is why clearing
  // the title below brings back "Disable automation".
  ASSERT_TRUE(model.setData(model.index(1, 0), "Night off", Qt::EditRole));
  EXPECT_EQ(list->GetItem(1)->GetTitle(), "Night off");
  EXPECT_EQ(Rows(), (QStringList{"Enable automation", "Night off"}));
  EXPECT_EQ(model.index(1, 0).data(Qt::EditRole).toString(), "Night off");

  ASSERT_TRUE(model.setData(model.index(1, 0), "", Qt::EditRole));
  EXPECT_EQ(list->GetItem(1)->GetTitle(), "");
  EXPECT_EQ(Rows(), (QStringList{"Enable automation", "Disable automation"}));
}

TEST_F(TActionListEditorGui, RemoveAsksAndDeletesTheSelectedActions) {
  CreateActionInstance();
  const Ref<IActionList> list = ListOf({"AutomationOn", "AutomationOff", "AutomationPlay"});
  Editor().SetActionList(list);
  ASSERT_EQ(Rows().size(), 3);
  // Read from the list before the removal, so the expected result does not depend on spelling out
  // this action's caption.
  const QString third = Names(list).at(2);
  TActionListTreeView& view = *Editor().ActionListView();
  // Making row 1 current also selects it, and the selection is what the remove command works on.
  view.setCurrentIndex(view.Model().index(1, 0));
  QString question;
  AnswerNextModal([&](QWidget* iDialog) {
    question = DialogText(iDialog);
    ClickButton(iDialog, "Yes");
  });
  Editor().acRemove->trigger();
  EXPECT_TRUE(question.contains("Remove selected items?"));
  EXPECT_EQ(Names(list), (QStringList{"Enable automation", third}));
}

TEST_F(TActionListEditorGui, SaveAndLoadRoundTripAFileAndABrokenFileChangesNothing) {
  CreateActionInstance();
  const Ref<IActionList> list = ListOf({"AutomationOn", "DummyAction"});
  list->GetItem(1)->SetTitle("Separator");
  Editor().SetActionList(list);
  const QString file = TempPath() + "/night.tra";
  AnswerNextModal([file](QWidget* iDialog) {
    auto* dialog = static_cast<QFileDialog*>(iDialog);
    EXPECT_EQ(dialog->windowTitle(), "Save Action List");
    dialog->selectFile(file);
    // accept() is protected in QFileDialog, so it is invoked by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  Editor().acSave->trigger();
  ASSERT_TRUE(QFile::exists(file));

  // Starts with a different action, so equal XML after loading shows that the file replaced the
  // content and was not appended to it.
  const Ref<IActionList> other = ListOf({"AutomationStop"});
  TEditActionListForm* second = TEditActionListForm::Create(nullptr, fInstance);
  std::unique_ptr<TEditActionListForm> owner(second);
  second->SetActionList(other);
  AnswerNextModal([file](QWidget* iDialog) {
    auto* dialog = static_cast<QFileDialog*>(iDialog);
    EXPECT_EQ(dialog->windowTitle(), "Load Action List");
    dialog->selectFile(file);
    QMetaObject::invokeMethod(dialog, "accept");
  });
  second->acLoad->trigger();
  EXPECT_EQ(other->GetXML(true), list->GetXML(true));

  // A second action of a class that does not exist stops the load half-way.
  QFile broken(TempPath() + "/broken.tra");
  QString xml = list->GetXML(true);
  xml.replace("DummyAction", "NoSuchAction");
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write(xml.toUtf8());
  broken.close();
  const QString before = other->GetXML(true);
  // The new title makes the list differ from anything in the file, so a partly applied load would
  // show. The last check proves that a title change is visible in the XML at all.
  other->GetItem(0)->SetTitle("kept");
  const QString kept = other->GetXML(true);
  EXPECT_ANY_THROW(second->LoadFromFile(broken.fileName()));
  EXPECT_EQ(other->GetXML(true), kept);
  EXPECT_NE(kept, before);
}
