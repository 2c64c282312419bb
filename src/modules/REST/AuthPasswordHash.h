#pragma once

#include <QString>

// The password of a user of the user store, as its columns pw_salt and pw_hash hold it.
struct TPasswordHash {
  QString Salt;
  QString Hash;
};

// PBKDF2-HMAC-SHA256 iterations of new hashes.
inline constexpr int kPasswordHashIterations = 100'000;

// A new hash of the password's UTF-8 bytes with a fresh random salt: the hash column holds
// "pbkdf2-sha256$<iterations>$<Base64 of the 32-byte key>".
TPasswordHash HashPassword(const QString& iPassword);
// Whether the password matches. Also verifies the hashes of older stores: the MD5 of salt and
// password (UTF-8) as 32 upper-case hexadecimal digits, compared letter for letter. Malformed
// hashes match nothing. Comparisons take the same time however much of the hash matches.
bool VerifyPassword(const QString& iPassword, const TPasswordHash& iStored);
// Whether a hash should be replaced by a new one at the next successful login (an MD5 hash, or
// fewer iterations than new hashes get).
bool PasswordHashIsOutdated(const TPasswordHash& iStored);
// Spends the time of verifying a password against a new hash, for a user who does not exist: the
// answer then takes as long as for one who does.
void VerifyPasswordOfNoUser(const QString& iPassword);

// The form in which the store keeps a token: "sha256:" and the 64 lower-case hexadecimal digits of
// the SHA-256 of its UTF-8 bytes, so that a token read from the file opens nothing.
QString TokenDigest(const QString& iToken);
bool IsTokenDigest(const QString& iStored);
// Whether two digests are the same, in a time that does not depend on where they differ.
bool SameTokenDigest(const QString& iA, const QString& iB);
