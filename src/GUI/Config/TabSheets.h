#pragma once

class QString;
class QTabWidget;
class QWidget;

// A new empty sheet of ioTabs at iIndex with the object name iName; the first sheet stays the
// current one, so a sheet put in front is the one shown.
QWidget* InsertSheet(QTabWidget& ioTabs, int iIndex, const QString& iName, const QString& iCaption);
