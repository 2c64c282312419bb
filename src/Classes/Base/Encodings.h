#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// URL encoding of the stream-server and now-playing protocols: blank # % & * + / < > [ ] and every
// byte outside 21-80 hexadecimal become "%XX"; all other bytes stay (7F and 80 included).
QString URLEncodeBytes(const QByteArray& iBytes);
// URLEncodeBytes of the text's 8-bit form (TextToAnsi).
QString URLEncodeText(const QString& iText);
// Form encoding of UTF-8: letters, digits and ! ' ( ) * - . _ ~ stay, a blank becomes "+", every
// other byte "%XX".
QString URLEncodeUTF8(const QString& iText);

// Each byte as two upper-case hexadecimal digits, separated by single blanks.
QString BytesToHexText(const QByteArray& iBytes);

// The stored form of a password: "base64:" and the MIME Base64 of its 8-bit form, and back. A
// stored value without the prefix is a plain password of an older file and comes back unchanged.
QString EncodePassword(const QString& iPassword);
QString DecodePassword(const QString& iStored);
// Whether a stored setting holds a secret: a password in its stored form, or a URL with a password
// ("scheme://user:password@host", a bearer token travels so).
bool HoldsStoredSecret(const QString& iStored);
// MIME Base64: a line break (CR LF) after every 76 characters. The decoder reads any Base64 text: it
// skips every character outside the alphabet ("=" padding and line breaks included) and turns two
// or three characters left over at the end into one or two bytes.
QByteArray EncodeBase64Mime(const QByteArray& iBytes);
QByteArray DecodeBase64Mime(const QByteArray& iText);

// A map from byte to byte given as text. Empty text: the identity. One integer: entry 0 set to
// it, all others 0. Otherwise a comma list setting entries 1, 2, ... (each clamped to 0-255, 0 for
// what is not a number; at most 255 values), all others 0.
using TByteMapping = std::array<std::uint8_t, 256>;
TByteMapping ParseByteMapping(const QString& iText);

// Every character outside blank to 7F hexadecimal becomes "_" (text sent to TCP remotes).
QString ReplaceInvalidChars(const QString& iText);
