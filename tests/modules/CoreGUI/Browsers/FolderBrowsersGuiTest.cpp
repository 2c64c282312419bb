/*
 * Tests the folder list and the folder tree on a small folder of real files, together with the
 * helpers behind them: the file type filter, the duration reader and the icon provider. OpenFolder
 * makes a pane through its registered class, shows it and waits until its rows are there, because
 * folders are read in the background. Durations arrive later still, so the tests wait on counters
 * or callbacks before they compare anything. The last tests go through the browser host, with
 * presets and quick folders.
 */
#include "TBrowserTest.h"

#include "modules/CoreGUI/Browsers/BrowserInterfaces.h"
#include "modules/CoreGUI/Browsers/TDirectoryBrowserForms.h"
#include "modules/CoreGUI/Browsers/TDirectoryFilterModel.h"
#include "modules/CoreGUI/Browsers/TFileDurationProbe.h"
#include "modules/CoreGUI/Browsers/TFileTypeIconProvider.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/IFactory.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"

#include "support/AudioFixtures.h"

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QTreeView>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// The known length of two seconds is what the tests expect later as 2.0 or "0:02". SetUp checks
// the path for being empty before it copies the file.
QString TwoSecondWav() {
  TAudioFixture fixture;
  fixture.Seconds = 2.0;
  return AudioFixturePath(fixture);
}

QStringList Names(const QStringList& iPaths) {
  QStringList names;
  for (const QString& path : iPaths) names.append(QFileInfo(path).fileName());
  return names;
}

}  // namespace

// A folder "music" with two audio files, a playlist, a text file, a file of an extra extension and
// a subfolder with one audio file.
class FolderBrowsersGui : public TBrowserTest {
protected:
  // Makes xyz an accepted extension, so that odd.xyz is listed although it holds no audio.
  QByteArray InstanceSettings() const override { return "[Options]\r\nExtraFileExtensions=xyz\r\n"; }
  bool WithAudio() const override { return true; }
  void SetUp() override {
    TBrowserTest::SetUp();
    // The subfolder has to exist before the copies are made, as QFile::copy() creates no folders.
    QDir().mkpath(Music("sub"));
    const QString wav = TwoSecondWav();
    ASSERT_FALSE(wav.isEmpty());
    for (const char* name : {"alpha.wav", "Beta.wav", "sub/gamma.wav"}) ASSERT_TRUE(QFile::copy(wav, Music(name)));
    WriteTempFile("music/list.m3u", "alpha.wav\n");
    WriteTempFile("music/notes.txt", "no audio");
    WriteTempFile("music/odd.xyz", "not really audio");
  }
  // The pane was made with the instance, so it goes before the base class tears down.
  void TearDown() override {
    fPane.reset();
    TBrowserTest::TearDown();
  }
  QString Music(const QString& iName = {}) const { return iName.isEmpty() ? TempPath("music") : TempPath("music/" + iName); }
  // A folder pane of the class on the folder, shown and read (its content there, unless the folder
  // is missing).
  TBaseDirectoryBrowserForm* OpenFolder(const TGUID& iKey, const QString& iFolder) {
    // A missing folder never shows a path, so waiting for one would only run into the time limit.
    // An existing folder must therefore contain at least one file that the pane shows.
    const bool missing = !QFileInfo(iFolder).isDir();
    const auto classes = fInstance->GetFactory()->GetClasses(iKey);
    EXPECT_EQ(classes.size(), 1u);
    auto* pane = static_cast<TBaseDirectoryBrowserForm*>(
        Supports<IDirectoryBrowserClass>(classes.at(0))->CreateInstanceDirectory(fInstance, iFolder));
    // The fixture owns the pane and holds one at a time: opening another folder deletes the
    // earlier pane, and pointers to it must not be used after that.
    fPane.reset(pane);
    pane->resize(400, 600);
    pane->show();
    EXPECT_TRUE(WaitFor([pane, missing] { return pane->Loaded() && (missing || !pane->ShownPaths().isEmpty()); }));
    return pane;
  }
  // The path must be shown already. A failed ASSERT leaves only this helper, not the test that
  // called it.
  void Select(const QString& iPath) {
    const QModelIndex index = fPane->IndexOfPath(iPath);
    ASSERT_TRUE(index.isValid()) << iPath.toStdString();
    fPane->Tree()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    fPane->Tree()->setCurrentIndex(index);
  }

