#pragma once

#include <QFile>

// A file stream that deletes its file once closed, so a temporary copy disappears with its last
// reader. Opened unbuffered: a reader and a writer sharing it see each other's bytes at once.
class TTempFileStream : public QFile {
public:
  // Opens (iCreate: creates or truncates, for reading and writing; else read-only) and raises
  // EOSError when the file cannot be opened.
  TTempFileStream(const QString& iFilename, bool iCreate);
  ~TTempFileStream() override;
};
