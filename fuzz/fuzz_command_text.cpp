// Splitting the command texts that consoles, peers and HTTP clients send.
#include "FuzzInput.h"

#include "Classes/Base/Exception.h"
#include "Classes/Instance/CommandText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  for (const QString& command : SplitCommandText(FuzzText(iData, iSize))) {
    std::uint32_t milliseconds = 0;
    try {
      (void)IsSleepCommand(command, milliseconds);
    } catch (const Exception&) {
    }
  }
  return 0;
}
