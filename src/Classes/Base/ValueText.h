#pragma once

#include <QString>

#include <cstdint>

// Stored forms of switches and numbers. None depends on the user's locale.

QString OnOffToStr(bool iValue);
QString BoolToTrueFalse(bool iValue);
// Exactly "on", "1" or "true" give true, exactly "off" false (case-sensitive); anything else the
// default.
bool StrToOnOffDef(const QString& iText, bool iDefault);
inline bool ByteToBool(std::uint8_t iValue) {
  return iValue != 0;
}

// The 32-bit integer written in the text (blanks around it allowed, "$" or "0x" for hexadecimal),
// or the default.
int StrToIntOrDefault(const QString& iText, int iDefault);
std::int64_t StrToInt64OrZero(const QString& iText);
bool TryStrToInt64(const QString& iText, std::int64_t& oValue);
// The integer part of iValue; raises ERangeError for not-a-number and values beyond 64 bits.
std::int64_t TruncToInt64(double iValue);

// At least iWidth characters, zeros put after the sign of a negative value ("-07").
QString IntToStrZeroPad(int iWidth, std::int64_t iValue);
// Empty text when the value is the default (leaves default IDs out of stored texts).
QString Int64ToStrOrEmpty(std::int64_t iDefault, std::int64_t iValue);
// 16 upper-case hexadecimal digits.
QString Int64ToHex16(std::int64_t iValue);

// Floats with "." or "," as decimal separator, whatever the locale. Raises EConvertError with
// "'%s' is not a valid floating point value" for text that is not a finite number.
double StrToFloatInvariant(const QString& iText);
double StrToFloatDefInvariant(const QString& iText, double iDefault);
bool TryStrToFloatInvariant(const QString& iText, double& oValue);
// Fixed-point with exactly iDecimals decimals and ".", no thousands separators.
QString FloatToStrInvariant(int iDecimals, double iValue);
