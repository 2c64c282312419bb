#pragma once

#include "DB/SQL/TSQLRequest.h"

#include <QHash>
#include <QList>

#include <functional>
#include <optional>
#include <type_traits>

class IPlaylist;
class IPlaylistItem;
class TSQLDialect;

// How a library item lives in the database: its row of `items` with the detail rows of its
// attributes, cue markers, cue data, icon and container content, and how rows become items and
// the list form of items again. Every route that writes, lists or plays library items goes
// through these operations, all inside the request's transaction.

// Items in their list form (the item's own persistent form plus "EffectiveDuration"), by item ID.
using TItemDict = QHash<int, Ref<IPersistentObject>>;

// Serialisation masks: the fields the columns of `items` and its detail tables do not hold, and
// what a customised library item inside a container keeps of its own.
inline constexpr std::uint32_t kItemXMLFilter = 0x3A7FFBF;
inline constexpr std::uint32_t kCustomizedItemFilter = 0x90;
// The regions of a region container, and the room for content positions each region has; its
// filler takes the room before region 1.
inline constexpr int kLastContainerRegion = 255;
inline constexpr int kRegionContentPositions = 1000000;
// A level at or below this is no measurement.
inline constexpr float kNoLevel = -1000;

// A statement of the request with :item bound to iID.
Ref<ISQLPreparedStatement> PrepareForItem(const TSQLRequest& iRequest, const QString& iSQL, int iID);

// The items a load reads, as its statements name them: every item of the library, the IDs of a
// temporary ID table, or a list of up to kMaxListedIDs IDs, bound as one parameter where the
// server takes a list as one value (TSQLDialect::BoundIDListCondition) and else written into the
// statements (they are numbers). The whole library and a list spare the round trips of making,
// filling, counting and dropping a table, and let the server plan with what it knows of its own
// tables; a bound list leaves the statements' texts the same for any IDs, so they stay prepared
// across requests. Duplicates load once.
class TItemIDSet {
public:
  // Lists up to this number of IDs (SQL Server takes no more rows in one VALUES list either).
  static constexpr qsizetype kMaxListedIDs = 1000;

  static TItemIDSet AllItems();
  static TItemIDSet OfTable(const QString& iIDTable);
  // Up to kMaxListedIDs IDs as they are; more go into a new ID table of the request, a thousand in
  // each statement.
  static TItemIDSet Of(TSQLRequest& iRequest, const QList<int>& iIDs);

  bool IsAllItems() const { return fAllItems; }
  bool IsTable() const { return !fTable.isEmpty(); }
  const QString& Table() const { return fTable; }
  const QList<int>& IDs() const { return fIDs; }
  // The condition that keeps the rows whose iColumn is one of the set's IDs, as " WHERE <column> IN
  // (...)" or the dialect's condition of a bound list; nothing for the whole library, whose rows
  // need no condition. The IN operand is "(SELECT idx FROM <table>)" or "(1,2,3)", each ID once
  // with iDistinct.
  QString Where(const QString& iColumn, bool iDistinct = false) const;
  // A statement of the request whose text holds Where's condition, with the set's IDs bound when
  // they are bound; kept prepared across requests when its text names no IDs or table.
  Ref<ISQLPreparedStatement> Prepare(const TSQLRequest& iRequest, const QString& iSQL) const;

private:
  bool fAllItems = false;
  QString fTable;
  QList<int> fIDs;
  // The request's dialect when it binds the list, with the value bound to :ids; null when the IDs
  // are written in.
  const TSQLDialect* fBindingDialect = nullptr;
  QString fBoundIDs;
};

// Columns that a caller adds to the query of the items' own rows, so that what it needs of each
// item comes with the item's row instead of in a query of its own. The items' table is "i":
// Columns follows the item's own columns (", <expression>, ..."), Joins follows "FROM items i" and
// may add at most one row per item; Bind binds their parameters, and Read hears the row of each
// loaded item with the number of the first added column. SendAlong sends the caller's own queries
// of the items right after the load's (SendQueryAhead), so that the server runs them while the
// items are made.
struct TItemRowExtras {
  QString Columns;
  QString Joins;
  std::function<void(ISQLPreparedStatement&)> Bind;
  std::function<void(int iID, const ISQLResultSet& iRows, int iFirstColumn)> Read;
  std::function<void()> SendAlong;
};

