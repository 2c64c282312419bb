/*
 * Keeps a statement's parameters and runs it through the driver's DoPrepare, DoExecuteQuery and
 * DoExecuteUpdate. The constructor makes one slot for each parameter name of the parsed text, and
 * the setters fill a slot's type and value. Both execute methods go through RunWithRetry, which
 * prepares on first use and repeats after a serialisation conflict. Values stay in their slots
 * after a run, so a caller may change one and execute again.
 */
#include "Classes/SQL/TSQLPreparedStatement.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/SQL/ESQLError.h"

#include <QDateTime>

namespace {

// A serialisation conflict outside a transaction is run again this often before it is reported.
constexpr int kSQLSerializationAttempts = 3;

TFieldType SQLFieldTypeOfVariant(const QVariant& iValue) {
  switch (iValue.typeId()) {
    case QMetaType::Bool:
      return ftBoolean;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
      return ftInteger;
    // An unsigned 32-bit value may exceed the signed range, as 3000000000 does, so it needs the
    // large type.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
      return ftLargeint;
    case QMetaType::Double:
    case QMetaType::Float:
      return ftFloat;
    case QMetaType::QByteArray:
      return ftBlob;
    case QMetaType::QDateTime:
      return ftDateTime;
    case QMetaType::QDate:
      return ftDate;
    case QMetaType::QTime:
      return ftTime;
    default:
      return ftWideString;
  }
}

// Qt's date and time values become day numbers like every other date-time.
QVariant SQLNormalizedVariant(const QVariant& iValue) {
  switch (iValue.typeId()) {
    case QMetaType::QDateTime:
      return QDateTimeToDateTime(iValue.toDateTime());
    case QMetaType::QDate:
      // Midnight adds no fraction, so a plain date becomes a whole day number.
      return QDateTimeToDateTime(QDateTime(iValue.toDate(), QTime(0, 0)));
    case QMetaType::QTime:
      // A time becomes its share of a day: 06:00 is 21600000 milliseconds, a quarter of the day,
      // so 0.25.
      return iValue.toTime().msecsSinceStartOfDay() / static_cast<double>(kMSecsPerDay);
    default:
      return iValue;
  }
}

}  // namespace

TSQLPreparedStatement::TSQLPreparedStatement(Ref<TSQLConnection> iConnection, TSQLStatementText iText)
    : fConnection(std::move(iConnection)), fText(std::move(iText)) {
  // The names must come from fText, because iText has already been moved from.
  fParams.resize(fText.ParamNames().size());
  for (std::size_t i = 0; i < fParams.size(); ++i) fParams[i].Name = fText.ParamNames()[i];
}

// Positions count from 1: with three parameters 1 to 3 are valid, and 1 is slot 0. The setters by
// index look up their slot here first, so a bad index raises before anything is stored.
TSQLParam& TSQLPreparedStatement::Param(int iIndex) {
  if (iIndex < 1 || iIndex > static_cast<int>(fParams.size()))
    throw Exception(FormatText(Translate("Invalid param index: %d"), {iIndex}));
  return fParams[iIndex - 1];
}

// The first match wins. Unnamed slots are passed over, or an empty iName would match one of them.
TSQLParam& TSQLPreparedStatement::ParamByName(const QString& iName) {
  for (auto& param : fParams)
    if (!param.Name.isEmpty() && param.Name.compare(iName, Qt::CaseInsensitive) == 0) return param;
  throw Exception(FormatText(Translate("Invalid param: %s"), {iName}));
}

// Type and value change together, so that a new value is not read by the type of an earlier one;
// Name and Size stay.
void TSQLPreparedStatement::Assign(TSQLParam& ioParam, TFieldType iType, QVariant iValue) {
  ioParam.Type = iType;
  ioParam.Value = std::move(iValue);
}

// Changes the type alone and keeps the value. A setter called later with a value of its own
// replaces this type, while a NULL given to SetValue keeps it.
void TSQLPreparedStatement::SetFieldType(int iIndex, TFieldType iType) {
  Param(iIndex).Type = iType;
}
void TSQLPreparedStatement::SetFieldTypeByName(const QString& iName, TFieldType iType) {
  ParamByName(iName).Type = iType;
}

// The field type is taken from the variant as it came, before normalising: afterwards a QDate is a
// plain double and would pass for a float.
void TSQLPreparedStatement::AssignVariant(TSQLParam& ioParam, const QVariant& iValue) {
  // NULL keeps the type the parameter had.
  if (iValue.isNull())
    ioParam.Value = QVariant();
  else
    Assign(ioParam, SQLFieldTypeOfVariant(iValue), SQLNormalizedVariant(iValue));
}

void TSQLPreparedStatement::SetValue(int iIndex, const QVariant& iValue) {
  AssignVariant(Param(iIndex), iValue);
}
void TSQLPreparedStatement::SetValueByName(const QString& iName, const QVariant& iValue) {
  AssignVariant(ParamByName(iName), iValue);
}

