/*
 * Checks the tree of JSON values: reading from text, bytes, streams and files, writing in several
 * styles, and access to members. Most tests parse or build a tree, then compare its written form,
 * which sorts members by name and so does not depend on the order they were added in. Others fix
 * the limits: integers of 64 bits, nesting depth, and containers that hold themselves. Values are
 * reference counted and shared, which matters for how deep trees are freed and for changes seen
 * through several parents.
 */
#include "Classes/Formats/IPersistentStorage.h"

#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "support/TestFolders.h"
#include "support/TestLocale.h"

#include <QBuffer>
#include <QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

QString ParsedAgain(const char* iJSON) {
  return JSONToPersistentStorage(QString::fromUtf8(iJSON))->AsJSon();
}

// Gives an empty text if nothing was raised, so a missing exception fails the comparison with the
// expected message.
QString MessageOf(const std::function<void()>& iAction) {
  try {
    iAction();
  } catch (const Exception& e) {
    return e.Message();
  }
  return {};
}

}  // namespace

TEST(PersistentStorage, ReadsAnyValueAndIgnoresTrailingText) {
  struct Case {
    const char* json;
    const char* written;
  };
  const Case cases[] = {
      {"42", "42"},
      {"{} trailing", "{}"},
      {"[1,2],", "[1,2]"},
      {R"({"a":1,"a":2})", R"({"a":2})"},
      {"3", "3"},
      {"0.1", "0.1"},
      {"3.0", "3"},
      {"-2.5e-7", "-2.5E-7"},
      {"1e20", "1E20"},
      {"9007199254740993", "9007199254740993"},
      {"-9223372036854775808", "-9223372036854775808"},
      {R"({"b":[true,false,null],"a":"x"})", R"({"a":"x","b":[true,false,null]})"},
  };
  // Some rows change on the way: the later of two equal names wins, 3.0 loses its fraction and the
  // exponent gets a capital E. 9007199254740993 is 2^53 + 1, which a double cannot hold, so it
  // shows that integers are kept as such.
  for (const auto& c : cases) EXPECT_EQ(ParsedAgain(c.json), c.written) << c.json;
  EXPECT_EQ(MessageOf([] { JSONToPersistentStorage(""); }), "Not a valid JSON object");
  EXPECT_EQ(MessageOf([] { JSONToPersistentStorage("{\"a\":"); }), "Not a valid JSON object");
  // Bytes and text report different messages for invalid input.
  EXPECT_EQ(MessageOf([] { JSONBytesToPersistentStorage("nope"); }), "Not a valid JSON value");
}

TEST(PersistentStorage, NumbersAreWrittenAndReadWithAPointInEveryLocale) {
  TDecimalCommaLocaleScope locale;
  // Without the locale the test would pass without having tried a decimal comma, so its absence
  // counts as a failure.
  ASSERT_TRUE(TDecimalCommaLocaleScope::Active()) << "de_DE.UTF-8 is not installed";
  auto object = CreatePersistentObject();
  object->SetNumber("x", 0.5)->SetNumber("big", 1.5e-7);
  EXPECT_EQ(object->AsJSon(), R"({"big":1.5E-7,"x":0.5})");
  EXPECT_EQ(object->FindString("x", ""), "0.5");
  EXPECT_EQ(JSONToPersistentStorage(object->AsJSon())->AsObject()->FindNumber("x", 0), 0.5);
}

TEST(PersistentStorage, NumbersKeepSixtyFourBitIntegersExact) {
  auto object = JSONToPersistentStorage(R"({"id":1234567890123456789,"half":2.5,"odd":3.5})")
                    ->AsObject();
  // The number is beyond 2^53, so a detour through a double would change its last digits.
  EXPECT_EQ(object->FindInteger("id", 0), 1234567890123456789);
  EXPECT_TRUE(object->GetValue("id")->AsNumber()->IsInteger());
  // Halves are rounded to the even neighbour: 2.5 gives 2, and 3.5 below gives 4.
  EXPECT_EQ(object->GetValue("half")->AsNumber()->GetIntValue(), 2);
  EXPECT_EQ(object->FindInteger("odd", 0), 4);
  EXPECT_EQ(object->FindString("id", ""), "1234567890123456789");
  EXPECT_EQ(object->FindString("half", ""), "2.5");
}

