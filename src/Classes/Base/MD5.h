#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

class QIODevice;

// An MD5 digest (RFC 1321): the 16 bytes in the order the RFC writes them.
using TMD5Digest = std::array<std::uint8_t, 16>;

TMD5Digest DigestOfBuffer(const void* iData, std::size_t iLength);
// Digest of the bytes as they stand (no terminator, no length).
TMD5Digest DigestOfAnsiString(const QByteArray& iBytes);
// Digest of the whole stream from its start, read in blocks up to the size it had when the call
// began; the stream's position is restored afterwards, also when a read fails.
TMD5Digest DigestOfStream(QIODevice& iStream);

// 32 upper-case hexadecimal digits (object hashes, the REST user store).
QString DigestToHexText(const TMD5Digest& iDigest);
bool SameDigest(const TMD5Digest& iA, const TMD5Digest& iB);
// Digest of the text's UTF-8 bytes as 32 lower-case hexadecimal digits (database user passwords,
// generator identifiers). Stored values of the two forms keep their case.
QString MD5HexOfText(const QString& iText);
