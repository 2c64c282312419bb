#include "Classes/Config/TMemIniFile.h"

#include "Classes/Base/Encodings.h"
#include "Classes/Config/ConfigErrorReport.h"
#include "Classes/Config/EIniFileError.h"
#include "Classes/Formats/EFormatError.h"
#include "support/FullDisk.h"
#include "support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray IniFileBytes(const QString& iPath) {
  QFile file(iPath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t FileMode(const QString& iPath) {
  struct stat status {};
  return ::stat(QFile::encodeName(iPath).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

}  // namespace

TEST(TMemIniFile, ParsesLinesAsStoredByOlderInstallations) {
  TMemIniFile ini;
  ini.LoadFromText(
      "orphan=dropped\n"
      "; comment\n"
      "  [ Options ]  \n"
      "  Name  =  Value with blanks  \r\n"
      "\n"
      "; a comment inside the section\n"
      "   ;Indented=comment\n"
      "NoEquals\n"
      "name=second is ignored\n"
      "[General]\n"
      "Key=a=b\n");
  bool found = false;
  EXPECT_EQ(ini.SectionNames(), QStringList({"Options", "General"}));
  EXPECT_EQ(ini.ReadRaw("OPTIONS", "NAME", found), "Value with blanks");
  EXPECT_TRUE(found);
  EXPECT_EQ(ini.ReadRaw("general", "key", found), "a=b");
  EXPECT_EQ(ini.SectionLines("Options"),
            QStringList({"Name=Value with blanks", "NoEquals", "name=second is ignored"}));
  ini.ReadRaw("Options", "NoEquals", found);
  EXPECT_FALSE(found);
  ini.ReadRaw("Options", ";Indented", found);
  EXPECT_FALSE(found);
  ini.ReadRaw("None", "orphan", found);
  EXPECT_FALSE(found);
}

TEST(TMemIniFile, WritesInPlaceAndAppendsMissingSections) {
  TMemIniFile ini;
  ini.LoadFromText("[B]\nx=1\ny=2\n[A]\nz=3\n");
  ini.WriteRaw("b", "X", "10");
  ini.WriteRaw("C", "w", "");
  ini.WriteRaw("A", "new", "4");
  EXPECT_EQ(ini.ToText(), "[B]\r\nX=10\r\ny=2\r\n\r\n[A]\r\nz=3\r\nnew=4\r\n\r\n[C]\r\nw=\r\n\r\n");
  EXPECT_TRUE(ini.DeleteKey("B", "y"));
  EXPECT_FALSE(ini.DeleteKey("B", "y"));
  ini.EraseSection("a");
  EXPECT_EQ(ini.SectionNames(), QStringList({"B", "C"}));
}

// Names and values that would read back as something else are refused; a crafted key once made a
// new section appear after the next load.
TEST(TMemIniFile, RefusesNamesAndValuesThatWouldNotReadBack) {
  struct TCase {
    const char* Section;
    const char* Key;
    const char* Value;
  };
  const TCase cases[] = {
      {"A\r\n[B]", "k", "v"}, {"A\n", "k", "v"},      {" A", "k", "v"},  {"A", "k\r\n[X]\r\ny", "v"},
      {"A", "a=b", "v"},      {"A", ";comment", "v"}, {"A", "[X", "]"},  {"A", "k ", "v"},
      {"A", "\tk", "v"},      {"A", "k", "v\n[X]"},   {"A", "k", "v\r"},
  };
  for (const TCase& c : cases) {
    TMemIniFile ini;
    ini.LoadFromText("[A]\nk=old\n");
    EXPECT_THROW(ini.WriteRaw(c.Section, c.Key, c.Value), EIniFileError) << c.Section << "|" << c.Key;
    EXPECT_EQ(ini.ToText(), "[A]\r\nk=old\r\n\r\n") << c.Section << "|" << c.Key;
  }
  // What reads back as itself is still accepted.
  TMemIniFile ini;
  ini.WriteRaw("A]B", "]k", " spaced value ");
  ini.WriteRaw("", "", "x=y");
  TMemIniFile reloaded;
  reloaded.LoadFromText(ini.ToText());
  bool found = false;
  EXPECT_EQ(reloaded.SectionNames(), QStringList({"A]B", ""}));
  EXPECT_EQ(reloaded.ReadRaw("A]B", "]k", found), "spaced value");
  EXPECT_EQ(reloaded.ReadRaw("", "", found), "x=y");
}

TEST(TMemIniFile, MalformedSectionHeadersAreReportedAndStartTheirSection) {
  QStringList reports;
  const TConfigErrorSink previous = SetConfigErrorSink([&](const QString& iText) { reports.append(iText); });
  TMemIniFile ini;
  ini.LoadFromText("[A]\nx=1\n[B\ny=2\n[C] ; note\nz=3\n[D=1\n");
  SetConfigErrorSink(previous);
  bool found = false;
  EXPECT_EQ(ini.SectionNames(), QStringList({"A", "B", "C"}));
  EXPECT_EQ(ini.ReadRaw("B", "y", found), "2");
  EXPECT_EQ(ini.ReadRaw("C", "z", found), "3");
  EXPECT_EQ(ini.SectionLines("A"), QStringList({"x=1"}));
  EXPECT_EQ(ini.SectionLines("C"), QStringList({"z=3", "[D=1"}));
  EXPECT_EQ(reports, QStringList({"Malformed section header \"[B\" in line 3 of \"\"",
                                  "Malformed section header \"[C] ; note\" in line 5 of \"\""}));
}

class TMemIniFileFiles : public TTempFolderTest {};

TEST_F(TMemIniFileFiles, SavesUtf8WithByteOrderMarkAndReadsOtherEncodings) {
  TMemIniFile ini;
  ini.WriteRaw("Sektion", "Schlüssel", "Wert");
  const QString path = TempPath("out.ini");
  ini.SaveToFile(path);
  EXPECT_EQ(IniFileBytes(path), QByteArray("\xEF\xBB\xBF[Sektion]\r\nSchl\xC3\xBC"
                                           "ssel=Wert\r\n\r\n"));
  EXPECT_EQ(QDir(TempPath()).entryList(QDir::Files), QStringList({"out.ini"}));

  const QString utf16 = WriteTempFile("utf16.ini", QByteArray("\xFF\xFE[\0A\0]\0\n\0k\0=\0\xFC\0", 16));
  TMemIniFile fromUtf16(utf16);
  bool found = false;
  EXPECT_EQ(fromUtf16.ReadRaw("A", "k", found), QString::fromUtf8("\xC3\xBC"));
  const QString ansi = WriteTempFile("ansi.ini", QByteArray("[A]\nk=\xE9t\xE9\n"));
  EXPECT_EQ(TMemIniFile(ansi).ReadRaw("A", "k", found), QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
}

TEST_F(TMemIniFileFiles, MissingFileIsEmptyAndWriteErrorsRaise) {
  TMemIniFile ini(TempPath("missing.ini"));
  EXPECT_TRUE(ini.SectionNames().isEmpty());
  ini.WriteRaw("A", "k", "v");
  EXPECT_THROW(ini.SaveToFile(TempPath("no/such/folder/x.ini")), EFileError);
}

TEST_F(TMemIniFileFiles, FilesHoldingPasswordsAreTheirOwnersAlone) {
  struct TCase {
    const char* What;
    QString Value;
    // The file before (0: none); whether it is loaded with the value or saved with it.
    mode_t Before;
    bool Load;
    mode_t After;
    bool Warned;
  };
  const QString password = EncodePassword("secret");
  const TCase cases[] = {
      {"settings without a password", "plain", 0644, false, 0644, false},
      {"a new file with a password", password, 0, false, 0600, false},
      {"a readable file saved with a password", password, 0644, false, 0600, true},
      {"a writable one", password, 0620, false, 0600, true},
      {"a file already its owner's", password, 0600, false, 0600, false},
      {"a URL with a password", "http://___BEARER___:dG9rZW4=@studio:9300/x", 0640, false, 0600, true},
      {"a URL without one", "http://user@studio:9300/x", 0644, false, 0644, false},
      {"a readable file loaded with a password", password, 0644, true, 0600, true},
      {"a readable file loaded without", "plain", 0644, true, 0644, false},
  };
  QStringList warnings;
  const TConfigErrorSink previous =
      SetConfigWarningSink([&](const QString& iText) { warnings.append(iText); });
  const mode_t previousMask = ::umask(022);
  int index = 0;
  for (const TCase& c : cases) {
    warnings.clear();
    const QString path = TempPath(QStringLiteral("case%1.ini").arg(index++));
    if (c.Before != 0) {
      WriteTempFile(QFileInfo(path).fileName(), "[A]\r\nk=" + (c.Load ? c.Value.toUtf8() : "old") + "\r\n");
      ::chmod(QFile::encodeName(path).constData(), c.Before);
    }
    TMemIniFile ini(path);
    if (!c.Load) {
      ini.WriteRaw("A", "k", c.Value);
      ini.SaveToFile(path);
    }
    EXPECT_EQ(FileMode(path), c.After) << c.What;
    EXPECT_EQ(warnings.size(), c.Warned ? 1 : 0) << c.What;
    for (const QString& warning : warnings) EXPECT_TRUE(warning.contains(path)) << c.What;
  }
  ::umask(previousMask);
  SetConfigWarningSink(previous);
}

// The save that once left a truncated file (4,096 bytes) on a full disk without an error.
TEST(FullDiskIntegration, IniFileSaveKeepsTheOldFileAndRaises) {
  const QByteArray old = "\xEF\xBB\xBF[A]\r\nk=old\r\n\r\n";
  const TFullDiskSave save = SaveOnFullDisk(old, 4096, [](const QString& iPath) {
    TMemIniFile ini(iPath);
    ini.WriteRaw("A", "k", QString(16000, u'v'));
    ini.Save();
  });
  EXPECT_TRUE(KeptOldFileAndRaised(save, old, typeid(EFileError)));
}
