#include "modules/REST/AuthKeyDerivation.h"

#include <cstring>

#include <openssl/crypto.h>
#include <openssl/sha.h>

// The SHA-256 state functions are deprecated since OpenSSL 3.0 in favour of EVP digests, but an EVP
// digest context cannot be copied without allocating: the state after the padded key, copied on
// the stack for every iteration, is what makes this derivation cheap. OpenSSL 3 keeps them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

constexpr int kSHA256BlockLength = 64;

// HMAC-SHA256 with the key already absorbed into the inner and outer states.
struct TKeyedSHA256 {
  SHA256_CTX Inner;
  SHA256_CTX Outer;

  void Mac(const unsigned char* iData, size_t iLength, const unsigned char* iMore, size_t iMoreLength,
           unsigned char oMac[SHA256_DIGEST_LENGTH]) const {
    SHA256_CTX state = Inner;
    SHA256_Update(&state, iData, iLength);
    if (iMoreLength > 0) SHA256_Update(&state, iMore, iMoreLength);
    unsigned char innerDigest[SHA256_DIGEST_LENGTH];
    SHA256_Final(innerDigest, &state);
    state = Outer;
    SHA256_Update(&state, innerDigest, sizeof innerDigest);
    SHA256_Final(oMac, &state);
    OPENSSL_cleanse(&state, sizeof state);
    OPENSSL_cleanse(innerDigest, sizeof innerDigest);
  }
};

TKeyedSHA256 KeyedSHA256(const QByteArray& iKey) {
  // A key longer than a block is replaced by its digest; a shorter one is padded with zeros.
  unsigned char block[kSHA256BlockLength] = {};
  if (iKey.size() > kSHA256BlockLength)
    SHA256(reinterpret_cast<const unsigned char*>(iKey.constData()), static_cast<size_t>(iKey.size()), block);
  else
    std::memcpy(block, iKey.constData(), static_cast<size_t>(iKey.size()));
  unsigned char innerPad[kSHA256BlockLength];
  unsigned char outerPad[kSHA256BlockLength];
  for (int i = 0; i < kSHA256BlockLength; ++i) {
    innerPad[i] = block[i] ^ 0x36;
    outerPad[i] = block[i] ^ 0x5c;
  }
  TKeyedSHA256 keyed;
  SHA256_Init(&keyed.Inner);
  SHA256_Update(&keyed.Inner, innerPad, sizeof innerPad);
  SHA256_Init(&keyed.Outer);
  SHA256_Update(&keyed.Outer, outerPad, sizeof outerPad);
  OPENSSL_cleanse(block, sizeof block);
  OPENSSL_cleanse(innerPad, sizeof innerPad);
  OPENSSL_cleanse(outerPad, sizeof outerPad);
  return keyed;
}

}  // namespace

QByteArray DerivePBKDF2SHA256Key(const QByteArray& iPassword, const QByteArray& iSalt, int iIterations) {
  static_assert(kPBKDF2SHA256KeyLength == SHA256_DIGEST_LENGTH, "one block of output");
  TKeyedSHA256 keyed = KeyedSHA256(iPassword);
  // The first block: U1 = HMAC(salt || INT(1)), Un = HMAC(Un-1), the key is U1 ^ U2 ^ ... ^ Uc.
  static constexpr unsigned char kFirstBlockIndex[4] = {0, 0, 0, 1};
  unsigned char link[SHA256_DIGEST_LENGTH];
  keyed.Mac(reinterpret_cast<const unsigned char*>(iSalt.constData()), static_cast<size_t>(iSalt.size()),
            kFirstBlockIndex, sizeof kFirstBlockIndex, link);
  QByteArray key(reinterpret_cast<const char*>(link), sizeof link);
  unsigned char* const keyBytes = reinterpret_cast<unsigned char*>(key.data());
  for (int iteration = 1; iteration < iIterations; ++iteration) {
    keyed.Mac(link, sizeof link, nullptr, 0, link);
    for (size_t i = 0; i < sizeof link; ++i) keyBytes[i] ^= link[i];
  }
  OPENSSL_cleanse(link, sizeof link);
  OPENSSL_cleanse(&keyed, sizeof keyed);
  return key;
}

#pragma GCC diagnostic pop
