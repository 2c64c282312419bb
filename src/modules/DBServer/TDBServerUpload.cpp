/*
 * Spools a multipart request body to disk while it arrives. The constructor does all the work:
 * each received chunk goes to the multipart reader, which asks for a sink at the head of a part;
 * the file part is written to a temporary file, other parts are collected in a hash by name.
 * Callbacks only note a failure in the constructor's locals, and the checks after the read turn it
 * into an exception. An object that exists therefore holds a complete file, which the accessors
 * rely on.
 */
#include "modules/DBServer/TDBServerUpload.h"

#include "DB/EDBBackendException.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "modules/DBServer/MultipartFormData.h"
#include "modules/REST/TRESTRequestInfo.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

const QString kFilePart = QStringLiteral("file");

}  // namespace

TDBServerUpload::TDBServerUpload(const TRESTRequestInfo& iRequest, const QString& iFolder) {
  if (!iRequest.ReadBody) throw EDBBackendException(400, {}, Translate("Form data missing"));
  QString writeError;
  qsizetype textBytes = 0;
  bool textTooLarge = false;
  QFile* file = nullptr;
  const auto writeFile = [&file, &writeError](const char* iData, std::size_t iLength) {
    if (file->write(iData, static_cast<qint64>(iLength)) == static_cast<qint64>(iLength)) return true;
    writeError = file->errorString();
    return false;
  };
  TMultipartFormDataReader reader(
      iRequest.ContentType(), [&](const TFormDataPartHead& iHead) -> TMultipartFormDataReader::TContentSink {
        if (iHead.Name == kFilePart) {
          // A second part "file" gets no sink, so the first one keeps the temporary file.
          if (file) return {};
          if (!QDir().mkpath(iFolder))
            writeError = FormatText(Translate("Unable to create folder %s"), {iFolder});
          // 64 random bits in base 36 keep parallel uploads in one folder apart; NewOnly makes
          // open() fail on a name already there instead of overwriting it.
          fFile.File = std::make_unique<QFile>(QDir(iFolder).filePath(
              QStringLiteral(".upload-%1.tmp").arg(QRandomGenerator::global()->generate64(), 0, 36)));
          file = fFile.File.get();
          // Created with the permissions a new file gets, which it keeps in its place.
          if (writeError.isEmpty() && !file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            writeError = file->errorString();
          if (!writeError.isEmpty()) return [](const char*, std::size_t) { return false; };
          return writeFile;
        }
        // A repeated name starts afresh, so the last part wins, though the bytes of the earlier
        // one stay counted. The sink's reference holds only until the next insertion into the
        // hash.
        QByteArray& text = fTexts[iHead.Name];
        text.clear();
        return [&text, &textBytes, &textTooLarge](const char* iData, std::size_t iLength) {
          // Counted over all text parts and before appending, so the chunk that passes the limit
          // is not stored.
          textBytes += static_cast<qsizetype>(iLength);
          textTooLarge = textBytes > kMaxTextBytes;
          if (!textTooLarge) text.append(iData, static_cast<qsizetype>(iLength));
          return !textTooLarge;
        };
      });
  std::size_t received = 0;
  const TRESTBodyRead result = iRequest.ReadBody([&](const char* iData, std::size_t iLength) {
    received += iLength;
    return reader.Add(iData, iLength);
  });
  // The order matters: a refused write or an oversized text can also leave the body incomplete, so
  // the specific causes are tested before the general one.
  if (!writeError.isEmpty())
    throw Exception(FormatText(Translate("Error writing upload: %s"), {writeError}));
  if (result == brTooLarge || textTooLarge) throw EDBBackendException(413, {}, Translate("Upload too large"));
  if (received == 0) throw EDBBackendException(400, {}, Translate("Form data missing"));
  if (result != brComplete || !reader.Complete())
    throw EDBBackendException(400, {}, Translate("Form data incomplete"));
  if (!file) throw EDBBackendException(400, {}, Translate("No file data found"));
  // On the disk before it takes its place: a crash must not leave a stored file cut short.
  if (!file->flush())
    throw Exception(FormatText(Translate("Error writing upload: %s"), {file->errorString()}));
  // fsync sees only what flush() has handed from Qt's buffer to the system, and it needs the
  // handle, so it stands between flush() and close().
  if (::fsync(file->handle()) != 0)
    throw Exception(FormatText(Translate("Error writing upload: %s"), {QString::fromLocal8Bit(std::strerror(errno))}));
  file->close();
}

TDBServerUpload::~TDBServerUpload() = default;

// File is null when no file part came. Once the file was renamed away, the old name finds nothing
// and the failed removal is ignored.
TDBServerUpload::TTemporaryFile::~TTemporaryFile() {
  if (File) QFile::remove(File->fileName());
}

QString TDBServerUpload::FilePath() const {
  return fFile.File->fileName();
}

QString TDBServerUpload::Text(const QString& iName) const {
  return QString::fromUtf8(fTexts.value(iName));
}
