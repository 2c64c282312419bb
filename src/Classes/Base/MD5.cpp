/*
 * Computes MD5 digests of buffers, byte strings, texts and streams, and writes them as hexadecimal
 * text. Buffers and streams both go through one context object: construction starts the digest,
 * updates feed it, and finishing ends it, so each context serves a single digest. Text is turned
 * into UTF-8 bytes first and then follows the buffer path.
 */
#include "Classes/Base/MD5.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"

#include <QIODevice>

#include <algorithm>
#include <memory>

#include <openssl/evp.h>

namespace {

constexpr qint64 kMD5StreamBlock = 4096;

// The OpenSSL digest context; it wipes its state when freed.
class TMD5Context {
public:
  // If the digest cannot be started, the throw still frees the context, because the already built
  // member owns it.
  TMD5Context() : fContext(EVP_MD_CTX_new()) {
    if (!fContext || EVP_DigestInit_ex(fContext.get(), EVP_md5(), nullptr) != 1)
      throw Exception(Translate("MD5 is not available"));
  }
  void Update(const void* iData, std::size_t iLength) {
    if (iLength > 0) EVP_DigestUpdate(fContext.get(), iData, iLength);
  }
  // Call once, last: OpenSSL takes no more updates after the final step without a new init.
  TMD5Digest Finish() {
    TMD5Digest digest{};
    EVP_DigestFinal_ex(fContext.get(), digest.data(), nullptr);
    return digest;
  }

private:
  struct TFree {
    void operator()(EVP_MD_CTX* iContext) const { EVP_MD_CTX_free(iContext); }
  };
  std::unique_ptr<EVP_MD_CTX, TFree> fContext;
};

// Restores a stream's position however the reading ends.
class TStreamPositionKeeper {
public:
  explicit TStreamPositionKeeper(QIODevice& iStream) : fStream(iStream), fPosition(iStream.pos()) {}
  ~TStreamPositionKeeper() { fStream.seek(fPosition); }
  TStreamPositionKeeper(const TStreamPositionKeeper&) = delete;
  TStreamPositionKeeper& operator=(const TStreamPositionKeeper&) = delete;

private:
  QIODevice& fStream;
  qint64 fPosition;
};

}  // namespace

TMD5Digest DigestOfBuffer(const void* iData, std::size_t iLength) {
  TMD5Context context;
  context.Update(iData, iLength);
  return context.Finish();
}

TMD5Digest DigestOfAnsiString(const QByteArray& iBytes) {
  return DigestOfBuffer(iBytes.constData(), static_cast<std::size_t>(iBytes.size()));
}

TMD5Digest DigestOfStream(QIODevice& iStream) {
  // Declared before anything moves the stream, so it notes the caller's position and its
  // destructor also runs when a read throws.
  TStreamPositionKeeper keeper(iStream);
  TMD5Context context;
  const qint64 size = iStream.size();
  iStream.seek(0);
  QByteArray block(kMD5StreamBlock, Qt::Uninitialized);
  // A stream of 10,000 bytes is read as 4096, 4096 and 1808; one that ends early leaves through
  // the zero read.
  for (qint64 total = 0; total < size;) {
    const qint64 read = iStream.read(block.data(), std::min(kMD5StreamBlock, size - total));
    if (read < 0) throw Exception(Translate("Error reading the stream: ") + iStream.errorString());
    if (read == 0) break;
    context.Update(block.constData(), static_cast<std::size_t>(read));
    total += read;
  }
  return context.Finish();
}

QString DigestToHexText(const TMD5Digest& iDigest) {
  return QString::fromLatin1(
      QByteArray(reinterpret_cast<const char*>(iDigest.data()), iDigest.size()).toHex().toUpper());
}

bool SameDigest(const TMD5Digest& iA, const TMD5Digest& iB) {
  return iA == iB;
}

QString MD5HexOfText(const QString& iText) {
  return DigestToHexText(DigestOfAnsiString(iText.toUtf8())).toLower();
}
