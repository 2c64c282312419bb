/*
 * Turns the typed region mapping text into the flags and the table that the class's inline readers
 * use.
 */
#include "DB/RegionMapping.h"

#include "Classes/Base/ValueText.h"

#include <QRegularExpression>

#include <algorithm>

TRegionMapping TRegionMapping::Parse(const QString& iText) {
  TRegionMapping result;
  if (iText.isEmpty()) return result;
  result.fMap = ParseByteMapping(iText);
  std::int64_t number = 0;
  if (TryStrToInt64(iText, number)) {
    result.fSingle = result.fMap[0];
    result.fNothing = result.fSingle == 0;
    return result;
  }
  // ParseByteMapping reads the list the same way and keeps at most 255 values.
  static const QRegularExpression separator(QStringLiteral("\\s*,\\s*"));
  const qsizetype parts = iText.split(separator).size();
  // One word leaves the default that changes nothing, while "3,0,5" sets length 3: region 2 gets
  // nothing and region 4 keeps its own.
  if (parts < 2) return result;
  result.fListLength = static_cast<int>(std::min<qsizetype>(parts, 255));
  result.fNothing = false;
  return result;
}
