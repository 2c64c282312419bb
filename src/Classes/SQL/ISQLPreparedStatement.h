#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Base/Ref.h"
#include "Classes/SQL/ISQLResultSet.h"
#include "Classes/SQL/SQLTypes.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// A statement with parameters written as a colon and a name (":item") or as "?". Parameters are
// numbered from 1 in order of first appearance; a name that appears twice is one parameter. The
// statement is prepared at its first execution and may run again with new values; bound values
// stay until they are bound again. The by-name setters raise "Invalid param: %s" for a name the
// text does not contain. Used by one thread at a time; keeps its connection open while it lives.
class ISQLPreparedStatement : public virtual IInterface {
public:
  static constexpr TGUID IID = "{0E7B2F5C-91A4-4C6D-8B3E-5F2A7D90C412}"_guid;

  virtual void SetFieldType(int iIndex, TFieldType iType) = 0;
  virtual void SetFieldTypeByName(const QString& iName, TFieldType iType) = 0;
  // The type follows the variant's type; a null variant binds NULL.
  virtual void SetValue(int iIndex, const QVariant& iValue) = 0;
  virtual void SetValueByName(const QString& iName, const QVariant& iValue) = 0;
  virtual void SetInt(int iIndex, int iValue) = 0;
  virtual void SetIntByName(const QString& iName, int iValue) = 0;
  virtual void SetString(int iIndex, const QString& iValue) = 0;
  virtual void SetStringByName(const QString& iName, const QString& iValue) = 0;
  virtual void SetMemo(int iIndex, const QString& iValue) = 0;
  virtual void SetMemoByName(const QString& iName, const QString& iValue) = 0;
  // Only the date part is bound.
  virtual void SetDate(int iIndex, TDateTime iValue) = 0;
  virtual void SetDateByName(const QString& iName, TDateTime iValue) = 0;
  // Only the time of day is bound.
  virtual void SetTime(int iIndex, TDateTime iValue) = 0;
  virtual void SetTimeByName(const QString& iName, TDateTime iValue) = 0;
  virtual void SetTimestamp(int iIndex, TDateTime iValue) = 0;
  virtual void SetTimestampByName(const QString& iName, TDateTime iValue) = 0;
  virtual void SetFloat(int iIndex, double iValue) = 0;
  virtual void SetFloatByName(const QString& iName, double iValue) = 0;
  virtual void SetBoolean(int iIndex, bool iValue) = 0;
  virtual void SetBooleanByName(const QString& iName, bool iValue) = 0;
  virtual void SetBinaryStream(int iIndex, const QByteArray& iValue) = 0;
  virtual void SetBinaryStreamByName(const QString& iName, const QByteArray& iValue) = 0;
  // Binds NULL of the type (ftString becomes ftWideString, ftMemo ftWideMemo).
  virtual void SetNull(int iIndex, TFieldType iFieldType) = 0;
  virtual void SetNullByName(const QString& iName, TFieldType iFieldType) = 0;
  virtual void SetParamSize(int iIndex, int iSize) = 0;
  virtual void SetParamSizeByName(const QString& iName, int iSize) = 0;
  // Runs the statement and returns all its rows.
  virtual Ref<ISQLResultSet> ExecuteQueryPrepared() = 0;
  // Runs the statement once; the number of rows it changed.
  virtual int ExecuteUpdatePrepared() = 0;
};
