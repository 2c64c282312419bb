#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

// What a save did on a file system that had run full (see SaveOnFullDisk).
struct TFullDiskSave {
  // Why the full file system could not be made; empty when it was.
  QString SetupError;
  bool Raised = false;
  // typeid(...).name() and what() of the exception the save raised.
  QByteArray ErrorType;
  QString ErrorText;
  // The saved file's content afterwards, and every name in its folder but the filler's.
  QByteArray ContentAfter;
  QStringList FilesAfter;
};

// Runs iSave(<path of "file">) in a child process with a mount namespace of its own (and a user
// namespace when not root, as "unshare -r -m" does), where a 64 KiB tmpfs is mounted on a fresh
// folder. Before the save, iOldContent is written to "file" there and a filler file takes all
// space but iFreeBytes. Nothing of it is seen outside the child. The test fails (never skips) when
// the machine does not allow the namespace.
TFullDiskSave SaveOnFullDisk(const QByteArray& iOldContent, qint64 iFreeBytes,
                             const std::function<void(const QString& iPath)>& iSave);

// Success when the save raised an exception of type iError whose text gives the system's reason
// ("No space left on device"), kept iOldContent and left no other file behind.
testing::AssertionResult KeptOldFileAndRaised(const TFullDiskSave& iSave, const QByteArray& iOldContent,
                                              const std::type_info& iError);
