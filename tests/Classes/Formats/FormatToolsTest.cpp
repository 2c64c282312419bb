/*
 * Checks the helpers that the storage formats rest on: regular expressions, conversions from JSON
 * and property lists, CSV lines, byte sets and the list comparison. The expected values fix edge
 * cases as well as normal results, such as empty parts, parts that cannot be read and groups that
 * matched nothing. The list comparison can use a table or, when its limits rule that out, a search
 * in linear space; the tests run both on the same lists and check one against the other or against
 * a simple reference. Random lists come from fixed seeds, so a failure can be repeated.
 */
#include "Classes/Formats/ByteSet.h"
#include "Classes/Formats/DataStructureTools.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/ListDiff.h"
#include "Classes/Formats/StringsText.h"
#include "Classes/Formats/TStringList.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Formats/TTrevalonRegExpr.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Copies the lines into a Qt list, so that a test can compare all of them, and their order, at
// once.
QStringList LinesOfList(const Ref<IStrings>& iStrings) {
  QStringList result;
  for (auto& line : LinesOf(iStrings)) result << line;
  return result;
}

TByteSet ByteSetOf(std::initializer_list<int> iMembers) {
  TByteSet set;
  for (int member : iMembers) set.set(static_cast<std::size_t>(member));
  return set;
}

}  // namespace

TEST(TTrevalonRegExpr, MatchesWithTheProgramDefaults) {
  TTrevalonRegExpr expression;
  EXPECT_TRUE(expression.Matches("^SLEEP (\\d+)", "SLEEP 250"));
  EXPECT_EQ(expression.Match(1), "250");
  EXPECT_TRUE(expression.Matches("A.B", "A\nB")) << "a dot matches line breaks";
  // ^ and $ stand for the ends of the whole text, not of each line, so the "a" before the line
  // break is no match.
  EXPECT_FALSE(expression.Matches("^a$", "a\nb"));
  EXPECT_FALSE(expression.Matches("x", "X"));
  expression.SetModifierI(true);
  EXPECT_TRUE(expression.Matches("x", "X"));

  // This modifier sets greed. Switched off, (.+) stops at the first ">" and gives "a"; switched
  // on, it runs to the last one and gives "a><b".
  expression.SetModifierG(false);
  EXPECT_TRUE(expression.Matches("<(.+)>", "<a><b>"));
  EXPECT_EQ(expression.Match(1), "a");
  expression.SetModifierG(true);
  // Exec without a text searches the previous one again, and the changed modifier must count
  // although pattern and text are the same.
  EXPECT_TRUE(expression.Exec());
  EXPECT_EQ(expression.Match(1), "a><b");

  // Positions and lengths count UTF-16 units, not UTF-8 bytes: the two accented letters start at 3
  // and have length 2, though they take four bytes.
  EXPECT_TRUE(expression.Matches("(x)?(\xC3\xA9+)", QString::fromUtf8("caf\xC3\xA9\xC3\xA9!")));
  EXPECT_EQ(expression.MatchPos(2), 3);
  EXPECT_EQ(expression.MatchLen(2), 2);
  // Group 1 took no part in the match. Its text is empty, and the position -1 tells it from a
  // group that matched an empty text.
  EXPECT_EQ(expression.Match(1), "");
  EXPECT_EQ(expression.MatchPos(1), -1);
  EXPECT_THROW(expression.Matches("(", "x"), ERegExprError);
}

// Beyond the JIT's stack (about 3,000 characters for this pattern) the search was reported as no
// match; the interpreter finishes it. Hitting the match limit is an error, not "no match".
TEST(TTrevalonRegExpr, DeepSearchesFallBackToTheInterpreterAndLimitsAreErrors) {
  TTrevalonRegExpr expression;
  EXPECT_TRUE(expression.Matches("(?:a|b)*$", QString("ab").repeated(5000)));
  // 5,000 pairs make 10,000 characters; the length shows that the match covers the whole text and
  // not just an end piece.
  EXPECT_EQ(expression.MatchLen(0), 10000);
  // The nested repeats can divide forty letters in an exponential number of ways, and the final
  // "b" makes each fail, so the limit is reached.
  EXPECT_THROW(expression.Matches("^(a+)+$", QString(40, u'a') + u'b'), ERegExprError);
}

