/*
 * Builds the report line by line: facts from the program and its instance first, then figures the
 * Linux kernel publishes under /proc/self. Nothing is cached, so each call describes the process
 * at that moment.
 */
#include "modules/REST/ProcessReport.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/ProgramVersion.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Instance/IModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

QString ReadProcFile(const QString& iPath) {
  QFile file(iPath);
  // A file that cannot be opened gives an empty string, so the report goes on without it. Trimming
  // removes the line break that ends a thread's name.
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

}  // namespace

QString BuildProcessReport(const Ref<IInstanceData>& iInstance) {
  QStringList lines;
  lines << QStringLiteral("%1 %2 process report")
               .arg(iInstance->GetProductName(), FormatProgramVersion(true, true));
  lines << QStringLiteral("Time: %1").arg(DateTimeToISO(Clock().Now()));
  lines << QStringLiteral("Process ID: %1").arg(QCoreApplication::applicationPid());
  lines << QStringLiteral("Instance: %1").arg(iInstance->GetInstanceName());
  lines << QStringLiteral("Root folder: %1").arg(iInstance->GetRootFolder());

  QStringList modules;
  // Without a module list the line still appears, with nothing after the colon.
  if (const Ref<IModuleList> list = iInstance->GetModules())
    for (int i = 0; i < list->GetCount(); ++i) modules << list->GetItem(i)->GetObjectClassID();
  lines << QStringLiteral("Modules: %1").arg(modules.join(QStringLiteral(", ")));

  // simplified() turns the tabs and padding into single blanks, so "VmRSS:", a tab and "  5120 kB"
  // become "VmRSS: 5120 kB".
  for (const QString& line : ReadProcFile(QStringLiteral("/proc/self/status")).split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("Vm")) || line.startsWith(QLatin1String("Threads:")))
      lines << line.simplified();

  lines << QStringLiteral("Threads:");
  const QStringList tasks =
      QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  // A thread may end between the listing and this read; its line then has the ID and no name.
  for (const QString& task : tasks)
    lines << QStringLiteral("  %1 %2").arg(task,
                                           ReadProcFile(QStringLiteral("/proc/self/task/%1/comm").arg(task)));
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
