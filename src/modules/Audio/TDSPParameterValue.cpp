#include "modules/Audio/TDSPParameterValue.h"

#include <QLocale>

#include <cmath>

TDSPParameterValue TDSPParameterValue::Currency(double iValue) {
  // Halves round away from zero: 0.35 is kept as 3500 and -0.5 as -5000.
  return {vkCurrency, std::llround(iValue * 10000.0), 0.0};
}

double TDSPParameterValue::ToDouble() const {
  switch (fKind) {
    case vkNone:
      return 0.0;
    case vkInteger:
      return static_cast<double>(fInteger);
    case vkCurrency:
      return static_cast<double>(fInteger) / 10000.0;
    case vkDouble:
      return fDouble;
    case vkBool:
      return fInteger != 0 ? -1.0 : 0.0;
  }
  return 0.0;
}

QString TDSPParameterValue::ToText() const {
  if (fKind == vkBool) return fInteger != 0 ? QStringLiteral("-1") : QStringLiteral("0");
  return QLocale().toString(ToDouble(), 'g', 15);
}

bool TDSPParameterValue::operator==(const TDSPParameterValue& iOther) const {
  if (fKind == vkNone || iOther.fKind == vkNone) return fKind == iOther.fKind;
  return ToDouble() == iOther.ToDouble();
}
