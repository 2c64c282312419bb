#include "modules/REST/AuthRandom.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"

#include <openssl/rand.h>

namespace {

constexpr char kTokenAlphabet[] = "123456789abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ";
constexpr unsigned kTokenAlphabetSize = sizeof kTokenAlphabet - 1;
static_assert(kTokenAlphabetSize == 58);
// Bytes from this value up are thrown away, so that every character is equally likely.
constexpr unsigned kTokenByteLimit = 256 / kTokenAlphabetSize * kTokenAlphabetSize;

}  // namespace

QString GenerateToken(int iLength) {
  QString result;
  result.reserve(iLength);
  unsigned char bytes[64];
  while (result.size() < iLength) {
    if (RAND_bytes(bytes, sizeof bytes) != 1)
      throw Exception(Translate("The random number generator failed"));
    for (const unsigned char byte : bytes)
      if (byte < kTokenByteLimit && result.size() < iLength)
        result.append(QLatin1Char(kTokenAlphabet[byte % kTokenAlphabetSize]));
  }
  return result;
}

std::uint32_t GenerateRandomNumber(std::uint32_t iLow, std::uint32_t iHigh) {
  const std::uint64_t range = std::uint64_t(iHigh) - iLow + 1;
  // Draws from this value up are thrown away, so that every number is equally likely.
  const std::uint64_t limit = (std::uint64_t(1) << 32) / range * range;
  for (;;) {
    unsigned char bytes[4];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
      throw Exception(Translate("The random number generator failed"));
    const std::uint64_t value = std::uint64_t(bytes[0]) << 24 | std::uint64_t(bytes[1]) << 16 |
                                std::uint64_t(bytes[2]) << 8 | bytes[3];
    if (value < limit) return iLow + std::uint32_t(value % range);
  }
}
