#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The folder tests/fixtures of the source tree (small files checked in with the tests).
QString FixturePath(const QString& iRelativePath = {});

// Base fixture of tests that write files: a fresh temporary folder per test, removed afterwards
// unless the test failed (then its path is printed for inspection).
class TTempFolderTest : public ::testing::Test {
protected:
  void TearDown() override;
  // Absolute path of the test's folder, or of a file or folder in it.
  QString TempPath(const QString& iRelativePath = {}) const;
  // Writes bytes to a file in the test's folder, creating folders as needed; returns its path.
  QString WriteTempFile(const QString& iRelativePath, const QByteArray& iContent) const;

private:
  QTemporaryDir fFolder;
};
