/*
 * Tests the window that manages templates and assigns them to the hours of the week. Most tests
 * use a fake back end that gives prepared JSON answers and records the requests, which shows what
 * the window sends and when. The window reads its lists and tables while it is constructed, so a
 * test has to set its answers first. Assignments are then changed in memory and sent on OK. The
 * test for copying and editing uses the SQLite library instead, with the template editor replaced
 * by a scripted answer.
 */
#include "TDBLibraryGuiTest.h"
#include "TTestDBConnection.h"

#include "ModalAnswer.h"
#include "support/GeneratorLibrary.h"

#include "DB/GUI/TDBAdminManageTemplatesForm.h"
#include "DB/TDBTemplate.h"
#include "GUI/DrawingTools.h"

#include "Classes/Base/StandardColors.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/IFactory.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QTabBar>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// The manager with the template editors answered by the test: each run records the document it was
// given and answers with iAnswer (none: Cancel).
class TAnsweredManager : public TDBAdminManageTemplatesForm {
public:
  using TDBAdminManageTemplatesForm::TDBAdminManageTemplatesForm;

  // The document is recorded before the answer is asked for, so cancelled runs are recorded too
  // and the text shows what the window handed over. On Cancel ioDocument stays as it was. For a
  // new template it arrives null and has to be created before the name can be set.
  bool EditTemplateDocument(TDBTemplateKind, Ref<IPersistentObject>& ioDocument, bool iIsNew) override {
    Edited.push_back(ioDocument ? ioDocument->AsJSon() : QStringLiteral("(new)"));
    EditedAsNew.push_back(iIsNew);
    if (!Answer) return false;
    if (!ioDocument) ioDocument = CreatePersistentObject();
    ioDocument->SetString(QStringLiteral("Name"), Answer(ioDocument->FindString(QStringLiteral("Name"), {})));
    return true;
  }
  // Receives the current name and returns the one to store. An empty function makes the editor
  // answer Cancel.
  std::function<QString(const QString& iName)> Answer;
  QStringList Edited;
  // Runs parallel to Edited, with one entry for a run at the same index.
  std::vector<bool> EditedAsNew;
};

}  // namespace

class DBTemplateManagerGui : public TDBLibraryGuiTest {
protected:
  // A connection to the fake back end with three sub-playlists, whose template lists and
  // assignments are all empty unless a test answers otherwise.
  Ref<TTestDBConnection> FakeLibrary(const QString& iLevelLimit = {}) {
    const Ref<TTestDBConnection> database = MakeRef<TTestDBConnection>(fInstance, TDBCapabilities{});
    const Ref<IConfigValues> config = CreateConfigValues();
    config->Add(QStringLiteral("DatabaseID=radio"));
    if (!iLevelLimit.isEmpty()) config->Add(QStringLiteral("LimitUserLevel=") + iLevelLimit);
    database->SetConfig(config);
    database->Backend->Answer("GET", "/subplaylists", R"([{"Name":"Main"},{"Name":"News"},{"Name":"Sports"}])");
    // Three kinds with one list and three assignment tables make twelve answers, the same number
    // of requests that opening the window is expected to send.
    for (const char* kind : {"hour", "music", "transitions"}) {
      database->Backend->Answer("GET", QStringLiteral("/templates/%1/items").arg(kind), "[]");
      for (int n = 0; n < 3; ++n)
        database->Backend->Answer("GET", QStringLiteral("/templates/%1/assignment/%2").arg(kind).arg(n), "[]");
    }
    // Connects after the configuration and the answers are in place, because connecting may
    // already use them.
    database->SetActiveSync();
    EXPECT_EQ(database->GetState(), dsConnected) << database->GetErrorMessage().toStdString();
    // Drops what connecting has sent, so that a test sees just the requests that follow.
    database->Backend->TakeRequests();
    return database;
  }
  // The recorded requests on template paths, as "METHOD path".
  static QStringList TemplateRequests(const Ref<TTestDBConnection>& iDatabase) {
    QStringList result;
    // Taking the requests also empties the record, so a second call returns what was sent since
    // the first. Tests rely on this to separate opening, editing and OK.
    for (const QString& line : iDatabase->Backend->TakeRequests()) {
      const QStringList parts = line.split(u' ');
      // value() gives an empty string when a line has too few parts, so short lines are skipped
      // without an index error. What follows the path is left out.
      if (parts.value(1).startsWith(QLatin1String("/templates"))) result << parts.value(0) + u' ' + parts.value(1);
    }
    return result;
  }
  static void SelectCells(TDBAdminManageTemplatesForm& ioForm, int iTopHour, int iLeftDay, int iBottomHour,
                          int iRightDay) {
    // setRangeSelected() adds to the selection, so the old one has to be cleared. Rows are hours
    // from 0 and days count from 1, so day 1 is column 0.
    ioForm.sgGrid->clearSelection();
    ioForm.sgGrid->setRangeSelected(QTableWidgetSelectionRange(iTopHour, iLeftDay - 1, iBottomHour, iRightDay - 1), true);
  }
  QString StoreHourTemplate(const QString& iName) {
    const Ref<TDBTemplate> hourTemplate = MakeRef<TDBTemplate>(fInstance);
    hourTemplate->SetName(iName);
    return StoreTemplate(fLibrary, QStringLiteral("hour"), hourTemplate);
  }
};

