/*
 * Checks an object whose fields are reachable by name as it is saved to and loaded from XML and
 * JSON, compared, hashed, cloned, assigned and observed. Each test starts with a fresh record
 * holding the declared defaults, and FillRecord moves its fields away from them so that a lost
 * field shows. Defaults link the two directions: saving leaves out fields that hold them, and
 * loading restores them where the input is silent. Change messages arrive through a dispatcher, so
 * tests wait for it to be idle before counting them.
 */
#include "TTestRecord.h"
#include "support/TObjectModelTest.h"

#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <gtest/gtest.h>

namespace {

Ref<ISXMLNode> ParseElement(const QString& iXML) { return CreateXMLDocFromXML(iXML)->GetDocumentElement(); }

}  // namespace

class SerializableObject : public TObjectModelTest {
protected:
  Ref<TTestRecord> fRecord = MakeRef<TTestRecord>(fInstance);

  // Every field away from its default.
  void FillRecord(TTestRecord& ioRecord) {
    ioRecord.fTitle = "Morning show";
    ioRecord.fCount = -42;
    ioRecord.fGain = -3.25;
    // Enabled defaults to true, so false is the value that has to be written.
    ioRecord.fEnabled = false;
    ioRecord.fLoop = true;
    ioRecord.fCreated = EncodeDateTime(2024, 3, 1, 6, 30, 15);
    ioRecord.fStart = -0.25;
    ioRecord.fLength = 183.5;
    ioRecord.fColor = 0x3366CC;
    ioRecord.fMood = tmSad;
    ioRecord.fMoods = {tmHappy, tmCalm};
    ioRecord.fTags = {tmSad};
    ioRecord.fPassword = "sécret";
    ioRecord.fCode = "B7";
    // The record already holds its lines, attributes and details, so these are filled in place and
    // not replaced.
    ioRecord.fLines->Add("one")->Add("two");
    ioRecord.fAttributes->SetValue("Artist", "Ünder");
    ioRecord.fDetails->fNote = "from the archive";
    ioRecord.fDetails->fRating = 5;
  }
};

TEST_F(SerializableObject, ConstructorGivesTheDeclaredDefaults) {
  EXPECT_EQ(fRecord->fCount, 5);
  EXPECT_TRUE(fRecord->fEnabled);
  EXPECT_EQ(fRecord->fMood, tmUnknown);
  EXPECT_EQ(fRecord->fCode, "X");
  EXPECT_EQ(fRecord->fDetails->fRating, 3);
}

TEST_F(SerializableObject, AllDefaultsWriteOnlyTheClass) {
  const Ref<ISXMLNode> element = fRecord->GetXMLDoc()->GetDocumentElement();
  EXPECT_EQ(element->GetNodeName(), "Record");
  EXPECT_EQ(element->GetAttribute("Class"), "TESTRECORD");
  // Fields at their default are not written, so a reader must know the same defaults to get the
  // values back.
  EXPECT_EQ(element->GetChildNodes()->GetCount(), 0);
  // A nested object that exists is always part of the JSON form.
  EXPECT_EQ(fRecord->Save()->AsJSon(), R"({"Class":"TESTRECORD","Details":{}})");
  // The nested class writes no class name, so with defaults only nothing is left.
  EXPECT_EQ(fRecord->fDetails->Save()->AsJSon(), "{}");
}

TEST_F(SerializableObject, EveryKindRoundTripsThroughXMLAndJSON) {
  FillRecord(*fRecord);
  const Ref<TTestRecord> fromXML = MakeRef<TTestRecord>(fInstance);
  // Both copies go through text and not just through the tree in memory, so escapes and letters
  // beyond ASCII are covered too.
  fromXML->LoadFromXML(ParseElement(fRecord->GetXML(true)));
  const Ref<TTestRecord> fromJSON = MakeRef<TTestRecord>(fInstance);
  fromJSON->Load(JSONToPersistentStorage(fRecord->Save()->AsJSon()));
  for (const Ref<TTestRecord>& copy : {fromXML, fromJSON}) {
    EXPECT_TRUE(copy->Equals(Ref<ISerializable>(fRecord)));
    EXPECT_EQ(copy->GetHash(0), fRecord->GetHash(0));
    EXPECT_EQ(copy->fPassword, "sécret");
    EXPECT_EQ(copy->fMoods, (TEnumSet<TTestMood>{tmHappy, tmCalm}));
    EXPECT_EQ(copy->fDetails->fNote, "from the archive");
    EXPECT_DOUBLE_EQ(copy->fLength, 183.5);
  }
}

