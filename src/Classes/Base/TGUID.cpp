#include "Classes/Base/TGUID.h"

// Written digit by digit: every playlist entry gets a GUID, and a formatted print of eleven fields
// took several times as long as making the GUID.
QString TGUID::ToString() const {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  QString result(38, Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(result.data());
  const auto hex = [&out](std::uint32_t iValue, int iDigits) {
    for (int shift = (iDigits - 1) * 4; shift >= 0; shift -= 4) *out++ = kDigits[(iValue >> shift) & 0xF];
  };
  *out++ = u'{';
  hex(D1, 8);
  *out++ = u'-';
  hex(D2, 4);
  *out++ = u'-';
  hex(D3, 4);
  *out++ = u'-';
  for (std::size_t i = 0; i < D4.size(); ++i) {
    if (i == 2) *out++ = u'-';
    hex(D4[i], 2);
  }
  *out = u'}';
  return result;
}
