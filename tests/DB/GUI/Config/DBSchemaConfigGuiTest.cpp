/*
 * Checks how the page of a single-file library reads the schema version, upgrades an old schema
 * and deletes old playlists. The tests change or read the file through a connection of their own
 * while the form is open, so they see what the form really did to the file. Replies to message
 * boxes are queued with Answer before each click. TLabelRecorder watches the version label during
 * an upgrade, where only the last value could be read afterwards.
 */
#include "TDBConfigGuiTest.h"

#include "DBSchemaCatalogue.h"

#include "DB/GUI/Config/TDBLiteConfigForm.h"
#include "DB/SQL/DBSchemaSetup.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/ISQLResultSet.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// Every text a label showed on screen, in order, a repeated one once.
class TLabelRecorder : public QObject {
public:
  explicit TLabelRecorder(QLabel& iLabel) : fLabel(iLabel) { fLabel.installEventFilter(this); }
  QStringList Shown;

protected:
  // Works on paint events, so a text that is set and overwritten before a repaint is not recorded.
  // Returning false lets the label go on and draw itself.
  bool eventFilter(QObject* iObject, QEvent* iEvent) override {
    if (iObject == &fLabel && iEvent->type() == QEvent::Paint && (Shown.isEmpty() || Shown.last() != fLabel.text()))
      Shown << fLabel.text();
    return false;
  }

private:
  QLabel& fLabel;
};

}  // namespace

class DBSchemaConfigGui : public TDBConfigGuiTest {};

TEST_F(DBSchemaConfigGui, CheckNowComparesTheStoredVersionWithTheRequiredOne) {
  const struct {
    // A null version means that no row is stored at all, which must show as "?" and not as an old
    // schema.
    const char* Version;
    QString Current;
    QString Shown;
    bool UpgradeEnabled;
  } cases[] = {
      {"16", "16", "Your database schema needs to be upgraded.", true},
      {"24", "24", "Your database schema is up to date.", false},
      {"25", "25", "This software version is too old for database schema. Please upgrade the Trevalon software.",
       false},
      {nullptr, "?", "Cannot retrieve schema version.", false},
  };
  const QString id = MakeLibraryFile("library.trdb");
  const auto form = Dialog<TDBLiteConfigForm>(Ref<IInterface>(MakeLite(TempPath("library.trdb"), id)));
  // The required version is shown at once, while the current one stays blank until the user asks
  // for the check.
  EXPECT_EQ(form->lblUpgradeRequired->text(), "24");
  EXPECT_EQ(form->lblUpgradeCurrent->text(), "");
  EXPECT_FALSE(form->btnUpgradeUpgrade->isEnabled());
  for (const auto& test : cases) {
    const Ref<ISQLConnection> connection = OpenFile(TempPath("library.trdb"));
    // Deleting and inserting leaves at most one version row, whatever the case before stored. The
    // form is the same throughout, so after "16" the upgrade button must also go back to disabled.
    Execute(*connection, "DELETE FROM config WHERE name='schemaversion'");
    if (test.Version)
      Execute(*connection, QStringLiteral("INSERT INTO config VALUES ('schemaversion', '%1')").arg(test.Version));
    fShown.clear();
    Answer({"OK"});
    form->btnUpgradeCheck->click();
    EXPECT_EQ(fShown, QStringList({test.Shown})) << test.Current.toStdString();
    EXPECT_EQ(form->lblUpgradeCurrent->text(), test.Current);
    EXPECT_EQ(form->btnUpgradeUpgrade->isEnabled(), test.UpgradeEnabled) << test.Current.toStdString();
  }
}

