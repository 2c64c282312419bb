#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

class IDBConnection;
class IInstanceData;
class TDBImporterFolderList;

// The importer's settings in the configuration category "dbimporter": the watched folders of a
// library as the sections "<unique ID>_Folder<n>", and the log file's name template in "Options" /
// "Logfile" (empty: no log file).
QString DBImporterFoldersPrefix(const Ref<IDBConnection>& iDatabase);
void LoadDBImporterFolders(const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                           TDBImporterFolderList& ioFolders);
void SaveDBImporterFolders(const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                           TDBImporterFolderList& iFolders);
QString ReadDBImporterLogFile(const Ref<IInstanceData>& iInstance);
void WriteDBImporterLogFile(const Ref<IInstanceData>& iInstance, const QString& iTemplate);

// Appends the line to the file the template names at the instance's current time (created when
// missing). Empty when written (or without a template), else "Error writing to log file %s: %s".
QString AppendDBImporterLogLine(const Ref<IInstanceData>& iInstance, const QString& iTemplate,
                                const QString& iLine);
// A log line as the importer writes it: "<date> <time>: <text>" at the instance's current time.
QString DBImporterLogLine(const Ref<IInstanceData>& iInstance, const QString& iText);
