/*
 * Exercises the page of a single-file library against real files in a temporary folder: choosing,
 * creating, backing up, upgrading and converting them. Message boxes are answered from a queue
 * filled by Answer before the click that raises them, and fShown collects their texts for
 * comparison. Results are checked twice where it matters, in the form's fields and by reopening
 * the file itself. The converter tests build their input with the sqlite3 command-line shell,
 * which therefore has to be installed and on the path.
 */
#include "TDBConfigGuiTest.h"

#include "DBSchemaCatalogue.h"
#include "ModalAnswer.h"

#include "DB/GUI/Config/TDBLiteConfigForm.h"
#include "DB/GUI/Config/TDBLiteUnicodeConverterForm.h"
#include "DB/SQL/DBSchemaSetup.h"

#include "Classes/Base/Exception.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/ISQLResultSet.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Returns the first column of every row in the order of the query; result columns are counted from
// 1. A query without rows gives an empty list, which the check for views relies on.
QStringList Column(ISQLConnection& iConnection, const QString& iSQL) {
  QStringList values;
  const Ref<ISQLResultSet> rows = iConnection.PrepareStatement(iSQL)->ExecuteQueryPrepared();
  while (rows->Next()) values << rows->GetString(1);
  return values;
}

// Has to match the dialog's text to the letter, since the tests compare whole messages. The
// adjacent literals join into one string, so the blank at the end of each piece matters.
const QString kFormatWarning = QStringLiteral(
    "Warning: Please perform a Unicode conversion on the Upgrade tab in order to use this database file with this "
    "program version.");

}  // namespace

class DBLiteConfigGui : public TDBConfigGuiTest {};

// Without a file nothing can be saved or converted, and every SQL action says why.
TEST_F(DBLiteConfigGui, WithoutAFileEveryActionAsksForOne) {
  const auto form = Dialog<TDBLiteConfigForm>(Ref<IInterface>(MakeLite({})));
  EXPECT_FALSE(form->btnOk->isEnabled());
  EXPECT_FALSE(form->btnConvertToUnicode->isEnabled());
  const QString select = "Please select a database file first.";
  const struct {
    QPushButton* Button;
    // One answer for each message, in the order they appear. The maintenance buttons ask for
    // confirmation before they look for a file, so they need "Yes" and then "OK".
    QStringList Answers;
    QStringList Shown;
  } cases[] = {
      {form->btnUpgradeCheck, {"OK"}, {select}},
      {form->btnTestLogin, {"OK"}, {select}},
      {form->btnVacuum, {"Yes", "OK"}, {"Perform maintenance task? This may take a few minutes.", select}},
      {form->btnDeleteIcons, {"Yes", "OK"}, {"Perform maintenance task? This may take a few minutes.", select}},
  };
  for (const auto& test : cases) {
    fShown.clear();
    Answer(test.Answers);
    test.Button->click();
    EXPECT_EQ(fShown, test.Shown) << test.Button->objectName().toStdString();
  }
}

// A file of the older format (".db", in any letter case) warns and may be converted.
TEST_F(DBLiteConfigGui, AnOldFormatFileWarnsAndMayBeConverted) {
  // The cases differ in the file's extension, and the two in capitals show that its letter case is
  // ignored both ways.
  const struct {
    const char* File;
    bool Warns;
  } cases[] = {{"library.trdb", false}, {"old.DB", true}, {"older.db", true}, {"library.TRDB", false}};
  for (const auto& test : cases) {
    const QString id = MakeLibraryFile(test.File);
    const auto form = Dialog<TDBLiteConfigForm>(Ref<IInterface>(MakeLite({})));
    fShown.clear();
    // An answer is queued only where a warning is due; the other cases expect no message at all.
    if (test.Warns) Answer({"OK"});
    form->OpenExistingDatabase(TempPath(test.File));
    EXPECT_EQ(fShown, test.Warns ? QStringList({kFormatWarning}) : QStringList()) << test.File;
    EXPECT_EQ(form->btnConvertToUnicode->isEnabled(), test.Warns) << test.File;
    EXPECT_EQ(form->edDatabaseID->text(), id) << test.File;
    EXPECT_TRUE(form->btnOk->isEnabled()) << test.File;
    // A stored connection to such a file warns when its dialog opens.
    fShown.clear();
    if (test.Warns) Answer({"OK"});
    // The answer is queued before this line because the warning appears while the dialog is being
    // opened, not after a click.
    const auto stored = Dialog<TDBLiteConfigForm>(Ref<IInterface>(MakeLite(TempPath(test.File), id)));
    EXPECT_EQ(fShown, test.Warns ? QStringList({kFormatWarning}) : QStringList()) << test.File;
  }
}

