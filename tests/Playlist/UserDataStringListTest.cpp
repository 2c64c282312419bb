/*
 * Loads a user data string list from XML made of Item elements with Name and Value children, and
 * compares the resulting "Name=Value" lines.
 */
#include "TPlaylistTest.h"

#include "Playlist/TUserDataStringList.h"
#include "Classes/Formats/ISXMLDocument.h"

#include <gtest/gtest.h>

TEST(UserDataStringList, ReadsTheOlderUserDataForm) {
  TUserDataStringList list;
  list.Add("Stale=1");
  int batches = 0;
  // Set after the Add above, so only the load is counted.
  list.SetOnEndUpdate([&](TStringListEx&) { ++batches; });
  list.LoadFromXML(CreateXMLDocFromXML(R"(<UserData>
      <Item><Name>Genre</Name><Value>Pop</Value></Item>
      <Item><Name>Genre</Name><Value>Rock</Value></Item>
      <Item><Name>Twice</Name><Name>Last</Name><Value>a</Value><Value>b</Value></Item>
      <Item><Name>NoValue</Name></Item>
      <Item><Name></Name><Value>nameless</Value></Item>
      <Item><Name>Empty</Name><Value></Value></Item>
      <Other><Name>X</Name><Value>y</Value></Other>
    </UserData>)")
                       ->GetDocumentElement());
  QStringList lines;
  // Repeated names stay separate lines, while within one Item the last Name and Value win.
  for (const TStringItem& item : list.Items()) lines.append(item.Text);
  EXPECT_EQ(lines, (QStringList{"Genre=Pop", "Genre=Rock", "Last=b", "Empty="}));
  EXPECT_EQ(batches, 1);
}
