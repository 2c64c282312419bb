/*
 * Connects the importer to a program run without a display. Start reads the log file template and
 * the folders, builds the importer with a log sink that writes to file and system log, and sets it
 * going; Stop ends it. The sink uses this window, so the importer must be stopped before the
 * window goes.
 */
#include "modules/DBImporter/TDBImporterHeadlessMainWindow.h"

#include "modules/DBImporter/DBImporterSettings.h"
#include "modules/DBImporter/IDBImporterFolder.h"
#include "modules/DBImporter/TDBImporter.h"
#include "modules/DBImporter/TDBImporterFolderList.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"

const TMainWindowClass& TDBImporterHeadlessMainWindow::WindowClassInfo() {
  static const TMainWindowClass info{QStringLiteral("TDBImporterHeadlessMainWindow"), false, TInstanceConfigParts{},
                                     &TBaseMainWindow::CreateMainWindow<TDBImporterHeadlessMainWindow>};
  return info;
}

TDBImporterHeadlessMainWindow::TDBImporterHeadlessMainWindow(const TMainWindowArguments& iArguments)
    : THeadlessDatabaseMainWindow(iArguments, WindowClassInfo(), dboAutoImporterLogin,
                                  [](const Ref<IDBConnection>&) { return true; }) {}

// Defined here because the header only declares TDBImporter, and unique_ptr needs the full type to
// delete it.
TDBImporterHeadlessMainWindow::~TDBImporterHeadlessMainWindow() = default;

QString TDBImporterHeadlessMainWindow::DisplayName() {
  return FormatText(QStringLiteral("TrevalonDB %s"), {Translate("Auto Importer")});
}

bool TDBImporterHeadlessMainWindow::Start(const Ref<IDBConnection>& iDatabase) {
  fLogFileTemplate = ReadDBImporterLogFile(Instance());
  // The list stays inactive: the importer reads the folders' settings, nothing runs in them.
  const Ref<TDBImporterFolderList> list = MakeRef<TDBImporterFolderList>(Instance());
  LoadDBImporterFolders(Instance(), iDatabase, *list);
  std::vector<Ref<IDBImporterFolder>> folders;
  for (int i = 0; i < list->GetCount(); ++i) folders.push_back(list->GetFolder(i));
  // An empty list is only a warning: the importer still starts and its passes find nothing.
  if (folders.empty())
    SystemLog(lcWarning, FormatText(Translate("No monitored folders in section \"%s\" of \"%s\""),
                                    {DBImporterFoldersPrefix(iDatabase), QStringLiteral("dbimporter")}));

  // The file first: once a line shows in the system log, it is in the file too.
  fImporter = std::make_unique<TDBImporter>(Instance(), iDatabase, [this](const QString& iText) {
    // A failed write is reported to the system log and the line itself still follows there, so a
    // full disk does not stop the imports.
    if (const QString error = AppendDBImporterLogLine(Instance(), fLogFileTemplate, DBImporterLogLine(Instance(), iText));
        !error.isEmpty())
      SystemLog(lcError, error);
    SystemLog(lcInfo, iText);
  });
  // Set before Start so that the first pass already sees the folders.
  fImporter->SetFolders(folders);
  fImporter->Start();
  return true;
}

// Expects Start to have run, since fImporter is created there.
void TDBImporterHeadlessMainWindow::Stop() {
  fImporter->Stop();
}