TEST(PersistentStorage, IntegersOutsideSixtyFourBitsRaiseInsteadOfWrapping) {
  // "big" is 2^63, one more than the largest 64-bit integer, while "min" is exactly the smallest
  // and still has to be read.
  const auto object = JSONToPersistentStorage(R"({"big":9223372036854775808,"low":-1e19,)"
                                              R"("huge":1e300,"min":-9223372036854775808})")
                          ->AsObject();
  for (const char* name : {"big", "low", "huge"}) {
    EXPECT_THROW(object->GetValue(name)->AsNumber()->GetIntValue(), ERangeError) << name;
    EXPECT_THROW(object->FindInteger(name, 0), ERangeError) << name;
  }
  EXPECT_EQ(object->FindInteger("min", 0), std::numeric_limits<std::int64_t>::min());
  // Not a number has no integer value and raises as well.
  EXPECT_THROW(CreatePersistentNumber(std::nan(""))->GetIntValue(), ERangeError);
  EXPECT_EQ(CreatePersistentNumber(-2.5)->GetIntValue(), -2);
}

TEST(PersistentStorage, DeepNestingIsRefusedOnReadingAndCostsNoStackOtherwise) {
  // A million "[" (1 MB): a clear error, not a stack overflow.
  EXPECT_THAT([] { JSONBytesToPersistentStorage(QByteArray(1000000, '[')); },
              testing::ThrowsMessage<EJSONError>(testing::StrEq("JSON text nested deeper than 512 levels")));
  // One level more than the limit is refused; the text below, exactly at the limit, is read and
  // written back unchanged.
  EXPECT_THROW(JSONToPersistentStorage(QString(kMaxJSONDepth + 1, u'[')), EJSONError);
  const QByteArray deepest = QByteArray(kMaxJSONDepth, '[') + QByteArray(kMaxJSONDepth, ']');
  EXPECT_EQ(JSONBytesToPersistentStorage(deepest)->AsJSon().toLatin1(), deepest);
  // A tree built deeper than any text may be is written and freed without recursion.
  constexpr int kLevels = 200000;
  Ref<IPersistentArray> root = CreatePersistentArray();
  Ref<IPersistentArray> current = root;
  for (int i = 0; i < kLevels; ++i) {
    const Ref<IPersistentArray> inner = CreatePersistentArray();
    current->Add(inner);
    current = inner;
  }
  // Lets go of the innermost array, so that resetting root below releases the whole chain.
  current.Reset();
  // Each of the 200,001 arrays, root included, writes just its two brackets, which makes 400,002
  // characters.
  EXPECT_EQ(root->AsJSon(false, true).size(), 2 * (kLevels + 1));
  root.Reset();
}

TEST(PersistentStorage, DeepTreesOfObjectsAndArraysAreFreedWithoutRecursion) {
  // Each level a container holding leaves beside the next level, as an item's list form holds
  // texts beside its folders; freed as a whole, by clearing and as a member replaced.
  constexpr int kLevels = 200000;
  enum TShape { sObjects, sArrays, sAlternating };
  enum TFreeing { fWhole, fCleared, fReplaced };
  for (const TShape shape : {sObjects, sArrays, sAlternating})
    for (const TFreeing freeing : {fWhole, fCleared, fReplaced}) {
      const Ref<IPersistentObject> owner = CreatePersistentObject();
      Ref<IPersistentStorage> current = owner->CreateArray("tree");
      Ref<IPersistentObject> kept;
      for (int i = 0; i < kLevels; ++i) {
        // In the alternating shape even levels are objects and odd ones arrays, so freeing has to
        // pass from one kind to the other at each step.
        const bool object = shape == sObjects || (shape == sAlternating && i % 2 == 0);
        const Ref<IPersistentStorage> inner =
            object ? Ref<IPersistentStorage>(CreatePersistentObject()) : Ref<IPersistentStorage>(CreatePersistentArray());
        // The kind of the outer container decides how the new one is added; its own kind only
        // matters in the next round.
        if (current->GetType() == ptArray) {
          current->AsArray()->AddString("leaf");
          current->AsArray()->Add(inner);
        } else {
          current->AsObject()->SetString("leaf", "text");
          current->AsObject()->Add("next", inner);
        }
        current = inner;
      }
      // The deepest level is still held here: freeing the tree leaves it whole.
      kept = current->GetType() == ptObject ? current->AsObject() : current->AsArray()->AddObject();
      kept->SetString("kept", "yes");
      // From here on only the tree and kept hold the lowest level, so the calls below really free
      // all that is above it.
      current.Reset();
      if (freeing == fCleared)
        owner->GetValue("tree")->AsArray()->Clear();
      else if (freeing == fReplaced)
        owner->SetNull("tree");
      else
        owner->DeleteValue("tree");
      EXPECT_EQ(kept->AsJSon(), R"({"kept":"yes"})") << shape << ' ' << freeing;
    }
}

