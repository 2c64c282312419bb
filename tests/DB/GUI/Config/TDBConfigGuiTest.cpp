/*
 * Sets up an instance, makes library connections for the tests and answers message boxes while the
 * code under test is blocked by them. Answer starts a chain in which AnswerFrom arms one polling
 * timer per button; when a box is up, the timer records its text in fShown, arms the next one and
 * clicks. fPending counts the answers still to be given, and TearDown fails the test if any are
 * left.
 */
#include "TDBConfigGuiTest.h"

#include "ModalAnswer.h"

#include "DB/SQL/DBSchemaSetup.h"
#include "modules/Core/TCoreModule.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"
#include "modules/DBPro/GUI/TDBProModule.h"

#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/TSQLConnectionString.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

void TDBConfigGuiTest::SetUp() {
  TInstanceTest::SetUp();
  CreateInstance({&TCoreModule::ClassInfo(), &TDBLiteModule::ClassInfo(), &TDBProModule::ClassInfo()})->Initialize();
}

void TDBConfigGuiTest::TearDown() {
  // Checked before the base class takes the instance down; a count above 0 means that an expected
  // box did not appear.
  EXPECT_TRUE(Answered()) << "unanswered: " << fPending << ", shown: " << fShown.join(" | ").toStdString();
  TInstanceTest::TearDown();
}

QString TDBConfigGuiTest::MakeLibraryFile(const QString& iName) {
  return CreateDBSchema(*TDBConnectionLite::CreateConnection(TempPath(iName), {}, {}), QStringLiteral("sqlite"));
}

Ref<ISQLConnection> TDBConfigGuiTest::OpenFile(const QString& iFilename) {
  return TDBConnectionLite::CreateConnection(iFilename, {}, {});
}

void TDBConfigGuiTest::Execute(ISQLConnection& iConnection, const QString& iSQL) {
  iConnection.PrepareStatement(iSQL)->ExecuteUpdatePrepared();
}

Ref<TDBConnectionLite> TDBConfigGuiTest::MakeLite(const QString& iFilename, const QString& iDatabaseID) {
  const Ref<TDBConnectionLite> library = MakeRef<TDBConnectionLite>(fInstance);
  library->SetFilename(iFilename);
  library->SetDatabaseID(iDatabaseID);
  return library;
}

Ref<TDBConnectionPro> TDBConfigGuiTest::MakePro(const QString& iDialect, const QString& iServer) {
  // With Server=db1 and Port=5433 in iServer, PostgreSQL gets the host "db1:5433", and MySQL the
  // host "db1" with the option "Port=5433;".
  const TSQLConnectionString settings(iServer);
  Ref<TDBConnectionPro> server;
  // PostgreSQL takes the port with the host; MySQL as an extra option.
  if (iDialect == u"pg") {
    server = MakeRef<TDBConnectionProPG>(fInstance);
    server->SetHost(settings.Value("Server") + u':' + settings.Value("Port"));
  } else {
    server = MakeRef<TDBConnectionProMySQL>(fInstance);
    server->SetHost(settings.Value("Server"));
    server->SetExtraConnectionOptions("Port=" + settings.Value("Port") + u';');
  }
  server->SetDatabase(settings.Value("Database"));
  server->SetUser(settings.Value("User_name"));
  server->SetPassword(settings.Value("Password"));
  return server;
}

void TDBConfigGuiTest::Answer(const QStringList& iButtons) {
  // Without this, a timer would be armed that reads iButtons[0] of an empty list.
  if (iButtons.isEmpty()) return;
  fPending += static_cast<int>(iButtons.size());
  AnswerFrom(0, iButtons);
}

void TDBConfigGuiTest::AnswerFrom(int iIndex, QStringList iButtons) {
  // Only message boxes: a dialog that serves events while it works (the converter running the
  // SQLite shell) is modal meanwhile, and is not what is answered.
  auto* timer = new QTimer(QApplication::instance());
  // The timer repeats, so it keeps looking until a box is up, however long the work before it
  // takes.
  timer->setInterval(1);
  QObject::connect(timer, &QTimer::timeout, timer, [this, timer, iIndex, iButtons] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    // Stopped before the click, which can open another box and serve events there. deleteLater is
    // needed because the timer's own signal is still being handled.
    timer->stop();
    timer->deleteLater();
    fShown.append(DialogText(box));
    --fPending;
    // The next answer waits before this one may open the next box.
    if (iIndex + 1 < iButtons.size()) AnswerFrom(iIndex + 1, iButtons);
    ClickButton(box, iButtons[iIndex]);
  });
  timer->start();
}