  std::unique_ptr<TBaseDirectoryBrowserForm> fPane;
};

TEST_F(FolderBrowsersGui, TheListShowsAudioPlaylistAndExtraFilesTheTreeAlsoFolders) {
  ASSERT_TRUE(fInstance->GetFactory()->IsPlaylistFile("list.m3u"));
  struct TCase {
    const TGUID* Key;
    QStringList Names;
  };
  // The text file is in neither view, and the subfolder only in the tree.
  for (const TCase& view : {TCase{&kDirectoryBrowserClasses, {"alpha.wav", "Beta.wav", "list.m3u", "odd.xyz"}},
                            TCase{&kDirectoryTreeBrowserClasses, {"alpha.wav", "Beta.wav", "list.m3u", "odd.xyz", "sub"}}}) {
    OpenFolder(*view.Key, Music());
    QStringList shown = Names(fPane->ShownPaths());
    // Sorted here so that only the set of names counts; the order has a test of its own.
    shown.sort(Qt::CaseInsensitive);
    EXPECT_EQ(shown, view.Names);
    EXPECT_EQ(fPane->GetCaption(), Music());
  }
  // The tree was opened last, so fPane is still that one.
  EXPECT_EQ(fPane->GetHintCaption(), Music() + " (Tree)");
}

// Names as a file manager sorts them, which the file system model does (folders first, letter case
// ignored); the header turns the order round.
TEST_F(FolderBrowsersGui, TheViewsSortNamesAsTheFileSystemModelDoes) {
  struct TCase {
    const TGUID* Key;
    Qt::SortOrder Order;
    QStringList Names;
  };
  // Comparing letter codes would put "Beta.wav" before "alpha.wav", since capitals come first; the
  // expected order ignores case. In the tree "sub" leads although its letter comes late, because
  // folders go before files.
  for (const TCase& view :
       {TCase{&kDirectoryBrowserClasses, Qt::AscendingOrder, {"alpha.wav", "Beta.wav", "list.m3u", "odd.xyz"}},
        TCase{&kDirectoryBrowserClasses, Qt::DescendingOrder, {"odd.xyz", "list.m3u", "Beta.wav", "alpha.wav"}},
        TCase{&kDirectoryTreeBrowserClasses, Qt::AscendingOrder, {"sub", "alpha.wav", "Beta.wav", "list.m3u", "odd.xyz"}}}) {
    OpenFolder(*view.Key, Music());
    fPane->Tree()->sortByColumn(0, view.Order);
    EXPECT_EQ(Names(fPane->ShownPaths()), view.Names);
  }
}

// Asked once per extension, the answer is still the factory's for every file.
TEST_F(FolderBrowsersGui, TheBrowsedFileTypesAnswerAsTheFactory) {
  const Ref<IFactory> factory = fInstance->GetFactory();
  TBrowsedFileTypes types(factory);
  // The second round asks for extensions already seen, so it also tests the remembered answers.
  // The odd names are traps for finding the extension: "wav" has no dot, "dir.wav/plain" has it in
  // the folder part, and ".m3u" is nothing but an extension.
  for (int round = 0; round < 2; ++round)
    for (const char* name : {"a.wav", "b.WAV", "list.m3u", "odd.xyz", "notes.txt", "wav", "dir.wav/plain", ".m3u"}) {
      const QString path = Music(name);
      EXPECT_EQ(types.Contains(path), factory->IsAudioFile(path) || factory->IsPlaylistFile(path)) << name;
    }
}

