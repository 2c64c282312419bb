#include "Classes/Base/EFileError.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/TStringsAdapter.h"

#include "support/TestFolders.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

class HugeDocumentsTest : public TTempFolderTest {};

// A document file of 300 MB (sparse: the test writes nothing) is refused with the file's name before
// any of it is read, by every reader of whole documents.
TEST_F(HugeDocumentsTest, AreRefusedBeforeTheyAreRead) {
  const QString path = WriteTempFile("huge.trp", "<Playlist>");
  ASSERT_TRUE(QFile::resize(path, qint64(300) * 1024 * 1024));
  const std::vector<std::pair<const char*, std::function<void()>>> readers{
      {"XML", [&] { CreateXMLDocFromFile(path); }},
      {"JSON", [&] { LoadPersistentStorageFromFile(path); }},
      {"text lines", [&] { MakeRef<TStringsAdapter>()->LoadFromFile(path); }}};
  for (const auto& [reader, read] : readers) {
    try {
      read();
      ADD_FAILURE() << reader;
    } catch (const EFileError& error) {
      EXPECT_EQ(error.Message(), "File \"" + path + "\" is too large: it holds more than 268435456 bytes")
          << reader;
    }
  }
}

}  // namespace
