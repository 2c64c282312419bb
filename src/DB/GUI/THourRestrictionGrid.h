#pragma once

#include "Classes/Base/TimeText.h"

#include <QTableWidget>

#include <functional>

// The hours of the week in which something may be used: one row per hour, the hour in column 0 and
// the days Monday to Sunday in columns 1 to 7, each cell showing allowed or barred. A click on a day
// cell toggles it; on an hour it bars that hour on all days when all allow it, else allows it on
// all (with Shift: only that hour stays allowed, on every day); on a day's header the whole day
// (the hour header: the whole week) the same way. Main thread.
class THourRestrictionGrid : public QTableWidget {
public:
  explicit THourRestrictionGrid(QWidget* iOwner);

  const THourGrid& Hours() const { return fHours; }
  void SetHours(const THourGrid& iHours);
  bool Editable() const { return fEditable; }
  void SetEditable(bool iValue) { fEditable = iValue; }

  void CellClick(int iHour, int iColumn, Qt::KeyboardModifiers iModifiers);
  void HeaderClick(int iColumn);
  // After every change a click made (not after SetHours).
  std::function<void()> OnChange;

private:
  void UpdateCells();

  THourGrid fHours{};
  bool fEditable = true;
};