// Positions are UTF-16 indexes of a text of one- to four-byte characters, match after match; each
// is found from the one before, not by decoding the text before it again.
TEST(TTrevalonRegExpr, PositionsOfEveryMatchInALongText) {
  // The unit has five characters but six UTF-16 units, as the last one before the semicolon needs
  // a surrogate pair. The semicolons are therefore at 5, 11, 17 and so on.
  const QString unit = QString::fromUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5;");
  const QString text = unit.repeated(20000);
  TTrevalonRegExpr expression(";");
  int count = 0;
  for (bool found = expression.Exec(text); found; found = expression.ExecNext(), ++count)
    ASSERT_EQ(expression.MatchPos(0), (count + 1) * unit.size() - 1);
  EXPECT_EQ(count, 20000);
  // A new pattern starts again at the beginning of the text, not where the last search ended.
  ASSERT_TRUE(expression.Matches("\xC3\xA9", text));
  EXPECT_EQ(expression.MatchPos(0), 1);
  // 20,000 separators give 20,001 parts, the last one empty because the text ends with a
  // separator.
  EXPECT_EQ(LinesOfList(RegExprSplit(";", text)).size(), 20001);
}

TEST(DataStructureTools, RegularExpressionRoutines) {
  Ref<IStrings> strings;
  EXPECT_TRUE(RegExprMatchToStrings("(\\d+)-(\\d+)", "a 12-34 b", strings));
  // The whole match comes first, then the groups in order.
  EXPECT_EQ(LinesOfList(strings), QStringList({"12-34", "12", "34"}));
  EXPECT_FALSE(RegExprMatchToStrings("z", "a", strings));
  // A failed match empties the list, so no lines of the earlier match remain in it.
  EXPECT_EQ(strings->GetCount(), 0);
  EXPECT_TRUE(RegExprMatches("^PLAYER (\\d)", "PLAYER 1 START"));
  EXPECT_EQ(LinesOfList(RegExprSplit(",", "a,,b")), QStringList({"a", "", "b"}));
  EXPECT_EQ(LinesOfList(RegExprSplit(",", "")), QStringList({""}));
  // "x*" matches the empty text before "a", between the letters and at the end. Three matches give
  // four parts, and the search has to move on after each empty match.
  EXPECT_EQ(LinesOfList(RegExprSplit("x*", "ab")), QStringList({"", "a", "b", ""}));
}

TEST(DataStructureTools, JSONHelpers) {
  // Whatever is not a complete JSON array gives an empty array instead of an exception: no text,
  // an object, or an array cut short.
  EXPECT_EQ(JSONToPersistentArrayOrEmpty("")->GetCount(), 0);
  EXPECT_EQ(JSONToPersistentArrayOrEmpty(R"({"a":1})")->GetCount(), 0);
  EXPECT_EQ(JSONToPersistentArrayOrEmpty("[1,")->GetCount(), 0);
  EXPECT_EQ(JSONToPersistentArrayOrEmpty("[1,2]")->GetCount(), 2);
  auto object = JSONToPersistentStorage(R"({"b":1,"a":2})")->AsObject();
  // The list holds only the member names, sorted, although "b" comes first in the text.
  EXPECT_EQ(PersistentObjectToStrings(object)->GetCommaText(), "a,b");
}

