/*
 * Builds the parameter descriptions that plug-ins declare, turning bounds and defaults given as
 * doubles into stored values.
 */
#include "modules/Audio/DSPPluginTypes.h"

#include <cmath>

TDSPParameterValue DeclaredNumber(double iValue) {
  // trunc leaves a whole number unchanged, so 3.0 becomes Integer 3 while 2.5 stays Currency;
  // whole values must fit 32 bits.
  if (iValue == std::trunc(iValue)) return TDSPParameterValue::Integer(static_cast<std::int32_t>(iValue));
  return TDSPParameterValue::Currency(iValue);
}

TDSPParameter NumberParameter(const QString& iName, const QString& iDescription, TDSPParameterType iType,
                              double iMin, double iMax, double iDefault) {
  return {iName, iDescription, iType, DeclaredNumber(iMin), DeclaredNumber(iMax), DeclaredNumber(iDefault)};
}

TDSPParameter SwitchParameter(const QString& iName, const QString& iDescription, bool iDefault) {
  return {iName, iDescription, ptBool, {}, {}, TDSPParameterValue::Bool(iDefault)};
}
