#pragma once

#include "DB/GUI/TreeViews/TDBTreeView.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class IPersistentObject;
class IPersistentStorage;
class IProgressIndicator;
class IStrings;

// A flat, sortable list filled by one database GET request (URL and parameters): every element of
// the answer's array is one row, which keeps the object itself. Descendants add the columns
// (SetColumns) and say what each cell shows (CellText). The request runs on the request thread; the
// rows are built when it answers and shown as they are scrolled to, so a list of 100,000 items opens
// at once and the window never waits. OnContentChange is fired after every change of content, also
// after a failed request (the list is then empty and the failure is in the system log). Main thread.
class TDBQueryTreeView : public TDBTreeView {
public:
  TDBQueryTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase);
  ~TDBQueryTreeView() override;

  const QString& URL() const { return fURL; }
  // Loads the request without parameters.
  void SetURL(const QString& iURL);
  // Clears the selection, keeps the URL and a copy of the parameters (none for null) and loads.
  void SetURLAndParameters(const QString& iURL, const Ref<IStrings>& iParameters);
  // Empties the list and asks again; an empty URL leaves the list empty and asks nothing.
  virtual void LoadData();
  // Loads again and restores the first selected, the top and the focused row by their IDs.
  virtual void Reload();

  const Ref<IProgressIndicator>& ProgressIndicator() const { return fProgressIndicator; }
  void SetProgressIndicator(const Ref<IProgressIndicator>& iValue);
  void SetOnContentChange(std::function<void()> iValue) { fOnContentChange = std::move(iValue); }
  // Whether a request is on its way.
  bool IsLoading() const { return fLoading; }

  int RowCount() const { return static_cast<int>(fRows.size()); }
  const Ref<IPersistentObject>& GetObject(int iRow) const { return fRows.at(static_cast<std::size_t>(iRow)); }
  // The row's ID field as text, empty when it has none.
  QString GetDatabaseID(int iRow) const;
  // The text of a cell.
  QString Text(int iRow, int iColumn) const;
  // The focused row, -1 for none; the selected rows in list order.
  int FocusedRow() const;
  std::vector<int> SelectedRows() const;
  // Makes the row the focused and only selected one and scrolls to it.
  void FocusRow(int iRow);
  // Removes the rows whose ID is in the list.
  void DeleteRowsOfIDs(const QStringList& iIDs);
  // Sorts by the column (-1: unsorted) in that direction, as a click on the header does.
  void SortBy(int iColumn, Qt::SortOrder iOrder);
  int SortColumn() const { return fSortColumn; }
  Qt::SortOrder SortOrder() const { return fSortOrder; }
  // A copy of the parameters of the shown request.
  Ref<IStrings> Parameters() const;

protected:
  struct TColumn {
    QString Caption;
    int Width;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Hidden columns can be shown through the header's menu.
    bool Visible = true;
  };
  // The columns (captions translated by the caller); the last takes the spare width.
  void SetColumns(std::vector<TColumn> iColumns);
  // Every loaded object passes once before it is stored.
  virtual void PrepareObject(const Ref<IPersistentObject>&) {}
  virtual QString CellText(const Ref<IPersistentObject>& iObject, int iColumn) const = 0;
  // What a column sorts by: a number sorts numerically, anything else by its text in natural order
  // ignoring case (Item 2 before Item 10). The base: the cell's text.
  virtual QVariant SortKey(const Ref<IPersistentObject>& iObject, int iColumn) const;
  // The fill of a cell (a QColor), none by default.
  virtual QVariant CellBackground(const Ref<IPersistentObject>&, int) const { return {}; }
  // Makes every row known to the view (for hiding rows by a filter).
  void ShowAllRows();
  // Adds a row at the end, or replaces a row's object; neither sorts.
  void AppendRow(const Ref<IPersistentObject>& iObject);
  void ReplaceRow(int iRow, const Ref<IPersistentObject>& iObject);
  void DeleteRow(int iRow);
  // The first row of that ID, -1 for none.
  int FirstRowOfID(const QString& iID) const;
  // The object field that identifies a row.
  QString fIDField = QStringLiteral("ID");

private:
  class TModel;
  struct TRestore;

  void StartLoad(std::shared_ptr<TRestore> iRestore);
  void Loaded(const Ref<IPersistentStorage>& iAnswer, const std::shared_ptr<TRestore>& iRestore);
  void LoadFailed(const QString& iMessage);
  void ReplaceRows(std::vector<Ref<IPersistentObject>> iRows);
  void SortRows(std::vector<Ref<IPersistentObject>>& ioRows) const;
  int RowOfID(const QString& iID) const;
  void ContentChanged();

  TModel* fModel;
  std::vector<Ref<IPersistentObject>> fRows;
  std::vector<TColumn> fColumns;
  QString fURL;
  Ref<IStrings> fParameters;
  Ref<IProgressIndicator> fProgressIndicator;
  std::function<void()> fOnContentChange;
  // Answers of requests that a newer one replaced are dropped.
  unsigned fGeneration = 0;
  bool fLoading = false;
  int fSortColumn = -1;
  Qt::SortOrder fSortOrder = Qt::AscendingOrder;
};