TEST_F(SerializableObject, XMLFormOfTheFields) {
  FillRecord(*fRecord);
  const Ref<ISXMLNode> element = fRecord->GetXMLDoc()->GetDocumentElement();
  EXPECT_EQ(element->GetAttribute("Code"), "B7");
  // The two booleans have different text forms: this one writes "false", while Loop writes "on".
  EXPECT_EQ(element->GetChildNodeText("Enabled"), "false");
  EXPECT_EQ(element->GetChildNodeText("Loop"), "on");
  EXPECT_EQ(element->GetChildNodeText("Gain"), "-3.25");
  EXPECT_EQ(element->GetChildNodeText("Created"), "2024-03-01T06:30:15");
  // The bytes come out lowest first: 0x3366CC has CC at the bottom, giving #CC6633.
  EXPECT_EQ(element->GetChildNodeText("Color"), "#CC6633");
  EXPECT_EQ(element->GetChildNodeText("Mood"), "Sad");
  EXPECT_EQ(element->GetChildNodeText("Tags"), "Sad");
  EXPECT_TRUE(element->GetChildNodeText("Password").startsWith("base64:"));
  // This set writes an Item element for each member, whereas Tags above is a single text. XPath
  // counts from 1, so Item[2] is the second member, Calm.
  EXPECT_EQ(element->SelectNodes("Moods/Item")->GetCount(), 2);
  EXPECT_EQ(element->GetChildNodeText("Moods/Item[2]/@Name"), "Calm");
  // Nested objects write all their fields and no class when their class says so.
  EXPECT_EQ(element->GetChildNodeText("Details/@Rating"), "5");
  EXPECT_FALSE(element->SelectNode("Details")->HasAttribute("Class"));
}

TEST_F(SerializableObject, NestedObjectOfAttributesOnlyIsWrittenButAnAllDefaultOneIsNot) {
  EXPECT_EQ(fRecord->GetXMLDoc()->GetDocumentElement()->SelectNode("Details"), nullptr);
  // Rating is written as an attribute, so Details now has no child elements and must be kept for
  // its attribute alone.
  fRecord->fDetails->fRating = 4;
  const Ref<ISXMLNode> element = fRecord->GetXMLDoc()->GetDocumentElement();
  ASSERT_NE(element->SelectNode("Details"), nullptr);
  const Ref<TTestRecord> copy = MakeRef<TTestRecord>(fInstance);
  copy->LoadFromXML(element);
  EXPECT_EQ(copy->fDetails->fRating, 4);
}

TEST_F(SerializableObject, BooleansReadTheirTextForms) {
  // An empty element gives true for Enabled but false for Loop. A word that isn't understood, such
  // as "maybe", leaves Enabled at its default of true.
  struct TCase {
    const char* Text;
    bool Enabled;
    bool Loop;
  } cases[] = {{"<Enabled>false</Enabled><Loop>off</Loop>", false, false},
               {"<Enabled/><Loop/>", true, false},
               {"<Enabled>on</Enabled><Loop>1</Loop>", true, true},
               {"<Enabled>maybe</Enabled><Loop>true</Loop>", true, true}};
  for (const TCase& test : cases) {
    // Set to the opposite first, so a load that skips the field fails.
    fRecord->fEnabled = !test.Enabled;
    fRecord->LoadFromXML(ParseElement(QStringLiteral("<Record>%1</Record>").arg(test.Text)));
    EXPECT_EQ(fRecord->fEnabled, test.Enabled) << test.Text;
    EXPECT_EQ(fRecord->fLoop, test.Loop) << test.Text;
  }
}

TEST_F(SerializableObject, BadTextsFallBackToDefaults) {
  // Texts that can't be read don't raise: the count goes back to 5, the mood to unknown and the
  // colour to none.
  fRecord->LoadFromXML(ParseElement(
      "<Record><Count>many</Count><Gain>1,5</Gain><Mood>Angry</Mood><Color>blue</Color></Record>"));
  EXPECT_EQ(fRecord->fCount, 5);
  // Not a fallback: the comma is read as a decimal point.
  EXPECT_DOUBLE_EQ(fRecord->fGain, 1.5);
  EXPECT_EQ(fRecord->fMood, tmUnknown);
  EXPECT_EQ(fRecord->fColor, clNone);
}

TEST_F(SerializableObject, AbsentAttributeMeansTheDefault) {
  fRecord->fCode = "Z";
  fRecord->LoadFromXML(ParseElement("<Record/>"));
  EXPECT_EQ(fRecord->fCode, "X");
  // An attribute that is present but empty is a value of its own and doesn't bring back the
  // default "X".
  fRecord->LoadFromXML(ParseElement(R"(<Record Code=""/>)"));
  EXPECT_EQ(fRecord->fCode, "");
}

