/*
 * Fetches the play records of a library item and presents them twice, as a sortable list and as a
 * text report. DoLoadItem() finds the item's library, requests the records into fHistory and
 * builds one tree row per record; Sort() then orders the rows by fSortColumn and fSortOrder, which
 * header clicks change. The report is built from fHistory and not from the tree, so the list's
 * sorting has no effect on it. Export() runs the period dialog, lets ReportLines() compose the
 * text, saves it and opens the file.
 */
#include "DB/GUI/TDBHistoryEditPlaylistItemPageForm.h"

#include "DB/GUI/DBItemPageTools.h"
#include "DB/GUI/TSelectPeriodForm.h"
#include "GUI/MessageDialogs.h"
#include "Playlist/IPlaylistItem.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/FileSystem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/ShellOpen.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <cstdint>

namespace {

// A row of the list: it keeps its play record and compares by the record's values, not its texts.
class THistoryNode : public QTreeWidgetItem {
public:
  // Passing the tree to the base constructor appends the row and gives the tree ownership, which
  // is why DoLoadItem() can create nodes without keeping the pointers. The texts are set once
  // here; sorting goes back to the record.
  THistoryNode(QTreeWidget* iOwner, Ref<IPersistentObject> iRecord)
      : QTreeWidgetItem(iOwner), fRecord(std::move(iRecord)) {
    const TDateTime time = Time();
    setText(0, FormatDateTimeEx(QStringLiteral("ddddd tt"), time));
    const double duration = Duration();
    // A zero or missing duration leaves the cell blank, though the row still sorts as 0, ahead of
    // real lengths in ascending order.
    setText(1, duration > 0 ? FormatDuration(QStringLiteral("hh:n!n:ss.zzz"), true, duration) : QString());
    setText(2, Studio());
  }

  TDateTime Time() const { return ISOToDateTime(fRecord->FindString(QStringLiteral("Time"), {}), 0); }
  double Duration() const { return fRecord->FindNumber(QStringLiteral("Duration"), 0); }
  QString Studio() const { return fRecord->FindString(QStringLiteral("Studio"), {}); }

  // The tree calls this while sortItems() runs, with sortColumn() giving the column being sorted.
  // Comparing values matters: as texts "10:00" would come before "9:05", while 545 seconds is less
  // than 600.
  bool operator<(const QTreeWidgetItem& iOther) const override {
    // The cast relies on every row being a THistoryNode, which holds because DoLoadItem() adds no
    // other kind.
    const auto& other = static_cast<const THistoryNode&>(iOther);
    switch (treeWidget()->sortColumn()) {
      case 0:
        return Time() < other.Time();
      case 1:
        return Duration() < other.Duration();
      default:
        return Studio().compare(other.Studio(), Qt::CaseSensitive) < 0;
    }
  }

private:
  Ref<IPersistentObject> fRecord;
};

QString LabelLine(const char* iLabel, const QString& iValue) {
  // The label with its colon is padded to 15 characters, so "ID:" gets 12 spaces plus the
  // separating one and the value starts at column 17. A translated label longer than that pushes
  // its value to the right.
  return FormatText(QStringLiteral("%-15s %s"), {Translate(iLabel) + QLatin1Char(':'), iValue});
}

}  // namespace

const TFormClass& TDBHistoryEditPlaylistItemPageForm::FormClassInfo() {
  static const auto info =
      TFormClass::Declare<TDBHistoryEditPlaylistItemPageForm, TBaseEditPlaylistItemPageForm>(
          QStringLiteral("TDBHistoryEditPlaylistItemPageForm"),
          {ClassIDAttribute(QStringLiteral("DBHistory")),
           ClassDescriptionAttribute(QStringLiteral("History")), ClassPriorityAttribute(99)});
  return info;
}

