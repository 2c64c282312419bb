/*
 * Supplies the item property pages with their database lookup, date and time pickers, weekday
 * letters, icons and cell clicks. The pickers are filled and read through matching helpers that
 * split a date-time into its two boxes and add it up again. Cell clicks are caught by an event
 * filter on the table's viewport, which passes them to a handler without taking them from the
 * table.
 */
#include "DB/GUI/DBItemPageTools.h"

#include "GUI/IPngImage.h"
#include "GUI/TPNGStore.h"
#include "Playlist/IPlaylistItem.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Instance/IDatabaseList.h"

#include <QDateEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QTableWidget>
#include <QTimeEdit>

namespace {

// Forwards the table's left-button presses on cells to the handler.
class TCellPressFilter : public QObject {
public:
  // The table becomes the filter's parent and deletes it, so the reference kept here does not
  // outlive its table.
  TCellPressFilter(QTableWidget& iTable,
                   std::function<void(int iRow, int iColumn, Qt::KeyboardModifiers)> iHandler)
      : QObject(&iTable), fTable(iTable), fHandler(std::move(iHandler)) {}

  bool eventFilter(QObject* iWatched, QEvent* iEvent) override {
    if (iEvent->type() != QEvent::MouseButtonPress) return QObject::eventFilter(iWatched, iEvent);
    const auto* press = static_cast<QMouseEvent*>(iEvent);
    if (press->button() != Qt::LeftButton) return false;
    // The filter sits on the viewport, so the press position is already in the coordinates that
    // indexAt expects. Presses beside the cells give an invalid index and are ignored.
    const QModelIndex index = fTable.indexAt(press->position().toPoint());
    if (index.isValid()) fHandler(index.row(), index.column(), press->modifiers());
    // Returning false lets the table handle the press as well, so selection and focus keep
    // working.
    return false;
  }

private:
  QTableWidget& fTable;
  std::function<void(int, int, Qt::KeyboardModifiers)> fHandler;
};

}  // namespace

// Any failed condition gives an empty reference: no item, an item without a database, no database
// list, or a database that is unsuitable. Callers need to test only the result.
Ref<IDBConnection> ConnectedLibraryOfItem(const Ref<IInstanceData>& iInstance,
                                          const Ref<IPlaylistItem>& iItem, TDBOption iDisablingOption) {
  if (!iItem || iItem->GetDatabase().isEmpty()) return {};
  const Ref<IDatabaseList> databases = iInstance->GetDatabases();
  if (!databases) return {};
  const Ref<IDBConnection> database =
      Supports<IDBConnection>(databases->FindByUniqueID(iItem->GetDatabase()));
  if (!database || database->GetState() != dsConnected || database->GetOptions().Contains(iDisablingOption))
    return {};
  return database;
}

QDateEdit* CreateDateEdit(QWidget* iOwner, bool iLongFormat) {
  auto* edit = new QDateEdit(iOwner);
  edit->setDisplayFormat(LocaleDateFormat(iLongFormat));
  edit->setCalendarPopup(true);
  return edit;
}

QTimeEdit* CreateTimeEdit(QWidget* iOwner) {
  auto* edit = new QTimeEdit(iOwner);
  edit->setDisplayFormat(LocaleTimeFormat(true));
  return edit;
}

// Hours, minutes and seconds are carried over; anything finer is dropped, so reading the boxes
// back gives whole seconds.
void SetDateTimeEdits(QDateEdit& ioDate, QTimeEdit& ioTime, TDateTime iValue) {
  const TDateTimeParts parts = DecodeDateTime(iValue);
  ioDate.setDate(QDate(parts.Year, parts.Month, parts.Day));
  ioTime.setTime(QTime(parts.Hour, parts.Minute, parts.Second));
}

TDateTime GetDateEdit(const QDateEdit& iDate) {
  const QDate date = iDate.date();
  return EncodeDate(date.year(), date.month(), date.day());
}

TDateTime GetDateTimeEdits(const QDateEdit& iDate, const QTimeEdit& iTime) {
  const QTime time = iTime.time();
  return GetDateEdit(iDate) + EncodeTime(time.hour(), time.minute(), time.second());
}

QString WeekdayCaption(int iWeekday) {
  // 15 January 2024 was a Monday.
  return FormatDateTimeEx(QStringLiteral("ddd"), EncodeDate(2024, 1, 14 + iWeekday)).left(1);
}

void OnCellPress(QTableWidget& iTable,
                 std::function<void(int iRow, int iColumn, Qt::KeyboardModifiers)> iHandler) {
  // Mouse events of an item view arrive at its viewport, so a filter on the table itself would
  // miss the cell presses.
  iTable.viewport()->installEventFilter(new TCellPressFilter(iTable, std::move(iHandler)));
}

QIcon StoreIcon(const QString& iName) {
  if (const Ref<IPngImage> png = PNGStore().GetPNG(iName, 16, false, false, true))
    return QIcon(QPixmap::fromImage(png->GetImage()));
  return {};
}