TEST_F(DBTemplateManagerGui, OpeningReadsEveryListAndTableOnceAndCancelSendsNothing) {
  const Ref<TTestDBConnection> database = FakeLibrary();
  TDBAdminManageTemplatesForm form(nullptr, fInstance, database);
  const QStringList opening = TemplateRequests(database);
  // Three kinds times one list and three tables. More than twelve would mean that something is
  // read twice.
  EXPECT_EQ(opening.size(), 12);
  EXPECT_EQ(opening.first(), "GET /templates/hour/items");
  EXPECT_EQ(opening.last(), "GET /templates/transitions/assignment/2");
  EXPECT_EQ(form.tcSubPlaylist->count(), 3);
  EXPECT_EQ(form.tsCondition->count(), 18);
  EXPECT_EQ(form.tsCondition->tabText(1), "Even week");

  // Hours 6 to 9 on days 1 to 5, which is 20 cells. At() takes the condition, the day and then the
  // hour, so the check below looks at the bottom right corner of the selection.
  SelectCells(form, 6, 1, 9, 5);
  form.AssignSelection(QStringLiteral("42"));
  EXPECT_EQ(form.Info(tkHour).Assignment[0].At(tacDefault, 5, 9), "42");
  EXPECT_TRUE(form.Info(tkHour).AssignmentChanged[0]);
  // The table is marked as changed at this point, yet closing without OK must not send it.
  form.reject();
  EXPECT_EQ(TemplateRequests(database), QStringList());
}

TEST_F(DBTemplateManagerGui, TemplateNamesAreDrawnInFiveColoursThatRepeat) {
  const Ref<TTestDBConnection> database = FakeLibrary();
  // Replaces the empty list that FakeLibrary() had set, and has to come before the window is
  // constructed.
  database->Backend->Answer("GET", "/templates/hour/items",
                            R"([{"ID":"1","Name":"A"},{"ID":"2","Name":"B"},{"ID":"3","Name":"C"},)"
                            R"({"ID":"4","Name":"D"},{"ID":"5","Name":"E"},{"ID":"6","Name":"F"}])");
  database->Backend->Answer("GET", "/templates/hour/assignment/0",
                            R"([{"Condition":"Default","Day":1,"Hour":0,"Template":"6"},)"
                            R"({"Condition":"Default","Day":1,"Hour":1,"Template":"2"},)"
                            R"({"Condition":"Default","Day":1,"Hour":2,"Template":"99"}])");
  TDBAdminManageTemplatesForm form(nullptr, fInstance, database);
  // The colour follows the position in the list and starts again after five: the sixth template,
  // "F", has index 5, and 5 modulo 5 is 0, so it is red like "A".
  const TColor expected[] = {clRed, clGreen, clPurple, clOlive, clBlack, clRed};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(form.Info(tkHour).TemplatesDict.value(QString::number(i + 1)).Color, expected[i]);
  EXPECT_EQ(form.lbTemplates->count(), 6);
  // Row 0 and column 0 are hour 0 of day 1, which holds template 6.
  EXPECT_EQ(form.sgGrid->item(0, 0)->text(), "F");
  EXPECT_EQ(form.sgGrid->item(0, 0)->foreground().color(), ToQColor(clRed));
  EXPECT_EQ(form.sgGrid->item(1, 0)->foreground().color(), ToQColor(clGreen));
  // A template that no longer exists.
  EXPECT_EQ(form.sgGrid->item(2, 0)->text(), "?");
  EXPECT_EQ(form.sgGrid->item(3, 0)->text(), "");
}

