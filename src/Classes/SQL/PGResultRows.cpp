/*
 * Turns a libpq result whose values are in text form into column descriptions and one flat list of
 * values. Each column's type OID is mapped once to a field type, and the value kind of that type
 * decides how the column's cells are converted. ReadPGRows appends one entry per cell, row after
 * row, so the value of row r and column c sits at r * columnCount + c; a skipped cell would shift
 * all that follow. The result itself is only read.
 */
#include "Classes/SQL/PGResultRows.h"

#include "Classes/SQL/TSQLDateTimeText.h"
#include "Classes/SQL/TSQLTextCache.h"

#include <libpq-fe.h>

#include <charconv>
#include <limits>
#include <type_traits>
#include <vector>

namespace {

// Type OIDs of the server's built-in types (pg_type.dat).
TFieldType PGFieldTypeOf(Oid iType) {
  switch (iType) {
    case 16:
      return ftBoolean;
    case 17:
      return ftBlob;
    case 18:
    case 19:
    case 1042:
    case 1043:
      return ftWideString;
    case 20:
      return ftLargeint;
    case 21:
      return ftSmallint;
    case 23:
      return ftInteger;
    case 25:
    case 114:
    case 3802:
      return ftWideMemo;
    case 26:
    case 28:
    case 29:
      return ftLongWord;
    case 142:
      return ftDBaseOle;
    case 700:
      return ftSingle;
    case 701:
      return ftFloat;
    case 790:
      return ftCurrency;
    case 1082:
      return ftDate;
    case 1083:
    case 1266:
      return ftTime;
    case 1114:
    case 1184:
      return ftTimeStamp;
    case 1186:
      return ftOraInterval;
    case 1700:
      return ftBCD;
    case 2950:
      return ftGuid;
    case 1790:
      return ftCursor;
    default:
      return ftUnknown;
  }
}

// A number as the server writes it, read without Qt's general parser (several times the cost, for
// every number of a result); what from_chars does not take whole goes to Qt's as before.
template <typename TNumber>
TNumber PGNumber(const char* iText, int iLength) {
  TNumber value{};
  const auto [end, error] = std::from_chars(iText, iText + iLength, value);
  // from_chars stops without an error at the first character it cannot use, so the end must be
  // checked too: "12abc" would otherwise pass as 12.
  if (error == std::errc() && end == iText + iLength) return value;
  const QByteArray text = QByteArray::fromRawData(iText, iLength);
  if constexpr (std::is_integral_v<TNumber>)
    return text.toLongLong();
  else
    return text.toDouble();
}

QVariant PGValue(const char* iText, int iLength, TFieldType iType) {
  switch (SQLValueKindOf(iType)) {
    case vkBoolean:
      return iText[0] == 't';
    case vkInteger:
      return PGNumber<qlonglong>(iText, iLength);
    case vkFloat: {
      const QByteArrayView text(iText, iLength);
      if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
      if (text == "Infinity") return std::numeric_limits<double>::infinity();
      if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
      return PGNumber<double>(iText, iLength);
    }
    case vkDate:
    case vkTime:
    case vkDateTime: {
      const QString text = QString::fromUtf8(iText, iLength);
      TDateTime value = 0;
      // A text that TryParse refuses is kept as a string, so a date or time column can hold both
      // TDateTime values and texts.
      if (TSQLDateTimeText::TryParse(text, value)) return value;
      return text;
    }
    case vkBlob: {
      size_t length = 0;
      // libpq allocates the decoded bytes, so they are copied into the QByteArray and then freed
      // with PQfreemem; the text \x4142 gives the two bytes "AB".
      unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(iText), &length);
      QByteArray result(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
      PQfreemem(bytes);
      return result;
    }
    default:
      return QString::fromUtf8(iText, iLength);
  }
}

}  // namespace

TPGRows ReadPGRows(const PGresult* iResult) {
  const int columnCount = PQnfields(iResult);
  const int rowCount = PQntuples(iResult);
  TPGRows rows;
  QList<TSQLColumn>& columns = rows.Columns;
  for (int c = 0; c < columnCount; ++c) {
    TFieldType type = PGFieldTypeOf(PQftype(iResult, c));
    // An OID missing from the table counts as text, so its cells keep the server's own spelling.
    if (type == ftUnknown) type = ftWideString;
    columns << TSQLColumn{QString::fromUtf8(PQfname(iResult, c)), type};
  }
  TSQLValues& values = rows.Values;
  // The cast comes before the product: 2000000 rows of 1500 columns make 3000000000 values, more
  // than an int holds.
  values.reserve(static_cast<qsizetype>(rowCount) * columnCount);
  // Texts go through the cache; PGValue converts the other kinds.
  std::vector<bool> isText;
  for (const TSQLColumn& column : columns) {
    const TSQLValueKind kind = SQLValueKindOf(column.Type);
    isText.push_back(kind == vkText || kind == vkNone);
  }
  TSQLTextCache texts(columnCount);
  for (int r = 0; r < rowCount; ++r)
    for (int c = 0; c < columnCount; ++c) {
      // Nulls are tested first because PQgetvalue gives an empty string for them, which would look
      // like an empty text.
      if (PQgetisnull(iResult, r, c))
        values.emplace_back();
      else if (isText[static_cast<std::size_t>(c)])
        values.push_back(texts.Text(c, QByteArrayView(PQgetvalue(iResult, r, c), PQgetlength(iResult, r, c))));
      else
        values.push_back(PGValue(PQgetvalue(iResult, r, c), PQgetlength(iResult, r, c), columns[c].Type));
    }
  return rows;
}
