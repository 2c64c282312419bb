#include "Classes/Base/FormatText.h"

#include "support/TestLocale.h"

#include <gtest/gtest.h>

TEST(FormatText, FillsPrintfPlaceHoldersInOrderAfterTranslation) {
  struct TCase {
    QString Format;
    QString Expected;
  };
  const TCase cases[] = {
      {FormatText("Error creating object %s: %s", {"Remote", "Unknown class: X"}),
       "Error creating object Remote: Unknown class: X"},
      {FormatText("List index out of bounds (%d)", {-3}), "List index out of bounds (-3)"},
      {FormatText("%s Version %s", {QString("Trevalon"), QLatin1String("1.2")}), "Trevalon Version 1.2"},
      {FormatText("%.04d-%.02d-%02d", {7, 3, 9}), "0007-03-09"},
      {FormatText("%.3f|%5.1f|%-4d|%+d|%x|%X|%u", {1.5, 2.25, 42, 7, 255, 255u, 3000000000u}),
       "1.500|  2.2|42  |+7|ff|FF|3000000000"},
      {FormatText("%g and %e", {0.5, 1500.0}), "0.5 and 1.500000e+03"},
      {FormatText("100%% of %c", {65}), "100% of A"},
      // An argument given for %s is written by its own kind, and what it holds is never read.
      {FormatText("%s and %d", {12, "x"}), "12 and x"},
      {FormatText("Port %s", {"%d %s"}), "Port %d %s"},
      // Place-holders without arguments stay; so does a lone "%" and an unknown one.
      {FormatText("%s, %s", {"one"}), "one, %s"},
      {FormatText("50% off %y %", {}), "50% off %y %"},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Format, c.Expected);
}

TEST(FormatText, NumbersDoNotFollowTheLocale) {
  TDecimalCommaLocaleScope locale;
  ASSERT_TRUE(TDecimalCommaLocaleScope::Active()) << "de_DE.UTF-8 is not installed";
  EXPECT_EQ(FormatText("%.3f s, %d items", {2.5, 1234567}), "2.500 s, 1234567 items");
}
