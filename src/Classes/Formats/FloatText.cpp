#include "Classes/Formats/FloatText.h"

#include <cmath>
#include <cstdio>

QString FloatToStrGeneral(double iValue) {
  if (!std::isfinite(iValue)) return QStringLiteral("null");
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.15G", iValue);
  // "%G" writes "1E+20" and "1.5E-07"; the model writes "1E20" and "1.5E-7".
  QString text = QString::fromLatin1(buffer);
  const qsizetype e = text.indexOf(QLatin1Char('E'));
  if (e < 0) return text;
  QString exponent = text.mid(e + 1);
  const bool negative = exponent.startsWith(QLatin1Char('-'));
  if (negative || exponent.startsWith(QLatin1Char('+'))) exponent.remove(0, 1);
  while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0'))) exponent.remove(0, 1);
  return text.left(e + 1) + (negative ? QLatin1String("-") : QLatin1String("")) + exponent;
}
