#pragma once

#include <QString>

#include <array>
#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string_view>

// A 128-bit interface or class identifier, written "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
// Interface GUIDs are compile-time constants (`static constexpr TGUID IID = "{...}"_guid;`).
struct TGUID {
  std::uint32_t D1 = 0;
  std::uint16_t D2 = 0;
  std::uint16_t D3 = 0;
  std::array<std::uint8_t, 8> D4{};

  constexpr auto operator<=>(const TGUID&) const = default;
  constexpr bool IsEmpty() const { return *this == TGUID{}; }

  // Parses the braced form; throws std::invalid_argument on anything else (at compile time when
  // used in a constant expression, so a mistyped constant does not build).
  static constexpr TGUID Parse(std::string_view iText) {
    if (iText.size() != 38 || iText.front() != '{' || iText.back() != '}' || iText[9] != '-' ||
        iText[14] != '-' || iText[19] != '-' || iText[24] != '-')
      throw std::invalid_argument("Invalid GUID");
    std::size_t pos = 1;
    auto hex = [&](int iDigits) {
      std::uint32_t value = 0;
      for (int i = 0; i < iDigits; ++i) {
        if (iText[pos] == '-') ++pos;
        const char c = iText[pos++];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : throw std::invalid_argument("Invalid GUID");
        value = value * 16 + static_cast<std::uint32_t>(digit);
      }
      return value;
    };
    TGUID guid;
    guid.D1 = hex(8);
    guid.D2 = static_cast<std::uint16_t>(hex(4));
    guid.D3 = static_cast<std::uint16_t>(hex(4));
    for (auto& byte : guid.D4) byte = static_cast<std::uint8_t>(hex(2));
    return guid;
  }

  // The braced, upper-case form.
  QString ToString() const;
};

consteval TGUID operator""_guid(const char* iText, std::size_t iLength) {
  return TGUID::Parse(std::string_view(iText, iLength));
}
