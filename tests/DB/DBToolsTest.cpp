/*
 * Checks database helpers that need no connection: grouping stations by name, building the folder
 * tree and choosing a template for an hour. The tests share no fixture; they build their input
 * from short texts, JSON or dates and mostly flatten the result into one string, so that order is
 * compared along with content. For templates, GetAssignmentConditions tells which conditions a
 * date fulfils relative to a reference date, and GetAssignedTemplate looks for a template in an
 * assignment loaded from JSON, given the same kind of reference.
 */
#include "TDBTest.h"

#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "DB/DBFolderTree.h"
#include "DB/DBStationGroups.h"
#include "DB/DBTemplateAssignment.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// "group:ID=name,…" per group, groups joined by "|".
QString GroupsText(const TDBStationGroupArray& iGroups) {
  QStringList groups;
  for (const TDBStationGroup& group : iGroups) {
    QStringList stations;
    for (const TDBStationInfo& station : group.Stations) stations << station.ID + u'=' + station.Name;
    groups << group.Name + u':' + stations.join(u',');
  }
  return groups.join(u'|');
}

TEST(DBTools, StationGroupsAreTheNamesBeforeTheLastBackslash) {
  struct TCase {
    const char* Stations;  // lines joined by ";"
    const char* Expected;
  };
  // A station belongs to a group for every backslash prefix of its name and is listed there under
  // the remainder: A\B\C appears in A as B\C and in A\B as C. "All" comes first with the full
  // names and exists even without stations. The other groups are sorted with case respected, so
  // "Pop" and "pop" stay separate and capitals come first.
  const TCase cases[] = {
      {R"(1=News\North;2=News\South;3=Music)", R"(All:1=News\North,2=News\South,3=Music|News:1=North,2=South)"},
      {R"(1=A\B\C;2=A\X)", R"(All:1=A\B\C,2=A\X|A:1=B\C,2=X|A\B:1=C)"},
      {R"(1=pop\One;2=Jazz\Two;3=Pop\Three)", R"(All:1=pop\One,2=Jazz\Two,3=Pop\Three|Jazz:2=Two|Pop:3=Three|pop:1=One)"},
      {"", "All:"},
  };
  for (const TCase& groupCase : cases) {
    SCOPED_TRACE(groupCase.Stations);
    const Ref<IStrings> stations = MakeRef<TStringsAdapter>();
    // Splitting an empty text would otherwise yield one empty line, and the last case would no
    // longer test an empty station list.
    for (const QString& line : QString::fromUtf8(groupCase.Stations).split(u';', Qt::SkipEmptyParts)) stations->Add(line);
    const TDBStationGroupArray groups = BuildStationGroups(stations);
    EXPECT_EQ(GroupsText(groups), QString::fromUtf8(groupCase.Expected));
  }
  const Ref<IStrings> stations = MakeRef<TStringsAdapter>();
  stations->Add(QStringLiteral("1=News\\North"));
  const TDBStationGroupArray groups = BuildStationGroups(stations);
  // Index 0 is the "All" group, so the first named group has index 1. The lookup respects case and
  // gives -1 when nothing matches.
  EXPECT_EQ(IndexOfStationGroup(groups, QStringLiteral("News")), 1);
  EXPECT_EQ(IndexOfStationGroup(groups, QStringLiteral("news")), -1);
}

// The folder list of a "/folders" answer: depth first, with the depth as data; folders no path from
// the root reaches are left out, and a folder that is its own parent ends the walk.
TEST(DBTools, FolderListWalksTheTreeDepthFirst) {
  // Folder 1 has no parent and folder 3 names "root"; both end up at the top level. ID 5 occurs
  // twice, once below 3 and once below itself, so the walk lists it at depth 1, again at depth 2,
  // and stops there. Folder 6 hangs below the nonexistent 99 and is missing from the result.
  const Ref<IPersistentArray> folders =
      JSONToPersistentStorage(QStringLiteral(
                                  R"([{"ID":"1","Name":"Rock"},{"ID":"2","Name":"Indie","Parent":"1"},)"
                                  R"({"ID":"3","Name":"Pop","Parent":"root"},{"ID":"4","Name":"Shoegaze","Parent":"2"},)"
                                  R"({"ID":"6","Name":"Lost","Parent":"99"},{"ID":"5","Name":"Loop","Parent":"5"},)"
                                  R"({"ID":"5","Name":"Loop","Parent":"3"}])"))
          ->AsArray();
  Ref<IStrings> list;
  // The flag asks for the "unsorted" entry, which is placed last at depth 0. The tree built below
  // passes false and must not contain it.
  GetFolderList(folders, true, list);
  QStringList lines;
  for (int i = 0; i < list->GetCount(); ++i) lines << list->GetItem(i) + u'@' + QString::number(list->GetData(i));
  EXPECT_EQ(lines.join(u','), "1=Rock@0,2=Indie@1,4=Shoegaze@2,3=Pop@0,5=Loop@1,5=Loop@2,unsorted=Unsorted@0");

  const std::unique_ptr<TDBFolderTreeNode> root = BuildFolderTree(folders, false);
  TDBFolderTreeNode* node = nullptr;
  ASSERT_TRUE(root->FindByID(QStringLiteral("4"), node));
  EXPECT_EQ(node->Name(), "Shoegaze");
  // Parent links lead back up the chain: Shoegaze (4) is in Indie (2), which is in Rock (1).
  EXPECT_EQ(node->Parent()->Parent()->ID(), "1");
  EXPECT_FALSE(root->FindByID(QStringLiteral("6"), node));
  EXPECT_FALSE(root->FindByID(QStringLiteral("unsorted"), node));
}

