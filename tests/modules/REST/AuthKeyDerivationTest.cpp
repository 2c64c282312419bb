#include "TAllocationCounter.h"

#include "modules/REST/AuthKeyDerivation.h"
#include "modules/REST/AuthPasswordHash.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

namespace {

QByteArray OpenSSLPBKDF2SHA256(const QByteArray& iPassword, const QByteArray& iSalt, int iIterations) {
  QByteArray key(kPBKDF2SHA256KeyLength, Qt::Uninitialized);
  const int done = PKCS5_PBKDF2_HMAC(iPassword.constData(), static_cast<int>(iPassword.size()),
                                     reinterpret_cast<const unsigned char*>(iSalt.constData()),
                                     static_cast<int>(iSalt.size()), iIterations, EVP_sha256(),
                                     kPBKDF2SHA256KeyLength, reinterpret_cast<unsigned char*>(key.data()));
  EXPECT_EQ(done, 1);
  return key;
}

}  // namespace

// The keys of stored hashes must stay what they were when OpenSSL derived them.
TEST(AuthKeyDerivation, DerivesTheKeysOfThePublishedVectorsAndOfOpenSSL) {
  // Published PBKDF2-HMAC-SHA256 vectors (the first 32 bytes of their 64-byte keys).
  EXPECT_EQ(DerivePBKDF2SHA256Key("passwd", "salt", 1).toHex(),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
  EXPECT_EQ(DerivePBKDF2SHA256Key("Password", "NaCl", 80000).toHex(),
            "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56");

  // Where the HMAC key changes form: empty, exactly one SHA-256 block, longer (hashed first).
  struct TCase {
    QByteArray Password;
    QByteArray Salt;
    int Iterations;
  } const cases[] = {
      {"", "salt", 2},
      {"pw", "", 3},
      {QByteArray(64, 'k'), "salt", 5},
      {QByteArray(65, 'k'), "salt", 5},
      {QByteArray(300, '\xe9'), QByteArray(100, '\0'), 7},
      {"s\xc3\xa9" "cret", "abcdefghijklmnop", 1000},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(DerivePBKDF2SHA256Key(c.Password, c.Salt, c.Iterations).toHex(),
              OpenSSLPBKDF2SHA256(c.Password, c.Salt, c.Iterations).toHex())
        << c.Password.size() << " bytes, " << c.Iterations << " iterations";
}

#if defined(TREVALON_ALLOCATION_COUNTER)
// Allocations per iteration made a memory checker spend seconds on every login (tens on a loaded
// machine), holding the connection and its client as long.
TEST(AuthKeyDerivation, CheckingAPasswordAllocatesAsMuchWhateverItsIterations) {
  const QString key = QString::fromLatin1(QByteArray(kPBKDF2SHA256KeyLength, 'k').toBase64());
  const auto allocationsOfCheck = [&](int iIterations) {
    const TPasswordHash stored{QStringLiteral("abcdefghijklmnop"),
                               QStringLiteral("pbkdf2-sha256$%1$%2").arg(iIterations).arg(key)};
    TAllocationCounter counter;
    VerifyPassword(QStringLiteral("sécret"), stored);
    return counter.Count();
  };
  // The same number of digits, so that the texts parsed are as long.
  EXPECT_EQ(allocationsOfCheck(100000), allocationsOfCheck(200000));
}
#endif
