/*
 * Checks the album art service on small MP3 and MPEG-4 files put together byte by byte, and the
 * MPEG-4 cover reader on its own. The builders at the top make the bytes, the fixture writes them
 * to the temporary folder, and ExtractArtwork reads them back through its SQLite cache. The tests
 * open that same database over connections of their own, so they can count, plant, delete or block
 * rows around the service. Two clocks meet here: fClock is set by hand, while file times come from
 * the system, so a test that moves one has to keep the other in mind.
 */
#include "modules/CoreGUI/AlbumArt/TAlbumArtService.h"
#include "modules/CoreGUI/AlbumArt/Mp4Cover.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/SQL/ISQLResultSet.h"
#include "Classes/SQL/SQLConnectionFactory.h"

#include "support/LocalDayBoundary.h"
#include "support/TimeZoneScope.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Both formats store sizes with the highest byte first: 300 becomes 00 00 01 2C.
QByteArray BigEndian32(quint32 iValue) {
  QByteArray bytes(4, '\0');
  qToBigEndian(iValue, bytes.data());
  return bytes;
}

// An ID3v2.3 tag with one picture frame per (picture type, bytes), before a few bytes of "audio".
QByteArray Mp3WithPictures(const std::vector<std::pair<int, QByteArray>>& iPictures) {
  QByteArray frames;
  for (const auto& [type, bytes] : iPictures) {
    // The body is an encoding byte, the zero-terminated MIME type, the picture type, the
    // zero-terminated description and then the picture. Each zero is added as an array of one
    // byte, because a string literal read as a C string ends at its first zero.
    QByteArray body = QByteArray(1, '\0') + "image/png" + QByteArray(1, '\0') + char(type) + "cover" +
                      QByteArray(1, '\0') + bytes;
    // The frame size counts the body without the ten bytes of frame header, and in version 2.3 it
    // is a plain 32-bit number, unlike the size of the whole tag below.
    frames += "APIC" + BigEndian32(quint32(body.size())) + QByteArray(2, '\0') + body;
  }
  const int size = int(frames.size());
  // The explicit length keeps the two zero bytes at the end, which a C string would lose.
  QByteArray header("ID3\x03\x00\x00", 6);
  // The tag size holds seven bits per byte with the top bit clear. For 300 bytes of frames the
  // shifts give 0, 0, 2 and 44, so 00 00 02 2C.
  for (int shift : {21, 14, 7, 0}) header += char((size >> shift) & 0x7F);
  return header + frames + QByteArray(64, '\xFF');
}

// The size of a box includes its own eight bytes of size and type, so twelve bytes of content give
// a box of 20. The type must have four characters, as exactly four are read from the pointer.
QByteArray Box(const char* iType, const QByteArray& iContent) {
  return BigEndian32(quint32(8 + iContent.size())) + QByteArray(iType, 4) + iContent;
}

// An MPEG-4 file whose cover box has the type indicator; iClaimedSize replaces the data box's size.
QByteArray M4aWithCover(quint32 iTypeIndicator, const QByteArray& iPicture, quint32 iClaimedSize = 0) {
  QByteArray data = Box("data", BigEndian32(iTypeIndicator) + BigEndian32(0) + iPicture);
  // Only the innermost size is changed, so the boxes around it still add up and the reader gets as
  // far as the cover. Zero means that the true size stays.
  if (iClaimedSize != 0) data.replace(0, 4, BigEndian32(iClaimedSize));
  // A meta box has four bytes of version and flags before its children; without them a reader
  // would look for the first child at the wrong offset.
  const QByteArray meta = Box("meta", BigEndian32(0) + Box("hdlr", QByteArray(24, '\0')) +
                                          Box("ilst", Box("covr", data)));
  return Box("ftyp", "M4A \0\0\0\0") + Box("moov", Box("mvhd", QByteArray(100, '\0')) + Box("udta", meta));
}

}  // namespace

