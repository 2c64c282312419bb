/*
 * Holds the file open for the object's lifetime and deletes it in the destructor.
 */
#include "Classes/Files/TTempFileStream.h"

#include "Classes/Base/EOSError.h"

TTempFileStream::TTempFileStream(const QString& iFilename, bool iCreate) : QFile(iFilename) {
  const OpenMode mode = iCreate ? (ReadWrite | Truncate | Unbuffered) : (ReadOnly | Unbuffered);
  // Throwing here means the destructor never runs, so a file that failed to open is not deleted.
  if (!open(mode)) throw EOSError(errorString(), static_cast<int>(error()));
}

TTempFileStream::~TTempFileStream() {
  close();
  remove();
}
