// The item query: the one request behind the library browser. A filter chosen by the parameters
// collects item IDs in a temporary table inside the database; the list is then loaded in bulk.
// Every value from the request is bound as a parameter, never written into the SQL text.
#include "DB/SQL/SQLItemRecords.h"
#include "DB/SQL/TSQLDialect.h"
#include "DB/SQL/TSQLRoute.h"

#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Instance/IStandardAttribute.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// The hint that tells SQLite the type of a computed column.
QString SQLiteDateTimeHint(const char* iName) {
  return QStringLiteral("{IF SQLite}AS \"%1::DATETIME\"{FI}").arg(QLatin1String(iName));
}

struct TItemQuery {
  TSQLRequest& Request;
  QString Table;  // the ID table the filter fills
  // The number of rows a filter of one statement may keep (0: all), the lowest IDs; Limited tells
  // that it kept no more, so that the list need not be limited again. A filter of several
  // statements (the search) is handed a query without it.
  int Limit = 0;
  mutable bool Limited = false;

  // "INSERT INTO <table> " + the SELECT, with its parameters bound by iBind.
  void Insert(const QString& iSelect, const std::function<void(ISQLPreparedStatement&)>& iBind = {}) const {
    QString select = iSelect;
    if (Limit > 0) {
      // Taken before the rows are copied: "limit=100" of the whole library copied every ID first.
      const QString count = QString::number(Limit);
      select = QStringLiteral("SELECT {if MSSQL}TOP ") + count + QStringLiteral("{fi} * FROM (") + iSelect +
               QStringLiteral(") l ORDER BY 1 {iif (MSSQL,,LIMIT ") + count + QStringLiteral(")}");
      Limited = true;
    }
    const Ref<ISQLPreparedStatement> statement = Request.Prepare(QStringLiteral("INSERT INTO ") + Table + u' ' + select);
    if (iBind) iBind(*statement);
    statement->ExecuteUpdatePrepared();
  }
};

// The folder and all folders below it, each once.
void InsertRecursiveFolder(const TItemQuery& iQuery, int iFolder) {
  TSQLRequest& request = iQuery.Request;
  QMultiHash<int, int> children;
  const Ref<ISQLResultSet> rows = request.Prepare(QStringLiteral("SELECT idx, parent FROM folders"))->ExecuteQueryPrepared();
  while (rows->Next())
    if (!rows->IsNull(2)) children.insert(rows->GetInt(2), rows->GetInt(1));
  QSet<int> marked{iFolder};
  QList<int> pending{iFolder};
  while (!pending.isEmpty()) {
    const int folder = pending.takeLast();
    for (auto child = children.constFind(folder); child != children.constEnd() && child.key() == folder; ++child)
      if (!marked.contains(*child)) {
        marked.insert(*child);
        pending.append(*child);
      }
  }
  const QString folders = request.CreateTempIDTable(false);
  const Ref<ISQLPreparedStatement> insert = request.Prepare(QStringLiteral("INSERT INTO ") + folders + QStringLiteral(" VALUES (:idx)"));
  for (const int folder : marked) {
    insert->SetIntByName(QStringLiteral("idx"), folder);
    insert->ExecuteUpdatePrepared();
  }
  // An item in two of the folders is in the table twice; the list loads it once.
  iQuery.Insert(QStringLiteral("SELECT item FROM item_folders WHERE folder IN (SELECT idx FROM ") + folders + u')');
  request.DropTempIDTable(folders);
}

void InsertIDList(const TItemQuery& iQuery, const QString& iIDs) {
  const Ref<ISQLPreparedStatement> insert = iQuery.Request.Prepare(QStringLiteral("INSERT INTO ") + iQuery.Table + QStringLiteral(" VALUES (?)"));
  for (const QString& part : iIDs.split(u',')) {
    std::int64_t id = 0;
    if (!TryStrToInt64(part, id) || id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max()) continue;
    insert->SetInt(1, static_cast<int>(id));
    insert->ExecuteUpdatePrepared();
  }
}

