/*
 * Prepares an instance with the core and GUI modules and offers the steps that database pane tests
 * share: adding a fake connection, waiting for a condition, catching a failure's message and
 * opening a registered pane. SetUp has to run first, since the databases and panes are built on
 * the instance it creates. Databases go into the instance's own list, which is how a pane comes to
 * see them.
 */
#include "TDatabasePaneTest.h"

#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/Browsers/BrowserInterfaces.h"
#include "modules/CoreGUI/Browsers/TBaseBrowserForm.h"
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "Classes/Base/Exception.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/TMessageActivity.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

void TDatabasePaneTest::SetUp() {
  TInstanceTest::SetUp();
  QDir().mkpath(TempPath("config"));
  if (!InstanceSettings().isEmpty()) WriteTempFile("config/Trevalon.ini", InstanceSettings());
  CreateInstance({&TCoreModule::ClassInfo(), &TCoreGUIModule::ClassInfo()})->Initialize();
}

Ref<TTestDBConnection> TDatabasePaneTest::AddDatabase(const QString& iCaption, bool iConnect) {
  const Ref<TTestDBConnection> database = MakeRef<TTestDBConnection>(fInstance, TDBCapabilities{});
  database->SetCustomCaption(iCaption);
  fInstance->GetDatabases()->Add(database);
  if (iConnect) database->SetActiveSync();
  database->Backend->TakeRequests();
  return database;
}

bool TDatabasePaneTest::WaitFor(const std::function<bool()>& iDone) {
  QElapsedTimer timer;
  timer.start();
  while (!iDone() && timer.elapsed() < 60000) {
    // A short wait each time: the state may come while work is still pending (a search the test
    // holds on a worker), and a wait until every queue is idle would sit out its whole minute.
    WaitUntilMessagesIdle(20);
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // Asks once more, so a condition met in the last round still counts after the time is up. iDone
  // runs repeatedly and should change nothing.
  return iDone();
}

QString TDatabasePaneTest::FailureOf(const std::function<void()>& iCall) {
  try {
    iCall();
  } catch (const Exception& error) {
    // Only Exception is turned into a message; anything else thrown passes on to the test.
    return error.Message();
  }
  return QStringLiteral("(no failure)");
}

TBaseBrowserForm* TDatabasePaneTest::CreatePane(const QString& iClassID) {
  for (const Ref<IFactoryClass>& browserClass : fInstance->GetFactory()->GetClasses(IBrowser::IID))
    if (browserClass->GetClassID() == iClassID) {
      TBaseBrowserForm* pane = Supports<IBrowserClass>(browserClass)->CreateInstanceDefault(fInstance);
      pane->resize(300, 400);
      pane->show();
      return pane;
    }
  // This marks the test as failed without stopping it, so the caller has to check for null.
  ADD_FAILURE() << "no pane class " << iClassID.toStdString();
  return nullptr;
}
