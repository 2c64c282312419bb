/*
 * Scans an instance's log for error entries and condenses them into a count and a few lines. One
 * presenter puts both into a choice dialog, the other gives only the count and then opens the log
 * viewer. Both use the same collector, so they agree on what counts as an error.
 */
#include "GUI/StartupErrors.h"

#include "GUI/MessageDialogs.h"
#include "GUI/TSystemLogViewerForm.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogEntryList.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TReadGuard.h"

namespace {

constexpr int kStartupErrorLines = 6;

}  // namespace

TStartupErrorReport CollectStartupErrors(const Ref<IInstanceData>& iInstance) {
  TStartupErrorReport report;
  const Ref<ILogEntryList> entries = iInstance->GetLogger()->GetEntries();
  {
    // Held over the whole loop so that the count and the indexes refer to one state of the list;
    // the block ends before the text is built.
    TReadGuard guard(*entries);
    for (int i = 0; i < entries->GetCount(); ++i) {
      const Ref<ILogEntry> entry = entries->GetItem(i);
      if (entry->GetCategory() != lcError) continue;
      if (++report.Count <= kStartupErrorLines) report.Lines.append(entry->GetMessage());
    }
  }
  // With 9 errors Lines holds six; the last is dropped and "+4 more" (9 - 5) takes its place.
  // Exactly six stay as they are.
  if (report.Count > kStartupErrorLines) {
    report.Lines.removeLast();
    report.Lines.append(QString::asprintf(Translate("+%d more").toUtf8().constData(),
                                          report.Count - (kStartupErrorLines - 1)));
  }
  return report;
}

bool ShowStartupErrors(const Ref<IInstanceData>& iInstance) {
  const TStartupErrorReport report = CollectStartupErrors(iInstance);
  if (report.Lines.isEmpty()) return false;
  const QString content =
      QString::asprintf(Translate("%d error(s) occured during initialization:").toUtf8().constData(),
                        report.Count) +
      QLatin1String("\n\n") + report.Lines.join(QLatin1Char('\n'));
  return ShowChoiceDialog(Translate("Startup Errors"), content,
                          {Translate("Continue"), Translate("Show System Log")}, 0, tiWarning) != 0;
}

void AnnounceStartupErrors(const Ref<IInstanceData>& iInstance) {
  const int errors = CollectStartupErrors(iInstance).Count;
  if (errors < 1) return;
  ShowMessage(QString::asprintf(Translate("%d error(s) occured during initialization.").toUtf8().constData(),
                                errors));
  TSystemLogViewerForm viewer(nullptr, iInstance);
  viewer.exec();
}