class AlbumArtService : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance();
    // The rows must be younger than the files written by the test.
    fClock.SetNow(QDateTimeToDateTime(QDateTime::currentDateTime().addSecs(60)));
  }
  // An existing file is overwritten. The file closes when the function returns, so its bytes are
  // on disk before the service opens it.
  QString Write(const QString& iName, const QByteArray& iBytes) {
    const QString path = TempPath() + '/' + iName;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(iBytes);
    return path;
  }
  // Returns -1 when the query gives no row, which keeps that apart from an empty table's 0.
  int Rows() {
    const Ref<ISQLConnection> cache = CreateSQLConnection("Database=" + TempPath() + "/AlbumArt.db;DriverID=SQLite");
    const Ref<ISQLResultSet> rows = cache->PrepareStatement("SELECT COUNT(*) FROM albumart")->ExecuteQueryPrepared();
    return rows->First() ? rows->GetInt(1) : -1;
  }
  void Execute(const QString& iSQL) {
    CreateSQLConnection("Database=" + TempPath() + "/AlbumArt.db;DriverID=SQLite")->PrepareStatement(iSQL)->ExecuteUpdatePrepared();
  }
};

TEST_F(AlbumArtService, TakesThePictureOfTheFirstTypeFoundAndKeepsIt) {
  struct TCase {
    const char* File;
    QByteArray Bytes;
    bool Found;
    QString MimeType;
    QByteArray Picture;
  };
  // The type number decides, not the place in the tag: 0 wins over an earlier 3, and 3 over an
  // earlier 4, while 1 and 5 are not taken at all. An unknown MPEG-4 indicator such as 27 counts
  // as JPEG. The last case has a valid tag but the wrong extension, so it finds nothing.
  const TCase cases[] = {
      {"two.mp3", Mp3WithPictures({{3, "front"}, {0, "other"}}), true, "image/png", "other"},
      {"back.mp2", Mp3WithPictures({{4, "back"}, {3, "front"}}), true, "image/png", "front"},
      {"icon.mp3", Mp3WithPictures({{1, "icon"}, {5, "lead"}}), false, "", ""},
      {"CAPITALS.MP3", Mp3WithPictures({{3, "front"}}), true, "image/png", "front"},
      {"plain.mp3", QByteArray(64, '\xFF'), false, "", ""},
      {"jpeg.m4a", M4aWithCover(13, "jfif"), true, "image/jpeg", "jfif"},
      {"png.m4a", M4aWithCover(14, "png!"), true, "image/png", "png!"},
      {"other.m4a", M4aWithCover(27, "bmp?"), true, "image/jpeg", "bmp?"},
      {"cover.wav", Mp3WithPictures({{3, "front"}}), false, "", ""},
  };
  const Ref<TAlbumArtService> service = MakeRef<TAlbumArtService>(fInstance);
  int stored = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    const QString path = Write(c.File, c.Bytes);
    // A value from an earlier call must not survive a miss, so the string starts filled.
    QString mimeType = "left over";
    Ref<IInlineData> data;
    EXPECT_EQ(service->ExtractArtwork(path, mimeType, data), c.Found);
    EXPECT_EQ(mimeType, c.MimeType);
    EXPECT_EQ(data ? data->AsString() : QByteArray(), c.Picture);
    if (c.Found) ++stored;
    // Only a picture that was found adds a row; a miss is not remembered in the table.
    EXPECT_EQ(Rows(), stored);
  }
  EXPECT_TRUE(LogLines().filter("Error").isEmpty()) << LogLines().join('\n').toStdString();
}

TEST_F(AlbumArtService, NamesThatAreNoLocalFilesNeverOpenTheCache) {
  const Ref<TAlbumArtService> service = MakeRef<TAlbumArtService>(fInstance);
  // The file must be there to be removed, so its return after a call can only mean that the cache
  // was opened.
  ASSERT_TRUE(QFile::remove(service->DatabaseFilename()));
  // The last two names have a colon but no slashes, so looking for "://" alone would let them
  // through.
  for (const char* name : {"", "http://radio.example/cover.mp3", "https://radio.example/a.m4a", "ftp://host/a.mp3",
                           "dbserver:17", "ram:jingle"}) {
    SCOPED_TRACE(name);
    QString mimeType;
    Ref<IInlineData> data;
    EXPECT_FALSE(service->ExtractArtwork(name, mimeType, data));
    EXPECT_FALSE(QFile::exists(service->DatabaseFilename()));
  }
}

