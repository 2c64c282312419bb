/*
 * Runs the importer as a front end and writes its log. Start reads the template and the folder
 * sections from the configuration and passes the folders on; from then on the importer's monitor
 * thread calls the log sink, which goes through WriteLogFile and then SystemLog. The sink holds a
 * pointer to this window, so Stop has to come before its end.
 */
#include "modules/DBImporter/TDBImporterMainWindow.h"

#include "modules/DBImporter/TDBImporter.h"
#include "modules/DBImporter/IDBImporterFolder.h"
#include "modules/DBImporter/TDBImporterFolderList.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Tools/TextTemplates.h"

#include <QFile>

namespace {

const QString kCategory = QStringLiteral("dbimporter");

}  // namespace

const TMainWindowClass& TDBImporterMainWindow::WindowClassInfo() {
  static const TMainWindowClass info{QStringLiteral("TDBImporterMainWindow"), false, TInstanceConfigParts{},
                                     &TBaseMainWindow::CreateMainWindow<TDBImporterMainWindow>};
  return info;
}

TDBImporterMainWindow::TDBImporterMainWindow(const TMainWindowArguments& iArguments)
    : THeadlessDatabaseMainWindow(iArguments, WindowClassInfo(), dboAutoImporterLogin,
                                  [](const Ref<IDBConnection>&) { return true; }) {}

// Has to stand where TDBImporter is a complete type, as the unique_ptr member deletes it.
TDBImporterMainWindow::~TDBImporterMainWindow() = default;

QString TDBImporterMainWindow::DisplayName() {
  return FormatText(QStringLiteral("TrevalonDB %s"), {Translate("Auto Importer")});
}

// Opens, appends and closes the file for each line. The name is expanded anew with the current
// time, so a template that uses the date moves to another file when the day changes. Without a
// template nothing is written.
void TDBImporterMainWindow::WriteLogFile(const QString& iLine) {
  if (fLogFileTemplate.isEmpty()) return;
  TTemplateInputs inputs;
  inputs.Value = Clock().Now();
  const QString filename = ExpandTextTemplate(fLogFileTemplate, Instance(), {}, inputs);
  QFile file(filename);
  // Converted first because write counts bytes, not characters: "ü" is one character but two bytes
  // in UTF-8.
  const QByteArray line = (iLine + QLatin1Char('\n')).toUtf8();
  // Flushing is part of the test: QFile buffers, so a write can succeed and the disk's error show
  // only here.
  if (!file.open(QIODevice::Append) || file.write(line) != line.size() || !file.flush())
    SystemLog(lcError, FormatText(Translate("Error writing to log file %s: %s"), {filename, file.errorString()}));
}

bool TDBImporterMainWindow::Start(const Ref<IDBConnection>& iDatabase) {
  const Ref<IConfiguration> config = Instance()->GetConfig();
  fLogFileTemplate = config->ReadString(kCategory, QStringLiteral("Options"), QStringLiteral("Logfile"), {});
  // The list stays inactive: the importer reads the folders' settings, nothing runs in them.
  const Ref<TDBImporterFolderList> list = MakeRef<TDBImporterFolderList>(Instance());
  // The prefix contains the database's unique ID, so several databases can keep separate folders
  // in one category: for the ID "X" it is "X_Folder".
  list->SetConfig(config->ReadMultiSectionValues(kCategory, iDatabase->GetUniqueID() + QStringLiteral("_Folder")));
  std::vector<Ref<IDBImporterFolder>> folders;
  for (int i = 0; i < list->GetCount(); ++i) folders.push_back(list->GetFolder(i));
  if (folders.empty())
    SystemLog(lcWarning, FormatText(Translate("No monitored folders in section \"%s\" of \"%s\""),
                                    {iDatabase->GetUniqueID() + QStringLiteral("_Folder"), kCategory}));

  // The file first: once a line shows in the system log, it is in the file too.
  fImporter = std::make_unique<TDBImporter>(Instance(), iDatabase, [this](const QString& iText) {
    WriteLogFile(FormatDateTimeEx(QStringLiteral("ddddd tt"), Clock().Now()) + QStringLiteral(": ") + iText);
    SystemLog(lcInfo, iText);
  });
  // The folders have to be in place before the thread starts, else its first pass could scan none.
  fImporter->SetFolders(folders);
  fImporter->Start();
  return true;
}

// Returns once the file under way is finished; fImporter exists only after Start.
void TDBImporterMainWindow::Stop() {
  fImporter->Stop();
}
