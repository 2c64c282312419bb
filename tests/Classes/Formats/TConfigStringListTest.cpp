/*
 * Checks how typed values, fonts, lists and nested sections are laid out as Name=Value lines and
 * read back. A test fills a values object through typed writes or from text, then compares the
 * whole text, which fixes the order of lines, the number forms and the line ends. Later steps
 * change the same object, so the order of the statements within a test matters.
 */
#include "Classes/Formats/IConfigValues.h"

#include "Classes/Formats/TStringsAdapter.h"

#include <gtest/gtest.h>

namespace {

// SetText takes lines ended by a bare \n here, while GetText ends them with \r\n, so expected
// texts differ from the input in that way.
Ref<IConfigValues> ValuesOf(const QString& iText) {
  auto values = CreateConfigValues();
  values->SetText(iText);
  return values;
}

Ref<IStrings> ListOf(const QStringList& iLines) {
  Ref<IStrings> list = MakeRef<TStringsAdapter>();
  for (const auto& line : iLines) list->Add(line);
  return list;
}

}  // namespace

TEST(TConfigStringList, StringsKeepEmptyValuesAtTheEnd) {
  auto values = ValuesOf("A=1\nB=2");
  // Writing an empty value keeps the key but moves it behind the others: A=1, B=2 becomes B=2, A=.
  // The reads below then tell a present empty value, which gives "", from a missing key, which
  // gives the default. Names match without regard to case.
  values->WriteString("A", "");
  EXPECT_EQ(values->GetText(), "B=2\r\nA=\r\n");
  EXPECT_EQ(values->ReadString("a", "default"), "");
  EXPECT_EQ(values->ReadString("C", "default"), "default");
  values->DeleteKey("b");
  EXPECT_EQ(values->GetText(), "A=\r\n");
}

TEST(TConfigStringList, TypedTextForms) {
  auto values = CreateConfigValues();
  values->WriteFloat("Half", 0.5f);
  // 0.1f has no exact binary form, so its 15 significant digits show as 0.100000001490116. Those
  // digits are enough to read back the same float.
  values->WriteFloat("Tenth", 0.1f);
  values->WriteInteger("Int", -42);
  values->WriteOnOff("Flag", true);
  values->WriteColor("Color", RGBToColor(255, 128, 0));
  // clNone is stored as an empty value, and an empty color reads as the caller's default, which is
  // why clRed comes back below.
  values->WriteColor("NoColor", clNone);
  values->WritePassword("Password", "secret");
  EXPECT_EQ(values->GetText(),
            "Half=0.5\r\nTenth=0.100000001490116\r\nInt=-42\r\nFlag=on\r\nColor=#FF8000\r\n"
            "NoColor=\r\nPassword=base64:c2VjcmV0\r\n");
  EXPECT_EQ(values->ReadFloat("Tenth", 0), 0.1f);
  EXPECT_EQ(values->ReadInteger("Int", 0), -42);
  EXPECT_EQ(values->ReadColor("Color", clBlack), RGBToColor(255, 128, 0));
  EXPECT_EQ(values->ReadColor("NoColor", clRed), clRed);
  EXPECT_EQ(values->ReadPassword("Password"), "secret");

  // Hand-written forms: a float may use a comma or a dot, and unreadable numbers give the default.
  // A password without the base64: prefix is returned as it stands.
  auto typed = ValuesOf("Comma=0,5\nDot=0.5\nBad=x\nPlain=hunter2\nOn=On\nOne=1\nTrue=true");
  EXPECT_EQ(typed->ReadFloat("Comma", 0), 0.5f);
  EXPECT_EQ(typed->ReadFloat("Dot", 0), 0.5f);
  EXPECT_EQ(typed->ReadFloat("Bad", 2), 2.0f);
  EXPECT_EQ(typed->ReadInteger("Bad", 7), 7);
  EXPECT_EQ(typed->ReadPassword("Plain"), "hunter2");
  // The default passes through the same decoding as a stored password, so base64:YQ== gives "a".
  EXPECT_EQ(typed->ReadPassword("Absent", "base64:YQ=="), "a");
  // A present value that is not recognized reads as false and not as the default: "On" and "1"
  // give false although the default is true.
  EXPECT_FALSE(typed->ReadOnOff("On", true));
  EXPECT_FALSE(typed->ReadOnOff("One", true));
  EXPECT_TRUE(typed->ReadOnOff("True", false));
  EXPECT_TRUE(typed->ReadOnOff("Absent", true));
}

