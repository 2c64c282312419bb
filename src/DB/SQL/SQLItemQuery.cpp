// The item query: the one request behind the library browser. A filter chosen by the parameters
// collects item IDs in a temporary table inside the database; the list is then loaded in bulk.
// Every value from the request is bound as a parameter, never written into the SQL text.
#include "DB/SQL/SQLItemRecords.h"
#include "DB/SQL/TSQLDialect.h"
#include "DB/SQL/TSQLRoute.h"

#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/CodePointOrder.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/SQL/ISQLQueryAhead.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace {

// The hint that tells SQLite the type of a computed column.
QString SQLiteDateTimeHint(const char* iName) {
  return QStringLiteral("{IF SQLite}AS \"%1::DATETIME\"{FI}").arg(QLatin1String(iName));
}

// "SELECT" of the iLimit lowest IDs of iSelect's rows, the database's choice.
QString LowestIDs(const QString& iSelect, int iLimit) {
  const QString count = QString::number(iLimit);
  return QStringLiteral("SELECT {if MSSQL}TOP ") + count + QStringLiteral("{fi} * FROM (") + iSelect +
         QStringLiteral(") l ORDER BY 1 {iif (MSSQL,,LIMIT ") + count + QStringLiteral(")}");
}

QList<int> ReadIDs(ISQLPreparedStatement& iQuery) {
  QList<int> result;
  for (const Ref<ISQLResultSet> rows = iQuery.ExecuteQueryPrepared(); rows->Next();) result << rows->GetInt(1);
  return result;
}

// The IDs a filter chooses, collected in a temporary ID table inside the database, made when
// first needed. Two filters need no table: one statement with a limit of at most
// TItemIDSet::kMaxListedIDs rows reads its IDs, and every item without a limit is the library.
class TItemQuery {
public:
  TItemQuery(TSQLRequest& iRequest, int iLimit) : Request(iRequest), fLimit(iLimit) {}

  TSQLRequest& Request;

  const QString& Table() const {
    if (fTable.isEmpty()) fTable = Request.CreateTempIDTable(false);
    return fTable;
  }
  // The IDs the filter read when it applied the limit itself.
  const std::optional<QList<int>>& LimitedIDs() const { return fLimitedIDs; }
  // Whether the filter chose every item without a limit, which needs no table.
  bool AllItems() const { return fAllItems; }
  // Whether the filter kept no more than the limit in the table.
  bool LimitedTable() const { return fLimitedTable; }

  // "INSERT INTO <table> " + the SELECT, with its parameters bound by iBind. With a limit, only
  // the limit's rows, taken before they are copied: "limit=100" of the whole library copied every
  // ID first.
  void Insert(const QString& iSelect, const std::function<void(ISQLPreparedStatement&)>& iBind = {}) const {
    if (fLimit > 0 && fLimit <= TItemIDSet::kMaxListedIDs) {
      const Ref<ISQLPreparedStatement> query = Request.PrepareKept(LowestIDs(iSelect, fLimit));
      if (iBind) iBind(*query);
      fLimitedIDs = ReadIDs(*query);
      return;
    }
    fLimitedTable = fLimit > 0;
    const Ref<ISQLPreparedStatement> statement =
        Request.Prepare(QStringLiteral("INSERT INTO ") + Table() + u' ' + (fLimitedTable ? LowestIDs(iSelect, fLimit) : iSelect));
    if (iBind) iBind(*statement);
    statement->ExecuteUpdatePrepared();
  }

  void InsertAllItems() const {
    if (fLimit > 0)
      Insert(QStringLiteral("SELECT idx FROM items"));
    else
      fAllItems = true;
  }

private:
  // The number of rows a filter of one statement may keep (0: all), the lowest IDs.
  const int fLimit;
  mutable QString fTable;
  mutable std::optional<QList<int>> fLimitedIDs;
  mutable bool fLimitedTable = false;
  mutable bool fAllItems = false;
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
  const Ref<ISQLPreparedStatement> insert = iQuery.Request.Prepare(QStringLiteral("INSERT INTO ") + iQuery.Table() + QStringLiteral(" VALUES (?)"));
  for (const QString& part : iIDs.split(u',')) {
    std::int64_t id = 0;
    if (!TryStrToInt64(part, id) || id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max()) continue;
    insert->SetInt(1, static_cast<int>(id));
    insert->ExecuteUpdatePrepared();
  }
}

