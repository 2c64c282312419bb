/*
 * Shows and toggles a grid of weekdays and hours in a table widget. fHours is the state and the
 * cells are only its picture: each click handler changes fHours, redraws the cells through
 * UpdateCells and then calls OnChange. SetHours replaces the state and redraws without that call.
 * The editable flag blocks the click handlers, not SetHours.
 */
#include "DB/GUI/THourRestrictionGrid.h"

#include "DB/GUI/DBItemPageTools.h"

#include "Classes/Base/Translate.h"

#include <QHeaderView>

THourRestrictionGrid::THourRestrictionGrid(QWidget* iOwner) : QTableWidget(24, 8, iOwner) {
  setObjectName(QStringLiteral("vstRestrictions"));
  verticalHeader()->setVisible(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::NoSelection);
  setHorizontalHeaderItem(0, new QTableWidgetItem(QString()));
  for (int day = 1; day <= 7; ++day) setHorizontalHeaderItem(day, new QTableWidgetItem(WeekdayCaption(day)));
  // UpdateCells uses item() without a null check, so each cell needs its item before the first
  // call.
  for (int hour = 0; hour < 24; ++hour)
    for (int column = 0; column <= 7; ++column)
      setItem(hour, column, new QTableWidgetItem(column == 0 ? QString::number(hour) : QString()));
  horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  horizontalHeader()->setSectionsClickable(true);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int iColumn) { HeaderClick(iColumn); });
  // The modifiers of the press itself: Shift changes what a click on an hour does.
  OnCellPress(*this, [this](int iRow, int iColumn, Qt::KeyboardModifiers iModifiers) {
    CellClick(iRow, iColumn, iModifiers);
  });
  for (auto& day : fHours) day.fill(true);
  UpdateCells();
}

void THourRestrictionGrid::SetHours(const THourGrid& iHours) {
  fHours = iHours;
  UpdateCells();
}

void THourRestrictionGrid::UpdateCells() {
  const QIcon allowed = StoreIcon(QStringLiteral("trevalon__16__check"));
  const QIcon barred = StoreIcon(QStringLiteral("trevalon__16__close"));
  for (int hour = 0; hour < 24; ++hour)
    for (int day = 1; day <= 7; ++day) {
      QTableWidgetItem* cell = item(hour, day);
      // Column 0 holds the hour, so the day index is one less than the column: column 3 at row 14
      // reads fHours[2][14].
      const bool value = fHours[std::size_t(day - 1)][std::size_t(hour)];
      cell->setIcon(value ? allowed : barred);
      cell->setData(Qt::AccessibleTextRole, value ? Translate("allowed") : Translate("blocked"));
    }
}

void THourRestrictionGrid::CellClick(int iHour, int iColumn, Qt::KeyboardModifiers iModifiers) {
  if (!fEditable || iHour < 0 || iHour > 23 || iColumn < 0 || iColumn > 7) return;
  const auto hour = std::size_t(iHour);
  if (iColumn > 0) {
    fHours[std::size_t(iColumn - 1)][hour] = !fHours[std::size_t(iColumn - 1)][hour];
  } else if (iModifiers & Qt::ShiftModifier) {
    // A Shift click on hour 9 leaves only index 9 true on each day, whatever was set before.
    for (auto& day : fHours)
      for (std::size_t h = 0; h < 24; ++h) day[h] = h == hour;
  } else {
    // If six of the seven days allow the hour, all is false and the hour becomes allowed
    // everywhere; the next click finds all true and bars it everywhere.
    bool all = true;
    for (const auto& day : fHours) all &= day[hour];
    for (auto& day : fHours) day[hour] = !all;
  }
  UpdateCells();
  if (OnChange) OnChange();
}

void THourRestrictionGrid::HeaderClick(int iColumn) {
  if (!fEditable || iColumn < 0 || iColumn > 7) return;
  // Column 0 spans days 0 to 6; column 3 gives first = last = 2, a single day.
  const int first = iColumn == 0 ? 0 : iColumn - 1;
  const int last = iColumn == 0 ? 6 : iColumn - 1;
  bool all = true;
  for (int day = first; day <= last; ++day)
    for (bool allowed : fHours[std::size_t(day)]) all &= allowed;
  for (int day = first; day <= last; ++day) fHours[std::size_t(day)].fill(!all);
  UpdateCells();
  if (OnChange) OnChange();
}
