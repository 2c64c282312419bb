/*
 * Drives uploads through a library-file connection and checks both sides of each: the file that
 * lands in the storage folder and the requests sent for its item. TFakeBackedLiteConnection swaps
 * the back end for a fake that returns prepared answers and records what it was asked. A test sets
 * the answers first, calls Upload, and then looks at the returned item, the disk and TakeRequests,
 * which hands over the requests recorded so far and starts afresh.
 */
#include "DB/TDBTest.h"

#include "Classes/Formats/IPersistentStorage.h"
#include "DB/EFileExists.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "Playlist/IEnvelope.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "support/TFakeDBBackend.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A library-file connection whose back end is the fake one, with storage 3 in a folder of the test:
// the file side of an upload is the connection's own, the item side requests of the back end.
class TFakeBackedLiteConnection : public TDBConnectionLite {
public:
  TFakeBackedLiteConnection(const Ref<IInstanceData>& iInstance, const QString& iStorageFolder)
      : TDBConnectionLite(iInstance), Backend(MakeRef<TFakeDBBackend>(iInstance)) {
    // The answers must be in place before the first connect. The dbid has to equal the ID set
    // below, or the connect would be refused; storage 3 leads to the test's folder, and folder 12
    // is the one that Upload names.
    Backend->Answer("GET", "/config", R"({"dbid":"radio"})");
    Backend->Answer("GET", "/stations", R"([{"ID":"1","Name":"Main"}])");
    Backend->Answer("GET", "/storages",
                    QStringLiteral(R"([{"ID":"3","Name":"Music","DefaultLocation":"%1"}])").arg(iStorageFolder));
    Backend->Answer("GET", "/folders", R"([{"ID":"12","Name":"Rock","Parent":"root","SubfolderCount":0}])");
    SetDatabaseID("radio");
  }
  // Stopping has to happen here and not in the base class: once this destructor is done, Backend
  // is destroyed and a virtual call no longer reaches the CreateBackend override.
  ~TFakeBackedLiteConnection() override { StopConnection(); }

  const Ref<TFakeDBBackend> Backend;

protected:
  Ref<IDBBackend> CreateBackend(const QString&, const QString&) override { return Backend; }
};

class LocalDBUpload : public TDBItemTest {
protected:
  void SetUp() override {
    TDBItemTest::SetUp();
    fConnection = MakeRef<TFakeBackedLiteConnection>(Instance(), TempPath("music/"));
    fConnection->SetActiveSync();
    // Drops the requests made by connecting, so that a test's request list starts at its own
    // upload.
    fConnection->Backend->TakeRequests();
  }
  void TearDown() override {
    fConnection->SetActive(false);
    fConnection = {};
    TDBItemTest::TearDown();
  }

  Ref<IFilePlaylistItem> FileItem(TTimeValue iDuration, TTimeValue iCueIn) {
    const Ref<IFilePlaylistItem> item = Supports<IFilePlaylistItem>(CreatePlaylistItem(Instance(), "File"));
    item->SetDuration(iDuration);
    item->SetCuePosition(ptCueIn, iCueIn);
    return item;
  }
  // The library's item 7 for "a.wav" in the storage, with a volume envelope.
  QString KnownItemJSON(TPlaylistItemOptions iOptions = {}) {
    // These values differ from the ones uploaded over them: duration 100 against 42, cue-in 3
    // against 1.5, and one envelope point against none. Each property thus shows whether the
    // stored item or the upload won.
    const Ref<IFilePlaylistItem> item = FileItem(100, 3);
    item->SetFilename("/storages/3/files/a.wav");
    item->SetDatabaseID("7");
    item->SetOptions(iOptions);
    item->GetVolumeEnvelope()->AddPoint(1, -6, {});
    return item->Save()->AsJSon(false, false);
  }
  Ref<IFilePlaylistItem> Upload(const Ref<IFilePlaylistItem>& iItem, const QString& iName, TDBOverwritePolicy iPolicy,
                                const QString& iReplaceID = {}) {
    QBuffer data;
    data.setData("RIFF new");
    data.open(QIODevice::ReadOnly);
    data.read(2);  // the whole stream is stored whatever was read before
    return fConnection->UploadFileFromStream(data, 0, iItem, "3", iName, "12", iReplaceID, iPolicy, {});
  }

  Ref<TFakeBackedLiteConnection> fConnection;
};