TEST(PersistentStorage, AContainerInsideItselfGivesEmptyText) {
  const Ref<IPersistentArray> array = CreatePersistentArray();
  const Ref<IPersistentObject> object = array->AddObject();
  // Closes a circle: the array holds the object, which now holds the array.
  object->SetArray("loop", array);
  EXPECT_EQ(array->AsJSon(), "");
  // Breaks the circle, after which the array can be written again. Reference counts alone would
  // never free the two while they hold each other.
  object->SetNull("loop");
  EXPECT_EQ(array->AsJSon(), R"([{"loop":null}])");
}

TEST(PersistentStorage, Escaping) {
  auto text = CreatePersistentString(QString::fromUtf8("a/\xC3\xA9\"\\\t\x01\xF0\x9F\x8E\xB5"));
  // With the second argument set the output is pure ASCII: the slash is escaped too, and the note
  // sign becomes a surrogate pair.
  EXPECT_EQ(text->AsJSon(false, true), R"("a\/\u00e9\"\\\t\u0001\ud83c\udfb5")");
  // Without it only the quote and the backslash are escaped; the tab and the control character are
  // written as they are.
  EXPECT_EQ(text->AsJSon(false, false),
            QString::fromUtf8("\"a/\xC3\xA9\\\"\\\\\t\x01\xF0\x9F\x8E\xB5\""));
  EXPECT_EQ(JSONToPersistentStorage(text->AsJSon())->AsString()->GetValue(),
            text->GetValue());
}