// The version-16 library reaches 24 in eight steps, each shown as it is reached.
TEST_F(DBSchemaConfigGui, AVersion16LibraryIsUpgradedInEightShownSteps) {
  LoadDBFixture(*OpenFile(TempPath("old.trdb")), "library-v16.sql");
  const auto form = Dialog<TDBLiteConfigForm>(
      Ref<IInterface>(MakeLite(TempPath("old.trdb"), "{5D0C1E8A-7F3B-4C29-9A6E-2B8D4F1C0E77}")));
  // The user is on the page whose label counts up.
  form->pcMain->setCurrentWidget(form->tsUpgrade);
  // A hidden window gets no paint events, and the recorder would then stay empty.
  form->show();
  Answer({"OK"});
  form->btnUpgradeCheck->click();
  ASSERT_TRUE(form->btnUpgradeUpgrade->isEnabled());
  // Attached after the check has put 16 in the label, so the expected list begins with the first
  // step, 17.
  TLabelRecorder recorder(*form->lblUpgradeCurrent);
  fShown.clear();
  // No backup copy; Yes to the upgrade.
  Answer({"No", "Yes", "OK"});
  form->btnUpgradeUpgrade->click();
  ASSERT_EQ(fShown.size(), 3);
  EXPECT_EQ(fShown[0], "Create a backup copy of the database file before upgrade?");
  EXPECT_TRUE(fShown[1].startsWith("The schema upgrade cannot be undone")) << fShown[1].toStdString();
  EXPECT_EQ(fShown[2], "Upgrade completed successfully.");
  // Each step has to let the label repaint before the next one starts, or its number would be
  // absent here.
  EXPECT_EQ(recorder.Shown, QStringList({"17", "18", "19", "20", "21", "22", "23", "24"}));
  EXPECT_EQ(ReadDBSchemaVersion(*OpenFile(TempPath("old.trdb"))), 24);
  EXPECT_FALSE(form->btnUpgradeUpgrade->isEnabled());
  EXPECT_FALSE(QFile::exists(TempPath("old.trdb.16")));
}

// Days count from today at midnight: with 0 every playlist before today goes, today's stay.
TEST_F(DBSchemaConfigGui, DeletingOldPlaylistsKeepsThoseOfTheLastDays) {
  // With 2024-01-15 as today, 1 day puts the limit at midnight on the 14th: 23:00 that day stays
  // and the 13th goes. With 0 the limit is midnight on the 15th, and a slot exactly on it stays.
  // The cases share one database and deleted rows are not put back, so Days has to fall from case
  // to case.
  const struct {
    int Days;
    QStringList Kept;
  } cases[] = {
      {180, {"2024-01-13 10:00", "2024-01-14 23:00", "2024-01-15 00:00", "2024-01-15 10:00"}},
      {1, {"2024-01-14 23:00", "2024-01-15 00:00", "2024-01-15 10:00"}},
      {0, {"2024-01-15 00:00", "2024-01-15 10:00"}},
  };
  const QString id = MakeLibraryFile("library.trdb");
  const Ref<ISQLConnection> connection = OpenFile(TempPath("library.trdb"));
  for (const TDateTime slot : {EncodeDateTime(2024, 1, 13, 10, 0, 0), EncodeDateTime(2024, 1, 14, 23, 0, 0),
                               EncodeDateTime(2024, 1, 15, 0, 0, 0), EncodeDateTime(2024, 1, 15, 10, 0, 0)}) {
    const Ref<ISQLPreparedStatement> insert =
        connection->PrepareStatement("INSERT INTO playlist (station, subplaylist, slot, pos) VALUES (1, 0, :slot, 0)");
    // Bound as a timestamp rather than written as text, so the slot is stored in the connection's
    // own format.
    insert->SetTimestampByName("slot", slot);
    insert->ExecuteUpdatePrepared();
  }
  const auto form = Dialog<TDBLiteConfigForm>(Ref<IInterface>(MakeLite(TempPath("library.trdb"), id)));
  // 180 is the preset age; the first case then sets the same value explicitly.
  EXPECT_EQ(form->udPlaylistsMaxAge->value(), 180);
  for (const auto& test : cases) {
    form->udPlaylistsMaxAge->setValue(test.Days);
    fShown.clear();
    Answer({"Yes", "OK"});
    form->btnDeletePlaylists->click();
    EXPECT_EQ(fShown, QStringList({"Perform maintenance task? This may take a few minutes.", "Task completed."}));
    QStringList kept;
    // Read through the test's own connection, so the rows come from the file and not from anything
    // the form holds.
    const Ref<ISQLResultSet> rows = connection->PrepareStatement("SELECT slot FROM playlist ORDER BY slot")
                                        ->ExecuteQueryPrepared();
    while (rows->Next()) kept << FormatDateTimePlain("yyyy-mm-dd hh:nn", rows->GetTimestamp(1));
    EXPECT_EQ(kept, test.Kept) << test.Days;
  }
}