TEST(DataStructureTools, PropertyLists) {
  auto document = CreateXMLDocFromXML(R"(<plist><dict>
      <key>Name</key><string>Track</string>
      <key>Size</key><integer>42</integer>
      <key>Rate</key><real>0.5</real>
      <key>Flags</key><array><true/><false/><date>2024-01-01T00:00:00Z</date><data>AQI=</data></array>
      <key>Dangling</key>
    </dict></plist>)");
  auto value = PListToPersistentStorage(document->GetDocumentElement()->SelectNode("dict"));
  // Dates and data stay the texts they were, the members come out sorted by name, and "Dangling"
  // is dropped because no value follows it.
  EXPECT_EQ(value->AsJSon(),
            R"({"Flags":[true,false,"2024-01-01T00:00:00Z","AQI="],"Name":"Track","Rate":0.5,"Size":42})");

  auto failures = CreateXMLDocFromXML(
      "<p><dict><string>x</string><string>y</string></dict><unknown/>"
      "<dict><key>a</key><true/><key>a</key><false/></dict></p>");
  auto nodes = failures->GetDocumentElement()->GetChildNodes();
  // The three nodes fail for different reasons: values without a key before them, an element of
  // unknown type, and the same key twice.
  EXPECT_THROW(PListToPersistentStorage(nodes->GetItem(0)), EJSONError);
  EXPECT_THROW(PListToPersistentStorage(nodes->GetItem(1)), EJSONError);
  EXPECT_THROW(PListToPersistentStorage(nodes->GetItem(2)), EJSONError);
}

TEST(DataStructureTools, CopyStringsToAPlainList) {
  TStringList target;
  target.Add("old");
  // The copy replaces what the target held, so "old" is gone. "a=1" can still be looked up by its
  // name.
  CopyStringsTo(MakeRef<TStringsAdapter>()->Add("a=1")->Add("b"), target);
  ASSERT_EQ(target.Count(), 2);
  EXPECT_EQ(target.Value("a"), "1");
}

TEST(StringsText, CSVLines) {
  // A quote inside a field is doubled, so b" is written as "b""".
  EXPECT_EQ(StringsToCSVLine({"a", "b\""}, u';', u'"'), "\"a\";\"b\"\"\"");
  // A null quote character switches quoting off.
  EXPECT_EQ(StringsToCSVLine({"a", "b"}, u',', QChar()), "a,b");
  // A single empty field is written as two double quotes, even with another quote character, to
  // tell it from a line without fields, which is empty.
  EXPECT_EQ(StringsToCSVLine({""}, u';', u'\''), "\"\"");
  EXPECT_EQ(StringsToCSVLine({}, u';', u'"'), "");
}

TEST(ByteSet, TextForms) {
  EXPECT_EQ(ByteSetToText(ByteSetOf({1, 2, 3, 5})), "1-3, 5");
  EXPECT_EQ(ByteSetToText(ByteSetOf({7})), "7");
  // The run ends at the highest byte, where a loop counting in a byte would wrap round to 0.
  EXPECT_EQ(ByteSetToText(ByteSetOf({250, 251, 252, 253, 254, 255})), "250-255");
  TByteSet all;
  all.set();
  // A part that cannot be read also discards what came before it: here only 5 is left, and "1,,2"
  // below leaves only 2. An empty part at the very end discards nothing.
  EXPECT_EQ(TextToByteSet("1-3,x,5", all), ByteSetOf({5}));
  // A range has to rise: one with equal ends adds nothing.
  EXPECT_EQ(TextToByteSet("5-5", all), TByteSet());
  EXPECT_EQ(TextToByteSet("1,2,", all), ByteSetOf({1, 2}));
  EXPECT_EQ(TextToByteSet("1,,2", all), ByteSetOf({2}));
  EXPECT_EQ(TextToByteSet(" 1 - 3 , 9", all), ByteSetOf({1, 2, 3, 9}));
  // A range that goes past 255 leaves nothing and raises no error, while the single number 300
  // below raises one.
  EXPECT_EQ(TextToByteSet("1-3,200-300", all), TByteSet());
  // The second argument limits the result: of 1 to 4 only 2 and 4 are in it.
  EXPECT_EQ(TextToByteSet("1-4", ByteSetOf({2, 4, 6})), ByteSetOf({2, 4}));
  EXPECT_THROW(TextToByteSet("300", all), ERangeError);

  const TByteSet set = ByteSetOf({4, 9});
  EXPECT_EQ(ByteSetFirst(set), 4);
  EXPECT_EQ(ByteSetLast(set), 9);
  EXPECT_EQ(ByteSetNext(set, 5), 9);
  // 0 means that no member follows, so callers cannot tell it from byte 0 by the result alone.
  EXPECT_EQ(ByteSetNext(set, 10), 0);
  EXPECT_THROW(ByteSetFirst(TByteSet()), EEnumError);
}

