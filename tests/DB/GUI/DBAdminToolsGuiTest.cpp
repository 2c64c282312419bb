/*
 * Tests the SQL console and the clone dialog on a SQLite library, and that the main window offers
 * both. Run hands a statement to the console, and the grid and status text then show whether it
 * was treated as a query or as a command. The clone dialog asks before it copies, so its questions
 * are answered by handlers queued before accept. Value reads the source and the copy over
 * connections of its own, apart from the dialog.
 */
#include "TDBLibraryGuiTest.h"

#include "DB/GUI/TDBAdminDumpForm.h"
#include "DB/GUI/TDBMainForm.h"
#include "DB/GUI/TSimpleSQLConsoleForm.h"
#include "DB/SQL/ISQLDBBackend.h"

#include "ModalAnswer.h"

#include "Classes/Objects/IUpdateObject.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/ISQLResultSet.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>

// The tools of a library served from SQL in this program: the SQL console and the clone dialog.
class DBAdminToolsGui : public TDBLibraryGuiTest {
protected:
  // The base class comes first because the console is built on the backend of fLibrary. The
  // console takes two interfaces of that backend, its SQL connection and its update object.
  void SetUp() override {
    TDBLibraryGuiTest::SetUp();
    const Ref<IDBBackend> backend = fLibrary->GetBackend();
    fConsole = std::make_unique<TSimpleSQLConsoleForm>(nullptr, Supports<ISQLDBBackend>(backend)->GetConnection(),
                                                       Supports<IUpdateObject>(backend));
  }
  // The console uses the library's connection, so it has to go before the base class takes the
  // library down.
  void TearDown() override {
    fConsole.reset();
    TDBLibraryGuiTest::TearDown();
  }
  // Execute has finished when this returns, and its exceptions reach the test, which the check of
  // a faulty statement relies on.
  void Run(const QString& iStatement) {
    fConsole->memQuery->setPlainText(iStatement);
    fConsole->Execute();
  }
  int Rows() const { return fConsole->vstResult->model()->rowCount(); }
  QStringList Headers() const {
    QStringList headers;
    const QAbstractItemModel& model = *fConsole->vstResult->model();
    for (int column = 0; column < model.columnCount(); ++column)
      headers.append(model.headerData(column, Qt::Horizontal).toString());
    return headers;
  }
  // First column of the first row, counted from 1, or an empty string without rows. Two empty
  // results would compare as equal, so use it for queries that are sure to return a row.
  static QString Value(const QString& iFile, const QString& iSQL) {
    const Ref<ISQLResultSet> rows = TDBConnectionLite::CreateConnection(iFile, {}, {})->PrepareStatement(iSQL)->ExecuteQueryPrepared();
    return rows->First() ? rows->GetString(1) : QString();
  }

  std::unique_ptr<TSimpleSQLConsoleForm> fConsole;
};

TEST_F(DBAdminToolsGui, TheConsoleRunsSelectAsAQueryAndEverythingElseAsACommand) {
  // A query after blanks and in lower case.
  Run(" \n\tselect name from folders order by idx");
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(Headers(), QStringList{"name"});
  EXPECT_EQ(fConsole->sbStatus->text(), "3 rows");

  // A command clears the grid and says how many rows it changed.
  Run("UPDATE folders SET description='x' WHERE name='News'");
  EXPECT_EQ(Rows(), 0);
  EXPECT_TRUE(Headers().isEmpty());
  EXPECT_EQ(fConsole->sbStatus->text(), "Query executed succesfully, 1 rows affected");
  // PRAGMA and WITH are commands whatever they return.
  for (const QString command : {"PRAGMA foreign_keys=ON", "WITH x AS (SELECT 1) UPDATE folders SET description='y' WHERE idx IN (SELECT 1 FROM x) AND 0"}) {
    // The UPDATE ends in "AND 0" and so changes no folder; what counts is that a statement
    // starting with WITH is not run as a query.
    Run(command);
    EXPECT_EQ(Rows(), 0) << command.toStdString();
    EXPECT_TRUE(fConsole->sbStatus->text().startsWith("Query executed succesfully")) << command.toStdString();
  }

  // A query without rows shows its columns.
  Run("SELECT idx, name FROM folders WHERE idx < 0");
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(Headers(), (QStringList{"idx", "name"}));
  EXPECT_EQ(fConsole->sbStatus->text(), "0 rows");

  // An error keeps the result shown.
  Run("SELECT name FROM folders");
  EXPECT_THROW(Run("SELECT nothing FROM nowhere"), std::exception);
  // The three rows are those of the SELECT before the failed one.
  EXPECT_EQ(Rows(), 3);
}