// The IDs one search word matches, in the word table: the chosen text columns, the ID, the
// duration and the attributes, combined with OR.
void MatchWord(const TItemQuery& iWordQuery, const QString& iWord, TDatabaseSearchFields iFields, bool iFullText) {
  TSQLRequest& request = iWordQuery.Request;
  const QString pattern = iFullText ? u'%' + iWord + u'%' : iWord + u'%';
  const QString like = QStringLiteral("{IIF (PG, ILIKE, LIKE)} :term");
  request.Prepare(QStringLiteral("DELETE FROM ") + iWordQuery.Table)->ExecuteUpdatePrepared();
  QStringList conditions;
  if (iFields.Contains(dbsfArtist)) conditions << QStringLiteral("artist ") + like;
  if (iFields.Contains(dbsfTitle)) conditions << QStringLiteral("title ") + like;
  if (iFields.Contains(dbsfComment)) conditions << QStringLiteral("comment ") + like;
  std::int64_t id = 0;
  const bool isID = iFields.Contains(dbsfID) && TryStrToInt64(iWord, id) && id >= std::numeric_limits<int>::min() &&
                    id <= std::numeric_limits<int>::max();
  if (isID) conditions << QStringLiteral("idx=:id");
  if (iFields.Contains(dbsfExternalID)) conditions << QStringLiteral("externalid ") + like;
  if (!conditions.isEmpty()) {
    iWordQuery.Insert(QStringLiteral("SELECT idx FROM items WHERE ") + conditions.join(QStringLiteral(" OR ")),
                      [&](ISQLPreparedStatement& iStatement) {
                        if (conditions.size() > (isID ? 1 : 0)) iStatement.SetStringByName(QStringLiteral("term"), pattern);
                        if (isID) iStatement.SetIntByName(QStringLiteral("id"), static_cast<int>(id));
                      });
  }
  static const QRegularExpression kDuration(QStringLiteral("^((>|<)?=?)?\\s*(\\d.*)"));
  const QRegularExpressionMatch duration = kDuration.match(iWord);
  if (iFields.Contains(dbsfDuration) && duration.hasMatch()) {
    const TTimeValue seconds = ParseDuration(duration.captured(3));
    const QString op = duration.captured(1);
    if (seconds > 0) {
      if (!op.isEmpty() && op != u"=")
        iWordQuery.Insert(QStringLiteral("SELECT idx FROM items WHERE duration ") + op + QStringLiteral(" :dur"),
                          [&](ISQLPreparedStatement& iStatement) { iStatement.SetFloatByName(QStringLiteral("dur"), seconds); });
      else
        iWordQuery.Insert(QStringLiteral("SELECT idx FROM items WHERE duration >= :dur1 AND duration < :dur2"),
                          [&](ISQLPreparedStatement& iStatement) {
                            iStatement.SetFloatByName(QStringLiteral("dur1"), seconds);
                            iStatement.SetFloatByName(QStringLiteral("dur2"), seconds + 1);
                          });
    }
  }
  const QString attributeSelect = QStringLiteral("SELECT DISTINCT item FROM item_attributes WHERE value {IIF (PG, ILIKE, LIKE)} :value");
  if (iFields.Contains(dbsfAllAttributes)) {
    iWordQuery.Insert(attributeSelect, [&](ISQLPreparedStatement& iStatement) { iStatement.SetStringByName(QStringLiteral("value"), pattern); });
  } else if (iFields.Contains(dbsfStandardAttributes)) {
    const Ref<IStrings> names = request.Instance()->GetStandardAttributes()->GetNames();
    if (names->GetCount() > 0) {
      QStringList nameConditions;
      for (int i = 0; i < names->GetCount(); ++i) nameConditions << QStringLiteral("name=:name%1").arg(i);
      iWordQuery.Insert(attributeSelect + QStringLiteral(" AND (") + nameConditions.join(QStringLiteral(" OR ")) + u')',
                        [&](ISQLPreparedStatement& iStatement) {
                          iStatement.SetStringByName(QStringLiteral("value"), pattern);
                          for (int i = 0; i < names->GetCount(); ++i)
                            iStatement.SetStringByName(QStringLiteral("name%1").arg(i), names->GetItem(i));
                        });
    }
  }
}

