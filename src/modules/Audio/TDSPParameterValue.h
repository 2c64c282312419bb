#pragma once

#include <QString>

#include <cstdint>

// The value of one DSP plug-in parameter: nothing, a 32-bit integer, a fixed-point currency value
// with four decimals, a double or a boolean. Declared bounds and defaults are integers, currency
// values or booleans; loaded and edited values are doubles or booleans. Values convert to float
// and to bool, and compare numerically across kinds (an integer 3 equals a double 3.0; true counts
// as -1, false as 0, as in the stored forms of the model); nothing equals only nothing.
class TDSPParameterValue {
public:
  enum TKind : std::uint8_t { vkNone, vkInteger, vkCurrency, vkDouble, vkBool };

  constexpr TDSPParameterValue() = default;
  static constexpr TDSPParameterValue Integer(std::int32_t iValue) { return {vkInteger, iValue, 0.0}; }
  // The nearest currency value (ten-thousandths).
  static TDSPParameterValue Currency(double iValue);
  static constexpr TDSPParameterValue Double(double iValue) { return {vkDouble, 0, iValue}; }
  static constexpr TDSPParameterValue Bool(bool iValue) { return {vkBool, iValue ? 1 : 0, 0.0}; }

  TKind Kind() const { return fKind; }
  bool IsNone() const { return fKind == vkNone; }
  double ToDouble() const;
  float ToFloat() const { return static_cast<float>(ToDouble()); }
  // Any value other than 0; nothing is false.
  bool ToBool() const { return ToDouble() != 0.0; }
  // The value as the log shows it: a float in the locale's general format, a boolean as "-1" or "0".
  QString ToText() const;

  bool operator==(const TDSPParameterValue& iOther) const;

private:
  constexpr TDSPParameterValue(TKind iKind, std::int64_t iInteger, double iDouble)
      : fKind(iKind), fInteger(iInteger), fDouble(iDouble) {}

  TKind fKind = vkNone;
  std::int64_t fInteger = 0;  // integers, booleans (0/1) and currency in ten-thousandths
  double fDouble = 0.0;
};