void TSQLPreparedStatement::SetInt(int iIndex, int iValue) {
  Assign(Param(iIndex), ftInteger, qlonglong(iValue));
}
void TSQLPreparedStatement::SetIntByName(const QString& iName, int iValue) {
  Assign(ParamByName(iName), ftInteger, qlonglong(iValue));
}
void TSQLPreparedStatement::SetString(int iIndex, const QString& iValue) {
  Assign(Param(iIndex), ftWideString, iValue);
}
void TSQLPreparedStatement::SetStringByName(const QString& iName, const QString& iValue) {
  Assign(ParamByName(iName), ftWideString, iValue);
}
void TSQLPreparedStatement::SetMemo(int iIndex, const QString& iValue) {
  Assign(Param(iIndex), ftWideMemo, iValue);
}
void TSQLPreparedStatement::SetMemoByName(const QString& iName, const QString& iValue) {
  Assign(ParamByName(iName), ftWideMemo, iValue);
}
// The time of day is cut off before storing, so a driver that reads the number sees the same day
// as one that reads the text.
void TSQLPreparedStatement::SetDate(int iIndex, TDateTime iValue) {
  Assign(Param(iIndex), ftDate, DateOf(iValue));
}
void TSQLPreparedStatement::SetDateByName(const QString& iName, TDateTime iValue) {
  Assign(ParamByName(iName), ftDate, DateOf(iValue));
}
void TSQLPreparedStatement::SetTime(int iIndex, TDateTime iValue) {
  Assign(Param(iIndex), ftTime, TimeOf(iValue));
}
void TSQLPreparedStatement::SetTimeByName(const QString& iName, TDateTime iValue) {
  Assign(ParamByName(iName), ftTime, TimeOf(iValue));
}
// Unlike SetDate and SetTime, this keeps both the day and the time of day.
void TSQLPreparedStatement::SetTimestamp(int iIndex, TDateTime iValue) {
  Assign(Param(iIndex), ftDateTime, iValue);
}
void TSQLPreparedStatement::SetTimestampByName(const QString& iName, TDateTime iValue) {
  Assign(ParamByName(iName), ftDateTime, iValue);
}
void TSQLPreparedStatement::SetFloat(int iIndex, double iValue) {
  Assign(Param(iIndex), ftFloat, iValue);
}
void TSQLPreparedStatement::SetFloatByName(const QString& iName, double iValue) {
  Assign(ParamByName(iName), ftFloat, iValue);
}
void TSQLPreparedStatement::SetBoolean(int iIndex, bool iValue) {
  Assign(Param(iIndex), ftBoolean, iValue);
}
void TSQLPreparedStatement::SetBooleanByName(const QString& iName, bool iValue) {
  Assign(ParamByName(iName), ftBoolean, iValue);
}
// The value stays a QByteArray, which ToBytes hands on unchanged, zero bytes included.
void TSQLPreparedStatement::SetBinaryStream(int iIndex, const QByteArray& iValue) {
  Assign(Param(iIndex), ftBlob, iValue);
}
void TSQLPreparedStatement::SetBinaryStreamByName(const QString& iName, const QByteArray& iValue) {
  Assign(ParamByName(iName), ftBlob, iValue);
}

namespace {
// Maps the narrow text types to the wide ones SetString and SetMemo use, so a parameter has the
// same type with and without a value.
TFieldType SQLNullFieldType(TFieldType iType) {
  if (iType == ftString) return ftWideString;
  if (iType == ftMemo) return ftWideMemo;
  return iType;
}
}  // namespace

// The type counts even without a value: a PostgreSQL statement that has to name its parameter
// types asks for the kind of NULL parameters too.
void TSQLPreparedStatement::SetNull(int iIndex, TFieldType iFieldType) {
  Assign(Param(iIndex), SQLNullFieldType(iFieldType), QVariant());
}
void TSQLPreparedStatement::SetNullByName(const QString& iName, TFieldType iFieldType) {
  Assign(ParamByName(iName), SQLNullFieldType(iFieldType), QVariant());
}
// Only records the size; the value is not cut to it here.
void TSQLPreparedStatement::SetParamSize(int iIndex, int iSize) {
  Param(iIndex).Size = iSize;
}
void TSQLPreparedStatement::SetParamSizeByName(const QString& iName, int iSize) {
  ParamByName(iName).Size = iSize;
}

// iAction may run up to three times, so it must work from the stored parameters and use nothing
// up. The repeats follow at once, and the third conflict goes to the caller.
template <class F>
auto TSQLPreparedStatement::RunWithRetry(F iAction) {
  for (int attempt = 1;; ++attempt) {
    try {
      // The flag is set only after DoPrepare returns, so a failed preparation is tried again on
      // the next attempt or execution.
      if (!fIsPrepared) {
        DoPrepare();
        ++fPrepareCount;
        fIsPrepared = true;
      }
      return iAction();
    } catch (const ESQLError& error) {
      // Inside a transaction the conflict affects the statements before this one as well, so
      // repeating this one alone would not help and the caller has to start over. Other errors
      // leave on the first attempt.
      if (!error.IsSerializationFailure() || attempt >= kSQLSerializationAttempts ||
          fConnection->InTransaction())
        throw;
    }
  }
}

// TPGStatement::SendQuery also comes this way while it has no statement prepared on the server, so
// those queries get the same retries.
Ref<ISQLResultSet> TSQLPreparedStatement::ExecuteQueryPrepared() {
  return RunWithRetry([this] { return DoExecuteQuery(); });
}

int TSQLPreparedStatement::ExecuteUpdatePrepared() {
  return RunWithRetry([this] { return DoExecuteUpdate(); });
}
