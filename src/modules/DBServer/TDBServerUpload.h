#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

class QFile;
struct TRESTRequestInfo;

// A multipart upload of the database protocol as the server receives it, read from the request
// while it arrives: the first part "file" goes into a temporary file in a folder (the storage's, so
// that the stored file is renamed into its place on the same disk), the other parts are kept as
// texts. The temporary file is removed with the upload unless it was moved away.
class TDBServerUpload {
public:
  // The most that all parts but the file may hold together.
  static constexpr qsizetype kMaxTextBytes = 1024 * 1024;

  // Reads the request's body (streamed, TRESTRequestInfo::ReadBody). Raises EDBBackendException
  // 400 "Form data missing" for an empty body, 413 "Upload too large" beyond the request's limit,
  // 400 "Form data incomplete" for a body cut short or not multipart, 400 "No file data found"
  // without a part "file"; Exception when the temporary file cannot be written.
  TDBServerUpload(const TRESTRequestInfo& iRequest, const QString& iFolder);
  ~TDBServerUpload();
  TDBServerUpload(const TDBServerUpload&) = delete;
  TDBServerUpload& operator=(const TDBServerUpload&) = delete;

  // The content of a text part as UTF-8; empty for a missing part.
  QString Text(const QString& iName) const;
  // The file part, written whole and synced to the disk.
  QString FilePath() const;

private:
  // The temporary file, removed with it (also when the constructor fails) unless it was moved.
  struct TTemporaryFile {
    std::unique_ptr<QFile> File;
    ~TTemporaryFile();
  };

  TTemporaryFile fFile;
  QHash<QString, QByteArray> fTexts;
};