TEST_F(DBAdminToolsGui, SavedResultsAreCSVWithoutHeaderQuotedWhereNeeded) {
  // The name has both a comma and quotes, the two characters that call for quoting.
  fLibrary->CreateFolder("say \"hi\", then go", "root");
  Run("SELECT name, idx FROM folders WHERE name LIKE 'say%' OR name='News' ORDER BY idx");
  const QString file = TempPath("result.csv");
  fConsole->SaveResults(file);
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // News needs no quotes and is written bare. In the other name each inner quote is doubled, so
  // say "hi" becomes say ""hi"" within outer quotes. Its idx is expected to be fNews + 1, which
  // holds as long as News is the last folder the fixture makes.
  EXPECT_EQ(QString::fromUtf8(saved.readAll()), "News," + fNews + "\r\n\"say \"\"hi\"\", then go\"," +
                                                    QString::number(fNews.toInt() + 1) + "\r\n");
  // A result with a column but no rows gives no text at all, since there is no header to write.
  Run("SELECT name FROM folders WHERE 0");
  EXPECT_TRUE(fConsole->ResultsAsCSV().isEmpty());
}

TEST_F(DBAdminToolsGui, TheCloneDialogAsksChecksItsTargetAndCopiesTheLibrary) {
  TDBAdminDumpForm form(nullptr, fInstance, fLibrary);
  // Dates never touched are no limits, though the pickers show one; touching ticks.
  EXPECT_EQ(form.GetOptions().PlaylistsFrom, 0);
  EXPECT_EQ(form.GetOptions().LogFrom, 0);
  EXPECT_TRUE(form.GetOptions().NewDatabaseID.isEmpty());
  // The field already proposes an ID, 36 characters plus two braces, while the options leave it
  // out until the change is asked for.
  EXPECT_EQ(form.edDatabaseID->text().size(), 38);
  // One day back is a real change of the date, which is what ticks the box; setting the same date
  // again would emit no signal.
  form.dtpHistoryLimit->setDate(form.dtpHistoryLimit->date().addDays(-1));
  EXPECT_TRUE(form.cbLimitHistory->isChecked());
  EXPECT_GT(form.GetOptions().LogFrom, 0);
  EXPECT_EQ(form.GetOptions().PlaylistsFrom, 0);
  // Unticked again, so that the copy made further down is not limited by date.
  form.cbLimitHistory->setChecked(false);

  // OK without a file: the question, then the hint; nothing copied, the dialog stays.
  QString hint;
  // The hint opens while the click on Yes is still running. Its handler is therefore queued inside
  // the first one, before that click; queued later, it would come too late and accept would not
  // return.
  AnswerNextModal([&](QWidget* iQuestion) {
    AnswerNextModal([&](QWidget* iHint) {
      hint = DialogText(iHint);
      ClickButton(iHint, "OK");
    });
    ClickButton(iQuestion, "Yes");
  });
  form.show();
  form.accept();
  EXPECT_TRUE(hint.contains("Please select an output file first.")) << hint.toStdString();
  EXPECT_NE(form.result(), QDialog::Accepted);

  // The library's own file is refused before anything is touched.
  form.edFilename->setText(fLibraryFile);
  QString refusal;
  AnswerNextModal([&](QWidget* iQuestion) {
    AnswerNextModal([&](QWidget* iError) {
      refusal = DialogText(iError);
      ClickButton(iError, "OK");
    });
    ClickButton(iQuestion, "Yes");
  });
  form.accept();
  EXPECT_TRUE(refusal.contains("cannot be written over the database it copies")) << refusal.toStdString();
  EXPECT_NE(form.result(), QDialog::Accepted);

  // A new file: the copy holds the items and, without "Change Database ID to", the same ID.
  const QString copy = TempPath("copy.trdb");
  form.edFilename->setText(copy);
  // One handler is enough: a successful copy brings up no further box.
  AnswerNextModal([](QWidget* iQuestion) { ClickButton(iQuestion, "Yes"); });
  form.accept();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(Value(copy, "SELECT COUNT(*) FROM items"), Value(fLibraryFile, "SELECT COUNT(*) FROM items"));
  EXPECT_EQ(Value(copy, "SELECT value FROM config WHERE name='dbid'"), fLibrary->GetDatabaseID());
}

TEST_F(DBAdminToolsGui, TheWindowOffersTheToolsForALibraryServedHere) {
  TDBMainForm window(nullptr, fInstance, fLibrary);
  QStringList shown;
  for (const QAction* action : window.findChildren<QAction*>())
    if (action->isVisible() && (action->text() == "Clone database..." || action->text() == "SQL Console"))
      shown.append(action->text());
  // Sorted, so that the check does not depend on the order in which the window creates its
  // actions.
  shown.sort();
  EXPECT_EQ(shown, (QStringList{"Clone database...", "SQL Console"}));
}
