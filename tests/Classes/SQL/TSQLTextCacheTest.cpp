#include "Classes/SQL/TSQLTextCache.h"

#include <gtest/gtest.h>

// Every text reads back as itself, whatever came before it in its column or in another: texts of
// one length that differ only inside, a text that comes back after others took its slot, a text
// longer than what is kept, an empty text and UTF-8 beyond ASCII.
TEST(TSQLTextCache, GivesEveryTextAsItIs) {
  struct TCell {
    int Column;
    const char* Text;
  };
  const TCell cells[] = {
      {0, "CueIn"},   {0, "CueIn"},   {0, "CueOn"},    {0, "CueIn"},  {1, "CueOn"}, {1, "CueIn"},
      {0, ""},        {0, "Genre 1"}, {0, "Genre 2"},  {0, "Genre 1"}, {0, "Grüße"}, {0, "Grüße"},
      {0, "A longer text than any slot keeps, which is converted as before"},
      {0, "A longer text than any slot keeps, which is converted as before!"},
  };
  TSQLTextCache cache(2);
  for (const TCell& cell : cells) {
    SCOPED_TRACE(cell.Text);
    EXPECT_EQ(cache.Text(cell.Column, QByteArrayView(cell.Text)), QString::fromUtf8(cell.Text));
  }
  // A thousand texts of one length, twice over: each reads back as itself after others took its slot.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 1000; ++i) {
      const QByteArray text = QByteArray::number(1000 + i);
      ASSERT_EQ(cache.Text(1, text), QString::fromLatin1(text));
    }
}
