/*
 * Checks the path, file name and folder scanning helpers of the file tools. The first tests work
 * on text alone through tables of inputs and expected results. Those in the FileToolsFiles fixture
 * create real files in a temporary folder and compare what the helpers report about them.
 */
#include "Classes/Tools/FileTools.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Tools/EResourceError.h"
#include "Classes/Tools/FileFilters.h"
#include "support/TestFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

struct TPathCase {
  const char* Input;
  const char* Expected;
};

}  // namespace

TEST(FileTools, DataFolderForms) {
  const QString root = "/srv/trevalon";
  // The prefix must match in case and end at a separator, so "/srv/Trevalon" and "/srv/trevalonX"
  // stay as they are. The root itself is also unchanged without a trailing slash, but becomes the
  // bare placeholder with one. Separators after the placeholder's own backslash are kept.
  const TPathCase relative[] = {
      {"/srv/trevalon", "/srv/trevalon"},
      {"/srv/trevalon/", "$DATAFOLDER\\"},
      {"/srv/trevalon/jingle.mp3", "$DATAFOLDER\\jingle.mp3"},
      {"/srv/trevalon/music/a.mp3", "$DATAFOLDER\\music/a.mp3"},
      {"/srv/Trevalon/jingle.mp3", "/srv/Trevalon/jingle.mp3"},
      {"/srv/trevalonX/a.mp3", "/srv/trevalonX/a.mp3"},
      {"http://host/a.mp3", "http://host/a.mp3"},
  };
  for (const TPathCase& c : relative) {
    EXPECT_EQ(MakeDataFolderRelative(root, c.Input), c.Expected) << c.Input;
    // A root with a trailing slash must give the same results as one without.
    EXPECT_EQ(MakeDataFolderRelative(root + "/", c.Input), c.Expected) << c.Input;
  }
  // Either separator may follow the placeholder, and later backslashes become slashes. A
  // lower-case placeholder, or one with no separator after it, is returned unchanged.
  const TPathCase expanded[] = {
      {"$DATAFOLDER\\jingle.mp3", "/srv/trevalon/jingle.mp3"},
      {"$DATAFOLDER\\music\\a.mp3", "/srv/trevalon/music/a.mp3"},
      {"$DATAFOLDER/music/a.mp3", "/srv/trevalon/music/a.mp3"},
      {"$datafolder\\a.mp3", "$datafolder\\a.mp3"},
      {"$DATAFOLDER", "$DATAFOLDER"},
  };
  for (const TPathCase& c : expanded) EXPECT_EQ(ExpandDataFolder(root, c.Input), c.Expected) << c.Input;
  EXPECT_EQ(ExpandDataFolder(root, MakeDataFolderRelative(root, "/srv/trevalon/x/y.wav")),
            "/srv/trevalon/x/y.wav");
  // The trailing slash on the new root must not be doubled. As above, "/older" is no match for
  // "/old", and neither is "/OLD".
  EXPECT_EQ(RebasePath("/old", "/new/", "/old/a/b.mp3"), "/new/a/b.mp3");
  EXPECT_EQ(RebasePath("/old", "/new", "/older/b.mp3"), "/older/b.mp3");
  EXPECT_EQ(RebasePath("/old", "/new", "/OLD/b.mp3"), "/OLD/b.mp3");
}

