/*
 * Checks what is read from the local settings file before an instance exists: mode, root folder,
 * language folder and language. The language comes from that file first and otherwise from
 * config/GUI.ini under the root folder.
 */
#include "support/TestFolders.h"

#include "Classes/Instance/LocalStartup.h"

#include <gtest/gtest.h>

class LocalStartup : public TTempFolderTest {};

TEST_F(LocalStartup, ModeRootAndLanguageFromTheLocalSettings) {
  const QString file =
      WriteTempFile("LocalSettings.ini",
                    "[Run]\r\nMode=db\r\nLocale=de\r\n[Trevalon]\r\nRootFolder=/srv/station\r\n"
                    "[All]\r\nLocale=/usr/share/trevalon/locale\r\n");
  // Sets a competing language, so "de" below proves that the local settings win.
  WriteTempFile("root/config/GUI.ini", "[General]\r\nLocale=fr\r\n");
  const TLocalStartup local = TLocalStartup::Read(file);
  EXPECT_EQ(local.Mode, "db");
  // Folders gain a closing slash that the file does not have.
  EXPECT_EQ(local.RootFolder, "/srv/station/");
  EXPECT_EQ(local.LanguageFolder, "/usr/share/trevalon/locale/");
  EXPECT_EQ(local.LanguageFor(TempPath("root/")), "de");
}

TEST_F(LocalStartup, TheLanguageFallsBackToTheGuiSettingsAndAMissingFileGivesNothing) {
  WriteTempFile("root/config/GUI.ini", "[General]\r\nLocale=fr\r\n");
  const TLocalStartup local = TLocalStartup::Read(TempPath("LocalSettings.ini"));
  EXPECT_TRUE(local.Mode.isEmpty());
  EXPECT_TRUE(local.RootFolder.isEmpty());
  EXPECT_EQ(local.LanguageFor(TempPath("root/")), "fr");
  EXPECT_TRUE(local.LanguageFor(TempPath("elsewhere/")).isEmpty());
}