// The condition on a row of `items` i that one search word matches: the chosen text columns, the
// ID, the duration and the attributes, combined with OR; its parameters end in iSuffix, so that
// the conditions of several words go into one statement.
struct TWordCondition {
  QString SQL;
  std::function<void(ISQLPreparedStatement&)> Bind;
};

TWordCondition MatchWord(const TSQLRequest& iRequest, const QString& iWord, TDatabaseSearchFields iFields, bool iFullText,
                         const QString& iSuffix) {
  const QString literal = iRequest.Dialect().LikeLiteral(iWord);
  const QString pattern = iFullText ? u'%' + literal + u'%' : literal + u'%';
  // Kept by the binding, which runs after this call.
  const auto name = [iSuffix](const char* iName) { return QLatin1String(iName) + iSuffix; };
  const QString like =
      QStringLiteral("{IIF (PG, ILIKE, LIKE)} :") + name("term") + QLatin1String(TSQLDialect::kLikeEscapeClause);
  QStringList conditions;
  bool usesTerm = false;
  for (const auto& [field, column] : {std::pair{dbsfArtist, "i.artist"}, std::pair{dbsfTitle, "i.title"},
                                      std::pair{dbsfComment, "i.comment"}})
    if (iFields.Contains(field)) {
      conditions << QLatin1String(column) + u' ' + like;
      usesTerm = true;
    }
  std::int64_t id = 0;
  const bool isID = iFields.Contains(dbsfID) && TryStrToInt64(iWord, id) && id >= std::numeric_limits<int>::min() &&
                    id <= std::numeric_limits<int>::max();
  if (isID) conditions << QStringLiteral("i.idx=:") + name("id");
  if (iFields.Contains(dbsfExternalID)) {
    conditions << QStringLiteral("i.externalid ") + like;
    usesTerm = true;
  }
  static const QRegularExpression kDuration(QStringLiteral("^((>|<)?=?)?\\s*(\\d.*)"));
  const QRegularExpressionMatch duration = kDuration.match(iWord);
  TTimeValue seconds = 0;
  if (iFields.Contains(dbsfDuration) && duration.hasMatch()) seconds = ParseDuration(duration.captured(3));
  const QString op = duration.captured(1);
  const bool durationFrom = seconds > 0 && (op.isEmpty() || op == u"=");
  if (seconds > 0)
    conditions << (durationFrom ? QStringLiteral("(i.duration >= :%1 AND i.duration < :%2)").arg(name("dur1"), name("dur2"))
                                : QStringLiteral("i.duration ") + op + QStringLiteral(" :") + name("dur1"));
  // An attribute's value matches the pattern the text columns match.
  const QString attributeSelect = QStringLiteral("i.idx IN (SELECT item FROM item_attributes WHERE value ") + like;
  QStringList attributeNames;
  if (iFields.Contains(dbsfAllAttributes)) {
    conditions << attributeSelect + u')';
    usesTerm = true;
  } else if (iFields.Contains(dbsfStandardAttributes)) {
    const Ref<IStrings> names = iRequest.Instance()->GetStandardAttributes()->GetNames();
    for (int i = 0; i < names->GetCount(); ++i) attributeNames << names->GetItem(i);
    if (!attributeNames.isEmpty()) {
      QStringList nameConditions;
      for (qsizetype i = 0; i < attributeNames.size(); ++i) nameConditions << QStringLiteral("name=:%1_%2").arg(name("name")).arg(i);
      conditions << attributeSelect + QStringLiteral(" AND (") + nameConditions.join(QStringLiteral(" OR ")) + QStringLiteral("))");
      usesTerm = true;
    }
  }
  TWordCondition result;
  // A word that can match nothing leaves no item.
  result.SQL = conditions.isEmpty() ? QStringLiteral("1=0") : u'(' + conditions.join(QStringLiteral(" OR ")) + u')';
  result.Bind = [=](ISQLPreparedStatement& iStatement) {
    if (usesTerm) iStatement.SetStringByName(name("term"), pattern);
    if (isID) iStatement.SetIntByName(name("id"), static_cast<int>(id));
    if (seconds > 0) iStatement.SetFloatByName(name("dur1"), seconds);
    if (durationFrom) iStatement.SetFloatByName(name("dur2"), seconds + 1);
    for (qsizetype i = 0; i < attributeNames.size(); ++i)
      iStatement.SetStringByName(QStringLiteral("%1_%2").arg(name("name")).arg(i), attributeNames[i]);
  };
  return result;
}