TEST_F(FolderBrowsersGui, DurationsAreReadOnceOffTheMainThreadAndWriteNoSideFile) {
  // Taken before the pane opens, so a file written while reading durations would show up in the
  // comparison below.
  const QStringList before = QDir(Music()).entryList(QDir::Files);
  auto* list = static_cast<TDirectoryBrowserForm*>(OpenFolder(kDirectoryBrowserClasses, Music()));
  // The four are the two audio files, the playlist and odd.xyz. The file in the subfolder is not
  // part of the list.
  ASSERT_TRUE(WaitFor([list] { return list->ProbedCount() == 4 && list->DurationsComplete(); }));
  EXPECT_EQ(list->DurationText(Music("alpha.wav")), "0:02");
  // A file without a readable duration counts as probed but shows an empty text.
  EXPECT_EQ(list->DurationText(Music("odd.xyz")), "");
  // Row 0 is alpha.wav by name order, and column 1 holds the duration, so this checks what the
  // view itself gets.
  EXPECT_EQ(list->Tree()->model()->index(0, 1, list->Tree()->rootIndex()).data().toString(), "0:02");
  EXPECT_EQ(QDir(Music()).entryList(QDir::Files), before);
  EXPECT_EQ(QDir(Music("sub")).entryList(QDir::Files), QStringList{"gamma.wav"});
  EXPECT_FALSE(kDurationProbeTasks.Contains(fitAutoSaveTMD));
  EXPECT_FALSE(kDurationProbeTasks.Contains(fitLoudness));

  list->Reload();
  // The count drops to zero as soon as Reload returns, before any events are handled; then all
  // four files are read again.
  EXPECT_EQ(list->ProbedCount(), 0);
  ASSERT_TRUE(WaitFor([list] { return list->Loaded() && list->ProbedCount() == 4 && list->DurationsComplete(); }));
}

// The reader reads a folder's files ahead of the view; a file asked for as well, shown or not, is
// still read once, and a file outside the folder asked for is read too.
TEST_F(FolderBrowsersGui, TheReaderReadsAFolderAheadAndEachFileOnce) {
  TFileDurationProbe probe(fInstance);
  // Keeps each reading of a path and not just the latest, so a file read twice would show two
  // values.
  std::map<QString, std::vector<double>> read;
  probe.OnDurations = [&read](const TFileDurationProbe::TDurations& iRead) {
    for (const auto& [path, seconds] : iRead) read[path].push_back(seconds);
  };
  // Covers only the files directly in the folder, which is why the one in the subfolder is asked
  // for by itself below.
  probe.RequestFolder(Music(), [](const QString& iPath) { return iPath.endsWith(".wav"); });
  // The same file is asked for twice more, with both values of the flag, on top of the folder
  // request. None of these may lead to a second reading.
  probe.Request(Music("alpha.wav"), true);
  probe.Request(Music("alpha.wav"), false);
  probe.Request(Music("Beta.wav"), false);
  probe.Request(Music("sub/gamma.wav"), true);
  ASSERT_TRUE(WaitFor([&read] { return read.size() == 3; }));
  // Past everything queued so far: a file asked for last comes after any second reading would.
  probe.Request(Music("odd.xyz"), false);
  ASSERT_TRUE(WaitFor([&read] { return read.size() == 4; }));
  // A file without a duration is still delivered, with 0.0, so whoever asked is not left waiting.
  const std::map<QString, std::vector<double>> expected{{Music("alpha.wav"), {2.0}},
                                                        {Music("Beta.wav"), {2.0}},
                                                        {Music("sub/gamma.wav"), {2.0}},
                                                        {Music("odd.xyz"), {0.0}}};
  EXPECT_EQ(read, expected);
}