TEST(ComputeListDiff, ClassicResults) {
  struct Case {
    std::vector<char> first;
    std::vector<char> second;
    std::vector<char> common;
  };
  const Case cases[] = {
      {{'x', 'y', 'z'}, {'x', 'z'}, {'x', 'z'}},
      {{'a', 'b'}, {'b', 'a'}, {'b'}},
      {{}, {'a'}, {}},
      {{'a', 'b', 'c', 'd'}, {'a', 'x', 'c', 'y', 'd'}, {'a', 'c', 'd'}},
  };
  for (const auto& c : cases) {
    std::vector<char> common;
    ComputeListDiff(c.first, c.second, common);
    EXPECT_EQ(common, c.common);
    // The first limit of 0 leaves no room for the table and forces the search. For "ab" and "ba"
    // either letter alone is a longest result, so only the length is compared. The output vector
    // is reused, which works because each call replaces its contents.
    ComputeListDiff(c.first, c.second, common, {0, std::size_t(-1)});
    EXPECT_EQ(common.size(), c.common.size()) << "linear-space search";
  }
}

TEST(ComputeListDiff, LinearSpaceSearchFindsLongestCommonSubsequences) {
  // Five different values in lists of up to 39 items give many repeats and ties; a length of 0 can
  // come up too.
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    std::vector<int> first(random() % 40), second(random() % 40);
    for (auto& item : first) item = static_cast<int>(random() % 5);
    for (auto& item : second) item = static_cast<int>(random() % 5);
    std::vector<int> byTable, bySearch;
    ComputeListDiff(first, second, byTable);
    ComputeListDiff(first, second, bySearch, {0, std::size_t(-1)});
    ASSERT_EQ(bySearch.size(), byTable.size());
    // The result is a subsequence of both lists.
    for (const auto* list : {&first, &second}) {
      // The iterator only moves forward and steps past each item found, so the items must appear
      // in this order and none can be used twice.
      auto it = list->begin();
      for (int item : bySearch) {
        it = std::find(it, list->end(), item);
        ASSERT_NE(it, list->end());
        ++it;
      }
    }
  }
}

// The runs name places in both lists: every item of a run equals its counterpart, the runs follow
// each other in both lists, touching runs are one, and together they are the subsequence.
TEST(ComputeListDiff, RunsPointAtTheCommonItemsInBothLists) {
  std::mt19937 random(11);
  for (int round = 0; round < 50; ++round) {
    std::vector<int> first(random() % 60), second(random() % 60);
    for (auto& item : first) item = static_cast<int>(random() % 4);
    for (auto& item : second) item = static_cast<int>(random() % 4);
    // Each pair of lists is compared with the default limits and then with the table ruled out.
    for (const TListDiffLimits limits : {TListDiffLimits(), TListDiffLimits{0, std::size_t(-1)}}) {
      std::vector<TListDiffBlock> blocks;
      ComputeListDiffBlocks(first, second, blocks, limits);
      std::vector<int> common, fromBlocks;
      ComputeListDiff(first, second, common, limits);
      // These hold where the previous run ended in each list; the next run may not start before
      // them.
      std::size_t endFirst = 0, endSecond = 0;
      for (std::size_t b = 0; b < blocks.size(); ++b) {
        const TListDiffBlock& block = blocks[b];
        ASSERT_GT(block.Count, 0u);
        ASSERT_GE(block.First, endFirst);
        ASSERT_GE(block.Second, endSecond);
        // Left out for the first run, which may well start at 0 in both lists, where both ends
        // still are.
        if (b > 0) {
          EXPECT_FALSE(block.First == endFirst && block.Second == endSecond) << "touching runs are one";
        }
        for (std::size_t i = 0; i < block.Count; ++i) {
          ASSERT_EQ(first[block.First + i], second[block.Second + i]);
          fromBlocks.push_back(first[block.First + i]);
        }
        endFirst = block.First + block.Count;
        endSecond = block.Second + block.Count;
      }
      ASSERT_LE(endFirst, first.size());
      ASSERT_LE(endSecond, second.size());
      EXPECT_EQ(fromBlocks, common);
    }
  }
}

