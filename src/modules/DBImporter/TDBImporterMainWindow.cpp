#include "modules/DBImporter/TDBImporterMainWindow.h"

#include "modules/DBImporter/TDBImporter.h"
#include "modules/DBImporter/IDBImporterFolder.h"
#include "modules/DBImporter/TDBImporterFolderList.h"
#include "DB/HeadlessDatabaseChoice.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/TSystemLogEcho.h"
#include "Classes/Instance/TerminationSignal.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Tools/TextTemplates.h"

#include <QFile>

namespace {

const QString kCategory = QStringLiteral("dbimporter");
constexpr std::uint32_t kLastLinesWait = 10000;

}  // namespace

const TMainWindowClass& TDBImporterMainWindow::WindowClassInfo() {
  static const TMainWindowClass info{QStringLiteral("TDBImporterMainWindow"), false, TInstanceConfigParts{},
                                     &TBaseMainWindow::CreateMainWindow<TDBImporterMainWindow>};
  return info;
}

TDBImporterMainWindow::TDBImporterMainWindow(const TMainWindowArguments& iArguments)
    : TBaseMainWindow(iArguments, WindowClassInfo()) {}

TDBImporterMainWindow::~TDBImporterMainWindow() {
  FinalizeInstance();
  // The last lines are still on their way to the echo.
  WaitUntilMessagesIdle(kLastLinesWait);
}

void TDBImporterMainWindow::InstanceCreated() {
  fLogEcho = MakeRef<TSystemLogEcho>(Instance());
}

void TDBImporterMainWindow::WriteLogFile(const QString& iLine) {
  if (fLogFileTemplate.isEmpty()) return;
  TTemplateInputs inputs;
  inputs.Value = Clock().Now();
  const QString filename = ExpandTextTemplate(fLogFileTemplate, Instance(), {}, inputs);
  QFile file(filename);
  const QByteArray line = (iLine + QLatin1Char('\n')).toUtf8();
  if (!file.open(QIODevice::Append) || file.write(line) != line.size() || !file.flush())
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcError,
                        FormatText(Translate("Error writing to log file %s: %s"), {filename, file.errorString()}),
                        false);
}

int TDBImporterMainWindow::Run(const Ref<IStrings>& iParameters) {
  CatchTerminationSignals();
  const Ref<IInstanceData>& instance = Instance();
  const auto systemLog = [&](TLogCategory iCategory, const QString& iText) {
    if (const Ref<ILogger> logger = instance->GetLogger()) logger->SystemLog(iCategory, iText, false);
  };
  Ref<IDBConnection> database;
  try {
    database = ConnectHeadlessDatabase(instance, iParameters, dboAutoImporterLogin,
                                       [](const Ref<IDBConnection>&) { return true; });
  } catch (const Exception& error) {
    systemLog(lcError, FormatText(QStringLiteral("TrevalonDB %s: %s"), {Translate("Auto Importer"), error.Message()}));
    return 1;
  }

  const Ref<IConfiguration> config = instance->GetConfig();
  fLogFileTemplate = config->ReadString(kCategory, QStringLiteral("Options"), QStringLiteral("Logfile"), {});
  // The list stays inactive: the importer reads the folders' settings, nothing runs in them.
  const Ref<TDBImporterFolderList> list = MakeRef<TDBImporterFolderList>(instance);
  list->SetConfig(config->ReadMultiSectionValues(kCategory, database->GetUniqueID() + QStringLiteral("_Folder")));
  std::vector<Ref<IDBImporterFolder>> folders;
  for (int i = 0; i < list->GetCount(); ++i) folders.push_back(list->GetFolder(i));
  if (folders.empty())
    systemLog(lcWarning, FormatText(Translate("No monitored folders in section \"%s\" of \"%s\""),
                                    {database->GetUniqueID() + QStringLiteral("_Folder"), kCategory}));

  // The file first: once a line shows in the system log, it is in the file too.
  TDBImporter importer(instance, database, [&](const QString& iText) {
    WriteLogFile(FormatDateTimeEx(QStringLiteral("ddddd tt"), Clock().Now()) + QStringLiteral(": ") + iText);
    systemLog(lcInfo, iText);
  });
  importer.SetFolders(folders);
  importer.Start();
  WaitForTerminationSignal();
  importer.Stop();
  return 0;
}