TEST(PersistentStorage, BytesWithoutMarkAreUTF8WithWindows1252Fallback) {
  struct Case {
    QByteArray bytes;
    QString text;
  };
  // In turn: plain UTF-8, UTF-8 with a mark, bytes that are not valid UTF-8 and are therefore read
  // as Windows-1252, and UTF-16 with a mark. The last needs its length given, because it contains
  // zero bytes.
  const Case cases[] = {
      {"\"caf\xC3\xA9\"", QString::fromUtf8("caf\xC3\xA9")},
      {"\xEF\xBB\xBF\"caf\xC3\xA9\"", QString::fromUtf8("caf\xC3\xA9")},
      {"\"caf\xE9 \x80\"", QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC")},
      {QByteArray("\xFF\xFE\"\0\xE9\0\"\0", 8), QString::fromUtf8("\xC3\xA9")},
  };
  for (const auto& c : cases) {
    QBuffer stream;
    stream.setData(c.bytes);
    stream.open(QIODevice::ReadOnly);
    // Moves off the start on purpose: loading must take the whole stream, whatever its position.
    stream.seek(1);
    EXPECT_EQ(LoadPersistentStorageFromStream(stream)->AsString()->GetValue(), c.text)
        << c.bytes.toHex().toStdString();
  }
}

TEST(PersistentStorage, IndentedOutput) {
  auto object = CreatePersistentObject();
  object->SetString("name", "x")->SetInteger("n", 1);
  object->CreateArray("list")->AddNumber(0.5);
  object->CreateObject("empty");
  // Each level is indented by one space and lines end in CR LF. An array's closing bracket stays
  // behind its last item, and an empty object stays on one line.
  EXPECT_EQ(object->AsJSon(true, true),
            "{\r\n \"empty\": {},\r\n \"list\": [\r\n  0.5],\r\n \"n\": 1,\r\n \"name\": \"x\"\r\n}");
}

TEST(PersistentStorage, ObjectMembers) {
  auto object = CreatePersistentObject();
  object->SetString("s", "12")->SetNumber("n", 12)->SetBoolean("b", true)->SetNull("z");
  // The Find methods convert little: a text of digits is no number and gives the default, a number
  // can be read as text, and a boolean cannot.
  EXPECT_EQ(object->FindInteger("s", 7), 7);
  EXPECT_EQ(object->FindString("n", ""), "12");
  EXPECT_EQ(object->FindString("b", "d"), "d");
  EXPECT_FALSE(object->FindBoolean("n", false));
  // GetValue raises for a missing name, where the Find methods return their default.
  EXPECT_EQ(MessageOf([&] { object->GetValue("missing"); }), "No such item: missing");
  EXPECT_EQ(MessageOf([&] { object->GetValue("s")->AsNumber(); }), "Interface not supported");

  object->CreateArray("list");
  // A member of another kind is not replaced but raises, while the matching call below returns the
  // existing array itself.
  EXPECT_EQ(MessageOf([&] { object->FindOrCreateObject("list"); }), "Duplicates not allowed");
  EXPECT_EQ(object->FindOrCreateArray("list"), object->GetValue("list"));

  auto target = CreatePersistentObject();
  target->SetNumber("a", 1);
  auto other = CreatePersistentObject();
  other->SetNumber("0", 0)->SetNumber("a", 2)->SetNumber("b", 3);
  // Merging goes by name and is not undone on failure: "0" is added, "a" is already there and
  // raises, and "b" is never reached. The target keeps its own "a".
  EXPECT_EQ(MessageOf([&] { target->Merge(other); }), "Duplicates not allowed");
  EXPECT_TRUE(target->FindValue("0"));
  EXPECT_FALSE(target->FindValue("b"));
  EXPECT_EQ(target->FindNumber("a", 0), 1);

  Ref<IStrings> names = MakeRef<TStringsAdapter>();
  target->GetNames(names);
  EXPECT_EQ(names->GetCommaText(), "0,a");
  // Deleting a name that is not there does nothing.
  object->DeleteValue("missing");
}

TEST(PersistentStorage, ValuesAreSharedNotCopied) {
  auto shared = CreatePersistentObject();
  auto a = CreatePersistentArray();
  a->Add(shared);
  a->Add(shared);
  // Changed after it was added twice, so both places in the written array show the new member.
  shared->SetNumber("x", 1);
  EXPECT_EQ(a->AsJSon(), R"([{"x":1},{"x":1}])");
  EXPECT_THROW(a->GetItem(2), EListError);
  int seen = 0;
  // MoveNext has to be called before the first GetCurrent. Each item that is the shared object
  // itself adds one.
  for (auto it = a->GetEnumerator(); it->MoveNext();) seen += it->GetCurrent() == shared;
  EXPECT_EQ(seen, 2);
}

class PersistentStorageFileTest : public TTempFolderTest {};

TEST_F(PersistentStorageFileTest, SavedFilesAreASCIIAndReadBack) {
  auto object = CreatePersistentObject();
  // The literal is split before the "e", which is a hexadecimal digit and would otherwise be read
  // as part of the escape.
  object->SetString("title", QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e"));
  object->Save(TempPath("out.json"));
  QFile file(TempPath("out.json"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // The raw literal looks for the escapes as written out in the file, not for the letters
  // themselves.
  EXPECT_TRUE(bytes.contains(R"(Gr\u00fc\u00dfe)")) << bytes.toStdString();
  EXPECT_EQ(LoadPersistentStorageFromFile(TempPath("out.json"))->AsJSon(), object->AsJSon());
  EXPECT_THROW(LoadPersistentStorageFromFile(TempPath("missing.json")), EFileError);
}
