#pragma once

#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"

#include "Classes/Base/TDateTime.h"
#include "Classes/Instance/IDBConnection.h"

#include <QStringList>

class IPersistentArray;
class QPushButton;
class QTreeWidget;
struct TPeriodChoice;

// The "History" tab of the item properties dialog for an item of a connected library: when the item
// was played (date and time, time on air, studio), sorted as the user chooses, and "Export...", a
// plain-text play report of a chosen period opened in the associated program. Reads only. Main
// thread.
class TDBHistoryEditPlaylistItemPageForm : public TBaseEditPlaylistItemPageForm {
public:
  static const TFormClass& FormClassInfo();

  TDBHistoryEditPlaylistItemPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  bool SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>& iMetadata) override;

  // Makes the column the sort column, ascending, or flips the direction when it is already.
  void HeaderClick(int iColumn);
  // The report's lines for the period (iAll: every record), records in the order loaded.
  QStringList ReportLines(bool iAll, TDateTime iFirstDay, TDateTime iLastDay) const;
  // Asks for the period (remembered in ioChoice), writes "logexport.txt" in the temporary folder and
  // opens it.
  void Export(TPeriodChoice& ioChoice);

  QTreeWidget* const vstHistory;
  QPushButton* const btnExport;

protected:
  void DoLoadItem() override;
  void DoReleaseItem() override;

private:
  void Sort();

  Ref<IDBConnection> fDatabase;
  QString fDatabaseID;
  Ref<IPersistentArray> fHistory;
  int fSortColumn = 0;
  Qt::SortOrder fSortOrder = Qt::DescendingOrder;
};
