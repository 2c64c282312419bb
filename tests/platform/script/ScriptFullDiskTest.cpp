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

}  // namespace
