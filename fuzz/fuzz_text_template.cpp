// The template language of configured texts, without instance or item.
#include "FuzzInput.h"

#include "Classes/Base/Exception.h"
#include "Classes/Tools/TextTemplates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  try {
    (void)ExpandTextTemplate(FuzzText(iData, iSize), nullptr, nullptr, TTemplateInputs{7, "extra", 45000.5, 90});
    (void)MakeValidFilename(FuzzText(iData, iSize));
  } catch (const Exception&) {
  }
  return 0;
}
