#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Instance/IDBConnection.h"

#include <QIcon>
#include <QString>

#include <functional>

class IInstanceData;
class IPlaylistItem;
class QDateEdit;
class QTableWidget;
class QTimeEdit;
class QWidget;

// What the library's pages of the item properties dialog share. Main thread.

// The item's database when it is a library connection (IDBConnection) that is connected and does
// not carry iDisablingOption; none otherwise.
Ref<IDBConnection> ConnectedLibraryOfItem(const Ref<IInstanceData>& iInstance,
                                          const Ref<IPlaylistItem>& iItem, TDBOption iDisablingOption);

// Date and time-of-day pickers in the locale's formats, and the date-time they show together.
QDateEdit* CreateDateEdit(QWidget* iOwner, bool iLongFormat = false);
QTimeEdit* CreateTimeEdit(QWidget* iOwner);
void SetDateTimeEdits(QDateEdit& ioDate, QTimeEdit& ioTime, TDateTime iValue);
TDateTime GetDateTimeEdits(const QDateEdit& iDate, const QTimeEdit& iTime);
TDateTime GetDateEdit(const QDateEdit& iDate);

// The first letter of the locale's short name of weekday iWeekday (1 Monday to 7 Sunday).
QString WeekdayCaption(int iWeekday);

// Calls iHandler with the cell and the keyboard modifiers of every left-button press on the
// table's cells (a click on a cell edits at once; Shift changes what it does).
void OnCellPress(QTableWidget& iTable,
                 std::function<void(int iRow, int iColumn, Qt::KeyboardModifiers)> iHandler);

// A 16-pixel icon of the icon store (none when the store lacks it).
QIcon StoreIcon(const QString& iName);