TEST(FileTools, NamesAndKinds) {
  // Just the last extension goes, so "song.final.mp3" keeps "song.final". A dot in a folder name
  // does not count as the start of an extension.
  const TPathCase withoutExt[] = {
      {"/a/b/song.mp3", "song"},
      {"C:\\Music\\song.final.mp3", "song.final"},
      {"noext", "noext"},
      {"/a.b/noext", "noext"},
      {"", ""},
  };
  for (const TPathCase& c : withoutExt) EXPECT_EQ(ExtractFileNameWithoutExt(c.Input), c.Expected) << c.Input;
  EXPECT_EQ(ExtractFileExtension("/a.b/file.MP3"), ".MP3");
  EXPECT_EQ(ExtractFileExtension("/a.b/file"), "");
  EXPECT_EQ(IncludeTrailingPathDelimiterIfNotEmpty(""), "");
  EXPECT_EQ(IncludeTrailingPathDelimiterIfNotEmpty("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiterIfNotEmpty("C:\\a\\"), "C:\\a\\");
  EXPECT_EQ(ToNativePath("\\\\server\\share\\a.mp3"), "//server/share/a.mp3");

  // The kind comes from the prefix, compared without regard to case and without needing slashes
  // after the colon. In "/music/http.mp3" the scheme name is inside the path, so the file is
  // local.
  EXPECT_EQ(GetFilenameType(""), ftEmpty);
  EXPECT_EQ(GetFilenameType("HTTP://host/stream"), ftURL);
  EXPECT_EQ(GetFilenameType("https://host/stream"), ftURL);
  EXPECT_EQ(GetFilenameType("Ftp:host"), ftURL);
  EXPECT_EQ(GetFilenameType("DBServer:42"), ftDBServer);
  EXPECT_EQ(GetFilenameType("ram:1"), ftMemory);
  EXPECT_EQ(GetFilenameType("\\\\server\\share\\a.mp3"), ftLocal);
  EXPECT_EQ(GetFilenameType("/music/http.mp3"), ftLocal);
}

TEST(FileTools, FilterTexts) {
  EXPECT_EQ(GetScriptFileFilter(), "Trevalon Script files (*.trs)|*.trs|All files|*.*");
  EXPECT_EQ(GetActionListFileFilter(), "Trevalon Action List (*.tra)|*.tra|All files|*.*");
  EXPECT_EQ(GetAudioFileFilter({"mp3", "wav"}), "Audio files (*.mp3;*.wav)|*.mp3;*.wav|All files|*.*");
  EXPECT_THROW(LoadResourceBytes("missing.sql", "SQL"), EResourceError);
}

// A suite name of its own is needed because GoogleTest does not allow TEST and TEST_F to share
// one.
class FileToolsFiles : public TTempFolderTest {};

TEST_F(FileToolsFiles, ScanDirectoryListsFoldersBreadthFirst) {
  WriteTempFile("root/a.mp3", "a");
  WriteTempFile("root/B.MP3", "b");
  WriteTempFile("root/.hidden.mp3", "h");
  WriteTempFile("root/shortcut.lnk", "link");
  WriteTempFile("root/notes.txt", "n");
  WriteTempFile("root/sub/c.mp3", "c");
  WriteTempFile("root/sub/deeper/d.Mp3", "d");
  WriteTempFile("root/sub2/e.mp3", "e");
  WriteTempFile("root/.appledouble/x.mp3", "x");
  WriteTempFile("root/$RECYCLE.BIN/y.mp3", "y");
  WriteTempFile("root/.cache/z.mp3", "z");
  QDir().mkpath(TempPath("root/folder.mp3"));

  // Sorts one slice of the result, so the order within a folder level is left open while the order
  // of the levels is still checked.
  const auto relativeSorted = [&](const Ref<IStrings>& iList, int iFrom, int iTo) {
    QStringList names;
    for (int i = iFrom; i < iTo; ++i)
      names.append(QDir(TempPath("root")).relativeFilePath(iList->GetItem(i)));
    names.sort();
    return names;
  };
  // Matching ignores case and includes dot files, but the folder named "folder.mp3" is not listed.
  const Ref<IStrings> flat = ScanDirectory(TempPath("root/*.mp3"), false);
  EXPECT_EQ(relativeSorted(flat, 0, flat->GetCount()), QStringList({".hidden.mp3", "B.MP3", "a.mp3"}));

  const Ref<IStrings> deep = ScanDirectory(TempPath("root") + "/*.mp3", true);
  // An assertion, since the slices below read items 0 to 5. Three files come from the root, then
  // two from its subfolders, then one from a level deeper. The files in .appledouble, $RECYCLE.BIN
  // and .cache are left out.
  ASSERT_EQ(deep->GetCount(), 6);
  EXPECT_EQ(relativeSorted(deep, 0, 3), QStringList({".hidden.mp3", "B.MP3", "a.mp3"}));
  EXPECT_EQ(relativeSorted(deep, 3, 5), QStringList({"sub/c.mp3", "sub2/e.mp3"}));
  EXPECT_EQ(relativeSorted(deep, 5, 6), QStringList({"sub/deeper/d.Mp3"}));

  // Counts the five plain files of the root, including the .lnk and the .txt, and no folders.
  EXPECT_EQ(ScanDirectory(TempPath("root/*.*"), false)->GetCount(), 5);
  EXPECT_EQ(ScanDirectory(TempPath("root/*.flac"), true)->GetCount(), 0);
  EXPECT_EQ(ScanDirectory(TempPath("missing/*.mp3"), true)->GetCount(), 0);
  // "?" stands for exactly one character, so a.mp3 and B.MP3 match while .hidden.mp3 does not. The
  // backslash is accepted as a separator.
  EXPECT_EQ(ScanDirectory(TempPath("root\\?.mp3"), false)->GetCount(), 2);
}

TEST_F(FileToolsFiles, FilesFoundIgnoringCaseAndSizes) {
  const QString gui = WriteTempFile("Config/gui.ini", "12345");
  EXPECT_EQ(ResolveFileNameIgnoringCase(TempPath("config/GUI.ini")), gui);
  EXPECT_EQ(ResolveFileNameIgnoringCase(gui), gui);
  // With no such file the path comes back as given; even the existing folder's case is not
  // corrected.
  EXPECT_EQ(ResolveFileNameIgnoringCase(TempPath("config/new.ini")), TempPath("config/new.ini"));
  std::int64_t size = 0;
  EXPECT_TRUE(TryGetFileSize(gui, size));
  EXPECT_EQ(size, 5);
  EXPECT_FALSE(TryGetFileSize(TempPath("missing"), size));
  // A folder has no file size to report, so this fails just as a missing path does.
  EXPECT_FALSE(TryGetFileSize(TempPath("Config"), size));
  const QString link = WriteTempFile("song.lnk", "not a link here");
  // A .lnk file whose content is no shell link resolves to its own path.
  EXPECT_EQ(ResolveShellLink(link), link);
}

TEST_F(FileToolsFiles, ModificationTimesAreLocalTimesToTheMillisecond) {
  const QString song = WriteTempFile("song.mp3", "tone");
  QFile file(song);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // Two seconds before 02:00 on the day Central European clocks moved forward, so a wrong zone
  // conversion could show there; the 123 ms check that the fraction survives.
  const QDateTime changed(QDate(2024, 3, 31), QTime(1, 59, 58, 123));
  ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
  file.close();
  TDateTime modified = 0;
  ASSERT_TRUE(TryGetFileModified(song, modified));
  EXPECT_EQ(modified, QDateTimeToDateTime(changed));
  EXPECT_EQ(modified, QDateTimeToDateTime(QFileInfo(song).lastModified()));
  ASSERT_TRUE(TryGetFileModified(TempPath(""), modified));
  // A marker value: both failing calls below must leave the output argument untouched.
  modified = 7;
  EXPECT_FALSE(TryGetFileModified(TempPath("missing.mp3"), modified));
  EXPECT_FALSE(TryGetFileModified(QString(), modified));
  EXPECT_EQ(modified, 7);
}