TEST_F(DBTemplateManagerGui, DeletingClearsItsCellsInEveryTableAndOkSavesOnlyChangedTables) {
  const Ref<TTestDBConnection> database = FakeLibrary();
  database->Backend->Answer("GET", "/templates/hour/items", R"([{"ID":"7","Name":"Night"},{"ID":"8","Name":"Day"}])");
  // The cells are in the third sub-playlist's table, not the first one, and under two conditions.
  // Deleting template 7 has to find its cell there and leave the cell of template 8 alone.
  database->Backend->Answer("GET", "/templates/hour/assignment/2",
                            R"([{"Condition":"EvenWeekNumber","Day":3,"Hour":4,"Template":"7"},)"
                            R"({"Condition":"Default","Day":3,"Hour":5,"Template":"8"}])");
  database->Backend->Answer("DELETE", "/templates/hour/items/7", "{}");
  database->Backend->Answer("PUT", "/templates/hour/assignment/2", "{}");
  TDBAdminManageTemplatesForm form(nullptr, fInstance, database);
  // Throws away the requests of opening, so that the later check sees just those of the deletion.
  TemplateRequests(database);
  form.lbTemplates->setCurrentRow(0);
  QString question;
  AnswerNextModal([&](QWidget* iDialog) {
    question = DialogText(iDialog);
    ClickButton(iDialog, "Yes");
  });
  form.tbTemplateDeleteClick();
  EXPECT_EQ(question, "Delete template? This cannot be undone.");
  EXPECT_EQ(form.Info(tkHour).Assignment[2].At(tacEvenWeekNumber, 3, 4), "");
  EXPECT_EQ(form.Info(tkHour).Assignment[2].At(tacDefault, 3, 5), "8");
  // After the deletion the template list is read again, but the assignment tables are not: their
  // cells were cleared in memory and wait for OK.
  EXPECT_EQ(TemplateRequests(database), QStringList({"DELETE /templates/hour/items/7", "GET /templates/hour/items"}));

  form.btnOkClick();
  // Tables 0 and 1 did not hold the template, so they are unchanged and not sent.
  EXPECT_EQ(TemplateRequests(database), QStringList({"PUT /templates/hour/assignment/2"}));
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(DBTemplateManagerGui, AssignmentFilesCarryOneConditionAndLeaveTheOthers) {
  const Ref<TTestDBConnection> database = FakeLibrary();
  TDBAdminManageTemplatesForm form(nullptr, fInstance, database);
  const QString empty = TempPath("empty.xml");
  const QString filled = TempPath("filled.xml");

  // An empty condition gives the bare root.
  form.ExportAssignment(empty);
  const Ref<ISXMLDocument> document = fInstance->GetFactory()->CreateXMLDocument();
  document->LoadFromFile(empty);
  EXPECT_EQ(document->GetDocumentElement()->GetNodeName(), "TemplateAssignments");
  EXPECT_EQ(document->GetDocumentElement()->GetChildNodes()->GetCount(), 0);

  // Hours 7 and 8 of day 2, still under the default condition.
  SelectCells(form, 7, 2, 8, 2);
  form.AssignSelection(QStringLiteral("5"));
  form.ExportAssignment(filled);
  // Into "Odd week", which held a cell of its own.
  form.tsCondition->setCurrentIndex(tacOddWeekNumber);
  // Day 7, hour 0 is not in the exported file. Its "9" has to be gone after the import, which
  // shows that the import replaces the condition instead of merging into it.
  SelectCells(form, 0, 7, 0, 7);
  form.AssignSelection(QStringLiteral("9"));
  form.ImportAssignment(filled);
  // A reference to the window's own table, so the checks at the end of the test see its state
  // after the second import.
  const TAssignmentArray& table = form.Info(tkHour).Assignment[0];
  EXPECT_EQ(table.At(tacOddWeekNumber, 2, 7), "5");
  EXPECT_EQ(table.At(tacOddWeekNumber, 2, 8), "5");
  EXPECT_EQ(table.At(tacOddWeekNumber, 7, 0), "");
  EXPECT_EQ(table.At(tacDefault, 2, 7), "5");
  // The cell does hold "5", but the template list is empty, so the grid has no name to draw.
  EXPECT_EQ(form.sgGrid->item(7, 1)->text(), "?");

  // Another root changes nothing.
  QFile other(TempPath("other.xml"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write(R"(<Other><TemplateAssignment Day="1" Hour="1" Template="3"/></Other>)");
  // Closing writes the buffered text to disk before the import reads the file.
  other.close();
  QString message;
  AnswerNextModal([&](QWidget* iDialog) {
    message = DialogText(iDialog);
    ClickButton(iDialog, "OK");
  });
  form.ImportAssignment(other.fileName());
  EXPECT_EQ(message, "Invalid input file.");
  EXPECT_EQ(table.At(tacOddWeekNumber, 1, 1), "");
  EXPECT_EQ(table.At(tacOddWeekNumber, 2, 7), "5");
}

TEST_F(DBTemplateManagerGui, ACopyIsEditedAsNewWithoutIDAndStoredBesideItsOriginal) {
  const QString morning = StoreHourTemplate(QStringLiteral("Morning"));
  TAnsweredManager form(nullptr, fInstance, fLibrary);
  ASSERT_EQ(form.lbTemplates->count(), 1);
  form.lbTemplates->setCurrentRow(0);
  // Returns the name unchanged, so the copy is stored under the name the window proposed.
  form.Answer = [](const QString& iName) { return iName; };
  form.tbTemplateCopyClick();
  ASSERT_EQ(form.Edited.size(), 1);
  // The recorded text is parsed again to see the document as the editor received it. Without an ID
  // the copy is stored as a new template and does not overwrite "Morning".
  const Ref<IPersistentObject> edited = JSONToPersistentStorage(form.Edited.first())->AsObject();
  EXPECT_EQ(edited->FindString("Name", {}), "Morning (Copy)");
  EXPECT_FALSE(edited->FindValue("ID"));
  EXPECT_TRUE(form.EditedAsNew.front());
  QStringList names;
  for (int i = 0; i < form.lbTemplates->count(); ++i) names << form.lbTemplates->item(i)->text();
  // Sorted, because the order of the list is not what is tested here.
  names.sort();
  EXPECT_EQ(names, QStringList({"Morning", "Morning (Copy)"}));
  EXPECT_EQ(fLibrary->ProcessRequest("GET", "/templates/hour/items/" + morning, {}, {}, {})->AsObject()->FindString(
                "Name", {}),
            "Morning");

  // Edit renames in place; Cancel of New stores nothing.
  form.lbTemplates->setCurrentItem(form.lbTemplates->findItems("Morning", Qt::MatchExactly).value(0));
  form.Answer = [](const QString&) { return QStringLiteral("Early"); };
  form.tbTemplateEditClick();
  // The list shows the new name and the edited template is still the current one.
  EXPECT_EQ(form.lbTemplates->currentItem()->text(), "Early");
  EXPECT_FALSE(form.EditedAsNew.back());
  form.Answer = nullptr;
  form.tbTemplateNewClick();
  EXPECT_EQ(form.lbTemplates->count(), 2);
}

TEST_F(DBTemplateManagerGui, BelowManagerLevelNeitherDeleteNorCopyIsOffered) {
  struct TCase {
    const char* Limit;
    bool Manager;
  };
  // An empty limit leaves LimitUserLevel out of the configuration, and the window then offers the
  // same as at manager level.
  for (const TCase& test : {TCase{"Studio", false}, TCase{"Manager", true}, TCase{"", true}}) {
    SCOPED_TRACE(test.Limit);
    const Ref<TTestDBConnection> database = FakeLibrary(test.Limit);
    database->Backend->Answer("GET", "/templates/music/items", R"([{"ID":"1","Name":"Pop"}])");
    TDBAdminManageTemplatesForm form(nullptr, fInstance, database);
    form.tcTemplateKind->setCurrentIndex(tkMusic);
    // Nothing is selected yet, so deleting is off even for a manager. After a row is selected, the
    // level alone decides.
    EXPECT_FALSE(form.tbTemplateDelete->isEnabled());
    form.lbTemplates->setCurrentRow(0);
    EXPECT_EQ(form.tbTemplateDelete->isEnabled(), test.Manager);
    EXPECT_EQ(form.tbTemplateCopy->isEnabled(), test.Manager);
    // Editing and creating stay available at the lower level too.
    EXPECT_TRUE(form.tbTemplateEdit->isEnabled());
    EXPECT_TRUE(form.tbTemplateNew->isEnabled());
    database->SetActive(false);
  }
}