// Each delivery wakes the window and repaints it: a folder read ahead comes in one, and the files
// asked for first come before the rest, without waiting for it.
TEST_F(FolderBrowsersGui, TheReaderHandsOverInBatchesTheFilesAskedForFirstAtTheFront) {
  const auto wavs = [](const QString& iPath) { return iPath.endsWith(".wav"); };
  struct TCase {
    QString AskedFirst;
    size_t MostDeliveries;
    QStringList Read;
  };
  // Beta.wav comes before alpha.wav, as in a case-sensitive order and unlike in the views. In the
  // second case the file asked for first may come in a delivery of its own, so two are allowed;
  // one holding all three files passes as well.
  for (const TCase& test : {TCase{"", 1, {"Beta.wav", "alpha.wav"}},
                            TCase{Music("sub/gamma.wav"), 2, {"gamma.wav", "Beta.wav", "alpha.wav"}}}) {
    // With an interval of an hour, a delivery that had to wait for it to run out would not come
    // during the test. The files must therefore be handed over once the reading is done.
    TFileDurationProbe probe(fInstance, std::chrono::hours(1));
    std::vector<QStringList> deliveries;
    QStringList read;
    probe.OnDurations = [&](const TFileDurationProbe::TDurations& iRead) {
      deliveries.emplace_back();
      for (const auto& [path, seconds] : iRead) deliveries.back().append(QFileInfo(path).fileName());
      read += deliveries.back();
    };
    if (!test.AskedFirst.isEmpty()) probe.Request(test.AskedFirst, true);
    probe.RequestFolder(Music(), wavs);
    ASSERT_TRUE(WaitFor([&] { return read.size() == test.Read.size(); })) << test.AskedFirst.toStdString();
    EXPECT_EQ(read, test.Read);
    EXPECT_LE(deliveries.size(), test.MostDeliveries);
  }
}

// Looked up once per extension, a file's type is still its own type's, whatever was asked before.
TEST_F(FolderBrowsersGui, TheIconProviderAnswersPerExtensionAsThePlatformDoes) {
  // The same type with its extension in capitals, to compare with the small letters.
  ASSERT_TRUE(QFile::copy(Music("alpha.wav"), Music("loud.WAV")));
  // Qt's own provider serves as the reference, so the test holds whatever icons the platform has.
  const QAbstractFileIconProvider platform;
  const TFileTypeIconProvider provider;
  // By the time Beta.wav is asked for, its extension has been looked up for alpha.wav, so its
  // answer can come from what was remembered. The folder "sub" has no extension and must still be
  // told apart from a file.
  for (const char* name : {"alpha.wav", "list.m3u", "Beta.wav", "loud.WAV", "odd.xyz", "notes.txt", "sub"}) {
    const QFileInfo file(Music(name));
    EXPECT_EQ(provider.type(file), platform.type(file)) << name;
    // QIcon has no comparison operator, so the names are compared.
    EXPECT_EQ(provider.icon(file).name(), platform.icon(file).name()) << name;
  }
}

TEST_F(FolderBrowsersGui, WithoutTheDurationColumnNoFileIsRead) {
  // Set before the pane is made, as OpenFolder returns only after the folder has been loaded.
  fInstance->GetConfig()->WriteOnOff("gui", "Browser", "FileDuration", false);
  auto* list = static_cast<TDirectoryBrowserForm*>(OpenFolder(kDirectoryBrowserClasses, Music()));
  EXPECT_TRUE(list->Tree()->isColumnHidden(1));
  EXPECT_EQ(list->ProbedCount(), 0);
}