TEST_F(LocalDBUpload, ANewFileBecomesANewItemInItsFolder) {
  // The answer null means that the library has no item of this filename, which sends the upload
  // down the path of a new item: look up the name, check the folder, post the item, and add the
  // returned ID 8 to folder 12.
  fConnection->Backend->Answer("GET", "/items", "null");
  fConnection->Backend->Answer("POST", "/items", R"("8")");
  fConnection->Backend->Answer("POST", "/folders/12/items", "");
  const Ref<IFilePlaylistItem> stored = Upload(FileItem(42, 0), "Rock/a.wav", opSkip);
  EXPECT_EQ(stored->GetDatabaseID(), "8");
  EXPECT_EQ(stored->GetFilename(), TempPath("music/Rock/a.wav"));
  QFile file(TempPath("music/Rock/a.wav"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "RIFF new");
  const QStringList requests = fConnection->Backend->TakeRequests();
  ASSERT_EQ(requests.size(), 4);
  EXPECT_EQ(requests[0], "GET /items 1 [filename=/storages/3/files/Rock/a.wav&icons=true]");
  // The folder is checked before anything is written.
  EXPECT_EQ(requests[1], "GET /folders 1");
  // The item is stored with its storage path.
  EXPECT_EQ(requests[2],
            R"(POST /items 1 {"Class":"File","Duration":42,"Filename":"\/storages\/3\/files\/Rock\/a.wav","Title":"File"})");
  EXPECT_EQ(requests[3], R"(POST /folders/12/items 1 [add] ["8"])");
}

// A file the library knows already, by each policy.
TEST_F(LocalDBUpload, AKnownFileIsRenamedReplacedOrSkipped) {
  fConnection->Backend->Answer("GET", "/items", KnownItemJSON());
  fConnection->Backend->Answer("POST", "/items", R"("8")");
  fConnection->Backend->Answer("POST", "/folders/12/items", "");
  fConnection->Backend->Answer("PUT", "/items/7", "");

  // Numbered although no file of the plain name exists.
  Ref<IFilePlaylistItem> stored = Upload(FileItem(42, 1.5), "a.wav", opRename);
  EXPECT_EQ(stored->GetFilename(), TempPath("music/a (1).wav"));
  EXPECT_EQ(stored->GetDatabaseID(), "8");
  EXPECT_FALSE(QFile::exists(TempPath("music/a.wav")));
  stored = Upload(FileItem(42, 1.5), "a.wav", opRename);
  // The first upload left "a (1).wav" on the disk, so the next free number is 2.
  EXPECT_EQ(stored->GetFilename(), TempPath("music/a (2).wav"));

  try {
    Upload(FileItem(42, 1.5), "a.wav", opSkip);
    ADD_FAILURE() << "no refusal";
  } catch (const EFileExists& error) {
    EXPECT_EQ(error.Message(), "File already exists in database: a.wav (ID 7)");
  }
  EXPECT_FALSE(QFile::exists(TempPath("music/a.wav")));

  fConnection->Backend->TakeRequests();
  stored = Upload(FileItem(42, 1.5), "a.wav", opReplace);
  EXPECT_EQ(stored->GetDatabaseID(), "7");
  EXPECT_EQ(stored->GetFilename(), TempPath("music/a.wav"));
  EXPECT_EQ(stored->GetDuration(), 42);
  EXPECT_EQ(stored->GetCuePosition(ptCueIn), 1.5);
  EXPECT_EQ(stored->GetVolumeEnvelope()->GetCount(), 0);
  EXPECT_TRUE(QFile::exists(TempPath("music/a.wav")));
  const QStringList requests = fConnection->Backend->TakeRequests();
  // Three requests with a PUT as the last mean that no new item is posted and that item 7 is not
  // added to folder 12 afterwards, although the upload names that folder.
  ASSERT_EQ(requests.size(), 3);
  EXPECT_TRUE(requests[2].startsWith("PUT /items/7 1 {")) << requests[2].toStdString();

  // An item whose duration is not to be updated keeps it.
  fConnection->Backend->Answer("GET", "/items", KnownItemJSON({pioDontUpdateDuration}));
  stored = Upload(FileItem(42, 1.5), "a.wav", opReplace);
  EXPECT_EQ(stored->GetDuration(), 100);
  EXPECT_EQ(stored->GetCuePosition(ptCueIn), 1.5);
}

TEST_F(LocalDBUpload, RefusesNamesOutsideTheStorageAndWrongReplaceTargets) {
  fConnection->Backend->Answer("GET", "/items/5", R"({"Class":"Dummy","DatabaseID":"5"})");
  fConnection->Backend->Answer("GET", "/items/6", KnownItemJSON());
  // The name climbs two levels from music, so the file would land next to the test's own folder;
  // cleanPath gives the place to look for it at the end.
  const QString outside = QDir::cleanPath(TempPath("music/../../x.wav"));
  EXPECT_EQ(FailureOf([&] { Upload(FileItem(1, 0), "../../x.wav", opRename); }),
            "Destination filename ../../x.wav is outside the storage");
  EXPECT_EQ(FailureOf([&] { Upload(FileItem(1, 0), "", opRename); }), "Filename was not specified");
  EXPECT_EQ(FailureOf([&] { fConnection->UploadFileFromStream(*std::make_unique<QBuffer>(), 0, FileItem(1, 0), "4",
                                                              "a.wav", {}, {}, opRename, {}); }),
            "Invalid storage");
  // Item 6 is a File item and therefore no valid target. Item 5 in the next check is a Dummy, so
  // it passes this rule and is refused for its policy instead.
  EXPECT_EQ(FailureOf([&] { Upload(FileItem(1, 0), "a.wav", opRename, "6"); }),
            "In \"replace ID\" mode, target must by a Dummy or Error item.");
  EXPECT_EQ(FailureOf([&] { Upload(FileItem(1, 0), "a.wav", opReplace, "5"); }),
            "In \"replace ID\" mode, only the \"rename\" policy is currently supported.");
  EXPECT_FALSE(QFile::exists(outside));
  EXPECT_FALSE(QFile::exists(TempPath("music/a.wav")));
}

// A placeholder item takes the file: by its ID, or by the external ID of the new file when it is an
// error item; any other item of that external ID refuses the upload.
TEST_F(LocalDBUpload, PlaceholderItemsTakeTheFile) {
  fConnection->Backend->Answer("GET", "/items/5", R"({"Class":"Dummy","DatabaseID":"5"})");
  fConnection->Backend->Answer("PUT", "/items/5", "");
  WriteTempFile("music/a.wav", "old");
  Ref<IFilePlaylistItem> stored = Upload(FileItem(1, 0), "a.wav", opRename, "5");
  EXPECT_EQ(stored->GetDatabaseID(), "5");
  EXPECT_EQ(stored->GetFilename(), TempPath("music/a (1).wav"));
  // Here the disk decides the name: a.wav exists, so the upload became "a (1).wav", while b.wav
  // does not and keeps its plain name. In the rename test above the first number came from the
  // library's knowledge of the file.
  stored = Upload(FileItem(1, 0), "b.wav", opRename, "5");
  EXPECT_EQ(stored->GetFilename(), TempPath("music/b.wav"));

  const Ref<IFilePlaylistItem> tagged = FileItem(1, 0);
  tagged->SetExternalID("X1");
  fConnection->Backend->Answer("GET", "/items", R"([{"Class":"Error","DatabaseID":"9"}])");
  fConnection->Backend->Answer("PUT", "/items/9", "");
  fConnection->Backend->Answer("PUT", "/items/9/folders", "");
  fConnection->Backend->TakeRequests();
  stored = Upload(tagged, "c.wav", opRename);
  EXPECT_EQ(stored->GetDatabaseID(), "9");
  // An item found by its external ID gets its folder through a PUT of the list ["12"], whereas a
  // new item is added to the folder by a POST.
  EXPECT_EQ(fConnection->Backend->TakeRequests().last(), R"(PUT /items/9/folders 1 ["12"])");

  // The same external ID now finds a Dummy. That is a fit target when named by its ID, but not
  // when found by external ID, where an Error item gives way and a Dummy does not.
  fConnection->Backend->Answer("GET", "/items", R"([{"Class":"Dummy","DatabaseID":"9"}])");
  try {
    Upload(tagged, "d.wav", opRename);
    ADD_FAILURE() << "no refusal";
  } catch (const EFileExists& error) {
    EXPECT_EQ(error.Message(), "Item with External ID already exists in database: X1 (ID 9)");
  }
}

}  // namespace
