/*
 * Checks the string list behind IStrings: name and value lines, sorting, comma text, line ends,
 * file encodings, JSON and XML forms, and shared use by threads. Two helpers turn short literals
 * into a list and a list back into plain lines, so the comparisons do not depend on GetText or
 * GetCommaText. Several tests go on with the list left by the step before, which makes their order
 * significant.
 */
#include "Classes/Formats/TStringsAdapter.h"

#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "support/TestFolders.h"

#include <QFile>

#include <gtest/gtest.h>

#include <thread>

namespace {

Ref<IStrings> Lines(std::initializer_list<const char*> iLines) {
  Ref<IStrings> result = MakeRef<TStringsAdapter>();
  for (const char* line : iLines) result->Add(QString::fromUtf8(line));
  return result;
}

QStringList AllLines(const Ref<IStrings>& iStrings) {
  QStringList result;
  for (auto& line : LinesOf(iStrings)) result << line;
  return result;
}

}  // namespace

TEST(TStringsAdapter, NameValueLines) {
  auto list = Lines({"Key=1", "Other=a=b", "plain"});
  // Names match without regard to case, and a line is split at its first "=": Other=a=b has the
  // value a=b. A line without "=" has neither name nor value.
  EXPECT_EQ(list->IndexOfName("key"), 0);
  EXPECT_EQ(list->GetValue("OTHER"), "a=b");
  EXPECT_EQ(list->GetName(2), "");
  EXPECT_EQ(list->GetValueFromIndex(2), "");
  EXPECT_EQ(list->GetValue("absent"), "");

  // Setting an empty value removes the line, unlike WriteString of the config values, which keeps
  // the key.
  list->SetValue("Key", "");
  EXPECT_EQ(AllLines(list), QStringList({"Other=a=b", "plain"}));
  // A replaced line stays in its place but takes the new spelling of the name, while an unknown
  // name is added at the end.
  list->SetValue("other", "2");
  list->SetValue("New", "3");
  EXPECT_EQ(AllLines(list), QStringList({"other=2", "plain", "New=3"}));
  EXPECT_EQ(AllLines(list->GetAllValues()), QStringList({"2", "", "3"}));
}

TEST(TStringsAdapter, InsertTakesEveryPositionUpToTheEnd) {
  auto list = Lines({"b", "d"});
  list->Insert(0, "a");
  // Positions count the lines already inserted: after "a" the list is a, b, d, so index 2 puts "c"
  // before "d".
  list->Insert(2, "c");
  list->Insert(list->GetCount(), "e");
  EXPECT_EQ(AllLines(list), QStringList({"a", "b", "c", "d", "e"}));
  // An index equal to the count appends; one more is already an error.
  EXPECT_THROW(list->Insert(list->GetCount() + 1, "x"), EListError);
  EXPECT_THROW(list->Insert(-1, "x"), EListError);
}

TEST(TStringsAdapter, SortedListIgnoresEqualLinesAndRefusesPositionalEdits) {
  auto list = Lines({"b", "A", "c"});
  list->SetSorted(true);
  EXPECT_EQ(AllLines(list), QStringList({"A", "b", "c"}));
  // "B" equals "b" when case is ignored, so the sorted list silently drops it and the count stays
  // 3.
  list->Add("B");
  EXPECT_EQ(list->GetCount(), 3);
  EXPECT_EQ(list->IndexOf("C"), 2);
  // Edits that choose a position or rewrite a line could break the order, so they throw; SetValue
  // is refused for a new name too.
  EXPECT_THROW(list->Insert(0, "x"), EListError);
  EXPECT_THROW(list->SetItem(0, "x"), EListError);
  EXPECT_THROW(list->SetValue("k", "v"), EListError);
  EXPECT_THROW(list->GetItem(3), EListError);
}

TEST(TStringsAdapter, CommaText) {
  struct Case {
    QStringList lines;
    QString text;
  };
  // Cases are checked in both directions. A single empty line is written as "" in quotes, since an
  // empty text stands for a list without lines. Quotes inside an item are doubled.
  const Case cases[] = {
      {{"a", "b c"}, "a,\"b c\""},
      {{""}, "\"\""},
      {{"a", "", "b"}, "a,,b"},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    Ref<IStrings> list = MakeRef<TStringsAdapter>();
    for (const auto& line : c.lines) list->Add(line);
    EXPECT_EQ(list->GetCommaText(), c.text);
    list->SetCommaText(c.text);
    EXPECT_EQ(AllLines(list), c.lines) << c.text.toStdString();
  }
  auto list = Lines({});
  // Outside quotes a blank separates items just like a comma, which is why items with blanks are
  // written in quotes. Blanks around a comma add no items, but a comma at the end leaves an empty
  // last item.
  list->SetCommaText("a b");
  EXPECT_EQ(AllLines(list), QStringList({"a", "b"}));
  list->SetCommaText("  x ,y,");
  EXPECT_EQ(AllLines(list), QStringList({"x", "y", ""}));
}

