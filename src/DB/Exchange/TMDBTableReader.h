#pragma once

#include "DB/Exchange/IDBTableReader.h"

#include <memory>

// A table of a Microsoft Access file (".mdb", ".accdb") read with mdbtools, read-only.
class TMDBTableReader : public IDBTableReader {
public:
  // Raises "Cannot open %s" for a file mdbtools cannot read and "Table %s not found" for a
  // missing table.
  TMDBTableReader(const QString& iFilename, const QString& iTable);
  ~TMDBTableReader() override;
  TMDBTableReader(const TMDBTableReader&) = delete;
  TMDBTableReader& operator=(const TMDBTableReader&) = delete;

  int GetRecordCount() override;
  bool Next() override;
  std::optional<QString> GetValue(const QString& iColumn) override;

private:
  // The library's handles and the bound buffers, hidden with the library's header.
  struct TState;
  std::unique_ptr<TState> fState;
};