TEST_F(FolderBrowsersGui, ADoubleClickOnAFileInsertsItAndOnAFolderNothing) {
  std::vector<QStringList> inserted;
  // OpenFolder replaces the pane, so the handler has to be set again on each new one.
  const auto open = [&](const TGUID& iKey) {
    OpenFolder(iKey, Music());
    fPane->SetOnInsert([&inserted](QObject*, const Ref<IPlaylist>& iItems, TInsertPosition iPosition) {
      EXPECT_EQ(iPosition, ipAuto);
      QStringList titles;
      for (int i = 0; i < iItems->GetCount(); ++i) titles.append(Supports<IPlaylistItem>(iItems->GetListItem(i))->GetTitle());
      inserted.push_back(titles);
    });
  };
  open(kDirectoryTreeBrowserClasses);
  Select(Music("sub"));
  // The signal is sent directly, without mouse events, so the row is selected first, as a real
  // double click would have done.
  emit fPane->Tree()->doubleClicked(fPane->IndexOfPath(Music("sub")));
  EXPECT_TRUE(inserted.empty());
  Select(Music("Beta.wav"));
  emit fPane->Tree()->doubleClicked(fPane->IndexOfPath(Music("Beta.wav")));
  ASSERT_EQ(inserted.size(), 1u);
  // The title is the file name without its extension.
  EXPECT_EQ(inserted[0], QStringList{"Beta"});
  // Typing finds the first name that starts with the text, in any letter case.
  open(kDirectoryBrowserClasses);
  fPane->Tree()->setFocus();
  fPane->Tree()->keyboardSearch("b");
  EXPECT_EQ(fPane->Tree()->currentIndex(), fPane->IndexOfPath(Music("Beta.wav")));
}

TEST_F(FolderBrowsersGui, PresetsKeepTheFolderAndAPaneWithoutOneIsEmpty) {
  CreateHost();
  // The three panes have a folder, neither a folder nor a caption, and a caption alone. Their
  // captions show the rule: a given caption is used, otherwise the folder, and without either the
  // text is empty.
  fHost->LoadFromXML(*CreateXMLDocFromXML("<Browsers><DirectoryBrowser Directory=\"" + Music() +
                                          "\"/><DirectoryTreeBrowser/><DirectoryBrowser Caption=\"Named\"/></Browsers>")
                          ->GetDocumentElement());
  ASSERT_EQ(fHost->GetCount(), 3);
  EXPECT_EQ(PageCaptions(), (QStringList{Music(), "", "Named"}));
  auto* empty = static_cast<TBaseDirectoryBrowserForm*>(fHost->GetBrowser(1));
  EXPECT_TRUE(empty->ShownPaths().isEmpty());
  const Ref<ISXMLDocument> document = CreateXMLDoc();
  // The caption that comes from the folder is not saved as a caption of its own.
  EXPECT_EQ(fHost->GetBrowser(0)->SaveAsXML(*document)->GetXML(), "<DirectoryBrowser Directory=\"" + Music() + "\"/>");
  // A folder that does not exist shows nothing.
  OpenFolder(kDirectoryBrowserClasses, Music("gone"));
  EXPECT_TRUE(fPane->ShownPaths().isEmpty());
}

TEST_F(FolderBrowsersGui, QuickFoldersOpenAListOrWithAPlusATree) {
  // The plus selects the tree and is not part of the path, so Directory() must return the folder
  // without it. AddHotDir(0) refers to Item0.
  fInstance->GetConfig()->WriteString("gui", "HotDirs", "Item0", "+" + Music());
  fInstance->GetConfig()->WriteString("gui", "HotDirs", "Item1", Music("sub"));
  CreateHost();
  fHost->AddHotDir(0);
  fHost->AddHotDir(1);
  ASSERT_EQ(fHost->GetCount(), 2);
  // The cast gives null for any other kind of pane, so it checks which class the entry opened.
  auto* tree = dynamic_cast<TDirectoryTreeBrowserForm*>(fHost->GetBrowser(0));
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->Directory(), Music());
  auto* list = dynamic_cast<TDirectoryBrowserForm*>(fHost->GetBrowser(1));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Directory(), Music("sub"));
  EXPECT_EQ(PageCaptions(), (QStringList{Music(), Music("sub")}));
}