// Words are combined with AND: the first word's matches, less what a later word does not match.
void InsertSearch(const TItemQuery& iQuery, const QString& iText, const QString& iFieldsText) {
  const TDatabaseSearchFields fields = TDatabaseSearchFields::FromString(iFieldsText, TDatabaseSearchFields::AllValues());
  static const QRegularExpression kWhiteSpace(QStringLiteral("\\s+"));
  const QStringList words = fields.Contains(dbsfAdvanced) ? iText.split(kWhiteSpace) : QStringList{iText};
  const TItemQuery wordQuery{iQuery.Request, iQuery.Request.CreateTempIDTable(false)};
  bool first = true;
  for (const QString& word : words) {
    if (word.isEmpty()) continue;
    MatchWord(wordQuery, word, fields, fields.Contains(dbsfFullText));
    if (first)
      iQuery.Insert(QStringLiteral("SELECT * FROM ") + wordQuery.Table);
    else
      // NOT IN over the word's table, which the servers look up by a hash or an index they build for
      // it; a correlated NOT EXISTS scanned the keyless table once per ID (0.7 s for two common
      // words in 100,000 items). The tables hold item IDs, never null.
      iQuery.Request
          .Prepare(QStringLiteral("DELETE FROM ") + iQuery.Table + QStringLiteral(" WHERE idx NOT IN (SELECT idx FROM ") +
                   wordQuery.Table + u')')
          ->ExecuteUpdatePrepared();
    first = false;
  }
  iQuery.Request.DropTempIDTable(wordQuery.Table);
}

// The library item of a storage file, whatever its separators and letter case.
Ref<IPersistentStorage> LookUpFilename(TSQLRequest& iRequest, const QString& iFilename) {
  static const QRegularExpression kStoragePath(QStringLiteral("^/storages/(\\d+)/files/(.*)$"));
  const QRegularExpressionMatch match = kStoragePath.match(iFilename);
  if (!match.hasMatch()) throw Exception(QStringLiteral("Invalid filename: %1").arg(iFilename));
  const TSQLDialect& dialect = iRequest.Dialect();
  const Ref<ISQLPreparedStatement> query = iRequest.Prepare(
      QStringLiteral("SELECT idx FROM items WHERE storage=:storage AND (") + dialect.FilenameLookupCondition() + u')');
  const QString path = match.captured(2);
  query->SetIntByName(QStringLiteral("storage"), StrToIntStrict(match.captured(1)));
  query->SetStringByName(QStringLiteral("filename"), dialect.FilenameLookupValue(path.toLower()));
  query->SetStringByName(QStringLiteral("filename2"), dialect.FilenameLookupValue(QString(path).replace(u'/', u'\\').toLower()));
  const Ref<ISQLResultSet> rows = query->ExecuteQueryPrepared();
  if (!rows->First()) return {};
  return LoadItemByID(iRequest, rows->GetString(1))->Save(0);
}

// Artists or titles with the last hour before the reference time in which one of their items was
// scheduled for the request's station.
Ref<IPersistentStorage> DistinctWithLastUse(TSQLRequest& iRequest, const char* iColumn, TDateTime iReferenceTime) {
  const Ref<ISQLPreparedStatement> query = iRequest.Prepare(
      QStringLiteral("SELECT DISTINCT i.%1, MAX(p.slot) %2 FROM items i LEFT JOIN playlist p ON p.station=:station AND "
                     "p.item=i.idx AND p.slot<:slot GROUP BY i.%1 ORDER BY i.%1")
          .arg(QLatin1String(iColumn), SQLiteDateTimeHint("slot")));
  query->SetIntByName(QStringLiteral("station"), iRequest.StationNumber());
  query->SetTimestampByName(QStringLiteral("slot"), iReferenceTime);
  const Ref<IPersistentArray> result = CreatePersistentArray();
  const Ref<ISQLResultSet> rows = query->ExecuteQueryPrepared();
  while (rows->Next())
    result->AddObject()
        ->SetString(QStringLiteral("Name"), rows->GetString(1))
        ->SetString(QStringLiteral("LastUse"), rows->IsNull(2) ? QString() : DateTimeToISO(rows->GetTimestamp(2), true));
  return result;
}

Ref<IPersistentStorage> StringsOf(ISQLPreparedStatement& iQuery) {
  const Ref<IPersistentArray> result = CreatePersistentArray();
  const Ref<ISQLResultSet> rows = iQuery.ExecuteQueryPrepared();
  while (rows->Next()) result->AddString(rows->GetString(1));
  return result;
}

Ref<IPersistentStorage> AttributeValues(TSQLRequest& iRequest) {
  const QString prefix = iRequest.Param(QStringLiteral("prefix"));
  const Ref<ISQLPreparedStatement> query = iRequest.Prepare(
      prefix.isEmpty() ? QStringLiteral("SELECT DISTINCT value FROM item_attributes WHERE name=:name ORDER BY value")
                       : QStringLiteral("SELECT DISTINCT value FROM item_attributes WHERE name=:name AND value LIKE :value ORDER BY value"));
  query->SetStringByName(QStringLiteral("name"), iRequest.Param(QStringLiteral("name")));
  if (!prefix.isEmpty()) query->SetStringByName(QStringLiteral("value"), prefix + u'%');
  return StringsOf(*query);
}