// Words are combined with AND in one statement over `items`: one pass over the library instead of
// one per word, each into a table of its own, and a filter of one statement takes the limit.
void InsertSearch(const TItemQuery& iQuery, const QString& iText, const QString& iFieldsText) {
  const TDatabaseSearchFields fields = TDatabaseSearchFields::FromString(iFieldsText, TDatabaseSearchFields::AllValues());
  static const QRegularExpression kWhiteSpace(QStringLiteral("\\s+"));
  const QStringList words = fields.Contains(dbsfAdvanced) ? iText.split(kWhiteSpace) : QStringList{iText};
  std::vector<TWordCondition> conditions;
  for (const QString& word : words)
    if (!word.isEmpty())
      conditions.push_back(MatchWord(iQuery.Request, word, fields, fields.Contains(dbsfFullText),
                                     QString::number(conditions.size())));
  QStringList where;
  for (const TWordCondition& condition : conditions) where << condition.SQL;
  if (where.isEmpty()) where << QStringLiteral("1=0");
  iQuery.Insert(QStringLiteral("SELECT i.idx FROM items i WHERE ") + where.join(QStringLiteral(" AND ")),
                [&](ISQLPreparedStatement& iStatement) {
                  for (const TWordCondition& condition : conditions) condition.Bind(iStatement);
                });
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
  query->SetStringByName(QStringLiteral("filename"), dialect.FilenameLookupValue(path));
  query->SetStringByName(QStringLiteral("filename2"), dialect.FilenameLookupValue(QString(path).replace(u'/', u'\\')));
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
                       : QStringLiteral("SELECT DISTINCT value FROM item_attributes WHERE name=:name AND value LIKE :value") +
                             QLatin1String(TSQLDialect::kLikeEscapeClause) + QStringLiteral(" ORDER BY value"));
  query->SetStringByName(QStringLiteral("name"), iRequest.Param(QStringLiteral("name")));
  if (!prefix.isEmpty()) query->SetStringByName(QStringLiteral("value"), iRequest.Dialect().LikeLiteral(prefix) + u'%');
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
    iQuery.Insert(QStringLiteral("SELECT DISTINCT item FROM item_attributes WHERE name=:name AND value LIKE :value") +
                      QLatin1String(TSQLDialect::kLikeEscapeClause),
                  [&](ISQLPreparedStatement& iStatement) {
                    iStatement.SetStringByName(QStringLiteral("name"), attribute);
                    iStatement.SetStringByName(QStringLiteral("value"), request.Dialect().LikeLiteral(param("prefix")) + u'%');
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
    InsertSearch(iQuery, param("search"), param("fields"));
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
    iQuery.InsertAllItems();
  }
  return true;
}

// Each item's "Folders", by name as the database orders names. Where that order is the program's
// own (SQLite's), the rows come ordered by item alone and each item's few folders are sorted here:
// the database sorted every item's rows in a B-tree of its own. A folder's entry is made once and
// shared by the items in it (the answer is only read): the whole library has a thousand times as
// many entries as folders.
Ref<ISQLResultSet> SendFolderQuery(const TSQLRequest& iRequest, const TItemIDSet& iIDs) {
  return SendQueryAhead(
      iIDs.Prepare(iRequest,
                   QStringLiteral("SELECT i_f.item, f.idx, f.name FROM folders f JOIN item_folders i_f ON i_f.folder=f.idx") +
                       iIDs.Where(QStringLiteral("i_f.item")) +
                       (iRequest.Dialect().OrdersTextByCodePoint() ? QStringLiteral(" ORDER BY i_f.item")
                                                                   : QStringLiteral(" ORDER BY i_f.item, f.name"))));
}