TEST_F(DBLiteConfigGui, OpeningAFileWithoutDatabaseIDChangesNothing) {
  // The config table exists but has no rows, so the lookup of the ID runs and finds nothing,
  // rather than failing on a missing table.
  OpenFile(TempPath("other.trdb"))->PrepareStatement("CREATE TABLE config (name VARCHAR, value VARCHAR)")
      ->ExecuteUpdatePrepared();
  const auto form = Dialog<TDBLiteConfigForm>(Ref<IInterface>(MakeLite({})));
  EXPECT_THROW(
      {
        try {
          form->OpenExistingDatabase(TempPath("other.trdb"));
        } catch (const Exception& error) {
          EXPECT_EQ(error.Message(), "Database ID not found in config table.");
          // Passed on after the message has been checked, so that EXPECT_THROW still sees the
          // exception.
          throw;
        }
      },
      Exception);
  // The file name must not be taken over before the ID has been read, or a failed opening would
  // leave the form pointing at an unusable file.
  EXPECT_EQ(form->edFilename->text(), "");
  EXPECT_FALSE(form->btnOk->isEnabled());
}

// A new database replaces a file of the chosen name completely, but never the library of a
// connected database.
TEST_F(DBLiteConfigGui, ANewDatabaseReplacesAFileButNotAConnectedLibrary) {
  {
    // The block closes the file before the dialog replaces it, and so makes sure that the text has
    // been written.
    QFile old(TempPath("library.trdb"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Not a valid SQLite file, so creating the tables inside it would fail; the old file has to be
    // replaced as a whole.
    old.write("no database at all");
  }
  const auto form = Dialog<TDBLiteConfigForm>(Ref<IInterface>(MakeLite({})));
  Answer({"OK"});
  form->CreateNewDatabase(TempPath("library.trdb"));
  const QString id = form->edDatabaseID->text();
  EXPECT_EQ(ReadDBSchemaVersion(*OpenFile(TempPath("library.trdb"))), 24);
  EXPECT_EQ(QueryDBValue(*OpenFile(TempPath("library.trdb")), "SELECT value FROM config WHERE name='dbid'"), id);
  // No file with the ".new" suffix may remain next to the finished database.
  EXPECT_FALSE(QFile::exists(TempPath("library.trdb.new")));

  const Ref<TDBConnectionLite> library = MakeLite(TempPath("library.trdb"), id);
  // The connection is entered in the instance's list of databases, which is what links it to the
  // second, unrelated dialog below.
  fInstance->GetDatabases()->Add(library);
  library->SetActiveSync();
  // The refusal depends on an open connection, so the rest of the test would prove nothing without
  // it.
  ASSERT_EQ(library->GetState(), dsConnected);
  const auto other = Dialog<TDBLiteConfigForm>(Ref<IInterface>(MakeLite({})));
  // The same file spelled differently: "sub/../library.trdb" cleans to "library.trdb". Comparing
  // the raw strings would miss the match, and the expected message names the cleaned path.
  const QString sameFile = TempPath("sub/../library.trdb");
  QDir().mkpath(TempPath("sub"));
  try {
    other->CreateNewDatabase(sameFile);
    ADD_FAILURE() << "the connected library was replaced";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), QDir::cleanPath(sameFile) + " is in use by a connected database.");
  }
  EXPECT_EQ(other->edFilename->text(), "");
  library->SetActive(false);
  // The old ID is still in the file, so the refused call left its contents in place.
  EXPECT_EQ(QueryDBValue(*OpenFile(TempPath("library.trdb")), "SELECT value FROM config WHERE name='dbid'"), id);
}

