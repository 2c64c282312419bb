#include "modules/DBServer/TDBServerMainWindow.h"

#include "DB/HeadlessDatabaseChoice.h"
#include "DB/SQL/ILocalDBConnection.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/TSystemLogEcho.h"
#include "Classes/Instance/TerminationSignal.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TMessageActivity.h"
#include "modules/DBServer/TDBServerSlot.h"

namespace {

constexpr std::uint32_t kLastLinesWait = 10000;

}  // namespace

const TMainWindowClass& TDBServerMainWindow::WindowClassInfo() {
  static const TMainWindowClass info{QStringLiteral("TDBServerMainWindow"), false, TInstanceConfigParts{},
                                     &TBaseMainWindow::CreateMainWindow<TDBServerMainWindow>};
  return info;
}

TDBServerMainWindow::TDBServerMainWindow(const TMainWindowArguments& iArguments)
    : TBaseMainWindow(iArguments, WindowClassInfo()) {}

TDBServerMainWindow::~TDBServerMainWindow() {
  FinalizeInstance();
  // The last lines are still on their way to the echo.
  WaitUntilMessagesIdle(kLastLinesWait);
}

void TDBServerMainWindow::InstanceCreated() {
  fLogEcho = MakeRef<TSystemLogEcho>(Instance());
}

int TDBServerMainWindow::Run(const Ref<IStrings>& iParameters) {
  CatchTerminationSignals();
  const Ref<IInstanceData>& instance = Instance();
  const auto log = [&](TLogCategory iCategory, const QString& iText) {
    if (const Ref<ILogger> logger = instance->GetLogger()) logger->SystemLog(iCategory, iText, false);
  };
  Ref<ILocalDBConnection> database;
  try {
    database = Supports<ILocalDBConnection>(ConnectHeadlessDatabase(
        instance, iParameters, dboDBServerLogin,
        [](const Ref<IDBConnection>& iConnection) { return bool(Supports<ILocalDBConnection>(iConnection)); }));
  } catch (const Exception& error) {
    log(lcError, FormatText(Translate("%s Server: %s"), {QStringLiteral("TrevalonDB"), error.Message()}));
    return 1;
  }

  const Ref<TDBServerSlot> slot = MakeRef<TDBServerSlot>(instance, database);
  slot->SetLogSink([log](const QString& iText) { log(lcInfo, iText); });
  slot->LoadSettings();
  if (!slot->GetEnabled()) {
    log(lcError, FormatText(Translate("The server of database %s is not enabled (section \"%s\" of \"%s\")"),
                            {database->GetCaption(), slot->SettingsSection(),
                             QString::fromLatin1(TDBServerSlot::kConfigCategory)}));
    return 1;
  }
  slot->SetActive(true);
  WaitForTerminationSignal();
  slot->SetActive(false);
  slot->SetLogSink({});
  return 0;
}
