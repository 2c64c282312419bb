// The play log: what went on air per station and studio, and an item's play history.
#include "DB/SQL/TSQLRoute.h"

#include "Classes/Base/TimeText.h"
#include "Classes/Base/ValueText.h"

namespace {

Ref<IPersistentStorage> PlayHistory(TSQLRequest& iRequest) {
  const Ref<ISQLPreparedStatement> statement = iRequest.Prepare(QStringLiteral(
      "SELECT starttime, studio, uniqueid, duration, info FROM playlistlog WHERE station=:station AND item=:item "
      "ORDER BY starttime"));
  statement->SetIntByName(QStringLiteral("station"), iRequest.StationNumber());
  statement->SetIntByName(QStringLiteral("item"), iRequest.PathInt(1));
  const Ref<IPersistentArray> result = CreatePersistentArray();
  const Ref<ISQLResultSet> rows = statement->ExecuteQueryPrepared();
  while (rows->Next()) {
    const Ref<IPersistentObject> entry = result->AddObject()
                                             ->SetString(QStringLiteral("Time"), DateTimeToISO(rows->GetTimestamp(1), true))
                                             ->SetString(QStringLiteral("Studio"), rows->GetString(2))
                                             ->SetString(QStringLiteral("PlaybackID"), rows->GetString(3));
    if (!rows->IsNull(4)) entry->SetNumber(QStringLiteral("Duration"), rows->GetFloat(4));
    if (!rows->IsNull(5)) entry->SetString(QStringLiteral("Info"), rows->GetString(5));
  }
  return result;
}

// A start is stored for the station the upload names, so that station is the one the login must
// be allowed to write for (the route has checked the user level already).
Ref<IPersistentStorage> LogStart(TSQLRequest& iRequest) {
  const Ref<IPersistentObject> upload = iRequest.UploadObject();
  const int station = StrToIntOrDefault(upload->FindString(QStringLiteral("Station"), {}), 0);
  iRequest.RequireUserLevel(QString::number(station), ulStudio);
  const Ref<ISQLPreparedStatement> insert = iRequest.Prepare(
      QStringLiteral("INSERT INTO playlistlog (starttime, station, studio, item, uniqueid) VALUES (:starttime, "
                     ":station, :studio, :item, :uniqueid)"));
  insert->SetTimestampByName(QStringLiteral("starttime"), ISOToDateTime(upload->FindString(QStringLiteral("Time"), {}), 0));
  insert->SetIntByName(QStringLiteral("station"), station);
  insert->SetStringByName(QStringLiteral("studio"), upload->FindString(QStringLiteral("Studio"), {}));
  insert->SetIntByName(QStringLiteral("item"), StrToIntStrict(upload->FindString(QStringLiteral("Item"), {})));
  insert->SetStringByName(QStringLiteral("uniqueid"), upload->FindString(QStringLiteral("PlaybackID"), {}));
  insert->ExecuteUpdatePrepared();
  return {};
}

// The played duration of every logged start of the item with that playback ID; a stop without a
// start changes nothing. The stored starts' stations are the ones the login must be allowed to
// write for, as for the start itself: a stop names no station of its own.
Ref<IPersistentStorage> LogStop(TSQLRequest& iRequest) {
  const Ref<IPersistentObject> upload = iRequest.UploadObject();
  const int item = StrToIntStrict(upload->FindString(QStringLiteral("Item"), {}));
  const QString playbackID = upload->FindString(QStringLiteral("PlaybackID"), {});
  const Ref<ISQLPreparedStatement> stations =
      iRequest.Prepare(QStringLiteral("SELECT DISTINCT station FROM playlistlog WHERE item=:item AND uniqueid=:uniqueid"));
  stations->SetIntByName(QStringLiteral("item"), item);
  stations->SetStringByName(QStringLiteral("uniqueid"), playbackID);
  const Ref<ISQLResultSet> rows = stations->ExecuteQueryPrepared();
  while (rows->Next()) iRequest.RequireUserLevel(rows->GetString(1), ulStudio);
  const Ref<ISQLPreparedStatement> update =
      iRequest.Prepare(QStringLiteral("UPDATE playlistlog SET duration=:duration WHERE item=:item AND uniqueid=:uniqueid"));
  update->SetFloatByName(QStringLiteral("duration"), upload->FindNumber(QStringLiteral("Duration"), 0));
  update->SetIntByName(QStringLiteral("item"), item);
  update->SetStringByName(QStringLiteral("uniqueid"), playbackID);
  update->ExecuteUpdatePrepared();
  return {};
}

}  // namespace

std::vector<TSQLRoute> SQLPlayLogRoutes() {
  using A = TSQLRouteAccess;
  // Logging applies to any POST whose path holds the words, wherever they stand. A stop changes
  // rows too, so it asks for the same level as a start.
  return {
      {QStringLiteral("GET"), QStringLiteral("^/items/(\\d+)/history$"), A::Open, ulReadOnly, {}, PlayHistory},
      {QStringLiteral("POST"), QStringLiteral("/playlistlog/start"), A::General, ulStudio, ptObject, LogStart},
      {QStringLiteral("POST"), QStringLiteral("/playlistlog/stop"), A::General, ulStudio, ptObject, LogStop},
  };
}