void SetFolders(const TSQLRequest& iRequest, ISQLResultSet& iRows, const TItemDict& iItems) {
  const bool sortsHere = iRequest.Dialect().OrdersTextByCodePoint();
  struct TFolder {
    int ID;
    QString Name;
    bool Unnamed;  // NULL, which comes first
    Ref<IPersistentObject> Entry;
  };
  // Each folder once, in the order first read; an item's folders are their places in it.
  std::vector<TFolder> distinctFolders;
  QHash<int, qsizetype> placeOfFolder;
  const auto byName = [&](qsizetype iLeft, qsizetype iRight) {
    const TFolder& left = distinctFolders[iLeft];
    const TFolder& right = distinctFolders[iRight];
    if (left.Unnamed != right.Unnamed) return left.Unnamed;
    const int order = CompareCodePoints(left.Name, right.Name);
    return order != 0 ? order < 0 : left.ID < right.ID;
  };
  std::vector<qsizetype> folders;
  std::optional<int> item;
  const auto setFolders = [&] {
    const auto found = iItems.constFind(*item);
    if (found == iItems.constEnd()) return;
    if (sortsHere) std::sort(folders.begin(), folders.end(), byName);
    const Ref<IPersistentArray> list = (*found)->FindOrCreateArray(QStringLiteral("Folders"));
    for (const qsizetype folder : folders) list->Add(distinctFolders[folder].Entry);
  };
  while (iRows.Next()) {
    const int id = iRows.GetInt(1);
    if (id != item) {
      if (item) setFolders();
      folders.clear();
      item = id;
    }
    const int folderID = iRows.GetInt(2);
    auto place = placeOfFolder.constFind(folderID);
    if (place == placeOfFolder.constEnd()) {
      place = placeOfFolder.insert(folderID, qsizetype(distinctFolders.size()));
      TFolder& folder = distinctFolders.emplace_back(TFolder{folderID, iRows.GetString(3), iRows.IsNull(3), CreatePersistentObject()});
      folder.Entry->SetString(QStringLiteral("ID"), QString::number(folderID))->SetString(QStringLiteral("Name"), folder.Name);
    }
    folders.push_back(*place);
  }
  if (item) setFolders();
}

// What the list adds to each item of its own rows: "LastUse" and "NextUse" around the reference
// time in the request's station's playlists and the station's "Restrictions", read as columns of
// the items' query.
class TItemUses {
public:
  TItemUses(const TSQLRequest& iRequest, const TItemIDSet& iIDs, TDateTime iReferenceTime) {
    const auto useTime = [&](const char* iAggregate, const char* iComparison, const char* iName) {
      const QString hint = SQLiteDateTimeHint(iName);
      const QString rows = QStringLiteral("FROM playlist p WHERE p.station=:station AND p.slot %1 :slot").arg(QLatin1String(iComparison));
      const QString aggregate = QLatin1String(iAggregate) + QStringLiteral("(p.slot)");
      if (!iIDs.IsAllItems())
        // An index probe per item.
        return QStringLiteral(", (SELECT %1 %2 AND p.item=i.idx) %3").arg(aggregate, rows, hint);
      // For the whole library one pass over the station's playlists, instead of two probes per item.
      fExtras.Joins += QStringLiteral(" LEFT JOIN (SELECT p.item, %1 slot %2 GROUP BY p.item) %3 ON %3.item=i.idx")
                           .arg(aggregate, rows, QLatin1String(iName));
      return QStringLiteral(", %1.slot %2").arg(QLatin1String(iName), hint);
    };
    fExtras.Columns = useTime("MAX", "<=", "lastuse") + useTime("MIN", ">=", "nextuse") +
                      QStringLiteral(", r.item, r.hours, r.not_before, r.not_after");
    // The station has at most one row of an item's restrictions (its key).
    fExtras.Joins += QStringLiteral(" LEFT JOIN item_restrictions r ON r.item=i.idx AND r.station=:station");
    const int station = iRequest.StationNumber();
    fExtras.Bind = [station, iReferenceTime](ISQLPreparedStatement& iStatement) {
      iStatement.SetIntByName(QStringLiteral("station"), station);
      iStatement.SetTimestampByName(QStringLiteral("slot"), iReferenceTime);
    };
    fExtras.Read = [this](int iID, const ISQLResultSet& iRows, int iColumn) {
      const auto time = [&](int iOffset) {
        return iRows.IsNull(iColumn + iOffset) ? QString() : DateTimeToISO(iRows.GetTimestamp(iColumn + iOffset), true);
      };
      TUse& use = fUses[iID];
      use.Last = time(0);
      use.Next = time(1);
      if (iRows.IsNull(iColumn + 2)) return;
      use.Restriction = CreatePersistentObject();
      use.Restriction->SetString(QStringLiteral("Hours"), iRows.GetString(iColumn + 3));
      if (!iRows.IsNull(iColumn + 4)) use.Restriction->SetString(QStringLiteral("NotBefore"), time(4));
      if (!iRows.IsNull(iColumn + 5)) use.Restriction->SetString(QStringLiteral("NotAfter"), time(5));
    };
  }
  TItemUses(const TItemUses&) = delete;
  TItemUses& operator=(const TItemUses&) = delete;

