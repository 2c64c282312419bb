#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "Classes/SQL/ISQLResultSet.h"
#include "Classes/SQL/TSQLValues.h"

#include <QList>
#include <QString>
#include <QVariant>

struct TSQLColumn {
  QString Name;
  TFieldType Type = ftUnknown;
};

// The rows of a query, copied out of the driver. Values are null variants, qlonglong, double
// (also the day numbers of date-time columns), bool, QString or QByteArray.
class TSQLResultSet : public TInterfacedObject, public ISQLResultSet {
public:
  // iValues holds the rows one after the other, iColumns.size() values each.
  TSQLResultSet(QList<TSQLColumn> iColumns, TSQLValues iValues);

  bool First() override;
  bool Next() override;
  bool IsNull(int iColumn) const override;
  QVariant GetValue(int iColumn) const override;
  QString GetString(int iColumn) const override;
  QString GetMemo(int iColumn) const override;
  int GetInt(int iColumn) const override;
  double GetFloat(int iColumn) const override;
  TDateTime GetDate(int iColumn) const override;
  TDateTime GetTime(int iColumn) const override;
  TDateTime GetTimestamp(int iColumn) const override;
  bool GetBoolean(int iColumn) const override;
  QByteArray GetBinaryStream(int iColumn) const override;
  int GetColumnCount() const override;
  QString GetColumnName(int iColumn) const override;
  TFieldType GetColumnFieldType(int iColumn) const override;

protected:
  // Rows that a driver fills in later (SetRows), before they are first read.
  TSQLResultSet() = default;
  void SetRows(QList<TSQLColumn> iColumns, TSQLValues iValues);

private:
  const QVariant& Cell(int iColumn) const;
  TDateTime DateTimeValue(int iColumn) const;

  QList<TSQLColumn> fColumns;
  TSQLValues fValues;
  int fCount = 0;
  int fCurrentRow = -1;
};