TDBHistoryEditPlaylistItemPageForm::TDBHistoryEditPlaylistItemPageForm(QWidget* iOwner,
                                                                       const Ref<IInstanceData>& iInstance)
    : TBaseEditPlaylistItemPageForm(FormClassInfo(), iOwner, iInstance),
      vstHistory(new QTreeWidget(this)),
      btnExport(new QPushButton(Translate("Export..."), this)) {
  setWindowTitle(Translate("History"));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(Translate("Playback History"), this);
  (new QVBoxLayout(group))->addWidget(vstHistory);
  layout->addWidget(group, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnExport);
  layout->addLayout(buttons);

  vstHistory->setRootIsDecorated(false);
  vstHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
  vstHistory->setHeaderLabels({Translate("Date/Time"), Translate("Duration"), Translate("Studio")});
  vstHistory->setColumnWidth(0, 120);
  vstHistory->setColumnWidth(1, 100);
  vstHistory->header()->setStretchLastSection(true);
  vstHistory->header()->setSortIndicatorShown(true);
  // The header reports clicks just when its sections are clickable. Sorting is done by
  // HeaderClick() and not by the tree's own sorting mode.
  vstHistory->header()->setSectionsClickable(true);
  vstHistory->header()->setSortIndicator(fSortColumn, fSortOrder);
  connect(vstHistory->header(), &QHeaderView::sectionClicked, this,
          [this](int iColumn) { HeaderClick(iColumn); });
  // Export() takes a non-const reference, so the choice lives outside this form and the period
  // picked once is offered again at the next export.
  connect(btnExport, &QPushButton::clicked, this, ShowingErrors([this] { Export(ProgramPeriodChoice()); }));
}

bool TDBHistoryEditPlaylistItemPageForm::SupportsItem(const Ref<IPlaylistItem>& iItem,
                                                      const Ref<ISerializable>&) {
  // Uses the same lookup and option as DoLoadItem(), so a page that is offered for an item also
  // finds its library when loading.
  return bool(ConnectedLibraryOfItem(Instance(), iItem, dboDisableHistoryTab));
}

void TDBHistoryEditPlaylistItemPageForm::DoLoadItem() {
  TBaseEditPlaylistItemPageForm::DoLoadItem();
  // The old rows and records go first, so the early return below leaves an empty page and not the
  // previous item's history.
  vstHistory->clear();
  fHistory = {};
  fDatabase = ConnectedLibraryOfItem(Instance(), Item(), dboDisableHistoryTab);
  if (!fDatabase) return;
  fDatabaseID = Item()->GetDatabaseID();
  fHistory = fDatabase
                 ->ProcessRequest(QStringLiteral("GET"), QStringLiteral("/items/%1/history").arg(fDatabaseID),
                                  {}, {}, {})
                 ->AsArray();
  // Repainting is held back while the rows are added, one by one, and resumes before the sort.
  vstHistory->setUpdatesEnabled(false);
  for (int i = 0; fHistory && i < fHistory->GetCount(); ++i)
    if (const Ref<IPersistentObject> record = fHistory->GetItem(i)->AsObject())
      new THistoryNode(vstHistory, record);
  vstHistory->setUpdatesEnabled(true);
  // The rows arrive in the order of the response. The sort fields survive from one item to the
  // next, so the user's chosen order is applied again.
  Sort();
}

void TDBHistoryEditPlaylistItemPageForm::DoReleaseItem() {
  TBaseEditPlaylistItemPageForm::DoReleaseItem();
  fDatabase = {};
  vstHistory->clear();
}

void TDBHistoryEditPlaylistItemPageForm::HeaderClick(int iColumn) {
  // The list starts on column 0, descending. A click on column 0 turns it ascending; a click on
  // column 2 then sorts by studio, ascending, and a second one there makes it descending.
  if (iColumn == fSortColumn)
    fSortOrder = fSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  else
    fSortOrder = Qt::AscendingOrder;
  fSortColumn = iColumn;
  Sort();
}

void TDBHistoryEditPlaylistItemPageForm::Sort() {
  vstHistory->sortItems(fSortColumn, fSortOrder);
  // The arrow is set from the same two fields as the sort, so the header and the row order agree.
  vstHistory->header()->setSortIndicator(fSortColumn, fSortOrder);
}

