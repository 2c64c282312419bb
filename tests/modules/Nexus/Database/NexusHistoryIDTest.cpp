/*
 * Checks both directions of the history reference, a text of station, hour start and history ID
 * joined by slashes. A table of texts is parsed against one fixed station, and a separate test
 * parses what the formatter wrote.
 */
#include "modules/Nexus/Database/NexusHistoryID.h"

#include "Classes/Base/TDateTime.h"
#include "Classes/Base/TimeText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct THistoryIDCase {
  const char* Name;
  const char* Text;
  bool IsReference;
  const char* HourStart;
  const char* HistoryID;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the struct's raw bytes.
void PrintTo(const THistoryIDCase& iCase, std::ostream* oStream) {
  *oStream << iCase.Name;
}

class NexusHistoryIDTable : public ::testing::TestWithParam<THistoryIDCase> {};

// References of the station "KXYZ" only; an hour that is no date still is one of its references.
TEST_P(NexusHistoryIDTable, ReadsReferencesOfTheStation) {
  const THistoryIDCase& c = GetParam();
  TDateTime hourStart = -1;
  QString historyID;
  ASSERT_EQ(ParseNexusHistoryID(QString::fromUtf8(c.Text), QStringLiteral("KXYZ"), hourStart, historyID),
            c.IsReference);
  // Rejected texts stop here, so the empty HourStart and HistoryID in their rows are fillers and
  // say nothing about the outputs after a false return.
  if (!c.IsReference) return;
  EXPECT_EQ(DateTimeToISO(hourStart, true), QString::fromUtf8(c.HourStart));
  EXPECT_EQ(historyID, QString::fromUtf8(c.HistoryID));
}

// "OtherDigits" holds Arabic-Indic digits, which Unicode counts as digits but a history ID may not
// contain. Names become test name suffixes, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, NexusHistoryIDTable,
    ::testing::Values(THistoryIDCase{"Reference", "KXYZ/2026-12-16T23:00:00/4711", true, "2026-12-16T23:00:00", "4711"},
                      THistoryIDCase{"OtherStation", "KABC/2026-12-16T23:00:00/4711", false, "", ""},
                      THistoryIDCase{"StationDiffersInCase", "kxyz/2026-12-16T23:00:00/4711", false, "", ""},
                      THistoryIDCase{"StationWithSlash", "K/XYZ/2026-12-16T23:00:00/1", false, "", ""},
                      THistoryIDCase{"NoDate", "KXYZ/2026-13-45T99:00:00/1", true, "", "1"},
                      THistoryIDCase{"HistoryIDNotANumber", "KXYZ/2026-12-16T23:00:00/12a", false, "", ""},
                      THistoryIDCase{"OtherDigits", "KXYZ/2026-12-16T23:00:00/\u0661\u0662", false, "", ""},
                      THistoryIDCase{"Empty", "", false, "", ""}),
    [](const ::testing::TestParamInfo<THistoryIDCase>& iInfo) { return std::string(iInfo.param.Name); });

TEST(NexusHistoryID, IsReadBackAsWritten) {
  const TDateTime hour = ISOToDateTime(QStringLiteral("2026-01-02T03:00:00"), 0);
  TDateTime hourStart = 0;
  QString historyID;
  ASSERT_TRUE(ParseNexusHistoryID(FormatNexusHistoryID(QStringLiteral("Main"), hour, QStringLiteral("99")),
                                  QStringLiteral("Main"), hourStart, historyID));
  // Compared exactly: the hour must survive the way through text unchanged.
  EXPECT_EQ(hourStart, hour);
  EXPECT_EQ(historyID, QStringLiteral("99"));
}

}  // namespace
