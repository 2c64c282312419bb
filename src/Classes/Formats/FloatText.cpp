#include "Classes/Formats/FloatText.h"

#include <charconv>
#include <cmath>
#include <cstring>

char* WriteFloatGeneral(char* oBuffer, double iValue) {
  if (!std::isfinite(iValue)) {
    std::memcpy(oBuffer, "null", 4);
    return oBuffer + 4;
  }
  // std::to_chars writes the "%.15g" form of the C locale, whatever the process locale says.
  char* end =
      std::to_chars(oBuffer, oBuffer + kFloatTextCapacity, iValue, std::chars_format::general, 15).ptr;
  char* e = static_cast<char*>(std::memchr(oBuffer, 'e', static_cast<std::size_t>(end - oBuffer)));
  if (!e) return end;
  // "%g" writes "1e+20" and "1.5e-07"; the model writes "1E20" and "1.5E-7".
  *e = 'E';
  char* digits = e + 1;
  char* out = digits;
  if (*digits == '-') ++out;
  if (*digits == '-' || *digits == '+') ++digits;
  while (digits + 1 < end && *digits == '0') ++digits;
  while (digits < end) *out++ = *digits++;
  return out;
}

QString FloatToStrGeneral(double iValue) {
  char buffer[kFloatTextCapacity];
  const char* end = WriteFloatGeneral(buffer, iValue);
  return QString::fromLatin1(buffer, end - buffer);
}