TEST_F(AlbumArtService, AChangedFileIsReadAgainAndAnUnchangedOneComesFromTheCache) {
  const Ref<TAlbumArtService> service = MakeRef<TAlbumArtService>(fInstance);
  const QString path = Write("song.mp3", Mp3WithPictures({{3, "first"}}));
  const QDateTime written = QFileInfo(path).lastModified();
  const auto extract = [&] {
    QString mimeType;
    Ref<IInlineData> data;
    service->ExtractArtwork(path, mimeType, data);
    return data ? data->AsString() : QByteArray();
  };
  EXPECT_EQ(extract(), "first");
  // New content with the old time: the cached row still counts.
  Write("song.mp3", Mp3WithPictures({{3, "second"}}));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
  file.close();
  // Getting the old picture proves that the file was not read, since its content has already
  // changed.
  EXPECT_EQ(extract(), "first");
  // Changed after the row was last used: read again, the row replaced.
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // An hour ahead is later than the row's time, which is about a minute ahead.
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
  file.close();
  EXPECT_EQ(extract(), "second");
  EXPECT_EQ(Rows(), 1);
  // A file that has gone keeps its cached picture: every row counts as current.
  fClock.SetNow(QDateTimeToDateTime(QDateTime::currentDateTime().addSecs(7200)));
  // The clock, at 7200 seconds, is now past the file's 3600, so this call works with a row time
  // that can be later than the file's before the file is removed.
  EXPECT_EQ(extract(), "second");
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_EQ(extract(), "second");
}

// A cover box claiming more bytes than the file holds is refused before anything is read for it:
// the largest read the file sees stays below the file's size.
TEST(Mp4Cover, ACoverClaimingMoreThanTheFileHoldsIsRefusedBeforeItIsRead) {
  class TRecordingBuffer : public QBuffer {
  public:
    qint64 fLargestRead = 0;

  protected:
    // Records the size asked for, not the size returned, which the buffer would cut down to what
    // it holds.
    qint64 readData(char* oData, qint64 iMaxSize) override {
      fLargestRead = std::max(fLargestRead, iMaxSize);
      return QBuffer::readData(oData, iMaxSize);
    }
  };
  // The test file has little more than two hundred bytes. A claim of 4096 is an ordinary size for
  // a cover, so a fixed upper limit alone would not refuse it.
  for (const quint32 claimed : {0x7FFFFFF0u, 4096u}) {
    SCOPED_TRACE(claimed);
    const QByteArray bytes = M4aWithCover(13, "jfif", claimed);
    TRecordingBuffer file;
    file.setData(bytes);
    // Unbuffered: every read the reader asks for reaches the device as it was asked.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    QString mimeType;
    QByteArray picture;
    try {
      ReadMp4Cover(file, mimeType, picture);
      ADD_FAILURE() << "the cover was read";
    } catch (const Exception& error) {
      // Any other Exception would land here as well, so the message has to show that the size was
      // the reason.
      EXPECT_TRUE(QString::fromUtf8(error.what()).contains("does not fit in the file")) << error.what();
    }
    EXPECT_TRUE(picture.isEmpty());
    EXPECT_LT(file.fLargestRead, bytes.size());
  }
}

TEST_F(AlbumArtService, DamagedFilesAreLoggedAndAFailedStoreStillGivesThePicture) {
  const Ref<TAlbumArtService> service = MakeRef<TAlbumArtService>(fInstance);
  struct TCase {
    const char* File;
    QByteArray Bytes;
  };
  const TCase damaged[] = {
      {"huge.m4a", M4aWithCover(13, "jfif", 0x7FFFFFF0)},  // claims two gigabytes
      {"short.m4a", M4aWithCover(13, "jfif", 7)},          // smaller than its header
      {"missing.m4a", {}},
  };
  for (const TCase& c : damaged) {
    SCOPED_TRACE(c.File);
    // Empty bytes stand for a file that is never written, so only its path is made.
    const QString path = c.Bytes.isEmpty() ? TempPath() + '/' + c.File : Write(c.File, c.Bytes);
    QString mimeType;
    Ref<IInlineData> data;
    EXPECT_FALSE(service->ExtractArtwork(path, mimeType, data));
    // The failure shows as a result of false and a warning naming the path; no exception reaches
    // the caller.
    EXPECT_FALSE(LogLines().filter("Warning:Error loading album art for " + path + ": ").isEmpty())
        << LogLines().join('\n').toStdString();
  }
  // A trigger is stored in the database itself, so it also stops inserts made over the service's
  // own connection.
  Execute("CREATE TRIGGER refuse BEFORE INSERT ON albumart BEGIN SELECT RAISE(ABORT, 'cache is read-only'); END");
  const QString path = Write("song.mp3", Mp3WithPictures({{3, "front"}}));
  QString mimeType;
  Ref<IInlineData> data;
  EXPECT_TRUE(service->ExtractArtwork(path, mimeType, data));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->AsString(), "front");
  EXPECT_EQ(Rows(), 0);
  EXPECT_FALSE(LogLines().filter("cache is read-only").isEmpty());
}

