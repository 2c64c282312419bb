// Time and duration texts as users, playlists and peers write them.
#include "FuzzInput.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/TimeText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  const QString text = FuzzText(iData, iSize);
  // An Exception is an accepted answer to malformed text and ends this input at the call that
  // threw. An exception of another type would escape and stop the run.
  try {
    (void)TextToTimeValue(false, text, -1);
    (void)TextToTimeValue(true, text, -1);
    (void)ISOToDateTime(text, 0);
    (void)StrToTimeSigned(text, 0);
    (void)TextToHourGrid(text, true);
    (void)FormatDuration(text, true, 3723.5);
    (void)ParseDuration(text);
  } catch (const Exception&) {
  }
  return 0;
}