bool HasLine(const TSQLRequest& iRequest, const QString& iName) {
  return iRequest.Request().Parameters->IndexOfName(iName) >= 0;
}

// Fills the ID table by the first filter the parameters choose. False when none of them fills a
// table (file name lookup and the distinct lists answer themselves in oAnswer).
bool FillByFilter(const TItemQuery& iQuery, TDateTime iReferenceTime, Ref<IPersistentStorage>& oAnswer) {
  TSQLRequest& request = iQuery.Request;
  const auto param = [&](const char* iName) { return request.Param(QString::fromLatin1(iName)); };
  const auto bindText = [](const char* iName, const QString& iValue) {
    return [=](ISQLPreparedStatement& iStatement) { iStatement.SetStringByName(QString::fromLatin1(iName), iValue); };
  };
  const QString folder = param("folder");
  const QString attribute = param("attribute");
  if (folder == u"unsorted") {
    iQuery.Insert(QStringLiteral("SELECT idx FROM items i WHERE NOT EXISTS (SELECT 1 FROM item_folders WHERE item=i.idx)"));
  } else if (!folder.isEmpty() && param("recursive") != u"true") {
    const int folderID = StrToIntStrict(folder);
    iQuery.Insert(QStringLiteral("SELECT DISTINCT item FROM item_folders WHERE folder=:folder"),
                  [=](ISQLPreparedStatement& iStatement) { iStatement.SetIntByName(QStringLiteral("folder"), folderID); });
  } else if (!folder.isEmpty()) {
    InsertRecursiveFolder(iQuery, StrToIntStrict(folder));
  } else if (HasLine(request, QStringLiteral("artist"))) {
    iQuery.Insert(QStringLiteral("SELECT DISTINCT idx FROM items WHERE artist=:artist"), bindText("artist", param("artist")));
  } else if (!attribute.isEmpty() && !param("value").isEmpty()) {
    iQuery.Insert(QStringLiteral("SELECT DISTINCT item FROM item_attributes WHERE name=:name AND value=:value"),
                  [&](ISQLPreparedStatement& iStatement) {
                    iStatement.SetStringByName(QStringLiteral("name"), attribute);
                    iStatement.SetStringByName(QStringLiteral("value"), param("value"));
                  });
  } else if (!attribute.isEmpty() && !param("prefix").isEmpty()) {
    iQuery.Insert(QStringLiteral("SELECT DISTINCT item FROM item_attributes WHERE name=:name AND value LIKE :value"),
                  [&](ISQLPreparedStatement& iStatement) {
                    iStatement.SetStringByName(QStringLiteral("name"), attribute);
                    iStatement.SetStringByName(QStringLiteral("value"), param("prefix") + u'%');
                  });
  } else if (!attribute.isEmpty()) {
    iQuery.Insert(QStringLiteral("SELECT DISTINCT item FROM item_attributes WHERE name=:name"), bindText("name", attribute));
  } else if (!param("storage").isEmpty()) {
    const int storage = StrToIntStrict(param("storage"));
    iQuery.Insert(QStringLiteral("SELECT DISTINCT idx FROM items WHERE storage=:storage"),
                  [=](ISQLPreparedStatement& iStatement) { iStatement.SetIntByName(QStringLiteral("storage"), storage); });
  } else if (HasLine(request, QStringLiteral("externalid"))) {
    iQuery.Insert(QStringLiteral("SELECT DISTINCT idx FROM items WHERE externalid=:externalid"),
                  bindText("externalid", param("externalid")));
  } else if (!param("type").isEmpty()) {
    const TPlaylistItemType type = TEnum<TPlaylistItemType>::FromKey(param("type"), pitUnknown);
    if (type == pitUnknown)
      iQuery.Insert(QStringLiteral("SELECT DISTINCT idx FROM items WHERE type IS NULL"));
    else
      iQuery.Insert(QStringLiteral("SELECT DISTINCT idx FROM items WHERE type=:type"), bindText("type", TEnum<TPlaylistItemType>::ToKey(type)));
  } else if (!param("class").isEmpty()) {
    iQuery.Insert(QStringLiteral("SELECT DISTINCT idx FROM items WHERE xmltype=:xmltype"), bindText("xmltype", param("class")));
  } else if (param("withcampaign") == u"all") {
    iQuery.Insert(QStringLiteral("SELECT DISTINCT item FROM item_campaigns"));
  } else if (param("withcampaign") == u"current") {
    const TDateTime now = request.Instance()->FakeNow();
    iQuery.Insert(QStringLiteral("SELECT DISTINCT item FROM item_campaigns WHERE (not_before IS NULL OR not_before <= :now) "
                                 "AND (not_after IS NULL OR not_after > :now)"),
                  [=](ISQLPreparedStatement& iStatement) { iStatement.SetTimestampByName(QStringLiteral("now"), now); });
  } else if (!param("ids").isEmpty()) {
    InsertIDList(iQuery, param("ids"));
  } else if (!param("search").isEmpty()) {
    InsertSearch(TItemQuery{request, iQuery.Table}, param("search"), param("fields"));
  } else if (!param("filename").isEmpty()) {
    oAnswer = LookUpFilename(request, param("filename"));
    return false;
  } else if (request.Flag(QStringLiteral("artists"))) {
    oAnswer = DistinctWithLastUse(request, "artist", iReferenceTime);
    return false;
  } else if (request.Flag(QStringLiteral("titles"))) {
    oAnswer = DistinctWithLastUse(request, "title", iReferenceTime);
    return false;
  } else if (request.Flag(QStringLiteral("attributes"))) {
    oAnswer = StringsOf(*request.Prepare(QStringLiteral("SELECT DISTINCT name FROM item_attributes ORDER BY name {IF SQLite}COLLATE NOCASE{FI}")));
    return false;
  } else if (request.Flag(QStringLiteral("attributevalues"))) {
    oAnswer = AttributeValues(request);
    return false;
  } else {
    iQuery.Insert(QStringLiteral("SELECT idx FROM items"));
  }
  return true;
}

