// The JSON reader behind REST requests and stored lists, and writing what it read.
#include "FuzzInput.h"

#include "Classes/Base/Exception.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/PersistentStorageJSON.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  try {
    const Ref<IPersistentStorage> value = JSONBytesToPersistentStorage(FuzzBytes(iData, iSize));
    (void)WritePersistentJSON(*value, true, true);
  } catch (const Exception&) {
  }
  return 0;
}
