#include "Classes/Logging/TSystemLogRepeats.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

TSystemLogRepeats::TResult TSystemLogRepeats::Add(const TSystemLogLine& iLine) {
  TResult result;
  if (fHasLast && iLine.Category != lcPlaylist && iLine.Category == fLast.Category &&
      iLine.LocalOnly == fLast.LocalOnly && iLine.Message == fLast.Message) {
    if (fRepeats++ == 0) result.SummaryRun = ++fRun;
    fLastRepeatTime = iLine.Time;
    return result;
  }
  if (fRepeats > 0) result.Lines.push_back(TakeSummary());
  fLast = iLine;
  fHasLast = true;
  result.Lines.push_back(iLine);
  return result;
}

std::vector<TSystemLogLine> TSystemLogRepeats::Due(std::uint64_t iRun) {
  if (iRun != fRun || fRepeats == 0) return {};
  return {TakeSummary()};
}

TSystemLogLine TSystemLogRepeats::TakeSummary() {
  TSystemLogLine summary = fLast;
  summary.Time = fLastRepeatTime;
  // A single repeat is written as itself: its summary would be no shorter.
  if (fRepeats > 1) summary.Message = FormatText(Translate("%s (repeated %d times)"), {fLast.Message, fRepeats});
  // Further repeats of the same line are counted again from here.
  fRepeats = 0;
  return summary;
}
