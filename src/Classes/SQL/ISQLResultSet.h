#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/SQL/SQLTypes.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// All rows of a query, fetched into memory when the query ran. Columns are numbered from 1; the
// getters read the current row, which exists after First or Next returned true. NULL reads as
// empty text, 0 and false. Used by one thread at a time.
class ISQLResultSet : public virtual IInterface {
public:
  static constexpr TGUID IID = "{6C1D8A4E-3B55-4F0B-9E7A-2D0C5B18F311}"_guid;

  // Moves to the first row; true when there is one.
  virtual bool First() = 0;
  // Moves one row on (from before the first row to the first); true while on a row.
  virtual bool Next() = 0;
  virtual bool IsNull(int iColumn) const = 0;
  // The raw value; a null variant for NULL. Date-time columns give their day number.
  virtual QVariant GetValue(int iColumn) const = 0;
  virtual QString GetString(int iColumn) const = 0;
  virtual QString GetMemo(int iColumn) const = 0;
  // Conversions raise EConvertError for values that are not of the requested kind.
  virtual int GetInt(int iColumn) const = 0;
  virtual double GetFloat(int iColumn) const = 0;
  virtual TDateTime GetDate(int iColumn) const = 0;
  virtual TDateTime GetTime(int iColumn) const = 0;
  virtual TDateTime GetTimestamp(int iColumn) const = 0;
  virtual bool GetBoolean(int iColumn) const = 0;
  virtual QByteArray GetBinaryStream(int iColumn) const = 0;
  virtual int GetColumnCount() const = 0;
  virtual QString GetColumnName(int iColumn) const = 0;
  virtual TFieldType GetColumnFieldType(int iColumn) const = 0;
};
