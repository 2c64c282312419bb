#include "Classes/Config/TLocalSettings.h"

#include "Classes/Config/DebugLog.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

class TLocalSettingsTest : public TTempFolderTest {
protected:
  TLocalSettings Settings(const QByteArray& iContent, const QString& iComputer = "STUDIO1") {
    return TLocalSettings(WriteTempFile("LocalSettings.ini", iContent), iComputer, {7, 2, 1, 99});
  }
};

TEST_F(TLocalSettingsTest, SectionOrderAndReplacements) {
  const TLocalSettings settings = Settings(
      "[All]\nRootFolder=D:\\Data\\$HOSTNAME\nLocale=/opt/lang\nVersioned=/srv/$RELEASE/$MAJORRELEASE\n"
      "Both=all\nEverywhere=all\n"
      "[STUDIO1]\nBoth=computer/\nEverywhere=computer\n"
      "[Trevalon]\nEverywhere=product\n");
  EXPECT_EQ(settings.ReadLocalSetting("RootFolder"), "D:/Data/STUDIO1/");
  EXPECT_EQ(settings.ReadLocalSetting("Locale"), "/opt/lang/");
  EXPECT_EQ(settings.ReadLocalSetting("Versioned"), "/srv/7.2/7/");
  EXPECT_EQ(settings.ReadLocalSetting("Both"), "computer/");
  EXPECT_EQ(settings.ReadLocalSetting("Everywhere"), "product/");
  EXPECT_EQ(settings.ReadLocalSetting("Missing"), "");
}

TEST_F(TLocalSettingsTest, AnotherComputerFallsBackToAll) {
  const TLocalSettings settings =
      Settings("[All]\nRootFolder=/all\n[STUDIO1]\nRootFolder=/studio1\n", "STUDIO2");
  EXPECT_EQ(settings.ReadLocalSetting("RootFolder"), "/all/");
}

TEST_F(TLocalSettingsTest, AliasAndRedirect) {
  const TLocalSettings settings = Settings(
      "[ConfigAlias]\nremote=remote_studio\nempty=\n[ConfigRedirect]\nlogging=C:\\shared\\log.ini\n");
  EXPECT_EQ(settings.GetConfigAlias("Remote"), "remote_studio");
  EXPECT_EQ(settings.GetConfigAlias("gui"), "gui");
  EXPECT_EQ(settings.GetConfigAlias("empty"), "empty");
  EXPECT_EQ(settings.GetConfigRedirect("logging"), "C:/shared/log.ini");
  EXPECT_EQ(settings.GetConfigRedirect("remote"), "");
}

TEST_F(TLocalSettingsTest, MissingFileIsEmptyAndFoundIgnoringCase) {
  const TLocalSettings missing(TempPath("LocalSettings.ini"), "X", {});
  EXPECT_EQ(missing.ReadLocalSetting("RootFolder"), "");
  WriteTempFile("localsettings.INI", "[All]\nRootFolder=/lower\n");
  const TLocalSettings lower(TempPath("LocalSettings.ini"), "X", {});
  EXPECT_EQ(lower.ReadLocalSetting("RootFolder"), "/lower/");
}

TEST(DebugLog, DiscardsWithoutSinkAndFormatsForOne) {
  DebugLogFmt("ignored %1", 1);
  QStringList seen;
  const TDebugLogSink previous = SetDebugLogSink([&](const QString& iText) { seen.append(iText); });
  DebugLogFmt("value %1 of %2", 3, QStringLiteral("x"));
  DebugLog("plain");
  SetDebugLogSink(previous);
  DebugLog("after");
  EXPECT_EQ(seen, QStringList({"value 3 of x", "plain"}));
}
