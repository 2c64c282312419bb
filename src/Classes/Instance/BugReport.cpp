/*
 * Collects a plain-text snapshot of an instance and saves it below the root folder. WriteBugReport
 * picks the file name, makes the folder and saves what BugReportText returns. BugReportText starts
 * a list of lines with the header fields, passes it to the three Append helpers in turn and joins
 * it at the end. The helpers share only that list, so the order of the calls is the order of the
 * sections.
 */
#include "Classes/Instance/BugReport.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/ProgramVersion.h"
#include "Classes/Base/TAtomicFileWriter.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/EFileError.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/IModule.h"
#include "Classes/Logging/ILogEntryList.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TInstanceObject.h"
#include "Classes/Objects/TReadGuard.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// The letters are those of FormatDateTimePlain, not of QDateTime::toString: the minutes are nn
// here, and mm is the month.
const QString kBugReportTimePattern = QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz");

void AppendModules(const Ref<IInstanceData>& iInstance, QStringList& ioLines) {
  ioLines.append(QStringLiteral("[Modules]"));
  const Ref<IModuleList> modules = iInstance->GetModules();
  for (int i = 0; modules && i < modules->GetCount(); ++i) {
    // An item that is not a TInstanceObject still gets a line, so the section has one line per
    // module.
    const auto* object = dynamic_cast<const TInstanceObject*>(modules->GetItem(i).Get());
    ioLines.append(object ? object->ClassType().Name() : QStringLiteral("?"));
  }
  ioLines.append(QString());
}

// Names, sizes and times only: the files themselves may hold passwords.
void AppendConfigFolder(const Ref<IInstanceData>& iInstance, QStringList& ioLines) {
  ioLines.append(QStringLiteral("[Configuration folder] ") + iInstance->GetConfigFolder());
  const QFileInfoList entries =
      QDir(iInstance->GetConfigFolder()).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  // A folder gets a slash after its name and an empty size; the tab stays, so its time remains in
  // the third column.
  for (const QFileInfo& entry : entries)
    ioLines.append(QStringLiteral("%1\t%2\t%3")
                       .arg(entry.fileName() + (entry.isDir() ? QStringLiteral("/") : QString()))
                       .arg(entry.isDir() ? QString() : QString::number(entry.size()))
                       .arg(entry.lastModified().toUTC().toString(Qt::ISODate)));
  ioLines.append(QString());
}

void AppendSystemLog(const Ref<IInstanceData>& iInstance, QStringList& ioLines) {
  ioLines.append(QStringLiteral("[System log]"));
  const Ref<ILogger> logger = iInstance->GetLogger();
  const Ref<ILogEntryList> entries = logger ? logger->GetEntries() : Ref<ILogEntryList>();
  // Without a logger or a list the section is its heading alone.
  if (!entries) return;
  // Held from the count to the last entry, so that the loop reads the list under one lock.
  TReadGuard guard(*entries);
  for (int i = 0; i < entries->GetCount(); ++i) {
    const Ref<ILogEntry> entry = entries->GetItem(i);
    ioLines.append(FormatDateTimePlain(kBugReportTimePattern, entry->GetTime()) + u'\t' +
                   TEnum<TLogCategory>::ToKey(entry->GetCategory()) + u'\t' + entry->GetSender() + u'\t' +
                   entry->GetMessage());
  }
}

}  // namespace

QString BugReportText(const Ref<IInstanceData>& iInstance) {
  QStringList lines = {
      QStringLiteral("Time: ") + FormatDateTimePlain(kBugReportTimePattern, iInstance->FakeNow()),
      QStringLiteral("Version: ") + FormatProgramVersion(true, true),
      QStringLiteral("Product: ") + iInstance->GetProductName(),
      QStringLiteral("Instance: ") + iInstance->GetInstanceName(),
      QStringLiteral("Root folder: ") + iInstance->GetRootFolder(),
      QString()};
  AppendModules(iInstance, lines);
  AppendConfigFolder(iInstance, lines);
  AppendSystemLog(iInstance, lines);
  // join puts line breaks only between items, so this empty last item ends the text with one.
  lines.append(QString());
  return lines.join(u'\n');
}

QString WriteBugReport(const Ref<IInstanceData>& iInstance) {
  const QString folder = QDir(iInstance->GetRootFolder()).filePath(QStringLiteral("bugreports"));
  const QString filename =
      folder + QStringLiteral("/bugreport-") +
      FormatDateTimePlain(QStringLiteral("yyyymmdd-hhnnss-zzz"), iInstance->FakeNow()) + QStringLiteral(".txt");
  // mkpath also succeeds when the folder is already there, so a second report does not raise here.
  if (!QDir().mkpath(folder))
    throw EFileError(FormatText(Translate("Cannot create the folder %s"), {folder}));
  SaveFileAtomically(filename, BugReportText(iInstance).toUtf8());
  // Logged after the text was built, so the report does not hold its own entry; without a logger
  // the file is still written.
  if (const Ref<ILogger> logger = iInstance->GetLogger())
    logger->SystemLog(lcInfo, FormatText(Translate("Bug report saved as %s"), {filename}), false);
  return filename;
}
