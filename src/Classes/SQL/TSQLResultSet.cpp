/*
 * Holds the rows of a query as one flat sequence of variants and converts a cell to the type the
 * caller asks for. First and Next move the current row, and the value getters reach their cell
 * through Cell, which checks the column and the row. Each getter then switches on the type stored
 * in the variant, not on the declared column type, except where GetString has to tell a date from
 * a plain number. A null cell gives zero, false or an empty value, so callers who care must ask
 * IsNull; a value that cannot be converted raises EConvertError.
 */
#include "Classes/SQL/TSQLResultSet.h"

#include "Classes/Base/EConvertError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/SQL/TSQLDateTimeText.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

// Being noreturn, it may end a function that has to return a value, as in DateTimeValue.
[[noreturn]] void RaiseSQLConversion(const QVariant& iValue, const char* iTarget) {
  throw EConvertError(FormatText(Translate("Could not convert \"%s\" to %s"),
                                 {iValue.toString(), QString::fromLatin1(iTarget)}));
}

// The nearest int to iNumber, which iValue held.
int SQLRoundedInt(const QVariant& iValue, double iNumber) {
  // This test must come before the cast, because converting a NaN, an infinity or a number outside
  // int's range is undefined in C++.
  if (!std::isfinite(iNumber) || std::fabs(iNumber) > std::numeric_limits<int>::max())
    RaiseSQLConversion(iValue, "Integer");
  // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int>(std::nearbyint(iNumber));
}

}  // namespace

TSQLResultSet::TSQLResultSet(QList<TSQLColumn> iColumns, TSQLValues iValues) {
  SetRows(std::move(iColumns), std::move(iValues));
}

void TSQLResultSet::SetRows(QList<TSQLColumn> iColumns, TSQLValues iValues) {
  fColumns = std::move(iColumns);
  fValues = std::move(iValues);
  // Six values in two columns make three rows. Without columns the count is 0, which also avoids
  // dividing by zero.
  fCount = fColumns.isEmpty() ? 0 : static_cast<int>(fValues.size() / fColumns.size());
}

bool TSQLResultSet::First() {
  fCurrentRow = 0;
  return fCount > 0;
}

// The row starts at -1, so a loop on Next alone visits the first row too. With two rows the
// position goes 0, 1, 2 and the third call returns false; further calls stay at 2.
bool TSQLResultSet::Next() {
  if (fCurrentRow < fCount) ++fCurrentRow;
  return fCurrentRow < fCount;
}

const QVariant& TSQLResultSet::Cell(int iColumn) const {
  if (iColumn < 1 || iColumn > fColumns.size())
    throw Exception(FormatText(Translate("Invalid column index: %d"), {iColumn}));
  if (fCurrentRow < 0 || fCurrentRow >= fCount) throw Exception(Translate("No current row"));
  // Columns count from 1 and rows from 0: with three columns, column 2 of row 1 is value 1 * 3 + 1
  // = 4. The product is taken in qsizetype so that a large result does not overflow int.
  return fValues[static_cast<qsizetype>(fCurrentRow) * fColumns.size() + (iColumn - 1)];
}

bool TSQLResultSet::IsNull(int iColumn) const {
  return Cell(iColumn).isNull();
}

QVariant TSQLResultSet::GetValue(int iColumn) const {
  return Cell(iColumn);
}