TEST(TConfigStringList, Fonts) {
  auto values = CreateConfigValues();
  // A font is spread over four keys that share the prefix, with the style bits stored as a number:
  // 1 | 2 gives 3.
  values->WriteFont("Title", {"DejaVu Sans", 12, 1 | 2, clRed});
  EXPECT_EQ(values->GetText(),
            "TitleFontName=DejaVu Sans\r\nTitleFontSize=12\r\nTitleFontStyle=3\r\n"
            "TitleFontColor=#FF0000\r\n");
  TFontSettings font{"Other", 9, 0, clBlack};
  // ReadFont changes just the fields whose keys exist, so the size stays at the caller's 9.
  values->DeleteKey("TitleFontSize");
  values->ReadFont("Title", font);
  EXPECT_EQ(font.Name, "DejaVu Sans");
  EXPECT_EQ(font.Size, 9);
  EXPECT_EQ(font.Style, 3);
  EXPECT_EQ(font.Color, clRed);
}

TEST(TConfigStringList, ListsAndShorterListsOverLongerOnes) {
  auto values = CreateConfigValues();
  values->WriteList("File", ListOf({"a", "b", "c"}));
  EXPECT_EQ(values->ReadList("File")->GetCommaText(), "a,b,c");
  // Reading stops at the first missing number: without File1 the list ends after File0, although
  // File2 is still stored.
  values->DeleteKey("File1");
  EXPECT_EQ(values->ReadList("File")->GetCommaText(), "a");

  values->WriteList("File", ListOf({"a", "b", "c"}));
  // A shorter list must also remove the old higher numbers, or File1 and File2 would come back as
  // items of the new list.
  values->WriteList("File", ListOf({"x"}));
  EXPECT_EQ(values->GetText(), "File0=x\r\n");

  values->WriteNameValueList("Name", "Value", ListOf({"k1=v1", "k2=v2"}));
  values->WriteNameValueList("Name", "Value", ListOf({"k3=v3"}));
  EXPECT_EQ(values->ReadNameValueList("Name", "Value")->GetText(), "k3=v3\r\n");
  EXPECT_EQ(values->IndexOfName("Value1"), -1);
}

TEST(TConfigStringList, PrefixedValuesAndSubSections) {
  auto inner = ValuesOf("Host=a\nPort=1");
  auto values = CreateConfigValues();
  values->WriteValues("Net.", inner);
  // The prefix is compared with its case, unlike key names, so net.Other is not part of the values
  // read for "Net.".
  values->WriteString("net.Other", "x");
  EXPECT_EQ(values->ReadValues("Net.")->GetText(), "Host=a\r\nPort=1\r\n");

  auto sections = CreateConfigValuesList();
  sections->Add(ValuesOf("Name=first\nKey=1"));
  // The key holds an underscore itself, so reading must split Remote1_Key_2 at the first
  // underscore after the number to get Key_2 back.
  sections->Add(ValuesOf("Name=second\nKey_2=2"));
  sections->Add(ValuesOf("Name=third"));
  values->WriteSubSection("Remote", sections);
  EXPECT_EQ(values->ReadString("Remote0_Name"), "first");
  EXPECT_EQ(values->ReadString("Remote1_Key_2"), "2");
  auto read = values->ReadSubSection("Remote");
  ASSERT_EQ(read->GetCount(), 3);
  EXPECT_EQ(read->GetItem(1)->GetText(), "Name=second\r\nKey_2=2\r\n");

  // With two sections left, rewriting must clear the Remote2_ keys and leave keys outside the
  // section, such as Net.Host, alone.
  sections->Delete(2);
  values->WriteSubSection("Remote", sections);
  EXPECT_EQ(values->ReadSubSection("Remote")->GetCount(), 2);
  EXPECT_EQ(values->IndexOfName("Remote2_Name"), -1);
  EXPECT_EQ(values->ReadString("Net.Host"), "a");
}

TEST(TConfigStringList, AsStringsIsAnIndependentCopy) {
  auto values = ValuesOf("A=1");
  auto copy = values->AsStrings();
  values->WriteString("A", "2");
  EXPECT_EQ(copy->GetValue("A"), "1");
}