QStringList TDBHistoryEditPlaylistItemPageForm::ReportLines(bool iAll, TDateTime iFirstDay,
                                                            TDateTime iLastDay) const {
  const Ref<IPlaylistItem> item = Item();
  // Shared by the heading and the rows to keep them aligned: 30, 15 and 20 characters with a space
  // after each put the studio at column 69.
  const QString columns = QStringLiteral("%-30s %-15s %-20s %s");
  QStringList lines{
      LabelLine("ID", fDatabaseID),
      LabelLine("Artist", item ? item->GetArtist() : QString()),
      LabelLine("Title", item ? item->GetTitle() : QString()),
      QString(),
      LabelLine("Period", iAll ? Translate("Entire period")
                               : FormatText(QStringLiteral("%s to %s"),
                                            {FormatDateTimeEx(QStringLiteral("ddddd"), iFirstDay),
                                             FormatDateTimeEx(QStringLiteral("ddddd"), iLastDay)})),
      QString(),
      QString(),
      FormatText(columns, {Translate("Day"), Translate("Start Time"), Translate("On Air Duration"),
                           Translate("Studio")}),
      QString()};
  int plays = 0;
  double total = 0;
  // With no history loaded the loop is skipped, and the report still has its heading and totals of
  // zero.
  for (int i = 0; fHistory && i < fHistory->GetCount(); ++i) {
    const Ref<IPersistentObject> record = fHistory->GetItem(i)->AsObject();
    if (!record) continue;
    const TDateTime time = ISOToDateTime(record->FindString(QStringLiteral("Time"), {}), 0);
    // Both ends of the period are included. DateOf() drops the time of day, so a play at 23:59 on
    // the last day is still listed.
    if (!iAll && (DateOf(time) < iFirstDay || DateOf(time) > iLastDay)) continue;
    const double duration = record->FindNumber(QStringLiteral("Duration"), 0);
    // A play whose end was never logged counts as a play of unknown length.
    QString durationText = QStringLiteral("?");
    // Plays of 200, 0 and 180 seconds give 3 plays and a total of 380 seconds, with "?" in the
    // second row.
    if (duration > 0) {
      durationText = FormatDuration(QStringLiteral("hh:n!n:ss"), true, duration);
      total += duration;
    }
    ++plays;
    lines.append(FormatText(columns, {FormatDateTimeEx(QStringLiteral("ddddd (dddd)"), time),
                                      FormatDateTimeEx(QStringLiteral("tt"), time), durationText,
                                      record->FindString(QStringLiteral("Studio"), {})}));
  }
  lines.append(QString());
  lines.append(QString());
  lines.append(FormatText(QStringLiteral("%-15s %d"), {Translate("Total plays") + QLatin1Char(':'), plays}));
  QString totalText = FormatDuration(QStringLiteral("hh:nn:ss"), false, total);
  // A total of 200000 seconds divided by 86400 is 2.31, so the text begins with 2 days.
  if (total > kSecsPerDay)
    totalText = FormatText(QStringLiteral("%d %s, %s"),
                           {std::int64_t(std::floor(total / kSecsPerDay)), Translate("days"), totalText});
  lines.append(LabelLine("Total duration", totalText));
  return lines;
}

void TDBHistoryEditPlaylistItemPageForm::Export(TPeriodChoice& ioChoice) {
  TSelectPeriodForm dialog(this, Instance(), ioChoice);
  // Canceling the period dialog ends here, before any file is written.
  if (dialog.exec() != QDialog::Accepted) return;
  const Ref<IStrings> lines = MakeRef<TStringsAdapter>();
  for (const QString& line : ReportLines(dialog.GetIsAll(), dialog.GetFirstDay(), dialog.GetLastDay()))
    lines->Add(line);
  // The name is fixed, so a later export goes to the same path. The file has to be saved before
  // ShellOpen() hands it to another program.
  const QString file = QDir(GetTempDirectory()).filePath(QStringLiteral("logexport.txt"));
  lines->SaveToFile(file);
  ShellOpen(file);
}
