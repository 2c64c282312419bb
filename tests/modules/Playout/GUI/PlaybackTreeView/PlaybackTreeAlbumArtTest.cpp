#include "TPlayoutEngineTest.h"

#include "modules/CoreGUI/TCoreGUIModule.h"
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Instance/IModule.h"
#include "Classes/Instance/TModule.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/TInlineData.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>

#include <condition_variable>
#include <map>
#include <mutex>

#include <gtest/gtest.h>

namespace album_art_test {

// An album art service that counts its calls per file and gives every file a 16-by-16 cover of its
// MIME type ("image/gif" for files whose name says gif). A file may be held at a gate until the
// test opens it.
class TCountingAlbumArt : public TInterfacedObject, public IAlbumArtService {
public:
  explicit TCountingAlbumArt(const Ref<IInstanceData>& iInstance) : fInstance(iInstance) {}

  bool ExtractArtwork(const QString& iFilename, QString& oMimeType, Ref<IInlineData>& oData) override {
    std::unique_lock lock(fLock);
    ++fCalls[iFilename];
    fChanged.notify_all();
    fChanged.wait(lock, [&] { return iFilename != fGated; });
    QImage cover(16, 16, QImage::Format_ARGB32);
    cover.fill(Qt::red);
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    cover.save(&bytes, "PNG");
    oMimeType = iFilename.contains("gif") ? "image/gif" : "image/png";
    oData = MakeRef<TInlineData>(fInstance);
    oData->Write(bytes.data().constData(), int(bytes.data().size()));
    return true;
  }
  int Calls(const QString& iFilename) {
    const std::lock_guard lock(fLock);
    return fCalls[iFilename];
  }
  void Gate(const QString& iFilename) {
    const std::lock_guard lock(fLock);
    fGated = iFilename;
  }
  void Open() {
    const std::lock_guard lock(fLock);
    fGated.clear();
    fChanged.notify_all();
  }

private:
  Ref<IInstanceData> fInstance;
  std::mutex fLock;
  std::condition_variable fChanged;
  std::map<QString, int> fCalls;
  QString fGated;
};

// The core GUI module with the counting service for its album art cache.
class TAlbumArtModule : public TCoreGUIModule {
public:
  TAlbumArtModule(const Ref<IInstanceData>& iInstance, const Ref<IAlbumArtService>& iService)
      : TCoreGUIModule(iInstance), fService(iService) {}
  Ref<IAlbumArtService> GetAlbumArtService() override { return fService; }
  Ref<IPeakDataService> GetPeakDataService() override { return {}; }

private:
  Ref<IAlbumArtService> fService;
};

}  // namespace album_art_test

using album_art_test::TAlbumArtModule;
using album_art_test::TCountingAlbumArt;

class PlaybackTreeAlbumArtGui : public TPlayoutEngineTest {
protected:
  void TearDown() override {
    fView.reset();
    if (fService) fService->Open();
    TPlayoutEngineTest::TearDown();
  }
  void Open() {
    StartPlayout();
    fService = MakeRef<TCountingAlbumArt>(Ref<IInstanceData>(fPlayout));
    fPlayout->GetModules()->Add(MakeRef<TAlbumArtModule>(Ref<IInstanceData>(fPlayout), Ref<IAlbumArtService>(fService)));
    fView = std::make_unique<TPlaybackTreeView>(nullptr, fPlayout->GetPlaybackControl(0), Ref<IInstanceData>(fPlayout));
    fView->show();
    Idle();
  }
  void ShowAlbumArt() {
    TPlaylistGUIOptions options = fView->Options();
    options.Include(plgoAlbumArt);
    fView->SetOptions(options);
  }
  static QString FileOf(const Ref<IPlaylistItem>& iItem) { return InterfaceCast<IFilePlaylistItem>(iItem)->GetFilename(); }
  TPlaylistNodeData& Row(int iRow) { return PlaylistNodeData(*fView->Model().Root().Children.at(iRow)); }
  // Serves the queues until the condition holds, at most a minute of real time. The covers are read
  // on the view's worker, which sleeps on the test clock only while it has nothing to do and is
  // woken by the view when work comes, so real time alone bounds the wait; a count of rounds ran
  // out early on a loaded machine, as a round without events returns at once.
  template <class TCondition>
  bool WaitFor(TCondition iCondition) {
    QElapsedTimer waited;
    waited.start();
    while (!iCondition() && waited.elapsed() < 60000) {
      Idle();
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return iCondition();
  }

  Ref<TCountingAlbumArt> fService;
  std::unique_ptr<TPlaybackTreeView> fView;
};

TEST_F(PlaybackTreeAlbumArtGui, EachFileIsReadOnceForAllItsRowsAndItemsWithIconsNeverAsk) {
  Open();
  const Ref<IPlaylistItem> first = IndexItem("first", 20), second = IndexItem("second", 20);
  const Ref<IPlaylistItem> withIcon = IndexItem("with icon", 30);
  withIcon->SetIconFilename("station.png");
  for (const auto& item : {first, withIcon, second}) Control().Add(item);
  ASSERT_TRUE(WaitFor([&] { return fView->Model().Root().Children.size() == 3; }));
  EXPECT_EQ(fView->AlbumArtWorkCount(), 0) << "no work without the option";
  ShowAlbumArt();
  ASSERT_TRUE(WaitFor([&] { return Row(0).AlbumArtProcessed && Row(2).AlbumArtProcessed; }));
  EXPECT_EQ(fService->Calls(FileOf(first)), 1);
  EXPECT_EQ(fService->Calls(FileOf(withIcon)), 0);
  EXPECT_FALSE(Row(1).AlbumArtProcessed);
  EXPECT_EQ(fView->AlbumArtWorkCount(), 0);
  // Both rows take the cover, drawn at the height asked for (the painter may have asked already).
  for (int row : {0, 2}) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(Row(row).AlbumArtFound);
    Row(row).IconCacheValid = false;
    fView->PrepareNodeImage(*fView->Model().Root().Children.at(row), 32);
    ASSERT_TRUE(Row(row).IconCachePNG);
    const QImage picture = Row(row).IconCachePNG->GetImage();
    EXPECT_EQ(picture.size(), QSize(32, 32));
    EXPECT_EQ(picture.pixelColor(16, 16), QColor(Qt::red));
  }
}