QString ConditionsText(TDBTemplateAssignmentConditions iConditions) {
  QStringList keys;
  // Walking the ordinals from 0 gives the keys in the order of the enum, so the expected texts
  // below depend on that order.
  for (int ordinal = 0; ordinal < TAssignmentArray::kConditions; ++ordinal) {
    const auto condition = static_cast<TDBTemplateAssignmentCondition>(ordinal);
    if (iConditions.Contains(condition)) keys << TEnum<TDBTemplateAssignmentCondition>::ToKey(condition);
  }
  return keys.join(u',');
}

// The week cycles start with the reference's week (Monday 1 July 2024); weeks before it count
// backwards, so the week before is the last of every cycle.
TEST(DBTools, AssignmentConditionsOfADate) {
  const TDateTime reference = EncodeDate(2024, 7, 1);
  struct TCase {
    TDateTime Date;
    const char* Expected;
  };
  // The cycle position is the distance in weeks from the reference, modulo the cycle length, plus
  // one. 31 July lies 4 weeks on: 4 mod 3 = 1 gives Week2of3, while 4 mod 2 and 4 mod 4 give week
  // 1. 23 June lies 2 weeks back, hence Week2of3 and Week3of4. WeekdayN counts the occurrences of
  // the weekday within the month: the 31st is the fifth Wednesday.
  const TCase cases[] = {
      {EncodeDate(2024, 7, 1), "Default,OddWeekNumber,Weekday1,Week1of2,Week1of3,Week1of4"},
      {EncodeDateTime(2024, 7, 7, 23, 59), "Default,OddWeekNumber,Weekday1,Week1of2,Week1of3,Week1of4"},
      {EncodeDate(2024, 7, 31), "Default,OddWeekNumber,Weekday5,Week1of2,Week2of3,Week1of4"},
      {EncodeDate(2024, 7, 15), "Default,OddWeekNumber,Weekday3,Week1of2,Week3of3,Week3of4"},
      {EncodeDate(2024, 6, 28), "Default,EvenWeekNumber,Weekday4,Week2of2,Week3of3,Week4of4"},
      {EncodeDate(2024, 6, 24), "Default,EvenWeekNumber,Weekday4,Week2of2,Week3of3,Week4of4"},
      {EncodeDate(2024, 6, 23), "Default,OddWeekNumber,Weekday4,Week1of2,Week2of3,Week3of4"},
  };
  for (const TCase& dateCase : cases) {
    SCOPED_TRACE(dateCase.Expected);
    EXPECT_EQ(ConditionsText(GetAssignmentConditions(reference, dateCase.Date)), QString::fromUtf8(dateCase.Expected));
  }
}

// The document's malformed entries are dropped; the strongest condition that holds and has a
// template for the hour wins.
TEST(DBTools, TheStrongestAssignedTemplateOfAnHourWins) {
  TAssignmentArray assignment;
  // Day 0, hour 24 and a missing hour cause an entry to be dropped. An unknown condition name does
  // not: "Nonsense" is loaded as Default, which is where template 1 in the saved document comes
  // from.
  LoadTemplateAssignment(
      JSONToPersistentStorage(QStringLiteral(
                                  R"([{"Condition":"Week1of2","Day":1,"Hour":7,"Template":"9"},)"
                                  R"({"Condition":"Nonsense","Day":1,"Hour":7,"Template":"1"},)"
                                  R"({"Condition":"Special","Day":1,"Hour":8,"Template":"5"},)"
                                  R"({"Day":0,"Hour":7,"Template":"x"},{"Day":1,"Hour":24,"Template":"x"},)"
                                  R"({"Day":2,"Template":"x"}])"))
          ->AsArray(),
      assignment);
  Ref<IPersistentArray> document;
  SaveTemplateAssignment(assignment, document);
  // The saved order does not follow the input: Default precedes Week1of2 although it was loaded
  // after it.
  EXPECT_EQ(document->AsJSon(false, false),
            R"([{"Condition":"Default","Day":1,"Hour":7,"Template":"1"},{"Condition":"Week1of2","Day":1,"Hour":7,"Template":"9"},)"
            R"({"Condition":"Special","Day":1,"Hour":8,"Template":"5"}])");

  const TDateTime reference = EncodeDate(2024, 7, 1);
  struct TCase {
    TDateTime Slot;
    bool Special;
    const char* Expected;
  };
  // At 7:00 on a Monday Default always holds, so template 1 is used only when Week1of2 does not
  // hold as well. Hour 8 has nothing but a Special template, which counts only if the caller
  // passes the flag.
  const TCase cases[] = {
      {EncodeDateTime(2024, 7, 1, 7), false, "9"},   // week 1 of 2
      {EncodeDateTime(2024, 7, 8, 7), false, "1"},   // week 2 of 2: the default
      {EncodeDateTime(2024, 7, 15, 7), false, "9"},
      {EncodeDateTime(2024, 6, 24, 7), false, "1"},  // the week before the reference is week 2 of 2
      {EncodeDateTime(2024, 6, 17, 7), false, "9"},
      {EncodeDateTime(2024, 7, 2, 7), false, ""},    // a Tuesday
      {EncodeDateTime(2024, 7, 1, 8), false, ""},
      {EncodeDateTime(2024, 7, 1, 8), true, "5"},
  };
  for (const TCase& slotCase : cases) {
    SCOPED_TRACE(slotCase.Slot);
    EXPECT_EQ(GetAssignedTemplate(assignment, slotCase.Special, slotCase.Slot, reference),
              QString::fromUtf8(slotCase.Expected));
  }
}

}  // namespace