Ref<IPersistentStorage> QueryItems(TSQLRequest& iRequest) {
  const QString id = iRequest.Param(QStringLiteral("id"));
  const TDateTime referenceTime = ISOToDateTime(iRequest.Param(QStringLiteral("time")), iRequest.Instance()->FakeNow());
  const bool icons = iRequest.Param(QStringLiteral("icons")) == u"true";
  const int limit = StrToIntOrDefault(iRequest.Param(QStringLiteral("limit")), 0);
  // An ID filter picks from all the filter's rows, so the limit waits for it.
  const TItemQuery query{iRequest, iRequest.CreateTempIDTable(false), id.isEmpty() ? limit : 0};
  Ref<IPersistentStorage> result;
  if (FillByFilter(query, referenceTime, result))
    result = ServeItemList(iRequest, query.Table, id, query.Limited ? 0 : limit, icons, referenceTime);
  iRequest.DropTempIDTable(query.Table);
  return result;
}

// Sets a use time ("LastUse" or "NextUse") on each loaded item from rows of item and slot.
void SetUseTimes(TSQLRequest& iRequest, const QString& iIDTable, const char* iAggregate, const char* iComparison,
                 const char* iMember, TDateTime iReferenceTime, const TItemDict& iItems) {
  const Ref<ISQLPreparedStatement> query = iRequest.Prepare(
      QStringLiteral("SELECT DISTINCT idx,   (SELECT %1(slot) %2    FROM playlist    WHERE station=:station AND item=t.idx AND "
                     "slot %3 :slot)    %2 FROM %4 t")
          .arg(QLatin1String(iAggregate), SQLiteDateTimeHint("value"), QLatin1String(iComparison), iIDTable));
  query->SetIntByName(QStringLiteral("station"), iRequest.StationNumber());
  query->SetTimestampByName(QStringLiteral("slot"), iReferenceTime);
  const Ref<ISQLResultSet> rows = query->ExecuteQueryPrepared();
  while (rows->Next()) {
    const auto found = iItems.constFind(rows->GetInt(1));
    if (found == iItems.constEnd()) continue;
    (*found)->SetString(QString::fromLatin1(iMember), rows->IsNull(2) ? QString() : DateTimeToISO(rows->GetTimestamp(2), true));
  }
}

void SetFolders(TSQLRequest& iRequest, const QString& iIDTable, const TItemDict& iItems) {
  const Ref<ISQLResultSet> rows =
      iRequest
          .Prepare(QStringLiteral("SELECT i_f.item, f.idx, f.name FROM folders f JOIN item_folders i_f ON i_f.folder=f.idx WHERE "
                                  "i_f.item in (SELECT idx FROM ") +
                   iIDTable + QStringLiteral(") ORDER BY i_f.item, f.name"))
          ->ExecuteQueryPrepared();
  while (rows->Next()) {
    const auto found = iItems.constFind(rows->GetInt(1));
    if (found == iItems.constEnd()) continue;
    (*found)->FindOrCreateArray(QStringLiteral("Folders"))->AddObject()->SetString(QStringLiteral("ID"), rows->GetString(2))->SetString(QStringLiteral("Name"), rows->GetString(3));
  }
}

