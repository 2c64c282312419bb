/*
 * Resolves the paths of fixtures and of a test's temporary files, and decides at the end of the
 * test whether its folder stays.
 */
#include "support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

QString FixturePath(const QString& iRelativePath) {
  // The environment variable, when set, takes precedence over the folder compiled in.
  const char* root = std::getenv("TREVALON_FIXTURES");
  const QString folder = root ? QString::fromLocal8Bit(root) : QStringLiteral(TREVALON_FIXTURES_DIR);
  return iRelativePath.isEmpty() ? folder : folder + QLatin1Char('/') + iRelativePath;
}

void TTempFolderTest::TearDown() {
  // This runs before fFolder is destroyed, whose destructor would otherwise delete the folder.
  if (HasFailure()) {
    fFolder.setAutoRemove(false);
    std::fprintf(stderr, "Test files kept in %s\n", qPrintable(fFolder.path()));
  }
}

QString TTempFolderTest::TempPath(const QString& iRelativePath) const {
  return iRelativePath.isEmpty() ? fFolder.path() : fFolder.filePath(iRelativePath);
}

QString TTempFolderTest::WriteTempFile(const QString& iRelativePath, const QByteArray& iContent) const {
  const QString path = TempPath(iRelativePath);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // An existing file is overwritten. A failure is recorded without stopping the test, and the path
  // is returned all the same.
  if (!file.open(QIODevice::WriteOnly) || file.write(iContent) != iContent.size())
    ADD_FAILURE() << "cannot write " << qPrintable(path);
  return path;
}