// The search past the table against the plainest longest-common-subsequence there is.
TEST(ComputeListDiff, SearchAgreesWithAReferenceOnSmallEdits) {
  // length[i][j] is the longest common length of the text ends starting at i and j. The extra row
  // and column of zeros stand for empty ends, so the loops fill the table backwards and the answer
  // is at [0][0]. For "a" and "xxxxaxxxx" it is 1.
  const auto reference = [](const std::string& iA, const std::string& iB) {
    std::vector<std::vector<std::size_t>> length(iA.size() + 1, std::vector<std::size_t>(iB.size() + 1, 0));
    for (std::size_t i = iA.size(); i-- > 0;)
      for (std::size_t j = iB.size(); j-- > 0;)
        length[i][j] = iA[i] == iB[j] ? length[i + 1][j + 1] + 1 : std::max(length[i + 1][j], length[i][j + 1]);
    return length[0][0];
  };
  struct Case {
    const char* Name;
    std::string First, Second;
  };
  const Case cases[] = {
      {"insert", "abcdef", "abcXdef"},          {"insert at both ends", "abc", "XabcY"},
      {"delete", "abcdef", "abdef"},            {"delete at both ends", "abcde", "bcd"},
      {"move forward", "abcdefgh", "bcdefgah"}, {"move back", "abcdefgh", "ahbcdefg"},
      {"swap", "abcdefgh", "afcdebgh"},         {"replace one", "abcdef", "abXdef"},
      {"replace all", "abcd", "WXYZ"},          {"first empty", "", "abc"},
      {"second empty", "abc", ""},              {"both empty", "", ""},
      {"reversed", "abcdefg", "gfedcba"},       {"repeats", "aabbaabb", "ababab"},
      {"unequal lengths", "a", "xxxxaxxxx"},    {"one of many", "xxxxaxxxx", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<char> first(c.First.begin(), c.First.end()), second(c.Second.begin(), c.Second.end());
    std::vector<char> common;
    ComputeListDiff(first, second, common, {0, std::size_t(-1)});
    EXPECT_EQ(common.size(), reference(c.First, c.Second));
    for (const auto* list : {&first, &second}) {
      auto it = list->begin();
      for (char item : common) {
        it = std::find(it, list->end(), item);
        ASSERT_NE(it, list->end()) << "not a subsequence";
        ++it;
      }
    }
  }
}

// Work grows with the changes, not the lists: a long list with an item moved from one end to the
// other keeps every other item, where a table of its middle would be far past any bound.
TEST(ComputeListDiff, AFewChangesInLongListsKeepTheRest) {
  std::vector<int> first(20000);
  for (int i = 0; i < int(first.size()); ++i) first[std::size_t(i)] = i;
  // The same items with 0 moved from the front to the back: the longest common part is 1 to 19999.
  std::vector<int> moved(first.begin() + 1, first.end());
  moved.push_back(0);
  std::vector<int> swapped = first;
  std::swap(swapped[10], swapped[19990]);
  std::vector<int> common;
  ComputeListDiff(first, moved, common);
  EXPECT_EQ(common, std::vector<int>(first.begin() + 1, first.end()));
  ComputeListDiff(first, swapped, common);
  // Keeping either swapped item would cost all those between the two places, so both are given up
  // and 19,998 remain.
  EXPECT_EQ(common.size(), first.size() - 2);
}

TEST(ComputeListDiff, HugeUnlikeListsKeepOnlyPrefixAndSuffix) {
  // Both lists start with 0 and end with 9, and between them 1 to 1000 meets -1 to -1000. The
  // middles have nothing in common, so giving up on them under the small limits still yields the
  // exact result.
  std::vector<int> first{0}, second{0};
  for (int i = 1; i <= 1000; ++i) {
    first.push_back(i);
    second.push_back(-i);
  }
  first.push_back(9);
  second.push_back(9);
  std::vector<int> common;
  ComputeListDiff(first, second, common, {100, 1000});
  EXPECT_EQ(common, std::vector<int>({0, 9}));
}
