// The property text of an LWCP line from a peer, and the JSON object made of it.
#include "FuzzInput.h"

#include "Classes/Base/Exception.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "modules/LWCP/LWCPParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  try {
    (void)PropertiesToPersistentObject(ParseProperties(FuzzText(iData, iSize)))->AsJSon(false, true);
  } catch (const Exception&) {
  }
  return 0;
}
