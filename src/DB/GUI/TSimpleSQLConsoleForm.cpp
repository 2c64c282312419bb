/*
 * Runs the typed statement and shows its outcome in a read-only table. Execute takes the lock,
 * prepares the text, and then either runs it as a command or reads a whole result set into
 * strings. The model and the status line are changed after the database work has succeeded, so an
 * error on the way leaves the former rows in place. Saving works from the rows in the model,
 * without asking the database again.
 */
#include "DB/GUI/TSimpleSQLConsoleForm.h"

#include "GUI/MessageDialogs.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/TAtomicFileWriter.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/StringsText.h"
#include "Classes/Objects/IUpdateObject.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/ISQLResultSet.h"

#include <QAbstractTableModel>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>
#include <utility>

// The result grid's rows: one string per column, in column order.
class TSQLResultModel : public QAbstractTableModel {
public:
  using QAbstractTableModel::QAbstractTableModel;

  void SetResult(QStringList iColumns, std::vector<QStringList> iRows) {
    // The reset makes attached views drop their old indexes, since both the columns and the rows
    // may change in number.
    beginResetModel();
    fColumns = std::move(iColumns);
    fRows = std::move(iRows);
    endResetModel();
  }
  const std::vector<QStringList>& Rows() const { return fRows; }

  // The table is flat: a cell has no children, so a valid parent gets 0.
  int rowCount(const QModelIndex& iParent) const override { return iParent.isValid() ? 0 : int(fRows.size()); }
  int columnCount(const QModelIndex& iParent) const override { return iParent.isValid() ? 0 : int(fColumns.size()); }
  QVariant data(const QModelIndex& iIndex, int iRole) const override {
    if (iRole != Qt::DisplayRole || !iIndex.isValid()) return {};
    const QStringList& row = fRows[std::size_t(iIndex.row())];
    // A row shorter than the header shows empty cells at its end instead of being read out of
    // range.
    return iIndex.column() < row.size() ? row[iIndex.column()] : QString();
  }
  QVariant headerData(int iSection, Qt::Orientation iOrientation, int iRole) const override {
    if (iRole != Qt::DisplayRole || iOrientation != Qt::Horizontal || iSection >= fColumns.size()) return {};
    return fColumns[iSection];
  }

private:
  QStringList fColumns;
  std::vector<QStringList> fRows;
};

namespace {

// Leading blanks and control characters do not count.
bool IsQuery(const QString& iText) {
  qsizetype start = 0;
  while (start < iText.size() && iText[start].unicode() <= 32) ++start;
  // For "  select 1" the blanks are skipped and the six letters match. A text with fewer than six
  // characters left gives a shorter piece and counts as a command.
  return iText.mid(start, 6).toUpper() == QLatin1String("SELECT");
}

}  // namespace

TSimpleSQLConsoleForm::TSimpleSQLConsoleForm(QWidget* iOwner, const Ref<ISQLConnection>& iConnection,
                                             const Ref<IUpdateObject>& iLock)
    : QDialog(iOwner), fConnection(iConnection), fLock(iLock) {
  setWindowTitle(Translate("SQL Console"));
  setSizeGripEnabled(true);
  memQuery = new QPlainTextEdit(this);
  memQuery->setObjectName(QStringLiteral("memQuery"));
  btnExecute = new QPushButton(Translate("Execute"), this);
  btnExecute->setObjectName(QStringLiteral("btnExecute"));
  fModel = new TSQLResultModel(this);
  vstResult = new QTableView(this);
  vstResult->setObjectName(QStringLiteral("vstResult"));
  vstResult->setModel(fModel);
  // Moving a column changes the view alone; the saved CSV keeps the column order of the query.
  vstResult->horizontalHeader()->setSectionsMovable(true);
  vstResult->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  vstResult->verticalHeader()->hide();
  vstResult->setSelectionBehavior(QAbstractItemView::SelectRows);
  sbStatus = new QLabel(this);
  sbStatus->setObjectName(QStringLiteral("sbStatus"));
  btnSaveResults = new QPushButton(Translate("Save results..."), this);
  btnSaveResults->setObjectName(QStringLiteral("btnSaveResults"));

  auto* top = new QWidget(this);
  auto* topLayout = new QVBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->addWidget(memQuery, 1);
  auto* executeRow = new QHBoxLayout;
  executeRow->addStretch(1);
  executeRow->addWidget(btnExecute);
  topLayout->addLayout(executeRow);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(top);
  splitter->addWidget(vstResult);
  splitter->setStretchFactor(1, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(sbStatus, 1);
  bottom->addWidget(btnSaveResults);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(bottom);
  resize(760, 520);

  // Execute and SaveResults catch nothing themselves, so the calls from the buttons go through
  // ShowingErrors.
  connect(btnExecute, &QPushButton::clicked, this, ShowingErrors([this] { Execute(); }));
  connect(btnSaveResults, &QPushButton::clicked, this, ShowingErrors([this] {
    QFileDialog dialog(this, Translate("Save results..."), QString(), Translate("CSV file (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      SaveResults(dialog.selectedFiles().constFirst());
  }));
}

TSimpleSQLConsoleForm::~TSimpleSQLConsoleForm() = default;

void TSimpleSQLConsoleForm::Execute() {
  const QString text = memQuery->toPlainText();
  // Declared before the statement and the result set, so it is destroyed after them and their
  // references are released under the lock. It stays empty without a lock object.
  std::optional<TUpdateGuard> guard;
  if (fLock) guard.emplace(*fLock);
  const Ref<ISQLPreparedStatement> statement = fConnection->PrepareStatement(text);
  if (!IsQuery(text)) {
    const int affected = statement->ExecuteUpdatePrepared();
    // Clears the rows of an earlier query, which would not belong to the new status text.
    fModel->SetResult({}, {});
    sbStatus->setText(FormatText(Translate("Query executed succesfully, %d rows affected"), {affected}));
    return;
  }
  const Ref<ISQLResultSet> result = statement->ExecuteQueryPrepared();
  const int columnCount = result->GetColumnCount();
  QStringList columns;
  // Columns are numbered from 1 in the result set but from 0 in the lists: column 1 lands at index
  // 0.
  for (int column = 1; column <= columnCount; ++column) columns.append(result->GetColumnName(column));
  std::vector<QStringList> rows;
  while (result->Next()) {
    QStringList row;
    for (int column = 1; column <= columnCount; ++column) row.append(result->GetString(column));
    rows.push_back(std::move(row));
  }
  // Counted before the rows are moved into the model, as the vector's content is not to be relied
  // on afterwards.
  const int rowCount = int(rows.size());
  fModel->SetResult(std::move(columns), std::move(rows));
  sbStatus->setText(FormatText(Translate("%d rows"), {rowCount}));
}

QByteArray TSimpleSQLConsoleForm::ResultsAsCSV() const {
  QByteArray text;
  // Each row ends with CR LF, the last one included, and the text is encoded as UTF-8.
  for (const QStringList& row : fModel->Rows()) text += (ToCommaText(row) + QStringLiteral("\r\n")).toUtf8();
  return text;
}

void TSimpleSQLConsoleForm::SaveResults(const QString& iFilename) const {
  // The whole text is built in memory before the file is written.
  SaveFileAtomically(iFilename, ResultsAsCSV());
}