TEST_F(PlaybackTreeAlbumArtGui, AGifCoverIsNotShownAndAResultWhoseRowsWentIsDropped) {
  Open();
  ShowAlbumArt();
  const Ref<IPlaylistItem> gif = IndexItem("gif", 20);
  InterfaceCast<IFilePlaylistItem>(gif)->SetFilename(FileOf(gif) + "-gif.wav");
  Control().Add(gif);
  ASSERT_TRUE(WaitFor([&] { return !fView->Model().Root().Children.empty() && Row(0).AlbumArtProcessed; }));
  EXPECT_TRUE(Row(0).AlbumArtFound);
  Row(0).IconCacheValid = false;
  fView->PrepareNodeImage(*fView->Model().Root().Children.at(0), 32);
  EXPECT_TRUE(Row(0).IconCacheValid);
  EXPECT_FALSE(Row(0).IconCachePNG);

  // The row goes while its file is being read: the result arrives for no row and does not stay.
  const Ref<IPlaylistItem> gone = IndexItem("gone", 40);
  fService->Gate(FileOf(gone));
  Control().Add(gone);
  ASSERT_TRUE(WaitFor([&] { return fService->Calls(FileOf(gone)) == 1; }));
  Control().Delete(Control().IndexOf(gone));
  ASSERT_TRUE(WaitFor([&] { return fView->Model().Root().Children.size() == 1; }));
  EXPECT_EQ(fView->AlbumArtWorkCount(), 1);
  fService->Open();
  EXPECT_TRUE(WaitFor([&] { return fView->AlbumArtWorkCount() == 0; }));
  // The worker now sleeps on the test clock, which does not move: only the view's end wakes it.
  fView.reset();
}

TEST_F(PlaybackTreeAlbumArtGui, AnItemsOwnIconFileIsDrawnWhateverTheCaseOfItsExtension) {
  // Icon names are relative to the icon folder, which the instance reads at its start.
  const QString folder = TempPath() + "/icons";
  ASSERT_TRUE(QDir().mkpath(folder));
  WriteTempFile("config/Trevalon.ini", "[Options]\r\nIconFolder=" + folder.toUtf8() + "\r\n");
  Open();
  ASSERT_EQ(fPlayout->GetIconFolder(), folder);
  QImage icon(8, 8, QImage::Format_ARGB32);
  icon.fill(Qt::blue);
  const std::pair<const char*, const char*> files[] = {{"plain.png", "PNG"}, {"capitals.PNG", "PNG"}, {"photo.jpg", "JPG"}};
  for (const auto& [name, format] : files) {
    ASSERT_TRUE(icon.save(QDir(folder).filePath(name), format));
    const Ref<IPlaylistItem> item = IndexItem(name, 20);
    item->SetIconFilename(name);
    Control().Add(item);
  }
  ASSERT_TRUE(WaitFor([&] { return fView->Model().Root().Children.size() == 3; }));
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(files[row].first);
    Row(row).IconCacheValid = false;
    fView->PrepareNodeImage(*fView->Model().Root().Children.at(row), 24);
    ASSERT_TRUE(Row(row).IconCachePNG);
    const QImage picture = Row(row).IconCachePNG->GetImage();
    EXPECT_EQ(picture.size(), QSize(24, 24));
    const QColor centre = picture.pixelColor(12, 12);
    EXPECT_TRUE(centre.blue() > 200 && centre.red() < 60 && centre.green() < 60) << centre.name().toStdString();
  }
  EXPECT_EQ(fView->AlbumArtWorkCount(), 0);
}
