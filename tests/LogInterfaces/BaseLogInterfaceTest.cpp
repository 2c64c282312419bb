/*
 * Checks what the log outputs share, using file outputs because their result can be read back as
 * bytes: the filter on type, region and on-air state, the active switch, the storage of regions
 * and the unit of the delay. A test adds an output from configuration lines, sends it events
 * through the fixture and compares the file, or it reads the output's properties and stored
 * configuration directly.
 */
#include "TLogInterfaceTest.h"

#include "LogInterfaces/TFileLogInterfaces.h"
#include "Classes/Base/EIntOverflow.h"
#include "Classes/Formats/IConfigValues.h"

#include <gtest/gtest.h>

namespace {

// One filter setting and one play. Region and OnAir describe the play, Config the output, and
// Logged tells whether the play gets through.
struct TFilterCase {
  const char* Name;
  QStringList Config;
  TPlaylistItemType Type;
  std::uint8_t Region;
  bool OnAir;
  bool Logged;
};

}  // namespace

class BaseLogInterface : public TLogInterfaceTest {};

// A start and its stop pass the same filter: both are written or neither.
TEST_F(BaseLogInterface, LogsOnlyTheItemsThatPassItsFilter) {
  // An entry missing from Config leaves its default, so the first case passes music in region 0 on
  // air. "-" stands for an empty set: no item type at all, or no option, which lifts the on-air
  // condition.
  const std::vector<TFilterCase> cases = {
      {"defaults", {}, pitMusic, 0, true, true},
      {"a type not included", {"IncludeItemTypes=Jingle,Voice"}, pitMusic, 0, true, false},
      {"an included type", {"IncludeItemTypes=Jingle,Voice"}, pitJingle, 0, true, true},
      {"no type", {"IncludeItemTypes=-"}, pitMusic, 0, true, false},
      {"region 0 by default only", {}, pitMusic, 2, true, false},
      {"a region of a run", {"Regions=0, 2-4"}, pitMusic, 3, true, true},
      {"a region outside the runs", {"Regions=0, 2-4"}, pitMusic, 1, true, false},
      {"off air", {}, pitMusic, 0, false, false},
      {"off air without the option", {"Options=-"}, pitMusic, 0, false, true},
      {"disabled", {"Enabled=off"}, pitMusic, 0, true, false},
  };
  for (const TFilterCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A file of its own for each case, so an empty result cannot be spoiled by lines of the case
    // before.
    const QString name = QString::fromLatin1(c.Name).replace(' ', '_') + ".log";
    const Ref<TFileLogInterface> output = AddOutput<TFileLogInterface>(
        c.Config + QStringList{"Filename=" + Path(name), "StartFormat=start %b", "StopFormat=stop %b"});
    const Ref<IPlaylistItem> item = NewItem("Artist", "Title", c.Type);
    Start(item, "{U1}", c.Region, c.OnAir);
    Stop(item, "{U1}", 1, c.Region, c.OnAir);
    EXPECT_EQ(FileBytes(name), c.Logged ? QByteArray("start Title\r\nstop Title\r\n") : QByteArray());
    // Without this the output would stay registered and receive the plays of the later cases as
    // well.
    fPlayout->GetLogger()->GetLogInterfaces()->Remove(Ref<IInterface>(output));
  }
}

TEST_F(BaseLogInterface, AnInactiveOutputIgnoresEveryCall) {
  const Ref<TSystemLogFileLogInterface> output =
      AddOutput<TSystemLogFileLogInterface>({"Filename=" + Path("system.log")});
  output->SetActive(false);
  SystemLine(lcWarning, "dropped");
  output->SetActive(true);
  // Only this line is in the file: what arrived while the output was inactive is not made up for
  // later.
  SystemLine(lcWarning, "written");
  EXPECT_EQ(FileBytes("system.log"), "2024-01-15 12:00:00\tWarning\twritten\r\n");
}

TEST_F(BaseLogInterface, StoresRegionsAsRunsAndOnlyWhenNotTheDefault) {
  const Ref<TFileLogInterface> output = AddOutput<TFileLogInterface>({"Regions=4,0, 2-3"});
  EXPECT_EQ(output->GetRegions(), TSetOfByte().set(0).set(2).set(3).set(4));
  // The text is rebuilt from the set: sorted, with the neighbours 2, 3 and 4 joined into one run,
  // whatever the order was when read.
  EXPECT_EQ(output->GetConfig()->ReadString("Regions", "missing"), "0, 2-4");
  output->SetRegions(TSetOfByte().set(0));
  // Region 0 alone is the default, so the entry is absent and ReadString returns its fallback.
  EXPECT_EQ(output->GetConfig()->ReadString("Regions", "missing"), "missing");
  Configure(*output, {});
  EXPECT_EQ(output->GetRegions(), TSetOfByte().set(0));
}

TEST_F(BaseLogInterface, CountsTheDelayInSecondsOrMilliseconds) {
  const Ref<TFileLogInterface> output = AddOutput<TFileLogInterface>({"Delay=5"});
  EXPECT_EQ(output->GetDelayMilliseconds(), 5000);
  Configure(*output, {"Delay=5", "DelayMilliseconds=on"});
  EXPECT_EQ(output->GetDelayMilliseconds(), 5);
  // 2147484 * 1000 = 2147484000 exceeds the largest 32-bit int, 2147483647, by 353. The conversion
  // throws instead of wrapping; 2147483 seconds would still fit.
  Configure(*output, {"Delay=2147484", "DelayMilliseconds=off"});
  EXPECT_THROW(output->GetDelayMilliseconds(), EIntOverflow);
}