  const TItemRowExtras& Extras() const { return fExtras; }

  void SetUseTimes(const TItemDict& iItems) const {
    for (auto use = fUses.constBegin(); use != fUses.constEnd(); ++use) {
      const auto found = iItems.constFind(use.key());
      if (found == iItems.constEnd()) continue;
      (*found)->SetString(QStringLiteral("LastUse"), use->Last);
      (*found)->SetString(QStringLiteral("NextUse"), use->Next);
    }
  }

  void SetRestrictions(const TItemDict& iItems) const {
    for (auto use = fUses.constBegin(); use != fUses.constEnd(); ++use) {
      const auto found = iItems.constFind(use.key());
      if (found != iItems.constEnd() && use->Restriction) (*found)->SetObject(QStringLiteral("Restrictions"), use->Restriction);
    }
  }

private:
  struct TUse {
    QString Last;
    QString Next;
    Ref<IPersistentObject> Restriction;
  };
  TItemRowExtras fExtras;
  QHash<int, TUse> fUses;
};

Ref<IPersistentStorage> QueryItems(TSQLRequest& iRequest) {
  const QString id = iRequest.Param(QStringLiteral("id"));
  const TDateTime referenceTime = ISOToDateTime(iRequest.Param(QStringLiteral("time")), iRequest.Instance()->FakeNow());
  const bool icons = iRequest.Param(QStringLiteral("icons")) == u"true";
  const int limit = StrToIntOrDefault(iRequest.Param(QStringLiteral("limit")), 0);
  // An ID filter picks from all the filter's rows, so the limit waits for it.
  const TItemQuery query(iRequest, id.isEmpty() ? limit : 0);
  Ref<IPersistentStorage> result;
  if (!FillByFilter(query, referenceTime, result)) return result;
  if (query.LimitedIDs()) return ListItems(iRequest, TItemIDSet::Of(iRequest, *query.LimitedIDs()), icons, referenceTime);
  if (query.AllItems()) {
    // Of the whole library, an ID filter leaves that item.
    const TItemIDSet ids = id.isEmpty() ? TItemIDSet::AllItems() : TItemIDSet::Of(iRequest, {StrToIntOrDefault(id, 0)});
    return ListItems(iRequest, ids, icons, referenceTime);
  }
  result = ServeItemList(iRequest, query.Table(), id, query.LimitedTable() ? 0 : limit, icons, referenceTime);
  iRequest.DropTempIDTable(query.Table());
  return result;
}

}  // namespace