// Detail rows ordered by item (its ID in column 1) handed to iApply with what iTargetOf made of the
// item's object ("Attributes", "Folders"): an item is looked up, and its target made, once for all
// its rows, not for every row. Rows of items not in iItems are skipped.
template <typename TTargetOf, typename TApply>
void ApplyToObjects(ISQLResultSet& iRows, const TItemDict& iItems, const TTargetOf& iTargetOf, const TApply& iApply) {
  std::optional<std::invoke_result_t<const TTargetOf&, const Ref<IPersistentObject>&>> target;
  std::optional<int> currentID;
  while (iRows.Next()) {
    const int id = iRows.GetInt(1);
    if (id != currentID) {
      currentID = id;
      const auto found = iItems.constFind(id);
      target.reset();
      if (found != iItems.constEnd()) target = iTargetOf(*found);
    }
    if (target) iApply(*target, iRows);
  }
}

// The items of the set: one query for the rows of `items` (with the caller's extra columns) and
// one per detail table ordered by item, never one per item; the library items a container holds
// that the call has not read are read together, per container. Icons only with iWithIcons. The
// progress hears the count and a step per item.
TItemDict LoadItemDict(TSQLRequest& iRequest, const TItemIDSet& iIDs, bool iWithIcons,
                       const Ref<IProgressIndicator>& iProgress, const TItemRowExtras& iExtras = {});
// The playlist item of one item ID (with its icon); 404 "The requested resource was not found."
// for a text that is no number or an ID without an item.
Ref<IPlaylistItem> LoadItemByID(TSQLRequest& iRequest, const QString& iID);
// An item the call has loaded before (iCache, which may be null), else LoadItemByID, remembered in
// the cache. A reference to a container whose content is being loaded at that moment (a container
// that holds itself) gives an error item "Container %s contains itself." instead.
Ref<IPlaylistItem> GetCachedItem(TSQLRequest& iRequest, int iID, TItemDict* iCache);
// A playlist of rows whose columns are: 1 item ID or null, 2 XML text or null, 3 timing key or
// null, 4 fixed time, 5 state key, 6 unique ID (container content selects nulls for 3 to 9).
// Library items come from GetCachedItem; customised ones keep their own XML with the library's
// file name.
Ref<IPlaylist> BuildPlaylistFromRows(TSQLRequest& iRequest, ISQLResultSet& iRows, TItemDict* iCache);

// A new row of `items` for the item in its persistent form, with its detail rows; gives the new
// ID. A "DatabaseID" in the object is ignored.
int InsertItem(TSQLRequest& iRequest, const Ref<IPersistentObject>& iItem);
// Writes an existing item and replaces its detail rows; 404 when no item has the ID (and then no
// row is written).
void UpdateItem(TSQLRequest& iRequest, int iID, const Ref<IPersistentObject>& iItem);
// The detail rows of an item that has none yet: icon, attributes, cue markers, cue data and the
// content of containers.
void SaveItemDetails(TSQLRequest& iRequest, int iID, const Ref<IPlaylistItem>& iItem);
// The rows of a container's playlist from position iOffset on.
void SaveContainerContent(TSQLRequest& iRequest, int iID, const Ref<IPlaylist>& iPlaylist, int iOffset);

// The item list of the set as the item query answers it: each item with "LastUse" and "NextUse"
// around iReferenceTime in the request's station's playlists, "Folders" and the station's
// "Restrictions"; sorted by artist, title and ID. With the request's ListedIDsInOrder only the
// items' IDs are read, in that order, and handed there; null is answered.
Ref<IPersistentArray> ListItems(TSQLRequest& iRequest, const TItemIDSet& iIDs, bool iWithIcons, TDateTime iReferenceTime);
// The same for the IDs in iIDTable: with an ID filter only that item, else at most iLimit items
// (0: all), those of the lowest IDs.
Ref<IPersistentArray> ServeItemList(TSQLRequest& iRequest, const QString& iIDTable, const QString& iIDFilter,
                                    int iLimit, bool iWithIcons, TDateTime iReferenceTime);
