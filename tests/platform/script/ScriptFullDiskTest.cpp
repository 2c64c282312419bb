#include "ScriptTestRunner.h"

#include "support/FullDisk.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A script's TMemoryStream.SaveToFile on a full disk: the old file stays and the script sees the
// error.
TEST(FullDiskIntegration, ScriptMemoryStreamSaveKeepsTheOldFileAndRaises) {
  const QByteArray old = "old content";
  const TFullDiskSave save = SaveOnFullDisk(old, 4096, [](const QString& iPath) {
    const TScriptRunResult run = RunScriptSnippet(
        QStringLiteral("var s: TMemoryStream; i: Integer;\n"
                       "begin s := TMemoryStream.Create;\n"
                       "  for i := 1 to 2000 do s.WriteString('0123456789');\n"
                       "  s.SaveToFile('%1'); end.")
            .arg(iPath));
    if (!run.Ran) throw std::runtime_error(run.Error.toStdString());
  });
  EXPECT_TRUE(KeptOldFileAndRaised(save, old, typeid(std::runtime_error)));
}

// A script's TFileStream that creates a file it fills: on a full disk the old file stays and the
// script's Free raises; on a disk with room the file holds what was written once it is freed.
TEST(FullDiskIntegration, ScriptFileStreamCreateKeepsTheOldFileAndRaises) {
  const QByteArray old = "old content";
  const auto writeFile = [](const QString& iPath) {
    const TScriptRunResult run = RunScriptSnippet(
        QStringLiteral("var s: TFileStream; i: Integer;\n"
                       "begin s := TFileStream.Create('%1', $FF00);\n"
                       "  for i := 1 to 2000 do s.WriteString('0123456789');\n"
                       "  s.Free; end.")
            .arg(iPath));
    if (!run.Ran) throw std::runtime_error(run.Error.toStdString());
  };
  EXPECT_TRUE(KeptOldFileAndRaised(SaveOnFullDisk(old, 4096, writeFile), old, typeid(std::runtime_error)));
  const TFullDiskSave roomy = SaveOnFullDisk(old, 40960, writeFile);
  EXPECT_FALSE(roomy.Raised) << roomy.ErrorText.toStdString();
  EXPECT_EQ(roomy.ContentAfter, QByteArray("0123456789").repeated(2000));
}

}  // namespace
