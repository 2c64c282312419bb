#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QString>

#include <cstdint>
#include <vector>

// One line of the system log as the logger writes it.
struct TSystemLogLine {
  TDateTime Time = 0;
  TLogCategory Category = lcInfo;
  QString Message;
  bool LocalOnly = false;
};

// Collapses consecutive identical system log lines (same category, text and reach), so that a
// peer, a client or a retry loop that repeats an error cannot flood the log: the first line is
// written, its repeats are counted, and one summary "<text> (repeated N times)" follows when a
// different line comes or when the summary falls due (a single repeat is written as itself). A
// line that keeps repeating so gives one summary per interval. Playlist lines are records of what aired
// and are never collapsed. Used on the logger's thread only.
class TSystemLogRepeats {
public:
  struct TResult {
    // To be written now, in this order.
    std::vector<TSystemLogLine> Lines;
    // Non-zero when this line began a run of repeats: the caller arranges Due(SummaryRun) after
    // the summary interval.
    std::uint64_t SummaryRun = 0;
  };

  TResult Add(const TSystemLogLine& iLine);
  // The summary of the run iRun when it is still open (none when a different line or an earlier
  // summary closed it).
  std::vector<TSystemLogLine> Due(std::uint64_t iRun);

private:
  TSystemLogLine TakeSummary();

  TSystemLogLine fLast;
  bool fHasLast = false;
  // Repeats of fLast not written yet, and the time of the latest.
  std::uint64_t fRepeats = 0;
  TDateTime fLastRepeatTime = 0;
  std::uint64_t fRun = 0;
};
