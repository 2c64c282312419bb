#pragma once

#include <QString>

#include <optional>

// One table of another system's database file, read from the first record to the last. Texts come
// as text, numbers as their text with "." as decimal separator; an empty database value is none.
class IDBTableReader {
public:
  virtual ~IDBTableReader() = default;

  virtual int GetRecordCount() = 0;
  // Moves to the next record (the first on the first call); false after the last.
  virtual bool Next() = 0;
  // The value of that column in the current record; raises for a column the table lacks.
  virtual std::optional<QString> GetValue(const QString& iColumn) = 0;
};