// Every character is consumed: a NUL (once read as an empty item over and over) stays in its item.
TEST(TStringsAdapter, CommaTextWithControlCharactersEnds) {
  // The NUL is added as a QChar because a C string literal would end at it.
  const QChar nul(0);
  // Control characters other than NUL separate items like blanks, so a, \x01, b, \x1f gives a and
  // b. After a closing quote a new item may start without a comma, as in the fourth case, where
  // the NUL becomes an item of its own.
  const std::pair<QString, QStringList> cases[] = {
      {QString("00:00,,,a") + nul + "b", {"00:00", "", "", QString("a") + nul + "b"}},
      {nul, {nul}},
      {QString("a,") + nul + ",", {"a", nul, ""}},
      {QString("\"x") + nul + "\"" + nul, {QString("x") + nul, nul}},
      {"a\x01" "b\x1f", {"a", "b"}},
  };
  for (const auto& [text, lines] : cases) {
    auto list = Lines({});
    list->SetCommaText(text);
    EXPECT_EQ(AllLines(list), lines) << text.toStdString();
  }
  // An item with a NUL must also survive being written as comma text and read again.
  auto list = Lines({});
  list->Add(QString("a") + nul + "b");
  list->SetCommaText(list->GetCommaText());
  EXPECT_EQ(AllLines(list), QStringList{QString("a") + nul + "b"});
}

TEST(TStringsAdapter, TextJoinAndNaturalSort) {
  auto list = Lines({});
  EXPECT_EQ(list->Join(";"), "");
  // The three kinds of line end may be mixed, \r\n counts once, and the last one does not open an
  // empty fifth line. GetText writes \r\n throughout.
  list->SetText("one\r\ntwo\rthree\nfour\n");
  EXPECT_EQ(AllLines(list), QStringList({"one", "two", "three", "four"}));
  EXPECT_EQ(list->GetText(), "one\r\ntwo\r\nthree\r\nfour\r\n");
  EXPECT_EQ(Lines({"x"})->Join(";"), "x");

  auto items = Lines({"item10", "Item2", "item1", "b", "a"});
  // Digits compare as numbers and letters without case, so Item2 comes before item10.
  items->SortNatural();
  EXPECT_EQ(AllLines(items), QStringList({"a", "b", "item1", "Item2", "item10"}));
}

TEST(TStringsAdapter, CopiesKeepDataValuesAndMergeDropsEmptyValues) {
  Ref<IStrings> list = MakeRef<TStringsAdapter>();
  list->AddObject("a=1", 7);
  list->AddObject("b=2", 9);
  auto copy = list->Clone();
  // Clearing the source shows that the clone has its own lines and data values.
  list->Clear();
  EXPECT_EQ(copy->GetData(1), 9u);

  auto target = Lines({"a=0", "c=3"});
  // An empty value removes the target's line, a new name is added, and a line without "=" is
  // passed over: a=0 goes, b=2 comes, "plain" has no effect.
  target->MergeValues(Lines({"a=", "b=2", "plain"}));
  EXPECT_EQ(AllLines(target), QStringList({"c=3", "b=2"}));

  // Adding a list to itself must stop after the lines it had at the start, so 2 lines become 4.
  target->AddStrings(target);
  EXPECT_EQ(target->GetCount(), 4);
}

TEST(TStringsAdapter, EnumeratorWalksLines) {
  auto list = Lines({"a", "b"});
  QStringList seen;
  // The enumerator starts before the first line, so MoveNext has to come before the first
  // GetCurrent.
  for (auto it = list->GetEnumerator(); it->MoveNext();) seen << it->GetCurrent();
  EXPECT_EQ(seen, QStringList({"a", "b"}));
}

TEST(TStringsAdapter, WrapsAListItDoesNotOwn) {
  TStringList items;
  items.Add("x");
  {
    // The wrapper writes through to the caller's list and leaves it alive when released. Sorting
    // has no effect on such a list, so GetSorted stays false.
    Ref<IStrings> wrapper = MakeRef<TStringsAdapter>(&items, nullptr);
    wrapper->Add("y");
    wrapper->SetSorted(true);
    EXPECT_FALSE(wrapper->GetSorted());
  }
  EXPECT_EQ(items.Count(), 2);
}

class TStringsAdapterFileTest : public TTempFolderTest {};

