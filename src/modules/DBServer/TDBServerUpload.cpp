#include "modules/DBServer/TDBServerUpload.h"

#include "DB/EDBBackendException.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "modules/DBServer/MultipartFormData.h"
#include "modules/REST/TRESTRequestInfo.h"

#include <QDir>
#include <QTemporaryFile>

namespace {

const QString kFilePart = QStringLiteral("file");

}  // namespace

TDBServerUpload::TDBServerUpload(const TRESTRequestInfo& iRequest, const QString& iFolder) {
  if (!iRequest.ReadBody) throw EDBBackendException(400, {}, Translate("Form data missing"));
  QString writeError;
  qsizetype textBytes = 0;
  bool textTooLarge = false;
  const auto writeFile = [this, &writeError](const char* iData, std::size_t iLength) {
    if (fFile->write(iData, static_cast<qint64>(iLength)) == static_cast<qint64>(iLength)) return true;
    writeError = fFile->errorString();
    return false;
  };
  TMultipartFormDataReader reader(
      iRequest.ContentType(), [&](const TFormDataPartHead& iHead) -> TMultipartFormDataReader::TContentSink {
        if (iHead.Name == kFilePart) {
          if (fFile) return {};
          if (!QDir().mkpath(iFolder))
            writeError = FormatText(Translate("Unable to create folder %s"), {iFolder});
          fFile = std::make_unique<QTemporaryFile>(QDir(iFolder).filePath(QStringLiteral(".upload-XXXXXX")));
          if (writeError.isEmpty() && !fFile->open()) writeError = fFile->errorString();
          if (!writeError.isEmpty()) return [](const char*, std::size_t) { return false; };
          return writeFile;
        }
        QByteArray& text = fTexts[iHead.Name];
        text.clear();
        return [&text, &textBytes, &textTooLarge](const char* iData, std::size_t iLength) {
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
  if (!writeError.isEmpty())
    throw Exception(FormatText(Translate("Error writing upload: %s"), {writeError}));
  if (result == brTooLarge || textTooLarge) throw EDBBackendException(413, {}, Translate("Upload too large"));
  if (received == 0) throw EDBBackendException(400, {}, Translate("Form data missing"));
  if (result != brComplete || !reader.Complete())
    throw EDBBackendException(400, {}, Translate("Form data incomplete"));
  if (!fFile) throw EDBBackendException(400, {}, Translate("No file data found"));
  if (!fFile->flush() || !fFile->seek(0))
    throw Exception(FormatText(Translate("Error writing upload: %s"), {fFile->errorString()}));
}

TDBServerUpload::~TDBServerUpload() = default;

QString TDBServerUpload::Text(const QString& iName) const {
  return QString::fromUtf8(fTexts.value(iName));
}