QString TSQLResultSet::GetString(int iColumn) const {
  const QVariant& value = Cell(iColumn);
  switch (value.typeId()) {
    case QMetaType::UnknownType:
      return {};
    case QMetaType::QString:
      return value.toString();
    case QMetaType::QByteArray:
      return QString::fromUtf8(value.toByteArray());
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: {
      // Date-time columns hold day numbers as doubles, so only the declared type shows that this
      // one must be written as a date or time. Cell has already checked iColumn.
      const TSQLValueKind kind = SQLValueKindOf(fColumns[iColumn - 1].Type);
      if (kind == vkDate || kind == vkTime || kind == vkDateTime)
        return TSQLDateTimeText::Format(value.toDouble(), kind);
      // The shortest text that reads back as the same double: 0.1 gives "0.1", without trailing
      // digits.
      return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    default:
      return value.toString();
  }
}

QString TSQLResultSet::GetMemo(int iColumn) const {
  return GetString(iColumn);
}

int TSQLResultSet::GetInt(int iColumn) const {
  const QVariant& value = Cell(iColumn);
  switch (value.typeId()) {
    case QMetaType::UnknownType:
      return 0;
    case QMetaType::LongLong: {
      const qlonglong number = value.toLongLong();
      // A number such as 3000000000 raises an error here instead of being cut to 32 bits.
      if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        RaiseSQLConversion(value, "Integer");
      return static_cast<int>(number);
    }
    case QMetaType::Bool:
      return value.toBool() ? 1 : 0;
    case QMetaType::Double:
      return SQLRoundedInt(value, value.toDouble());
    default: {
      bool ok = false;
      // Whole numbers in text convert directly; other text must pass as a number and is then
      // rounded like a double cell.
      const int number = value.toString().trimmed().toInt(&ok);
      if (ok) return number;
      double real = 0;
      if (!TryParseSQLNumber(value.toString(), real)) RaiseSQLConversion(value, "Integer");
      return SQLRoundedInt(value, real);
    }
  }
}

double TSQLResultSet::GetFloat(int iColumn) const {
  const QVariant& value = Cell(iColumn);
  switch (value.typeId()) {
    case QMetaType::UnknownType:
      return 0;
    case QMetaType::LongLong:
      return static_cast<double>(value.toLongLong());
    case QMetaType::Double:
      return value.toDouble();
    case QMetaType::Bool:
      return value.toBool() ? 1 : 0;
    default: {
      double number = 0;
      if (!TryParseSQLNumber(value.toString(), number)) RaiseSQLConversion(value, "Double");
      return number;
    }
  }
}

// Serves GetDate, GetTime and GetTimestamp alike: each returns the full value, with neither the
// day nor the time part removed.
TDateTime TSQLResultSet::DateTimeValue(int iColumn) const {
  const QVariant& value = Cell(iColumn);
  switch (value.typeId()) {
    case QMetaType::UnknownType:
      return 0;
    case QMetaType::LongLong:
    case QMetaType::Double:
      return value.toDouble();
    default: {
      TDateTime result = 0;
      // Text is tried as a date or time first, then as a bare day number.
      if (TSQLDateTimeText::TryParse(value.toString(), result)) return result;
      double number = 0;
      if (TryParseSQLNumber(value.toString(), number)) return number;
      RaiseSQLConversion(value, "Date");
    }
  }
}

TDateTime TSQLResultSet::GetDate(int iColumn) const {
  return DateTimeValue(iColumn);
}
TDateTime TSQLResultSet::GetTime(int iColumn) const {
  return DateTimeValue(iColumn);
}
TDateTime TSQLResultSet::GetTimestamp(int iColumn) const {
  return DateTimeValue(iColumn);
}

bool TSQLResultSet::GetBoolean(int iColumn) const {
  const QVariant& value = Cell(iColumn);
  switch (value.typeId()) {
    case QMetaType::UnknownType:
      return false;
    case QMetaType::Bool:
      return value.toBool();
    case QMetaType::LongLong:
      return value.toLongLong() != 0;
    case QMetaType::Double:
      return value.toDouble() != 0;
    default: {
      const QString text = value.toString().trimmed();
      if (text.compare(u"true", Qt::CaseInsensitive) == 0 || text.compare(u"t", Qt::CaseInsensitive) == 0)
        return true;
      if (text.compare(u"false", Qt::CaseInsensitive) == 0 || text.compare(u"f", Qt::CaseInsensitive) == 0)
        return false;
      // Text that is no truth word counts as a number, where anything but zero is true.
      double number = 0;
      if (!TryParseSQLNumber(text, number)) RaiseSQLConversion(value, "Boolean");
      return number != 0;
    }
  }
}

QByteArray TSQLResultSet::GetBinaryStream(int iColumn) const {
  const QVariant& value = Cell(iColumn);
  switch (value.typeId()) {
    case QMetaType::UnknownType:
      return {};
    case QMetaType::QByteArray:
      return value.toByteArray();
    default:
      // Other types give the UTF-8 bytes of their GetString text, so a true boolean yields the
      // four bytes of "True".
      return GetString(iColumn).toUtf8();
  }
}

int TSQLResultSet::GetColumnCount() const {
  return static_cast<int>(fColumns.size());
}

QString TSQLResultSet::GetColumnName(int iColumn) const {
  // Checked here and not through Cell, since column details must be available without a current
  // row, even for an empty result.
  if (iColumn < 1 || iColumn > fColumns.size())
    throw Exception(FormatText(Translate("Invalid column index: %d"), {iColumn}));
  return fColumns[iColumn - 1].Name;
}

TFieldType TSQLResultSet::GetColumnFieldType(int iColumn) const {
  if (iColumn < 1 || iColumn > fColumns.size())
    throw Exception(FormatText(Translate("Invalid column index: %d"), {iColumn}));
  return fColumns[iColumn - 1].Type;
}
