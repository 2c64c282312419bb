// The XML reader behind playlists, event lists and layouts, and writing what it read.
#include "FuzzInput.h"

#include "Classes/Base/Exception.h"
#include "Classes/Formats/TSXMLDocument.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  QByteArray bytes = FuzzBytes(iData, iSize);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  const Ref<TSXMLDocument> document = MakeRef<TSXMLDocument>();
  try {
    document->LoadFromStream(buffer);
    (void)document->GetXML(true);
  } catch (const Exception&) {
  }
  return 0;
}