TEST_F(SerializableObject, LoadingIntoAUsedObjectLeavesNoStaleValues) {
  FillRecord(*fRecord);
  fRecord->LoadFromXML(ParseElement("<Record><Title>Only this</Title></Record>"));
  EXPECT_EQ(fRecord->fTitle, "Only this");
  EXPECT_EQ(fRecord->fCount, 5);
  EXPECT_EQ(fRecord->fLines->GetCount(), 0);
  EXPECT_TRUE(fRecord->fMoods.IsEmpty());
  EXPECT_EQ(fRecord->fDetails->fNote, "");
  EXPECT_EQ(fRecord->fDetails->fRating, 3);
  // Filled again so that the JSON load also starts from a used object.
  FillRecord(*fRecord);
  fRecord->Load(JSONToPersistentStorage(R"({"Title":"Only this"})"));
  // Comparing with a fresh record that has only the title set covers the fields not checked one by
  // one above.
  EXPECT_TRUE(fRecord->Equals(Ref<ISerializable>(
      [&] { auto expected = MakeRef<TTestRecord>(fInstance); expected->fTitle = "Only this"; return expected; }())));
}

TEST_F(SerializableObject, ElementNamesAreCaseSensitive) {
  // The unknown element is passed over without an error, and Title keeps its default.
  fRecord->LoadFromXML(ParseElement("<Record><title>x</title></Record>"));
  EXPECT_EQ(fRecord->fTitle, "");
}

TEST_F(SerializableObject, FilterLeavesOutTheFieldsSharingABit) {
  fRecord->fTitle = "Hidden";
  fRecord->fCount = 1;
  const Ref<ISXMLDocument> document = CreateXMLDoc();
  // A field is left out if it shares a bit with the filter, which here holds for Title but not for
  // Count.
  const Ref<ISXMLNode> filtered = fRecord->SaveAsXML(document, TTestRecord::kTitleFilter);
  EXPECT_EQ(filtered->SelectNode("Title"), nullptr);
  EXPECT_NE(filtered->SelectNode("Count"), nullptr);
  EXPECT_FALSE(fRecord->Save(TTestRecord::kTitleFilter)->AsObject()->FindValue("Title"));
  // The filter 1 shares no bit with Title, so the field stays.
  EXPECT_TRUE(fRecord->Save(1)->AsObject()->FindValue("Title"));
}

TEST_F(SerializableObject, SubclassFieldsComeFirst) {
  const Ref<TTestSubRecord> record = MakeRef<TTestSubRecord>(fInstance);
  record->fExtra = "e";
  record->fTitle = "t";
  const Ref<ISXMLNodeList> children = record->GetXMLDoc()->GetDocumentElement()->GetChildNodes();
  // Only the two fields changed above are written. The subclass's own field comes before the
  // inherited one, and the element name stays that of the base class.
  ASSERT_EQ(children->GetCount(), 2);
  EXPECT_EQ(children->GetItem(0)->GetNodeName(), "Extra");
  EXPECT_EQ(children->GetItem(1)->GetNodeName(), "Title");
  EXPECT_EQ(record->GetXMLNodeName(), "Record");
}

TEST_F(SerializableObject, EnumSetsWithoutItemTagAndMissingElements) {
  fRecord->fMoods = {tmSad};
  // Member names are read whatever their letter case. An empty name and an element with another
  // tag are skipped, and the earlier tmSad is gone because loading replaces the set.
  fRecord->LoadFromXML(ParseElement(R"(<Record><Moods><Item Name="HAPPY"/><Item Name=""/><Other Name="Sad"/></Moods></Record>)"));
  EXPECT_EQ(fRecord->fMoods, TEnumSet<TTestMood>{tmHappy});
  fRecord->LoadFromXML(ParseElement("<Record/>"));
  EXPECT_TRUE(fRecord->fMoods.IsEmpty());
}

TEST_F(SerializableObject, JSONIntegersMustFit32Bits) {
  // 4294967296 is 2 to the power of 32 and would wrap to 0 if it were cut to 32 bits.
  EXPECT_THROW(fRecord->Load(JSONToPersistentStorage(R"({"Count":4294967296})")), Exception);
  // A length may be given as minutes and seconds: "1:30" is 60 + 30 = 90.
  fRecord->Load(JSONToPersistentStorage(R"({"Count":-7,"Length":"1:30","Enabled":false})"));
  EXPECT_EQ(fRecord->fCount, -7);
  EXPECT_DOUBLE_EQ(fRecord->fLength, 90);
  EXPECT_FALSE(fRecord->fEnabled);
}