// A declined backup still upgrades; a backup that cannot be written stops the upgrade.
TEST_F(DBLiteConfigGui, TheBackupCopyBeforeAnUpgrade) {
  const struct {
    const char* Case;
    QStringList Answers;
    bool BackupBlocked;
    int Version;
    // Shorthand for the messages: "%f" stands for the library file and "%b" for its backup.
    // "backup?" and "confirm" are placeholders, checked separately against the real wording, but
    // they count towards the number of messages.
    QStringList Shown;
  } cases[] = {
      {"declined", {"No", "Yes", "OK"}, false, 24, {"backup?", "confirm", "Upgrade completed successfully."}},
      {"copied",
       {"Yes", "OK", "Yes", "OK"},
       false,
       24,
       {"backup?", "Database file backup saved to \"%b\".", "confirm", "Upgrade completed successfully."}},
      {"copy failed", {"Yes", "OK"}, true, 16, {"backup?", "Error copying \"%f\" to \"%b\". Upgrade canceled."}},
  };
  int run = 0;
  for (const auto& test : cases) {
    const QString file = TempPath(QStringLiteral("old%1.trdb").arg(++run));
    // The backup is named after the version being left behind, so the second run expects
    // "old2.trdb.16".
    const QString backup = file + ".16";
    LoadDBFixture(*OpenFile(file), "library-v16.sql");
    // A folder with the backup's name makes the copy fail.
    if (test.BackupBlocked) QDir().mkpath(backup);
    const auto form = Dialog<TDBLiteConfigForm>(Ref<IInterface>(MakeLite(file, "{5D0C1E8A-7F3B-4C29-9A6E-2B8D4F1C0E77}")));
    // The check has to run first, because it enables the upgrade button. Its own message is
    // answered here and then dropped from fShown.
    Answer({"OK"});
    form->btnUpgradeCheck->click();
    fShown.clear();
    Answer(test.Answers);
    form->btnUpgradeUpgrade->click();
    QStringList expected;
    for (QString text : test.Shown)
      expected << text.replace("%b", backup).replace("%f", file);
    // Must stop the test on failure, since the messages are compared by index from here on.
    ASSERT_EQ(fShown.size(), expected.size()) << test.Case;
    EXPECT_EQ(fShown[0], "Create a backup copy of the database file before upgrade?") << test.Case;
    for (int i = 1; i < expected.size(); ++i)
      if (expected[i] == "confirm")
        EXPECT_TRUE(fShown[i].startsWith("The schema upgrade cannot be undone")) << test.Case;
      else
        EXPECT_EQ(fShown[i], expected[i]) << test.Case;
    EXPECT_EQ(ReadDBSchemaVersion(*OpenFile(file)), test.Version) << test.Case;
    if (QString(test.Case) == "copied") {
      // The copy has to be made before the upgrade touches the file: the backup stays at 16 while
      // the original is at 24.
      EXPECT_EQ(ReadDBSchemaVersion(*OpenFile(backup)), 16);
    }
    if (QString(test.Case) == "declined") {
      EXPECT_FALSE(QFile::exists(backup));
    }
  }
}

