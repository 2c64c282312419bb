// Stored hour playlists: one per station, hour slot and sub-playlist (0 the master playlist), each
// with a version stamp that refuses a save based on an older version unless it is forced; the
// attributes an hour's sub-playlists share; the overview of a time range.
#include "DB/SQL/TSQLRoute.h"

#include "DB/SQL/SQLItemRecords.h"
#include "DB/EDBBackendException.h"
#include "DB/TPlaylistVersionInfo.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Objects/TReadGuard.h"

#include <QHash>

namespace {

// One hour of a station: the slot and the sub-playlist.
struct THour {
  // The start of the hour, made from year, month, day and hour alone. Together with the station
  // and the sub-playlist it is the key by which the statements here find an hour's rows.
  TDateTime Slot = 0;
  int SubPlaylist = 0;
};

// The hour of the path's year, month, day and hour groups; an impossible date or hour raises the
// conversion error. iSubPlaylistGroup names the group of the sub-playlist, 0 when it is absent.
THour HourOfPath(const TSQLRequest& iRequest, int iSubPlaylistGroup) {
  THour result;
  // The first four groups of the hour, attribute and version patterns must stay year, month, day
  // and hour, since they are read by number here.
  result.Slot = EncodeDateTime(iRequest.PathInt(1), iRequest.PathInt(2), iRequest.PathInt(3), iRequest.PathInt(4));
  // For a path ending in "/14/2" the slot's hour is 14 and the sub-playlist 2; for one ending in
  // "/14" the group is empty and the master playlist, 0, is meant.
  result.SubPlaylist = iRequest.PathArg(iSubPlaylistGroup).isEmpty() ? 0 : iRequest.PathInt(iSubPlaylistGroup);
  return result;
}

// The playlist routes name the sub-playlist in their optional sixth group, the attribute and
// version routes in their fifth.
THour PlaylistHour(const TSQLRequest& iRequest) {
  // Group 5 of the hour pattern is the optional part with its slash, such as "/2"; group 6 inside
  // it holds the bare number that PathInt needs.
  return HourOfPath(iRequest, 6);
}

// Fits statements that name all of :station, :slot and :subplaylist. Statements on
// playlist_attributes have no :subplaylist and take BindHourAttributes instead.
void BindHour(ISQLPreparedStatement& iStatement, const TSQLRequest& iRequest, const THour& iHour) {
  iStatement.SetIntByName(QStringLiteral("station"), iRequest.StationNumber());
  iStatement.SetTimestampByName(QStringLiteral("slot"), iHour.Slot);
  iStatement.SetIntByName(QStringLiteral("subplaylist"), iHour.SubPlaylist);
}

// "force" forces only when it says so: "true" in any case, or "1".
bool SaveIsForced(const TSQLRequest& iRequest) {
  const QString force = iRequest.Param(QStringLiteral("force"));
  return force.compare(u"true", Qt::CaseInsensitive) == 0 || force == u"1";
}

// The stored version stamp of an hour; default values when the hour has none.
Ref<TPlaylistVersionInfo> LoadPlaylistVersionInfo(const TSQLRequest& iRequest, int iStation, int iSubPlaylist,
                                                  TDateTime iSlot) {
  // Returned untouched when the hour has no row, so callers get an object in either case and need
  // no null check.
  const Ref<TPlaylistVersionInfo> result = MakeRef<TPlaylistVersionInfo>(iRequest.Instance());
  const Ref<ISQLPreparedStatement> statement = iRequest.Prepare(QStringLiteral(
      "SELECT version, edit_user, edit_computer, edit_time FROM playlist_info WHERE station=:station AND "
      "slot=:slot AND subplaylist=:subplaylist"));
  statement->SetIntByName(QStringLiteral("station"), iStation);
  statement->SetTimestampByName(QStringLiteral("slot"), iSlot);
  statement->SetIntByName(QStringLiteral("subplaylist"), iSubPlaylist);
  const Ref<ISQLResultSet> rows = statement->ExecuteQueryPrepared();
  if (!rows->First()) return result;
  // The table holds the version as a number, the stamp as text. A NULL version counts as "0", so
  // the next save writes 1.
  result->SetVersion(QString::number(rows->IsNull(1) ? 0 : rows->GetInt(1)));
  result->SetEditUser(rows->GetString(2));
  result->SetEditComputer(rows->GetString(3));
  // A NULL time leaves the stamp's default in place; BindVersionStamp does the reverse and writes
  // NULL for a time that is not above 0.
  if (!rows->IsNull(4)) result->SetEditTime(rows->GetTimestamp(4));
  return result;
}

// The stamp the save writes: the upload's, with the stored version plus one. A stamp of another
// version than the stored one is a save based on an outdated hour: 409 with the stored stamp,
// unless forced.
Ref<TPlaylistVersionInfo> CheckHourVersion(const TSQLRequest& iRequest, const Ref<IPersistentObject>& iUpload,
                                           const THour& iHour) {
  // Works on two stamps: the uploaded one, which supplies user, computer and time, and the stored
  // one, which supplies the version. It only reads the database, so callers run it before their
  // first change and a refused save leaves the hour as it was.
  const Ref<TPlaylistVersionInfo> stamp = MakeRef<TPlaylistVersionInfo>(iRequest.Instance());
  // An upload without "VersionInfo" keeps the default stamp. That equals the stamp of an hour with
  // no stored row, so a first save passes without being forced.
  if (const Ref<IPersistentStorage> uploaded = iUpload->FindValue(QStringLiteral("VersionInfo"))) stamp->Load(uploaded);
  const Ref<TPlaylistVersionInfo> stored =
      LoadPlaylistVersionInfo(iRequest, iRequest.StationNumber(), iHour.SubPlaylist, iHour.Slot);
  // The versions are compared as text. With 7 stored, an upload of 7 passes and one of 6 gets the
  // 409, whose body is the stored stamp as JSON, so that the client can tell whose save came
  // first.
  if (stamp->GetVersion() != stored->GetVersion() && !SaveIsForced(iRequest))
    throw EDBBackendException(409, stored->Save(0)->AsJSon(true, true), QStringLiteral("Conflict"));
  // Counted from the stored version, not from the uploaded one: with 7 stored, a forced save based
  // on version 3 becomes 8, not 4. The number therefore goes up even when an outdated save is
  // forced through.
  stamp->SetVersion(QString::number(StrToIntOrDefault(stored->GetVersion(), 0) + 1));
  return stamp;
}

// Shared by the INSERT of ReplaceVersionRow and the UPDATE of UpdateHour, so both statements must
// use these four parameter names. The hour itself is bound separately by BindHour.
void BindVersionStamp(ISQLPreparedStatement& iStatement, const Ref<TPlaylistVersionInfo>& iStamp) {
  iStatement.SetIntByName(QStringLiteral("version"), StrToIntOrDefault(iStamp->GetVersion(), 0));
  iStatement.SetStringByName(QStringLiteral("edit_user"), iStamp->GetEditUser());
  iStatement.SetStringByName(QStringLiteral("edit_computer"), iStamp->GetEditComputer());
  if (iStamp->GetEditTime() > 0)
    iStatement.SetTimestampByName(QStringLiteral("edit_time"), iStamp->GetEditTime());
  else
    iStatement.SetNullByName(QStringLiteral("edit_time"), ftDateTime);
}

// Merges two queries into one array with an entry per slot: the first fills count and duration,
// the second the attributes. Slots that have attributes but no playlist rows are appended after
// the others, with a count and duration of 0.
Ref<IPersistentStorage> HourOverview(TSQLRequest& iRequest) {
  const int subPlaylist = StrToIntOrDefault(iRequest.Param(QStringLiteral("subplaylist")), 0);
  const TDateTime from = ISOToDateTime(iRequest.Param(QStringLiteral("from")), 0);
  const TDateTime to = ISOToDateTime(iRequest.Param(QStringLiteral("to")), 0);
  const Ref<IPersistentArray> result = CreatePersistentArray();
  // Finds the entry of a slot again in the second query. The key is the time in whole
  // milliseconds, which avoids comparing floating-point times.
  QHash<qint64, Ref<IPersistentObject>> bySlot;
  const auto entryOf = [&](TDateTime iSlot) {
    // The index operator puts in a null reference for a new slot; filling it through this
    // reference stores the new entry in the hash as well as in the array.
    Ref<IPersistentObject>& entry = bySlot[DateTimeToMSecs(iSlot)];
    if (!entry) {
      entry = result->AddObject();
      entry->SetString(QStringLiteral("Time"), DateTimeToISO(iSlot, true))
          ->SetInteger(QStringLiteral("ItemCount"), 0)
          ->SetNumber(QStringLiteral("Duration"), 0)
          ->CreateObject(QStringLiteral("Attributes"));
    }
    return entry;
  };
  // The range includes its start and excludes its end: from 10:00 to 12:00 gives the slots 10:00
  // and 11:00. The LEFT JOIN keeps rows without a library item in the count, and COALESCE takes
  // the item's duration only where the row has none.
  const Ref<ISQLPreparedStatement> hours = iRequest.Prepare(QStringLiteral(
      "SELECT p.slot, COUNT(p.pos), SUM(COALESCE(p.duration, i.duration)) FROM playlist p LEFT JOIN items i ON "
      "i.idx=p.item WHERE p.station=:station AND p.subplaylist=:subplaylist AND p.slot >= :slot1 AND p.slot < :slot2 "
      "GROUP BY p.slot ORDER BY p.slot"));
  hours->SetIntByName(QStringLiteral("station"), iRequest.StationNumber());
  hours->SetIntByName(QStringLiteral("subplaylist"), subPlaylist);
  hours->SetTimestampByName(QStringLiteral("slot1"), from);
  hours->SetTimestampByName(QStringLiteral("slot2"), to);
  // The sum is NULL when no row of the slot has a duration from either table; it is reported as 0.
  for (const Ref<ISQLResultSet> rows = hours->ExecuteQueryPrepared(); rows->Next();)
    entryOf(rows->GetTimestamp(1))
        ->SetInteger(QStringLiteral("ItemCount"), rows->GetInt(2))
        ->SetNumber(QStringLiteral("Duration"), rows->IsNull(3) ? 0 : rows->GetFloat(3));
  // There is no sub-playlist in the condition, so the overview of any sub-playlist shows the
  // attributes of the whole hour.
  const Ref<ISQLPreparedStatement> attributes = iRequest.Prepare(QStringLiteral(
      "SELECT slot, name, value FROM playlist_attributes WHERE station=:station AND slot >= :slot1 AND slot < :slot2 "
      "ORDER BY name {IF SQLite}COLLATE NOCASE{FI}"));
  attributes->SetIntByName(QStringLiteral("station"), iRequest.StationNumber());
  attributes->SetTimestampByName(QStringLiteral("slot1"), from);
  attributes->SetTimestampByName(QStringLiteral("slot2"), to);
  for (const Ref<ISQLResultSet> rows = attributes->ExecuteQueryPrepared(); rows->Next();) {
    Ref<IPersistentObject> values;
    // The lookup finds the object because entryOf creates "Attributes" with each new entry.
    entryOf(rows->GetTimestamp(1))->FindObject(QStringLiteral("Attributes"), values);
    values->SetString(rows->GetString(2), rows->GetMemo(3));
  }
  return result;
}

// Deletes the rows and version stamps of one sub-playlist for the slots from "from" up to but not
// including "to". For sub-playlist 0 three statements run and the attributes go too; for
// sub-playlist 2 only two run and the attributes stay.
Ref<IPersistentStorage> DeleteHourRange(TSQLRequest& iRequest) {
  if (!iRequest.Flag(QStringLiteral("delete"))) throw Exception(QStringLiteral("Invalid operation"));
  // The route itself is open and asks only for read access, so this call is what demands DJ rights
  // for the deletion. It must stay ahead of the statements.
  iRequest.RequireUserLevel(iRequest.Request().Station, ulDJ);
  const int subPlaylist = StrToIntOrDefault(iRequest.Param(QStringLiteral("subplaylist")), 0);
  QStringList statements = {
      QStringLiteral("DELETE FROM playlist WHERE station=:station AND subplaylist=:subplaylist AND slot>=:slot1 AND "
                     "slot<:slot2"),
      QStringLiteral("DELETE FROM playlist_info WHERE station=:station AND subplaylist=:subplaylist AND slot>=:slot1 "
                     "AND slot<:slot2")};
  // The attributes belong to the hour, which the master playlist stands for.
  if (subPlaylist == 0)
    statements << QStringLiteral("DELETE FROM playlist_attributes WHERE station=:station AND slot>=:slot1 AND slot<:slot2");
  for (const QString& sql : statements) {
    const Ref<ISQLPreparedStatement> statement = iRequest.Prepare(sql);
    statement->SetIntByName(QStringLiteral("station"), iRequest.StationNumber());
    // The statement on playlist_attributes has no such parameter, so the SQL text decides whether
    // it is bound.
    if (sql.contains(u":subplaylist")) statement->SetIntByName(QStringLiteral("subplaylist"), subPlaylist);
    statement->SetTimestampByName(QStringLiteral("slot1"), ISOToDateTime(iRequest.Param(QStringLiteral("from")), 0));
    statement->SetTimestampByName(QStringLiteral("slot2"), ISOToDateTime(iRequest.Param(QStringLiteral("to")), 0));
    statement->ExecuteUpdatePrepared();
  }
  return {};
}

// Writes one entry through the statement that SaveHour reuses for the whole hour. Station, slot
// and sub-playlist stay bound from row to row, and so would anything else: each parameter that
// differs by entry is set on every call, to NULL where it has no value, or the previous entry's
// value would be written again.
void InsertHourRow(ISQLPreparedStatement& iInsert, int iPosition, const Ref<IPlaylistItem>& iItem,
                   const Ref<IPlaylistItemMetadata>& iMetadata) {
  iInsert.SetIntByName(QStringLiteral("pos"), iPosition);
  // The duration as played in this entry, which HourOverview sums in preference to the library
  // item's own.
  iInsert.SetFloatByName(QStringLiteral("duration"), iItem->GetEffectivePlaybackDuration());
  const QString id = iItem->GetDatabaseID();
  // Three forms of a row, which ItemOfRow tells apart on loading: without a database ID the full
  // XML and no item; with an ID the item alone; with an ID and changes of its own the item plus
  // the filtered XML.
  if (id.isEmpty()) {
    iInsert.SetNullByName(QStringLiteral("item"), ftInteger);
    iInsert.SetMemoByName(QStringLiteral("xmldata"), iItem->GetXML(false));
  } else {
    // An ID that is not a number raises an error here and ends the save.
    iInsert.SetIntByName(QStringLiteral("item"), StrToIntStrict(id));
    if (iItem->GetCustomized())
      iInsert.SetMemoByName(QStringLiteral("xmldata"), iItem->GetFilteredXML(kCustomizedItemFilter));
    else
      iInsert.SetNullByName(QStringLiteral("xmldata"), ftMemo);
  }
  // Normal timing is stored as NULL, and BuildPlaylistFromRows sets a timing only for a row that
  // has one.
  const TTiming timing = iItem->GetTiming();
  if (timing == timNormal)
    iInsert.SetNullByName(QStringLiteral("timing"), ftString);
  else
    iInsert.SetStringByName(QStringLiteral("timing"), TEnum<TTiming>::ToKey(timing));
  // Only hard and soft timing have a fixed time; loading reads the column for just these two, so
  // both places must change together.
  if (timing == timHard || timing == timSoft)
    iInsert.SetTimeByName(QStringLiteral("fixtime"), iItem->GetFixTime());
  else
    iInsert.SetNullByName(QStringLiteral("fixtime"), ftTime);
  iInsert.SetStringByName(QStringLiteral("state"), TEnum<TPlaylistItemState>::ToKey(iMetadata->GetState()));
  iInsert.SetStringByName(QStringLiteral("uniqueid"), iMetadata->GetUniqueID());
  iInsert.ExecuteUpdatePrepared();
}

// Deleting and inserting gives the same result whether or not the hour had a stamp, so the first
// save of an hour needs no case of its own.
void ReplaceVersionRow(TSQLRequest& iRequest, const THour& iHour, const Ref<TPlaylistVersionInfo>& iStamp) {
  const Ref<ISQLPreparedStatement> remove = iRequest.Prepare(
      QStringLiteral("DELETE FROM playlist_info WHERE station=:station AND slot=:slot AND subplaylist=:subplaylist"));
  BindHour(*remove, iRequest, iHour);
  remove->ExecuteUpdatePrepared();
  const Ref<ISQLPreparedStatement> insert = iRequest.Prepare(QStringLiteral(
      "INSERT INTO playlist_info (station, slot, subplaylist, version, edit_user, edit_computer, edit_time) VALUES "
      "(:station, :slot, :subplaylist, :version, :edit_user, :edit_computer, :edit_time)"));
  BindHour(*insert, iRequest, iHour);
  BindVersionStamp(*insert, iStamp);
  insert->ExecuteUpdatePrepared();
}

// Replaces the whole hour: the old rows are deleted, the uploaded entries inserted with positions
// counted from 0, and the stamp is written last.
Ref<IPersistentStorage> SaveHour(TSQLRequest& iRequest) {
  const THour hour = PlaylistHour(iRequest);
  const Ref<IPersistentObject> upload = iRequest.UploadObject();
  const Ref<IPlaylist> playlist = CreatePlaylist(iRequest.Instance());
  // Loading the upload and checking its version both come before the DELETE, so an error in either
  // is raised while the stored rows are still there.
  playlist->Load(upload);
  const Ref<TPlaylistVersionInfo> stamp = CheckHourVersion(iRequest, upload, hour);
  const Ref<ISQLPreparedStatement> remove = iRequest.Prepare(
      QStringLiteral("DELETE FROM playlist WHERE station=:station AND slot=:slot AND subplaylist=:subplaylist"));
  BindHour(*remove, iRequest, hour);
  remove->ExecuteUpdatePrepared();
  const Ref<ISQLPreparedStatement> insert = iRequest.Prepare(QStringLiteral(
      "INSERT INTO playlist (station, subplaylist, slot, pos, item, duration, xmldata, timing, fixtime, state, "
      "uniqueid, starttime, startposition, stoptime) VALUES (:station, :subplaylist, :slot, :pos, :item, :duration, "
      ":xmldata, :timing, :fixtime, :state, :uniqueid, :starttime, :startposition, :stoptime)"));
  BindHour(*insert, iRequest, hour);
  // A save clears the play times of all entries; UpdateHour fills them in later from the reports.
  // Bound once, these NULLs hold for every row of the loop.
  insert->SetNullByName(QStringLiteral("starttime"), ftDateTime);
  insert->SetNullByName(QStringLiteral("startposition"), ftFloat);
  insert->SetNullByName(QStringLiteral("stoptime"), ftDateTime);
  {
    // Held over the count and all reads by index, so that item i and metadata i belong to the same
    // entry.
    TReadGuard guard(*playlist);
    for (int i = 0; i < playlist->GetCount(); ++i) InsertHourRow(*insert, i, playlist->GetItem(i), playlist->GetMetadata(i));
  }
  ReplaceVersionRow(iRequest, hour, stamp);
  // The client gets the stamp with the new version and must send it with its next save to pass the
  // version check.
  return stamp->Save(0);
}

// What players report back: entries gone from the hour (by unique ID; the others keep their
// positions) and the state and times of entries.
Ref<IPersistentStorage> UpdateHour(TSQLRequest& iRequest) {
  const THour hour = PlaylistHour(iRequest);
  const Ref<IPersistentObject> upload = iRequest.UploadObject();
  const Ref<TPlaylistVersionInfo> stamp = CheckHourVersion(iRequest, upload, hour);
  Ref<IPersistentArray> list;
  // Deletions run before the metadata updates: a unique ID named in both lists has no row left to
  // update.
  if (upload->FindArray(QStringLiteral("DeleteItems"), list) && list->GetCount() > 0) {
    const Ref<ISQLPreparedStatement> remove = iRequest.Prepare(QStringLiteral(
        "DELETE FROM playlist WHERE station=:station AND slot=:slot AND subplaylist=:subplaylist AND uniqueid=:uniqueid"));
    BindHour(*remove, iRequest, hour);
    for (int i = 0; i < list->GetCount(); ++i) {
      const Ref<IPersistentStorage> element = list->GetItem(i);
      // An element that is not a string is matched by its JSON text, so the number 42 removes the
      // entry with the unique ID "42".
      remove->SetStringByName(QStringLiteral("uniqueid"),
                              element->GetType() == ptString ? element->AsString()->GetValue() : element->AsJSon(false, false));
      remove->ExecuteUpdatePrepared();
    }
  }
  // The variable may still hold the first list, so the result of FindArray has to be tested before
  // its count.
  if (upload->FindArray(QStringLiteral("UpdateMetadata"), list) && list->GetCount() > 0) {
    const Ref<ISQLPreparedStatement> update = iRequest.Prepare(QStringLiteral(
        "UPDATE playlist SET state=:state, starttime=:starttime, startposition=:startposition, stoptime=:stoptime WHERE "
        "station=:station AND slot=:slot AND subplaylist=:subplaylist AND uniqueid=:uniqueid"));
    BindHour(*update, iRequest, hour);
    for (int i = 0; i < list->GetCount(); ++i) {
      const Ref<IPersistentStorage> element = list->GetItem(i);
      if (element->GetType() != ptObject) throw Exception(QStringLiteral("Invalid upload document type"));
      const Ref<IPersistentObject> entry = element->AsObject();
      update->SetStringByName(QStringLiteral("uniqueid"), entry->FindString(QStringLiteral("ID"), {}));
      update->SetStringByName(QStringLiteral("state"), entry->FindString(QStringLiteral("State"), {}));
      const TDateTime start = ISOToDateTime(entry->FindString(QStringLiteral("StartTime"), {}), 0);
      const TDateTime stop = ISOToDateTime(entry->FindString(QStringLiteral("StopTime"), {}), 0);
      // Start position and stop time count only together with a start time. An entry with a
      // "StopTime" but no "StartTime" sets all three columns to NULL, which also clears times
      // reported earlier.
      if (start != 0) {
        update->SetTimestampByName(QStringLiteral("starttime"), start);
        update->SetFloatByName(QStringLiteral("startposition"), entry->FindNumber(QStringLiteral("StartPosition"), 0));
        if (stop != 0)
          update->SetTimestampByName(QStringLiteral("stoptime"), stop);
        else
          update->SetNullByName(QStringLiteral("stoptime"), ftDateTime);
      } else {
        update->SetNullByName(QStringLiteral("starttime"), ftDateTime);
        update->SetNullByName(QStringLiteral("startposition"), ftFloat);
        update->SetNullByName(QStringLiteral("stoptime"), ftDateTime);
      }
      update->ExecuteUpdatePrepared();
    }
  }
  // The stamp row moves on even when both lists are absent or empty. After a report has raised it
  // from 7 to 8, an editor's save still based on 7 gets the 409 unless it is forced.
  const Ref<ISQLPreparedStatement> version = iRequest.Prepare(QStringLiteral(
      "UPDATE playlist_info SET version=:version, edit_user=:edit_user, edit_computer=:edit_computer, "
      "edit_time=:edit_time WHERE station=:station AND slot=:slot AND subplaylist=:subplaylist"));
  BindHour(*version, iRequest, hour);
  BindVersionStamp(*version, stamp);
  version->ExecuteUpdatePrepared();
  return stamp->Save(0);
}

void BindHourAttributes(ISQLPreparedStatement& iStatement, const TSQLRequest& iRequest, TDateTime iSlot) {
  iStatement.SetIntByName(QStringLiteral("station"), iRequest.StationNumber());
  iStatement.SetTimestampByName(QStringLiteral("slot"), iSlot);
}

// The attributes belong to the hour: every sub-playlist of it reads and writes the same ones.
Ref<IPersistentStorage> HourAttributes(TSQLRequest& iRequest) {
  const Ref<ISQLPreparedStatement> statement = iRequest.Prepare(QStringLiteral(
      "SELECT name, value FROM playlist_attributes WHERE station=:station AND slot=:slot ORDER BY name {IF "
      "SQLite}COLLATE NOCASE{FI}"));
  // The pattern demands a sub-playlist in group 5, but only the slot is used: paths ending in
  // "/14/0/attributes" and "/14/2/attributes" give the same result.
  BindHourAttributes(*statement, iRequest, HourOfPath(iRequest, 5).Slot);
  return iRequest.QuerySettings(*statement);
}

// The upload replaces the full set: a name missing from it is gone afterwards, and an empty object
// removes all attributes of the hour. The hour's version stamp is neither checked nor raised.
Ref<IPersistentStorage> ReplaceHourAttributes(TSQLRequest& iRequest) {
  const TDateTime slot = HourOfPath(iRequest, 5).Slot;
  const Ref<IPersistentObject> upload = iRequest.UploadObject();
  const Ref<ISQLPreparedStatement> remove =
      iRequest.Prepare(QStringLiteral("DELETE FROM playlist_attributes WHERE station=:station AND slot=:slot"));
  BindHourAttributes(*remove, iRequest, slot);
  remove->ExecuteUpdatePrepared();
  const Ref<ISQLPreparedStatement> insert = iRequest.Prepare(
      QStringLiteral("INSERT INTO playlist_attributes (station, slot, name, value) VALUES (:station, :slot, :name, :value)"));
  // Station and slot are bound once and stay for all rows; the loop sets just name and value.
  BindHourAttributes(*insert, iRequest, slot);
  const Ref<IStrings> names = MakeRef<TStringsAdapter>();
  upload->GetNames(names);
  for (int i = 0; i < names->GetCount(); ++i) {
    insert->SetStringByName(QStringLiteral("name"), names->GetItem(i));
    insert->SetStringByName(QStringLiteral("value"), upload->FindString(names->GetItem(i), {}));
    insert->ExecuteUpdatePrepared();
  }
  return {};
}

// The hour's library items come in bulk, loaded once however often the hour holds them; a row
// whose item has left the library fails the load with 404.
Ref<IPersistentStorage> LoadHour(TSQLRequest& iRequest) {
  const THour hour = PlaylistHour(iRequest);
  // The IDs are read rather than copied into an ID table: on a server, making and dropping the
  // table were four of the load's round trips.
  const Ref<ISQLPreparedStatement> collect = iRequest.Prepare(QStringLiteral(
      "SELECT item FROM playlist WHERE station=:station AND slot=:slot AND subplaylist=:subplaylist AND item IS NOT NULL"));
  BindHour(*collect, iRequest, hour);
  QList<int> ids;
  for (const Ref<ISQLResultSet> found = collect->ExecuteQueryPrepared(); found->Next();) ids << found->GetInt(1);
  // Becomes the cache from which BuildPlaylistFromRows takes each library item. An hour without
  // library items gives an empty ID list, for which LoadItemDict returns at once without a query.
  TItemDict items = LoadItemDict(iRequest, TItemIDSet::Of(iRequest, ids), true, iRequest.Progress());
  // BuildPlaylistFromRows reads these columns by number, 1 for the item up to 6 for the unique ID,
  // so their order is fixed. Sorting by pos restores the order in which SaveHour numbered the
  // entries.
  const Ref<ISQLPreparedStatement> rows = iRequest.Prepare(QStringLiteral(
      "SELECT item, xmldata, timing, fixtime, state, uniqueid FROM playlist WHERE station=:station AND slot=:slot AND "
      "subplaylist=:subplaylist ORDER BY pos"));
  BindHour(*rows, iRequest, hour);
  const Ref<IPlaylist> playlist = BuildPlaylistFromRows(iRequest, *rows->ExecuteQueryPrepared(), &items);
  const Ref<IPersistentObject> result = playlist->Save(0)->AsObject();
  // Stored under the name that CheckHourVersion looks up, so a client that edits the loaded object
  // and sends it back passes the version check as long as nobody else has saved.
  result->SetValue(QStringLiteral("VersionInfo"),
                   LoadPlaylistVersionInfo(iRequest, iRequest.StationNumber(), hour.SubPlaylist, hour.Slot)->Save(0));
  return result;
}

Ref<IPersistentStorage> HourVersionInfo(TSQLRequest& iRequest) {
  const THour hour = HourOfPath(iRequest, 5);
  return LoadPlaylistVersionInfo(iRequest, iRequest.StationNumber(), hour.SubPlaylist, hour.Slot)->Save(0);
}

}  // namespace

