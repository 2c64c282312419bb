/*
 * Runs a front end without a window from its parameters to its exit code. Run connects a database,
 * hands it to the derived class's Start, blocks until a termination signal and then calls Stop.
 * The log echo is created with the instance and outlives its finalization, so late lines can still
 * be written.
 */
#include "DB/THeadlessDatabaseMainWindow.h"

#include "DB/HeadlessDatabaseChoice.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/TSystemLogEcho.h"
#include "Classes/Instance/TerminationSignal.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TMessageActivity.h"

namespace {

// How long the last lines may take to reach the echo.
constexpr std::uint32_t kLastLinesWait = 10000;

}  // namespace

THeadlessDatabaseMainWindow::THeadlessDatabaseMainWindow(const TMainWindowArguments& iArguments,
                                                         const TMainWindowClass& iClass, TDBOption iLoginOption,
                                                         std::function<bool(const Ref<IDBConnection>&)> iAccepts)
    : TBaseMainWindow(iArguments, iClass), fLoginOption(iLoginOption), fAccepts(std::move(iAccepts)) {}

// Matches a whole argument, case included: "-Headless" does not count.
bool THeadlessDatabaseMainWindow::RunsHeadless(const QStringList& iParameters) {
  return iParameters.contains(QLatin1String(kHeadlessArgument));
}

THeadlessDatabaseMainWindow::~THeadlessDatabaseMainWindow() {
  // Finalized before the wait, so that lines logged on the way down are waited for too. The echo
  // is a member and goes only after this body.
  FinalizeInstance();
  WaitUntilMessagesIdle(kLastLinesWait);
}

void THeadlessDatabaseMainWindow::InstanceCreated() {
  fLogEcho = MakeRef<TSystemLogEcho>(Instance());
}

void THeadlessDatabaseMainWindow::SystemLog(TLogCategory iCategory, const QString& iText) {
  if (const Ref<ILogger> logger = Instance()->GetLogger()) logger->SystemLog(iCategory, iText, false);
}

int THeadlessDatabaseMainWindow::Run(const Ref<IStrings>& iParameters) {
  // Comes before the connection attempt, so that signals are already caught while that runs.
  CatchTerminationSignals();
  // "-headless" chooses this run of a front end that also has a window; it names no database.
  const Ref<IStrings> parameters = MakeRef<TStringsAdapter>();
  // A null parameter list is treated as an empty one.
  for (int i = 0; iParameters && i < iParameters->GetCount(); ++i)
    if (iParameters->GetItem(i) != QLatin1String(kHeadlessArgument)) parameters->Add(iParameters->GetItem(i));
  Ref<IDBConnection> database;
  try {
    database = ConnectHeadlessDatabase(Instance(), parameters, fLoginOption, fAccepts);
  } catch (const Exception& error) {
    SystemLog(lcError, FormatText(QStringLiteral("%s: %s"), {DisplayName(), error.Message()}));
    return 1;
  }
  // Stop is not called after a failed Start, so Start must itself undo whatever it had begun.
  if (!Start(database)) return 1;
  WaitForTerminationSignal();
  Stop();
  return 0;
}
