/*
 * Runs the save routines of XML documents, JSON values and string lists through one check on a
 * full disk. Each entry builds its content and saves it to the path it is given, and the shared
 * helper then judges the file left behind and the exception type.
 */
#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/TStringsAdapter.h"

#include "support/FullDisk.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every save of the format layer on a full file system: the old file stays, the error is raised.
TEST(FullDiskIntegration, FormatSavesKeepTheOldFileAndRaise) {
  const QByteArray old = "old content";
  // 20,000 characters are far more than the 4096 passed to SaveOnFullDisk below.
  const QString text(20000, u'n');
  // The functions hold the text by reference, so it has to outlive this table.
  const std::pair<const char*, std::function<void(const QString&)>> saves[] = {
      {"XML document",
       [&](const QString& iPath) {
         auto document = CreateXMLDocFromXML("<root/>");
         document->GetDocumentElement()->SetNodeText(text);
         document->SaveToFile(iPath, true);
       }},
      {"persistent storage", [&](const QString& iPath) { CreatePersistentString(text)->Save(iPath); }},
      {"string list",
       [&](const QString& iPath) {
         Ref<IStrings> lines = MakeRef<TStringsAdapter>();
         lines->Add(text);
         lines->SaveToFile(iPath);
       }},
  };
  for (const auto& [name, save] : saves)
    EXPECT_TRUE(KeptOldFileAndRaised(SaveOnFullDisk(old, 4096, save), old, typeid(EFileError))) << name;
}

}  // namespace