class DBLiteConverterIntegration : public TDBConfigGuiTest {
protected:
  // A file of the older format made by the SQLite shell from the 8-bit fixture.
  void MakeOldFile(const QString& iFilename) {
    QProcess shell;
    shell.setStandardInputFile(FixturePath("db/library-cp1252.sql"));
    // QProcess hands the name over as a single argument without a command shell in between, so
    // quotes and blanks in it need no escaping here.
    shell.start("sqlite3", {iFilename});
    ASSERT_TRUE(shell.waitForFinished(60000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
  }
};

// The names reach the shell as they are: quotes, blanks and shell syntax run nothing.
TEST_F(DBLiteConverterIntegration, AnOldFileConvertsToUTF8WithoutItsView) {
  for (const QString& name : {QStringLiteral("old.db"), QStringLiteral("it's \"quoted\"; $(touch pwned) `touch pwned`.db")}) {
    const QString input = TempPath(name);
    MakeOldFile(input);
    TDBLiteUnicodeConverterForm converter(nullptr);
    converter.SetInputFilename(input);
    // Cuts the three characters of ".db" and appends the new extension, so "old.db" becomes
    // "old.trdb".
    const QString output = input.chopped(3) + ".trdb";
    EXPECT_EQ(converter.GetOutputFilename(), output);
    fShown.clear();
    Answer({"OK"});
    converter.btnConvert->click();
    EXPECT_EQ(fShown, QStringList({"Conversion completed successfully."})) << name.toStdString();
    EXPECT_EQ(converter.result(), QDialog::Accepted) << converter.memLog->toPlainText().toStdString();
    const QStringList log = converter.memLog->toPlainText().split('\n');
    EXPECT_EQ(log.first(), "Conversion process started");
    EXPECT_EQ(log.last(), "Finished");

    const Ref<ISQLConnection> converted = OpenFile(output);
    // The euro sign, the dash and the curly quotes exist in Windows-1252 but not in ISO 8859-1, so
    // a conversion that mistakes one for the other fails here even if "Café" comes out right.
    EXPECT_EQ(Column(*converted, "SELECT title || '/' || artists FROM items ORDER BY idx"),
              QStringList({"Café del Mar/Sigur Rós", "€uro – “Quotes”/Ænima"}));
    EXPECT_EQ(Column(*converted, "SELECT value FROM playlist_attributes"), QStringList({"Jörg"}));
    // Appending an empty string makes the column a plain text expression, so the stored characters
    // are compared and not a converted timestamp.
    EXPECT_EQ(Column(*converted, "SELECT slot || '' FROM playlist"), QStringList({"2009-03-01 10:00:00.000"}));
    EXPECT_EQ(Column(*converted, "SELECT name FROM sqlite_master WHERE type='view'"), QStringList());
    EXPECT_EQ(Column(*converted, "SELECT value FROM config WHERE name='dbid'"),
              QStringList({"{0E6F1C9A-3B52-4D7E-8A41-6C2D9F0B7E13}"}));
    EXPECT_FALSE(QFile::exists(TempPath("pwned")));
    // A command run from the file name would use the working directory, so that place is checked
    // as well as the temporary folder.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("pwned")));
  }
}

// From the library's page: the converter opens on the file, whose converted form becomes the file.
TEST_F(DBLiteConverterIntegration, ThePageTakesTheConvertedFile) {
  MakeOldFile(TempPath("old.db"));
  const auto form = Dialog<TDBLiteConfigForm>(Ref<IInterface>(MakeLite({})));
  Answer({"OK"});
  form->OpenExistingDatabase(TempPath("old.db"));
  ASSERT_TRUE(form->btnConvertToUnicode->isEnabled());
  QString input;
  AnswerNextModal([&](QWidget* iDialog) {
    auto* converter = dynamic_cast<TDBLiteUnicodeConverterForm*>(iDialog);
    ASSERT_NE(converter, nullptr);
    input = converter->edInputFile->text();
    // Queued inside the handler, just before the click that raises the completion message; the
    // converter itself is still open at that point.
    Answer({"OK"});
    converter->btnConvert->click();
  });
  form->btnConvertToUnicode->click();
  EXPECT_EQ(input, TempPath("old.db"));
  EXPECT_EQ(form->edFilename->text(), TempPath("old.trdb"));
  EXPECT_FALSE(form->btnConvertToUnicode->isEnabled());
  // An existing output is replaced only after asking.
  TDBLiteUnicodeConverterForm again(nullptr);
  // The first conversion left "old.trdb" in place, so the same input now meets an existing output.
  again.SetInputFilename(TempPath("old.db"));
  fShown.clear();
  Answer({"No"});
  again.btnConvert->click();
  EXPECT_EQ(fShown, QStringList({TempPath("old.trdb") + " already exists, overwrite?"}));
  EXPECT_NE(again.result(), QDialog::Accepted);
}
