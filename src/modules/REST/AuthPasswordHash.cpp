/*
 * Turns passwords into salted hashes for storage, checks logins against them, and gives tokens the
 * digest form the store keeps. A new hash carries its scheme and iteration count in its own text,
 * so verification repeats the derivation with the stored count even after the count for new hashes
 * is raised. One parser decides both what can be verified this way and what is outdated; the older
 * form is told apart by its shape before that parser runs.
 */
#include "modules/REST/AuthPasswordHash.h"

#include "Classes/Base/MD5.h"
#include "modules/REST/AuthKeyDerivation.h"
#include "modules/REST/AuthRandom.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QStringList>

#include <openssl/crypto.h>

namespace {

constexpr char kPBKDF2Scheme[] = "pbkdf2-sha256";
// Stored iteration counts beyond this are refused rather than run (a damaged or hostile row).
constexpr int kPBKDF2MaxIterations = 10'000'000;

// The salt enters as the UTF-8 bytes of its text, not as decoded data, so the stored column has to
// arrive here unchanged.
QByteArray DerivePasswordKey(const QString& iPassword, const QString& iSalt, int iIterations) {
  return DerivePBKDF2SHA256Key(iPassword.toUtf8(), iSalt.toUtf8(), iIterations);
}

// CRYPTO_memcmp does not stop at the first difference. It needs equal lengths, so a differing size
// answers false before it runs.
bool SameBytes(const QByteArray& iA, const QByteArray& iB) {
  return iA.size() == iB.size() &&
         CRYPTO_memcmp(iA.constData(), iB.constData(), static_cast<size_t>(iA.size())) == 0;
}

// A PBKDF2 hash cannot pass as this form: its "$" and lower-case letters fail the character test.
bool IsLegacyPasswordHash(const QString& iHash) {
  if (iHash.size() != 32) return false;
  for (const QChar c : iHash)
    if (!c.isDigit() && (c < QLatin1Char('A') || c > QLatin1Char('F'))) return false;
  return true;
}

// The iteration count and key of a PBKDF2 hash; false for another form.
bool ParsePBKDF2Hash(const QString& iHash, int& oIterations, QByteArray& oKey) {
  const QStringList parts = iHash.split(QLatin1Char('$'));
  // Base64 has no "$", so a well-formed hash splits into exactly three parts.
  if (parts.size() != 3 || parts[0] != QLatin1String(kPBKDF2Scheme)) return false;
  bool ok = false;
  oIterations = parts[1].toInt(&ok);
  // On false oIterations may already have been overwritten; oKey is set on success alone.
  if (!ok || oIterations < 1 || oIterations > kPBKDF2MaxIterations) return false;
  const auto decoded =
      QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.size() != kPBKDF2SHA256KeyLength) return false;
  oKey = decoded.decoded;
  return true;
}

}  // namespace

TPasswordHash HashPassword(const QString& iPassword) {
  TPasswordHash result;
  result.Salt = GenerateToken(kAuthSaltLength);
  result.Hash = QStringLiteral("%1$%2$%3")
                    .arg(QLatin1String(kPBKDF2Scheme))
                    .arg(kPasswordHashIterations)
                    .arg(QString::fromLatin1(
                        DerivePasswordKey(iPassword, result.Salt, kPasswordHashIterations).toBase64()));
  return result;
}

bool VerifyPassword(const QString& iPassword, const TPasswordHash& iStored) {
  if (IsLegacyPasswordHash(iStored.Hash))
    return SameBytes(DigestToHexText(DigestOfAnsiString((iStored.Salt + iPassword).toUtf8())).toLatin1(),
                     iStored.Hash.toLatin1());
  int iterations = 0;
  QByteArray key;
  // The parser comes first, so a derivation never runs with a count outside its limits.
  return ParsePBKDF2Hash(iStored.Hash, iterations, key) &&
         SameBytes(DerivePasswordKey(iPassword, iStored.Salt, iterations), key);
}

void VerifyPasswordOfNoUser(const QString& iPassword) {
  // Made once, on the first call, and kept, so that later calls cost the one derivation in
  // VerifyPassword.
  static const TPasswordHash dummy = HashPassword(GenerateToken(kAuthGeneratedPasswordLength));
  VerifyPassword(iPassword, dummy);
}

QString TokenDigest(const QString& iToken) {
  return QStringLiteral("sha256:") +
         QString::fromLatin1(QCryptographicHash::hash(iToken.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool IsTokenDigest(const QString& iStored) {
  // 71 is the 7 characters of "sha256:" plus 64 digits; the digits themselves are not examined.
  return iStored.size() == 71 && iStored.startsWith(QLatin1String("sha256:"));
}

bool SameTokenDigest(const QString& iA, const QString& iB) {
  return SameBytes(iA.toLatin1(), iB.toLatin1());
}

bool PasswordHashIsOutdated(const TPasswordHash& iStored) {
  int iterations = 0;
  QByteArray key;
  // A count of 50,000 is outdated and 200,000 is not; text that does not parse is outdated too.
  return !ParsePBKDF2Hash(iStored.Hash, iterations, key) || iterations < kPasswordHashIterations;
}