// The handlers rely on this table: those that call UploadObject are registered with ptObject as
// the upload type, and the group numbers in HourOfPath and PlaylistHour follow from the patterns.
std::vector<TSQLRoute> SQLHourRoutes() {
  using A = TSQLRouteAccess;
  // Anchored at both ends, so a path that goes on with "/attributes" or "/versioninfo" does not
  // match the hour pattern and the order of the routes does not matter for them.
  const QString hour = QStringLiteral("^/playlists/(\\d+)/(\\d+)/(\\d+)/(\\d+)(/(\\d+))?$");
  const QString attributes = QStringLiteral("^/playlists/(\\d+)/(\\d+)/(\\d+)/(\\d+)/(\\d+)/attributes$");
  return {
      {QStringLiteral("GET"), QStringLiteral("^/playlists$"), A::Open, ulReadOnly, {}, HourOverview},
      // The flag is checked before the rights.
      {QStringLiteral("POST"), QStringLiteral("^/playlists$"), A::Open, ulReadOnly, {}, DeleteHourRange},
      {QStringLiteral("GET"), hour, A::Open, ulReadOnly, {}, LoadHour},
      {QStringLiteral("PUT"), hour, A::RequestStation, ulDJ, ptObject, SaveHour},
      {QStringLiteral("POST"), hour, A::RequestStation, ulDJ, ptObject, UpdateHour},
      {QStringLiteral("GET"), attributes, A::Open, ulReadOnly, {}, HourAttributes},
      {QStringLiteral("PUT"), attributes, A::RequestStation, ulDJ, ptObject, ReplaceHourAttributes},
      {QStringLiteral("GET"), QStringLiteral("^/playlists/(\\d+)/(\\d+)/(\\d+)/(\\d+)/(\\d+)/versioninfo$"), A::Open,
       ulReadOnly, {}, HourVersionInfo},
  };
}