TEST_F(TStringsAdapterFileTest, KeepsTheEncodingOfTheLoadedFile) {
  // The sizes are given because the bytes contain NULs. FF FE marks little-endian UTF-16, followed
  // by "a", "é", CR and LF at two bytes each; saving must give back the mark and the encoding.
  const QByteArray utf16 = QByteArray("\xFF\xFE", 2) + QByteArray("a\0\xE9\0\r\0\n\0", 8);
  const QString path = WriteTempFile("utf16.txt", utf16);
  auto list = Lines({});
  list->LoadFromFile(path);
  EXPECT_EQ(AllLines(list), QStringList({QString::fromUtf8("a\xC3\xA9")}));
  list->SaveToFile(path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), utf16);

  // E9 and 80 do not form valid UTF-8 here, so the text is read as Windows-1252, where 80 is the
  // euro sign.
  list->LoadFromFile(WriteTempFile("ansi.txt", "caf\xE9 \x80"));
  EXPECT_EQ(list->GetItem(0), QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC"));
  EXPECT_THROW(list->LoadFromFile(TempPath("missing.txt")), EFileError);
}

TEST(TStringsAdapter, JSONForms) {
  auto list = Lines({"b=2", "a=1"});
  EXPECT_EQ(list->Save()->AsJSon(), R"(["b=2","a=1"])");
  // The map is ordered by name, while the array above keeps the order of the lines.
  EXPECT_EQ(list->SaveMap()->AsJSon(), R"({"a":"1","b":"2"})");

  // An object is accepted by Load as well and becomes name and value lines. The number 2 and the
  // empty string are left out, so x=1 alone remains.
  list->Load(JSONToPersistentStorage(R"({"x":"1","y":2,"z":""})"));
  EXPECT_EQ(AllLines(list), QStringList({"x=1"}));
  list->Load(JSONToPersistentStorage(R"(["p","q"])"));
  EXPECT_EQ(AllLines(list), QStringList({"p", "q"}));
  list->LoadMap(JSONToPersistentStorage(R"({"n":"v"})"));
  EXPECT_EQ(AllLines(list), QStringList({"n=v"}));
}

TEST(TStringsAdapter, XMLForms) {
  auto document = CreateXMLDoc();
  // A line with an empty name has no place in a map and is not saved.
  auto list = Lines({"b=2", "a=1", "=skipped"});
  document->SetDocumentElement(list->SaveMapAsXML(document, "Map", "Item", "Name", "Value", true));
  EXPECT_EQ(document->GetXML(), R"(<Map><Item Name="a" Value="1"/><Item Name="b" Value="2"/></Map>)");

  // The last argument chooses between attributes, as above, and child elements. The returned
  // element need not be placed in the document to give its XML.
  auto elements = list->SaveMapAsXML(document, "Map", "Item", "Name", "Value", false);
  EXPECT_EQ(elements->GetXML(),
            "<Map><Item><Name>a</Name><Value>1</Value></Item>"
            "<Item><Name>b</Name><Value>2</Value></Item></Map>");

  auto source = CreateXMLDocFromXML(
      "<Map><Item><Name>a</Name><Value>1</Value></Item><Item><Value>2</Value></Item>"
      "<Other><Name>c</Name><Value>3</Value></Other></Map>");
  // The second Item has no Name and Other is not an Item, so one pair is loaded; the former lines
  // are replaced.
  list->LoadMapFromXML(source->GetDocumentElement(), "Item", "Name", "Value", false);
  EXPECT_EQ(AllLines(list), QStringList({"a=1"}));

  auto plain = Lines({"x", "y"})->SaveToXML(document, "List", "Line");
  EXPECT_EQ(plain->GetXML(), "<List><Line>x</Line><Line>y</Line></List>");
  list->LoadFromXML(CreateXMLDocFromXML("<L><i>1</i><j>2</j><i>3</i></L>")->GetDocumentElement(),
                    "i");
  EXPECT_EQ(AllLines(list), QStringList({"1", "3"}));
}

TEST(TStringsAdapter, ConcurrentWritersAndReadersSeeWholeLines) {
  Ref<IStrings> list = MakeRef<TStringsAdapter>();
  auto writer = [&](const QString& iName) {
    for (int i = 0; i < 500; ++i) list->SetValue(iName + QString::number(i), "v");
  };
  std::thread first(writer, QStringLiteral("a"));
  std::thread second(writer, QStringLiteral("b"));
  for (int i = 0; i < 200; ++i) {
    // The bracket keeps the writers out between the two reads, so that the count and the last line
    // belong to the same state. EndRead has to follow, or the writers could not go on.
    list->BeginRead();
    const int count = list->GetCount();
    if (count > 0) {
      EXPECT_EQ(list->GetValueFromIndex(count - 1), "v");
    }
    list->EndRead();
  }
  first.join();
  second.join();
  // The prefixes a and b keep the names apart, so 2 times 500 writes must leave 1000 lines; fewer
  // would mean a lost write.
  EXPECT_EQ(list->GetCount(), 1000);
}