TEST_F(AlbumArtService, RowsUnusedForThirtyDaysGoWhenTheServiceStarts) {
  MakeRef<TAlbumArtService>(fInstance);
  // The ages count from SQLite's own clock, not fClock. At 40 and 10 days both rows are far enough
  // from the limit of 30 for the minute between the clocks not to matter.
  for (const auto& [name, days] : {std::pair{"old", 40}, std::pair{"recent", 10}})
    Execute(QString("INSERT INTO albumart VALUES ('%1', 'image/png', datetime('now', 'localtime', '-%2 days'), x'00')")
                .arg(name)
                .arg(days));
  ASSERT_EQ(Rows(), 2);
  MakeRef<TAlbumArtService>(fInstance);
  EXPECT_EQ(Rows(), 1);
}

// The thirty days are local days, whichever the zone and across a change of daylight saving time.
TEST_F(AlbumArtService, PruningCountsLocalDays) {
  MakeRef<TAlbumArtService>(fInstance);
  for (const QByteArray& zone : DayBoundaryTimeZones()) {
    SCOPED_TRACE(zone.toStdString());
    // The zone must be in force before the boundary is worked out, and stay so until the service
    // below has pruned.
    const TTimeZoneScope scope(zone.constData());
    const TDayBoundary boundary = LocalDayBoundary(30);
    Execute("DELETE FROM albumart");
    // One row on each side of the limit: a cut-off that is too early or too late fails the test.
    for (const auto& [name, time] :
         {std::pair{"pruned", boundary.LastPruned}, std::pair{"kept", boundary.FirstKept}})
      Execute(QString("INSERT INTO albumart VALUES ('%1', 'image/png', '%2', x'00')").arg(name, time));
    MakeRef<TAlbumArtService>(fInstance);
    const Ref<ISQLConnection> cache =
        CreateSQLConnection("Database=" + TempPath() + "/AlbumArt.db;DriverID=SQLite");
    const Ref<ISQLResultSet> rows =
        cache->PrepareStatement("SELECT filename FROM albumart")->ExecuteQueryPrepared();
    // Names are compared because a count of one would also fit if the wrong row had stayed.
    QStringList names;
    while (rows->Next()) names.append(rows->GetString(1));
    EXPECT_EQ(names, QStringList{"kept"});
  }
}

// Marking a row used rewrites it with its picture: a row keeps its time for an hour of hits.
TEST_F(AlbumArtService, AHitMarksItsRowUsedOnlyWhenTheRowIsOlderThanAnHour) {
  const Ref<TAlbumArtService> service = MakeRef<TAlbumArtService>(fInstance);
  const QString path = Write("song.mp3", Mp3WithPictures({{3, "front"}}));
  const QDateTime start = QDateTime::currentDateTime().addSecs(60);
  const auto lastAccess = [&] {
    const Ref<ISQLConnection> cache = CreateSQLConnection("Database=" + TempPath() + "/AlbumArt.db;DriverID=SQLite");
    const Ref<ISQLResultSet> rows = cache->PrepareStatement("SELECT lastaccess FROM albumart")->ExecuteQueryPrepared();
    return rows->First() ? DateTimeToQDateTime(rows->GetTimestamp(1)) : QDateTime();
  };
  struct TCase {
    int Seconds;  // after the first extraction
    int Expected;  // the row's time, in seconds after the first extraction
  };
  // The row is stamped at 0. At 1800 and 3500 seconds it is younger than 3600 and keeps its time,
  // at 3700 it is stamped again, and at 5000 it is only 1300 seconds old, so 3700 stays.
  for (const TCase& c : {TCase{0, 0}, TCase{1800, 0}, TCase{3500, 0}, TCase{3700, 3700}, TCase{5000, 3700}}) {
    fClock.SetNow(QDateTimeToDateTime(start.addSecs(c.Seconds)));
    QString mimeType;
    Ref<IInlineData> data;
    ASSERT_TRUE(service->ExtractArtwork(path, mimeType, data));
    EXPECT_EQ(data->AsString(), "front");
    EXPECT_NEAR(start.secsTo(lastAccess()), c.Expected, 1) << c.Seconds;
  }
}
