/*
 * Checks how a connection string is split into named settings and how its secrets are masked for
 * the log.
 */
#include "Classes/SQL/TSQLConnectionString.h"

#include <gtest/gtest.h>

TEST(TSQLConnectionString, ReadsQuotedAndPlainValues) {
  // Inside quotes a semicolon does not end the value and a doubled quote stands for one. Parts
  // without an equals sign are skipped.
  const TSQLConnectionString settings(QStringLiteral(
      "DriverID=SQLite;Database=\"C:\\a;b \"\"x\"\".trdb\";Synchronous=off ; ;garbage;Port= 5432"));
  EXPECT_EQ(settings.Value("driverid"), "SQLite");
  EXPECT_EQ(settings.Value("Database"), "C:\\a;b \"x\".trdb");
  EXPECT_EQ(settings.Value("SYNCHRONOUS"), "off");
  EXPECT_EQ(settings.IntValue("Port", 0), 5432);
  EXPECT_FALSE(settings.Contains("garbage"));
  EXPECT_EQ(settings.Value("Missing", "dflt"), "dflt");
}

TEST(TSQLConnectionString, LaterPairsOverrideEarlierOnes) {
  // Names match regardless of case, so the last pair replaces the first.
  const TSQLConnectionString settings(QStringLiteral("Synchronous=off;ForeignKeys=On;synchronous=full;"));
  EXPECT_EQ(settings.Value("Synchronous"), "full");
  EXPECT_TRUE(settings.BoolValue("ForeignKeys", false));
  EXPECT_FALSE(settings.BoolValue("SharedCache", false));
}

TEST(TSQLConnectionString, LogsWithoutItsSecrets) {
  // The quoted password is masked whole; cutting at its semicolon would leak the rest.
  EXPECT_EQ(SQLConnectionStringForLog(
                "DriverID=PG;Server=db;User_Name=radio;Password=\"se;cret\";PWD=x;SSLKey=k;Database=log"),
            "DriverID=PG;Server=db;User_Name=radio;Password=***;PWD=***;SSLKey=***;Database=log");
  EXPECT_EQ(SQLConnectionStringForLog(""), "");
}
