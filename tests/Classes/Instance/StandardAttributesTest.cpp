/*
 * Checks how an instance reads its standard attributes from its config folder and how such lists
 * are saved and merged. A test that needs stored data writes the files below the temporary root
 * first and only then calls Loaded(), which creates and initialises the instance over that folder.
 * Results are compared as plain string lists, so order and count matter as well as content.
 */
#include "TInstanceTest.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/TStandardAttribute.h"
#include "Classes/Instance/TStandardAttributeList.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Copies item by item into a Qt list, so that one EXPECT_EQ checks count, order and text and
// prints both sides when they differ.
QStringList LinesOfStrings(const Ref<IStrings>& iStrings) {
  QStringList result;
  for (int i = 0; i < iStrings->GetCount(); ++i) result.append(iStrings->GetItem(i));
  return result;
}

}  // namespace

class StandardAttributes : public TInstanceTest {
protected:
  // Replaces fInstance as a side effect. Files written after this call come too late for the list
  // it returns.
  Ref<IStandardAttributeList> Loaded() {
    CreateInstance()->Initialize();
    return fInstance->GetStandardAttributes();
  }
  // Takes fInstance as it stands, so Loaded() has to run first.
  Ref<TStandardAttribute> NewAttribute(const QString& iName, TAttributeKind iKind = akSingleLine) {
    const Ref<TStandardAttribute> attribute = MakeRef<TStandardAttribute>(fInstance);
    attribute->SetName(iName);
    attribute->SetKind(iKind);
    return attribute;
  }
};

TEST_F(StandardAttributes, TheOlderFormGivesKindsAndValuesInStoredOrder) {
  // "check:" makes a check box only with nothing after it: "check:happy" becomes a drop-down whose
  // one value is the whole text. "A;B" without a prefix gives two values, and an empty text a
  // single line.
  WriteTempFile("config/gui.ini",
                "[Attributes]\r\nGenre=select:Pop;Rock;Jazz\r\nExplicit=check:\r\nMood=check:happy\r\n"
                "Studio=A;B\r\nComment=\r\n");
  const Ref<IStandardAttributeList> list = Loaded();
  EXPECT_EQ(LinesOfStrings(list->GetNames()),
            (QStringList{"Genre", "Explicit", "Mood", "Studio", "Comment"}));
  struct TCase {
    const char* Name;
    TAttributeKind Kind;
    QStringList Values;
  };
  for (const TCase& c : {TCase{"Genre", akDropDownList, {"Pop", "Rock", "Jazz"}},
                         TCase{"Explicit", akCheck, {}}, TCase{"Mood", akDropDown, {"check:happy"}},
                         TCase{"Studio", akDropDown, {"A", "B"}}, TCase{"Comment", akSingleLine, {}}}) {
    const Ref<IStandardAttribute> attribute = list->FindByName(c.Name);
    ASSERT_TRUE(attribute) << c.Name;
    EXPECT_EQ(attribute->GetKind(), c.Kind) << c.Name;
    EXPECT_EQ(LinesOfStrings(attribute->GetValues()), c.Values) << c.Name;
  }
  // A lookup by name is exact in its letter case, unlike Merge below.
  EXPECT_FALSE(list->FindByName("genre"));
}

TEST_F(StandardAttributes, TheFileWinsOverTheOlderFormAndKeepsItsForm) {
  WriteTempFile("config/gui.ini", "[Attributes]\r\nGenre=select:Pop\r\n");
  WriteTempFile(
      "config/StandardAttributes.xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StandardAttributes>"
      "<StandardAttribute Name=\"Mood\" Kind=\"DropDownList\"><Values><Value>calm</Value><Value>wild</Value>"
      "</Values></StandardAttribute><StandardAttribute Name=\"Note\"/></StandardAttributes>");
  const Ref<IStandardAttributeList> list = Loaded();
  // Genre is absent: once the XML file exists, the ini section adds nothing to it.
  EXPECT_EQ(LinesOfStrings(list->GetNames()), (QStringList{"Mood", "Note"}));
  EXPECT_EQ(list->GetItem(0)->GetKind(), akDropDownList);
  EXPECT_EQ(LinesOfStrings(list->GetItem(0)->GetValues()), (QStringList{"calm", "wild"}));
  EXPECT_EQ(list->GetItem(1)->GetKind(), akSingleLine);

  list->SaveToFile(TempPath("saved.xml"));
  QFile saved(TempPath("saved.xml"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(saved.readAll());
  EXPECT_TRUE(text.contains("Name=\"Mood\" Kind=\"DropDownList\">")) << text.toStdString();
  EXPECT_TRUE(text.contains("<Value>wild</Value>")) << text.toStdString();
  // Defaults are left out.
  EXPECT_TRUE(text.contains("Name=\"Note\"/>")) << text.toStdString();
}

TEST_F(StandardAttributes, ADamagedFileDoesNotStopTheInstance) {
  // The text breaks off inside an attribute. Initialize() has to return normally and leave an
  // empty list.
  WriteTempFile("config/StandardAttributes.xml", "<StandardAttributes><StandardAttribute Name=");
  const Ref<IStandardAttributeList> list = Loaded();
  EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(StandardAttributes, MergeAddsCopiesOfNamesNotYetPresentIgnoringLetterCase) {
  const Ref<IStandardAttributeList> list = Loaded();
  list->Add(Ref<IStandardAttribute>(NewAttribute("Genre")));
  const Ref<TStandardAttributeList> other = MakeRef<TStandardAttributeList>(fInstance);
  const Ref<TStandardAttribute> mood = NewAttribute("Mood", akCheck);
  // "mood" comes after "Mood" in the same source list, so Merge must also compare with names it
  // has just added.
  for (const Ref<TStandardAttribute>& attribute :
       {NewAttribute("GENRE", akCheck), mood, NewAttribute("mood")})
    other->Add(Ref<IStandardAttribute>(attribute));

  list->Merge(other);
  EXPECT_EQ(LinesOfStrings(list->GetNames()), (QStringList{"Genre", "Mood"}));
  // The entry already present wins: GENRE with akCheck leaves Genre a single line.
  EXPECT_EQ(list->FindByName("Genre")->GetKind(), akSingleLine);
  const Ref<IStandardAttribute> merged = list->FindByName("Mood");
  EXPECT_EQ(merged->GetKind(), akCheck);
  // Same content but another object, so the two lists share no attribute.
  EXPECT_FALSE(merged == Ref<IStandardAttribute>(mood));
}
