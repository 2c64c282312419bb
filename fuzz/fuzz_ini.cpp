// The INI store reading a configuration file; what it writes must read back to the same text.
#include "FuzzInput.h"

#include "Classes/Config/TMemIniFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  TMemIniFile ini;
  ini.LoadFromBytes(FuzzBytes(iData, iSize));
  const QString written = ini.ToText();
  TMemIniFile again;
  again.LoadFromText(written);
  if (again.ToText() != written)
    std::abort();
  return 0;
}
