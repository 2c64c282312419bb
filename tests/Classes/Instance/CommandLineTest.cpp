/*
 * Checks the handling of start arguments: sorting them into TStartupOptions, recognising a request
 * for help, waiting before the start, and splitting one text into arguments. Parse puts a program
 * name in front of the arguments, as in a real argument list, and ParametersOf turns the leftover
 * parameters into a list that can be compared. The waiting test swaps in a clock that records
 * instead of sleeping, so a delay of weeks is checked at once.
 */
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/CommandLine.h"
#include "Classes/Base/TClock.h"

#include <QDir>

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

TStartupOptions Parse(const QStringList& iArguments) {
  TStartupOptions options;
  // The parser skips the first element as the program name; without it the first real argument
  // would be lost.
  ParseCommandLine(QStringList{QStringLiteral("trevalon")} + iArguments, options);
  return options;
}

QStringList ParametersOf(const TStartupOptions& iOptions) {
  QStringList result;
  for (int i = 0; i < iOptions.Parameters->GetCount(); ++i) result.append(iOptions.Parameters->GetItem(i));
  return result;
}

}  // namespace

TEST(CommandLine, OptionsTakeTheNextArgumentAndEverythingElseGoesToTheFrontEndInOrder) {
  const TStartupOptions options = Parse({"list.m3u", "-mode", "db", "-instancename", "Studio 2", "-icontext",
                                         "S2", "-sleep", "5", "--fullscreen", "other"});
  EXPECT_EQ(options.Mode, "db");
  EXPECT_EQ(options.InstanceName, "Studio 2");
  EXPECT_EQ(options.IconText, "S2");
  EXPECT_EQ(options.SleepSeconds, 5);
  EXPECT_TRUE(options.RootFolder.isEmpty());
  EXPECT_EQ(ParametersOf(options), (QStringList{"list.m3u", "--fullscreen", "other"}));
}

TEST(CommandLine, EdgeCasesOfValues) {
  // One argument list with the values it must leave behind. Options that are not given stay at an
  // empty text or 0.
  struct TCase {
    QStringList Arguments;
    QString Mode;
    int SleepSeconds;
    QStringList Parameters;
  };
  const TCase cases[] = {
      {{"-mode"}, "", 0, {}},                       // the last argument: empty value
      {{"-mode", "Playout"}, "Playout", 0, {}},     // kept as given
      {{"-sleep", "x"}, "", 0, {}},                 // not a number
      {{"-Mode", "db"}, "", 0, {"-Mode", "db"}},    // names are case-sensitive
      {{"-mode", "-sleep"}, "-sleep", 0, {}},       // a value may look like an option
      {{"-sleep", "2", "-sleep", "3"}, "", 3, {}},  // the last one wins
  };
  for (const TCase& c : cases) {
    const TStartupOptions options = Parse(c.Arguments);
    EXPECT_EQ(options.Mode, c.Mode) << c.Arguments.join(' ').toStdString();
    EXPECT_EQ(options.SleepSeconds, c.SleepSeconds) << c.Arguments.join(' ').toStdString();
    EXPECT_EQ(ParametersOf(options), c.Parameters) << c.Arguments.join(' ').toStdString();
  }
}

TEST(CommandLine, RelativeRootFolderIsExpandedAgainstTheCurrentFolder) {
  const TStartupOptions options = Parse({"-rootfolder", "station/../data"});
  // The expected path has no ".." left, so the value is also normalised. The folder "station" is
  // not created here.
  EXPECT_EQ(options.RootFolder, QDir::current().absoluteFilePath("data"));
}

TEST(CommandLine, OnlyTheFirstArgumentAsksForHelp) {
  for (const char* help : {"-h", "-help", "--help"}) EXPECT_TRUE(WantsHelp({"trevalon", help})) << help;
  EXPECT_FALSE(WantsHelp({"trevalon"}));
  // The value of an option, and a command text for the front end.
  EXPECT_FALSE(WantsHelp({"trevalon", "-instancename", "-h", "-mode", "selftest"}));
  // Help is asked for by position: behind another option the same "-h" no longer counts.
  EXPECT_FALSE(WantsHelp({"trevalon", "-mode", "selftest", "-h"}));
  EXPECT_FALSE(WantsHelp({"trevalon", "-H"}));
}

// A clock that notes the length of every wait instead of waiting.
class TWaitRecordingClock : public TClock {
public:
  std::vector<std::int64_t> Waits;

  // With the time fixed at 0, a deadline equals the length of its wait, which is why the deadlines
  // can be added up.
  TDateTime Now() const override { return 0; }
  std::int64_t Ticks() const override { return 0; }
  bool WaitUntil(std::unique_lock<std::mutex>&, std::condition_variable&, std::int64_t iDeadline,
                 const std::function<bool()>& iReady) override {
    Waits.push_back(iDeadline);
    // Asks the condition once and returns without blocking or touching the lock.
    return iReady();
  }
};

// "-sleep 4294968" once slept 0.7 s: seconds times 1000 wrapped in 32 bits.
TEST(CommandLine, ASleepOfManyDaysDoesNotWrapAround) {
  TWaitRecordingClock clock;
  TClockScope scope(clock);
  SleepBeforeStart(4'294'968);
  EXPECT_EQ(std::accumulate(clock.Waits.begin(), clock.Waits.end(), std::int64_t{0}), 4'294'968'000);
  // 4,294,968 seconds are about 49.7 days, so 50 waits fit pieces of at most one day: 49 full ones
  // and a shorter rest.
  EXPECT_EQ(clock.Waits.size(), 50u);
  clock.Waits.clear();
  SleepBeforeStart(-1);
  SleepBeforeStart(0);
  EXPECT_TRUE(clock.Waits.empty());
}

// Parameter texts split as Windows programs read their command lines.
TEST(CommandLine, SplitsParameterTextsByTheQuoteAndBackslashRules) {
  // Two backslashes before a quote give one backslash and the quote still groups; one backslash
  // makes the quote literal; backslashes elsewhere stay as they are. A pair of quotes alone is an
  // empty argument, and the control character \x01 separates like a blank.
  const std::pair<QString, QStringList> cases[] = {
      {R"(a"b c"d)", {"ab cd"}},
      {R"(\\"x y\\")", {R"(\x y\)"}},
      {R"(\"x)", {R"("x)"}},
      {R"(a\\b)", {R"(a\\b)"}},
      {R"("" next)", {"", "next"}},
      {R"("a""b")", {"ab"}},
      {"one\ttwo\nthree \x01 four", {"one", "two", "three", "four"}},
      {R"(-i "C:\My Files\x.wav" -q)", {"-i", R"(C:\My Files\x.wav)", "-q"}},
      {"   ", {}},
  };
  for (const auto& [text, arguments] : cases) EXPECT_EQ(SplitCommandLine(text), arguments) << text.toStdString();
}
