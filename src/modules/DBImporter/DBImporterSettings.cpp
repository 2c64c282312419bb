/*
 * Moves the importer's settings between the instance's configuration and its callers, and appends
 * lines to the log file. A folder list travels as one whole configuration, stored under a section
 * prefix made from the library's unique ID. The log functions keep no state: the caller hands in
 * the template with each line, and the file is opened anew for each call.
 */
#include "modules/DBImporter/DBImporterSettings.h"

#include "modules/DBImporter/TDBImporterFolderList.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Tools/TextTemplates.h"

#include <QFile>

namespace {

const QString kCategory = QStringLiteral("dbimporter");
const QString kOptions = QStringLiteral("Options");
const QString kLogfile = QStringLiteral("Logfile");

}  // namespace

// Loading and saving both take the prefix from here, so they meet in the same sections. For the ID
// "A" it is "A_Folder".
QString DBImporterFoldersPrefix(const Ref<IDBConnection>& iDatabase) {
  return iDatabase->GetUniqueID() + QStringLiteral("_Folder");
}

void LoadDBImporterFolders(const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                           TDBImporterFolderList& ioFolders) {
  ioFolders.SetConfig(iInstance->GetConfig()->ReadMultiSectionValues(kCategory, DBImporterFoldersPrefix(iDatabase)));
}

void SaveDBImporterFolders(const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                           TDBImporterFolderList& iFolders) {
  iInstance->GetConfig()->WriteMultiSectionValues(kCategory, DBImporterFoldersPrefix(iDatabase), iFolders.GetConfig());
}

QString ReadDBImporterLogFile(const Ref<IInstanceData>& iInstance) {
  return iInstance->GetConfig()->ReadString(kCategory, kOptions, kLogfile, {});
}

void WriteDBImporterLogFile(const Ref<IInstanceData>& iInstance, const QString& iTemplate) {
  iInstance->GetConfig()->WriteString(kCategory, kOptions, kLogfile, iTemplate);
}

QString AppendDBImporterLogLine(const Ref<IInstanceData>& iInstance, const QString& iTemplate,
                                const QString& iLine) {
  if (iTemplate.isEmpty()) return {};
  TTemplateInputs inputs;
  // The name is expanded for each line, so a template that depends on the time can lead to another
  // file from one line to the next.
  inputs.Value = iInstance->FakeNow();
  const QString filename = ExpandTextTemplate(iTemplate, iInstance, {}, inputs);
  QFile file(filename);
  const QByteArray line = (iLine + QLatin1Char('\n')).toUtf8();
  // The sizes compared are UTF-8 bytes, not characters: "ä" and the line feed make 3. The flush
  // belongs to the test because QFile buffers, and a failed write may show only there.
  if (file.open(QIODevice::Append) && file.write(line) == line.size() && file.flush()) return {};
  return FormatText(Translate("Error writing to log file %s: %s"), {filename, file.errorString()});
}

QString DBImporterLogLine(const Ref<IInstanceData>& iInstance, const QString& iText) {
  return FormatDateTimeEx(QStringLiteral("ddddd tt"), iInstance->FakeNow()) + QStringLiteral(": ") + iText;
}
