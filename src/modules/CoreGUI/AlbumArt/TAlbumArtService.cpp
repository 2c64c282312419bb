#include "modules/CoreGUI/AlbumArt/TAlbumArtService.h"

#include "modules/Audio/TID3v2Tag.h"
#include "modules/CoreGUI/AlbumArt/Mp4Cover.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/SQL/ISQLResultSet.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "Classes/Tools/FileTools.h"
#include "Playlist/TInlineData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Rows not used for this many days go when the service is created.
constexpr int kKeepDays = 30;
// A row used within this time keeps its time: marking it rewrites the whole row with its picture,
// which cost a hit a hundred times what reading the cover from the tag costs, while pruning counts
// in days.
constexpr TDateTime kMarkInterval = 1.0 / 24;
// Pictures in the order they are taken: other (0), front cover (3), back cover (4).
constexpr int kPictureTypes[] = {0, 3, 4};

bool ReadId3Picture(const QString& iFilename, QString& oMimeType, QByteArray& oData) {
  QFile file(iFilename);
  if (!file.open(QIODevice::ReadOnly)) throw Exception(file.errorString());
  const qint64 size = TID3v2Tag::TagSize(file.read(10));
  if (size <= 0) return false;
  file.seek(0);
  // The tag's size field may claim more than the file holds.
  TID3v2Tag tag;
  if (!tag.Parse(file.read(std::min(size, file.size())))) return false;
  for (int type : kPictureTypes)
    if (tag.Picture(type, oMimeType, oData)) return true;
  return false;
}

bool ReadMp4Picture(const QString& iFilename, QString& oMimeType, QByteArray& oData) {
  QFile file(iFilename);
  if (!file.open(QIODevice::ReadOnly)) throw Exception(file.errorString());
  return ReadMp4Cover(file, oMimeType, oData);
}

void MarkUsed(const TKeptSQLConnections::TLease& iCache, const QString& iFilename) {
  ISQLPreparedStatement& touch =
      iCache.Statement(QStringLiteral("UPDATE albumart SET lastaccess=:lastaccess WHERE filename=:filename"));
  touch.SetTimestampByName(QStringLiteral("lastaccess"), Clock().Now());
  touch.SetStringByName(QStringLiteral("filename"), iFilename);
  touch.ExecuteUpdatePrepared();
}

// The statement is not kept: it would hold its last picture bound for as long as the connection lives.
void Store(ISQLConnection& ioCache, const QString& iFilename, const QString& iMimeType, const QByteArray& iPicture) {
  const Ref<ISQLPreparedStatement> store =
      ioCache.PrepareStatement(QStringLiteral("INSERT OR REPLACE INTO albumart (filename, mimetype, lastaccess, data) "
                                              "VALUES (:filename, :mimetype, :lastaccess, :data)"));
  store->SetStringByName(QStringLiteral("filename"), iFilename);
  store->SetStringByName(QStringLiteral("mimetype"), iMimeType);
  store->SetTimestampByName(QStringLiteral("lastaccess"), Clock().Now());
  store->SetBinaryStreamByName(QStringLiteral("data"), iPicture);
  store->ExecuteUpdatePrepared();
}

}  // namespace

const TInstanceObjectClass& TAlbumArtService::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TAlbumArtService, TInstanceObject>(QStringLiteral("TAlbumArtService"), {});
  return info;
}

TAlbumArtService::TAlbumArtService(const Ref<IInstanceData>& iInstance)
    : TInstanceObject(iInstance), fConnections([](ISQLConnection& ioCache) {
        ioCache
            .PrepareStatement(
                QStringLiteral("CREATE TABLE IF NOT EXISTS albumart (filename VARCHAR NOT NULL PRIMARY KEY, "
                               "mimetype VARCHAR NOT NULL, lastaccess TIMESTAMP NOT NULL, data BLOB)"))
            ->ExecuteUpdatePrepared();
        ioCache
            .PrepareStatement(
                QStringLiteral("CREATE INDEX IF NOT EXISTS albumart_lastaccess_idx ON albumart(lastaccess)"))
            ->ExecuteUpdatePrepared();
      }) {
  Prune();
}