namespace {

// What the list form of the set's items holds beyond the items themselves: "LastUse" and "NextUse",
// "Folders" and the station's "Restrictions".
TItemDict LoadListedItems(TSQLRequest& iRequest, const TItemIDSet& iIDs, bool iWithIcons, TDateTime iReferenceTime) {
  const TItemUses uses(iRequest, iIDs, iReferenceTime);
  // The folders' query goes with the items' ones: the server runs it while the items are made.
  Ref<ISQLResultSet> folders;
  TItemRowExtras extras = uses.Extras();
  extras.SendAlong = [&] { folders = SendFolderQuery(iRequest, iIDs); };
  const TItemDict items = LoadItemDict(iRequest, iIDs, iWithIcons, iRequest.Progress(), extras);
  if (items.isEmpty()) return items;
  uses.SetUseTimes(items);
  SetFolders(iRequest, *folders, items);
  uses.SetRestrictions(items);
  return items;
}

// The list's order: artist, then title (code unit by code unit), then ID, so that equal names keep
// one order however the items are read.
struct TListKey {
  QString Artist;
  QString Title;
  int ID;
};

bool ListsBefore(const TListKey& iLeft, const TListKey& iRight) {
  if (const int byArtist = QString::compare(iLeft.Artist, iRight.Artist, Qt::CaseSensitive)) return byArtist < 0;
  if (const int byTitle = QString::compare(iLeft.Title, iRight.Title, Qt::CaseSensitive)) return byTitle < 0;
  return iLeft.ID < iRight.ID;
}

// The set's item IDs in the list's order, read from the rows of `items` alone: no item is made.
QList<int> IDsInListOrder(TSQLRequest& iRequest, const TItemIDSet& iIDs) {
  std::vector<TListKey> keys;
  const Ref<ISQLResultSet> rows =
      iIDs.Prepare(iRequest, QStringLiteral("SELECT i.idx, i.artist, i.title FROM items i") + iIDs.Where(QStringLiteral("i.idx"), true))
          ->ExecuteQueryPrepared();
  while (rows->Next()) keys.push_back({rows->GetString(2), rows->GetString(3), rows->GetInt(1)});
  std::sort(keys.begin(), keys.end(), ListsBefore);
  QList<int> result;
  result.reserve(qsizetype(keys.size()));
  for (const TListKey& key : keys) result << key.ID;
  return result;
}

}  // namespace

Ref<IPersistentArray> ListItems(TSQLRequest& iRequest, const TItemIDSet& iIDs, bool iWithIcons, TDateTime iReferenceTime) {
  if (const auto& listedIDs = iRequest.Request().ListedIDsInOrder) {
    listedIDs(IDsInListOrder(iRequest, iIDs));
    return {};
  }
  const TItemDict items = LoadListedItems(iRequest, iIDs, iWithIcons, iReferenceTime);
  // Each item's key is read once, not at every comparison.
  std::vector<std::pair<TListKey, Ref<IPersistentObject>>> sorted;
  sorted.reserve(items.size());
  for (auto item = items.constBegin(); item != items.constEnd(); ++item)
    sorted.push_back({{(*item)->FindString(QStringLiteral("Artist"), {}), (*item)->FindString(QStringLiteral("Title"), {}), item.key()}, *item});
  std::sort(sorted.begin(), sorted.end(), [](const auto& iLeft, const auto& iRight) { return ListsBefore(iLeft.first, iRight.first); });
  const Ref<IPersistentArray> result = CreatePersistentArray();
  for (const auto& item : sorted) result->Add(item.second);
  return result;
}

Ref<IPersistentArray> ServeItemList(TSQLRequest& iRequest, const QString& iIDTable, const QString& iIDFilter, int iLimit,
                                    bool iWithIcons, TDateTime iReferenceTime) {
  if (!iIDFilter.isEmpty()) {
    const Ref<ISQLPreparedStatement> filter = iRequest.Prepare(QStringLiteral("DELETE FROM ") + iIDTable + QStringLiteral(" WHERE idx <> :filterid"));
    filter->SetIntByName(QStringLiteral("filterid"), StrToIntOrDefault(iIDFilter, 0));
    filter->ExecuteUpdatePrepared();
  } else if (iLimit > 0) {
    // The lowest IDs, chosen by the database before any item is loaded.
    const QList<int> ids = ReadIDs(*iRequest.Prepare(LowestIDs(QStringLiteral("SELECT idx FROM ") + iIDTable, iLimit)));
    return ListItems(iRequest, TItemIDSet::Of(iRequest, ids), iWithIcons, iReferenceTime);
  }
  return ListItems(iRequest, TItemIDSet::OfTable(iIDTable), iWithIcons, iReferenceTime);
}

TSQLRoute SQLItemQueryRoute() {
  return {"GET", "^/items$", TSQLRouteAccess::Open, ulReadOnly, {}, QueryItems};
}