void SetRestrictions(TSQLRequest& iRequest, const QString& iIDTable, const TItemDict& iItems) {
  const Ref<ISQLPreparedStatement> query = iRequest.Prepare(
      QStringLiteral("SELECT item, not_before, not_after, hours FROM item_restrictions WHERE station=:station AND item in (SELECT idx FROM ") +
      iIDTable + u')');
  query->SetIntByName(QStringLiteral("station"), iRequest.StationNumber());
  const Ref<ISQLResultSet> rows = query->ExecuteQueryPrepared();
  while (rows->Next()) {
    const auto found = iItems.constFind(rows->GetInt(1));
    if (found == iItems.constEnd()) continue;
    const Ref<IPersistentObject> restriction = CreatePersistentObject();
    restriction->SetString(QStringLiteral("Hours"), rows->GetString(4));
    if (!rows->IsNull(2)) restriction->SetString(QStringLiteral("NotBefore"), DateTimeToISO(rows->GetTimestamp(2), true));
    if (!rows->IsNull(3)) restriction->SetString(QStringLiteral("NotAfter"), DateTimeToISO(rows->GetTimestamp(3), true));
    (*found)->SetObject(QStringLiteral("Restrictions"), restriction);
  }
}

}  // namespace

Ref<IPersistentArray> ServeItemList(TSQLRequest& iRequest, const QString& iIDTable, const QString& iIDFilter, int iLimit,
                                    bool iWithIcons, TDateTime iReferenceTime) {
  if (!iIDFilter.isEmpty()) {
    const Ref<ISQLPreparedStatement> filter = iRequest.Prepare(QStringLiteral("DELETE FROM ") + iIDTable + QStringLiteral(" WHERE idx <> :filterid"));
    filter->SetIntByName(QStringLiteral("filterid"), StrToIntOrDefault(iIDFilter, 0));
    filter->ExecuteUpdatePrepared();
  } else if (iLimit > 0) {
    // The lowest IDs, chosen by the database before any item is loaded.
    const QString limited = iRequest.CreateTempIDTable(false);
    const QString count = QString::number(iLimit);
    iRequest
        .Prepare(QStringLiteral("INSERT INTO ") + limited + QStringLiteral(" SELECT {if MSSQL}TOP ") + count +
                 QStringLiteral("{fi} * FROM ") + iIDTable + QStringLiteral(" ORDER BY 1 {iif (MSSQL,,LIMIT ") + count + QStringLiteral(")}"))
        ->ExecuteUpdatePrepared();
    const Ref<IPersistentArray> result = ServeItemList(iRequest, limited, {}, 0, iWithIcons, iReferenceTime);
    iRequest.DropTempIDTable(limited);
    return result;
  }
  const TItemDict items = LoadItemDict(iRequest, iIDTable, iWithIcons, iRequest.Progress());
  SetUseTimes(iRequest, iIDTable, "MAX", "<=", "LastUse", iReferenceTime, items);
  SetUseTimes(iRequest, iIDTable, "MIN", ">=", "NextUse", iReferenceTime, items);
  SetFolders(iRequest, iIDTable, items);
  SetRestrictions(iRequest, iIDTable, items);
  QList<Ref<IPersistentObject>> sorted = items.values();
  const auto key = [](const Ref<IPersistentObject>& iObject) {
    return std::make_pair(iObject->FindString(QStringLiteral("Artist"), {}), iObject->FindString(QStringLiteral("Title"), {}));
  };
  std::sort(sorted.begin(), sorted.end(), [&](const Ref<IPersistentObject>& iLeft, const Ref<IPersistentObject>& iRight) {
    const auto left = key(iLeft);
    const auto right = key(iRight);
    if (const int byArtist = QString::compare(left.first, right.first, Qt::CaseSensitive)) return byArtist < 0;
    return QString::compare(left.second, right.second, Qt::CaseSensitive) < 0;
  });
  const Ref<IPersistentArray> result = CreatePersistentArray();
  for (const Ref<IPersistentObject>& item : sorted) result->Add(item);
  return result;
}

TSQLRoute SQLItemQueryRoute() {
  return {"GET", "^/items$", TSQLRouteAccess::Open, ulReadOnly, {}, QueryItems};
}
