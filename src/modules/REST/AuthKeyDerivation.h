#pragma once

#include <QByteArray>

// The length of the keys DerivePBKDF2SHA256Key derives: one SHA-256 output.
inline constexpr int kPBKDF2SHA256KeyLength = 32;

// PBKDF2 with HMAC-SHA256 over the bytes of a password and a salt, iIterations >= 1: the first
// kPBKDF2SHA256KeyLength bytes of the derived key, the same bytes as OpenSSL's PKCS5_PBKDF2_HMAC
// gives. It allocates nothing per iteration; OpenSSL's own copies two heap contexts per iteration,
// which a memory checker makes so slow that checking one password took seconds and held its
// connection that long.
QByteArray DerivePBKDF2SHA256Key(const QByteArray& iPassword, const QByteArray& iSalt, int iIterations);