QString TAlbumArtService::DatabaseFilename() const {
  QString folder = Instance()->GetRootFolder();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder + QStringLiteral("AlbumArt.db");
}

TKeptSQLConnections::TLease TAlbumArtService::OpenCache() {
  return fConnections.Take(QStringLiteral("Database=") + DatabaseFilename() +
                           QStringLiteral(";Synchronous=off;SharedCache=False;LockingMode=Normal;"
                                          "DateTimeFormat=String;DriverID=SQLite"));
}

void TAlbumArtService::Prune() {
  try {
    // The stored times are local: the day to compare with is local too, or rows would live hours
    // longer east of Greenwich and shorter west of it.
    const TKeptSQLConnections::TLease cache = OpenCache();
    cache
        ->PrepareStatement(FormatText(
            QStringLiteral("DELETE FROM albumart WHERE lastaccess < date('now', 'localtime', '-%d days')"), {kKeepDays}))
        ->ExecuteUpdatePrepared();
  } catch (const std::exception& iError) {
    Instance()->GetLogger()->SystemLog(
        lcWarning, FormatText(QStringLiteral("Error pruning album art cache: %s"), {QString::fromUtf8(iError.what())}),
        false);
  }
}

bool TAlbumArtService::ExtractArtwork(const QString& iFilename, QString& oMimeType, Ref<IInlineData>& oData) {
  oData = nullptr;
  oMimeType.clear();
  if (GetFilenameType(iFilename) != ftLocal) return false;
  try {
    // A file whose time cannot be read counts as unchanged since any row was stored.
    TDateTime modified = 0;
    TryGetFileModified(iFilename, modified);
    const TKeptSQLConnections::TLease cache = OpenCache();
    ISQLPreparedStatement& lookup = cache.Statement(
        QStringLiteral("SELECT mimetype, data, lastaccess FROM albumart WHERE filename=:filename AND lastaccess >= :lastaccess"));
    lookup.SetStringByName(QStringLiteral("filename"), iFilename);
    lookup.SetTimestampByName(QStringLiteral("lastaccess"), modified);
    const Ref<ISQLResultSet> rows = lookup.ExecuteQueryPrepared();
    const bool cached = rows->First();
    QString mimeType;
    QByteArray picture;
    bool markUsed = false;
    if (cached) {
      mimeType = rows->GetString(1);
      picture = rows->GetBinaryStream(2);
      markUsed = rows->GetTimestamp(3) < Clock().Now() - kMarkInterval;
    } else {
      const QString extension = QFileInfo(iFilename).suffix().toLower();
      bool found = false;
      if (extension == QLatin1String("mp3") || extension == QLatin1String("mp2"))
        found = ReadId3Picture(iFilename, mimeType, picture);
      else if (extension == QLatin1String("m4a"))
        found = ReadMp4Picture(iFilename, mimeType, picture);
      if (!found) return false;
    }
    oMimeType = mimeType;
    // The picture is handed over as it is, not copied again.
    const auto data = MakeRef<TInlineData>(Instance());
    data->SetContent(picture);
    oData = data;
    if (markUsed)
      MarkUsed(cache, iFilename);
    else if (!cached)
      Store(*cache, iFilename, mimeType, picture);
    return true;
  } catch (const std::exception& iError) {
    Instance()->GetLogger()->SystemLog(
        lcWarning,
        FormatText(QStringLiteral("Error loading album art for %s: %s"), {iFilename, QString::fromUtf8(iError.what())}),
        false);
    SaveExceptionBugReport(Instance(), iError);
    // A picture already taken (only recording it failed) is still the caller's.
    if (!oData) oMimeType.clear();
    return bool(oData);
  }
}
