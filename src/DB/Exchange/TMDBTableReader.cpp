/*
 * Reads a table row by row through mdbtools. The constructor opens the file and binds each column
 * to a buffer, Next has the library refill those buffers, and GetValue picks a column out of them.
 * GetValue therefore describes the row fetched last and needs a preceding Next that returned true.
 */
#include "DB/Exchange/TMDBTableReader.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QByteArray>
#include <QHash>

#include <vector>

#include <mdbtools.h>

struct TMDBTableReader::TState {
  MdbHandle* Handle = nullptr;
  MdbTableDef* Table = nullptr;
  // Column names in lower case to their index; the bound buffers and lengths per column.
  QHash<QString, int> Columns;
  // The library keeps pointers into both vectors after binding, so neither may be resized or
  // reassigned while the table is in use.
  std::vector<QByteArray> Buffers;
  std::vector<int> Lengths;

  // The table definition refers to the handle and goes first. This also cleans up when the
  // reader's constructor throws, as fState is complete by then.
  ~TState() {
    if (Table) mdb_free_tabledef(Table);
    if (Handle) mdb_close(Handle);
  }
};

TMDBTableReader::TMDBTableReader(const QString& iFilename, const QString& iTable)
    : fState(std::make_unique<TState>()) {
  fState->Handle = mdb_open(iFilename.toLocal8Bit().constData(), MDB_NOFLAGS);
  if (!fState->Handle) throw Exception(FormatText(Translate("Cannot open %s"), {iFilename}));
  QByteArray table = iTable.toUtf8();
  fState->Table = mdb_read_table_by_name(fState->Handle, table.data(), MDB_TABLE);
  if (!fState->Table) throw Exception(FormatText(Translate("Table %s not found"), {iTable}));
  mdb_read_columns(fState->Table);
  mdb_rewind_table(fState->Table);
  const unsigned count = fState->Table->num_cols;
  fState->Buffers.assign(count, QByteArray(MDB_BIND_SIZE, '\0'));
  fState->Lengths.assign(count, 0);
  for (unsigned i = 0; i < count; ++i) {
    const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(fState->Table->columns, i));
    fState->Columns.insert(QString::fromUtf8(column->name).toLower(), int(i));
    // The library numbers columns from 1, while Columns and the vectors count from 0.
    mdb_bind_column(fState->Table, int(i) + 1, fState->Buffers[i].data(), &fState->Lengths[i]);
  }
}

TMDBTableReader::~TMDBTableReader() = default;

int TMDBTableReader::GetRecordCount() {
  return int(fState->Table->num_rows);
}

bool TMDBTableReader::Next() {
  return mdb_fetch_row(fState->Table) != 0;
}

std::optional<QString> TMDBTableReader::GetValue(const QString& iColumn) {
  const auto found = fState->Columns.constFind(iColumn.toLower());
  if (found == fState->Columns.cend())
    throw Exception(FormatText(Translate("Column %s not found"), {iColumn}));
  const int length = fState->Lengths[std::size_t(*found)];
  // NULL and empty text both have length 0 here, so callers get no value for either.
  if (length <= 0) return std::nullopt;
  return QString::fromUtf8(fState->Buffers[std::size_t(*found)].constData(), length);
}