TEST_F(SerializableObject, AccessByName) {
  // An enumeration is set by its ordinal and read back as a 64-bit integer.
  fRecord->SetField("Mood", 2);
  EXPECT_EQ(fRecord->fMood, tmSad);
  EXPECT_EQ(fRecord->GetField("Mood"), QVariant::fromValue<qint64>(2));
  fRecord->SetField("Count", "12");
  EXPECT_EQ(fRecord->GetField("Count").toInt(), 12);
  // Unlike loading, which falls back to the default, setting a field from bad text raises and
  // keeps the old value, 12.
  EXPECT_THROW(fRecord->SetField("Count", "twelve"), Exception);
  EXPECT_EQ(fRecord->fCount, 12);
  EXPECT_EQ(fRecord->GetField("Enabled"), QVariant(true));
  try {
    // Field names are case-sensitive here as well.
    fRecord->GetField("count");
    FAIL();
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Unknown field: count");
  }
  fRecord->SetValue("Lines", "a\nb");
  EXPECT_EQ(fRecord->fLines->GetCount(), 2);
}

TEST_F(SerializableObject, SetFieldWithTheSameValueChangesNothing) {
  TRecordingObserver observer(fInstance);
  fRecord->AddObserver(observer.Handle());
  const int state = fRecord->GetUpdateState();
  // 5 is the default that the field already holds.
  fRecord->SetField("Count", 5);
  // A count of 0 proves something only once pending messages have been delivered.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(fRecord->GetUpdateState(), state);
  EXPECT_EQ(observer.Count(), 0);
  fRecord->SetField("Count", 6);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  ASSERT_EQ(observer.Count(), 1);
  // The message doesn't say which field changed: all 32 bits are set.
  EXPECT_EQ(observer.Messages()[0].Data.at(0).toUInt(), 0xFFFFFFFFu);
}

TEST_F(SerializableObject, LoadSendsOneChangeWithAllBits) {
  TRecordingObserver observer(fInstance);
  fRecord->AddObserver(observer.Handle());
  fRecord->LoadFromXML(ParseElement("<Record><Title>a</Title><Count>1</Count></Record>"));
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // Two fields changed, but loading reports them together in one message.
  ASSERT_EQ(observer.Count(), 1);
  EXPECT_EQ(observer.Messages()[0].Data.at(0).toUInt(), 0xFFFFFFFFu);
}

TEST_F(SerializableObject, AssignBetweenSiblingsCopiesTheCommonFields) {
  const Ref<TTestSubRecord> source = MakeRef<TTestSubRecord>(fInstance);
  FillRecord(*source);
  source->fExtra = "only mine";
  const Ref<TTestSiblingRecord> target = MakeRef<TTestSiblingRecord>(fInstance);
  // Set beforehand to show that a field the source lacks is left as it was. The source's own
  // fExtra has no counterpart and is dropped.
  target->fOther = 99;
  target->Assign(Ref<ISerializable>(source));
  EXPECT_EQ(target->fTitle, "Morning show");
  EXPECT_EQ(target->fLines->GetCount(), 2);
  EXPECT_EQ(target->fDetails->fNote, "from the archive");
  EXPECT_EQ(target->fOther, 99);
}

TEST_F(SerializableObject, CloneCopiesNestedObjects) {
  FillRecord(*fRecord);
  const Ref<ISerializable> clone = fRecord->Clone();
  // This plain pointer is used beside the clone reference, which keeps the object alive to the end
  // of the test.
  auto* copy = dynamic_cast<TTestRecord*>(clone->GetImplementor());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(clone->Equals(Ref<ISerializable>(fRecord)));
  // The references differ although the contents are equal, so the nested objects were copied and
  // not shared. Changing the copy's note below must therefore leave the original's alone.
  EXPECT_FALSE(copy->fDetails == fRecord->fDetails);
  EXPECT_FALSE(copy->fLines == fRecord->fLines);
  copy->fDetails->fNote = "changed";
  EXPECT_EQ(fRecord->fDetails->fNote, "from the archive");
}

TEST_F(SerializableObject, HashFollowsTheContent) {
  const Ref<TTestRecord> other = MakeRef<TTestRecord>(fInstance);
  EXPECT_EQ(fRecord->GetHash(0), other->GetHash(0));
  EXPECT_EQ(fRecord->GetHash(0).size(), 32);
  EXPECT_EQ(fRecord->GetHash(0), fRecord->GetHash(0).toUpper());
  other->fTitle = "x";
  EXPECT_NE(fRecord->GetHash(0), other->GetHash(0));
  // Only the titles differ, so leaving them out makes the hashes equal again.
  EXPECT_EQ(fRecord->GetHash(TTestRecord::kTitleFilter), other->GetHash(TTestRecord::kTitleFilter));
  // A negative filter raises instead of giving a hash.
  EXPECT_THROW(fRecord->GetHash(-1), Exception);
}
