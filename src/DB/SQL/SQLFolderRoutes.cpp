// Folders: the tree, its settings and which items are in a folder.
#include "DB/SQL/TSQLRoute.h"

#include "DB/EDBBackendException.h"
#include "DB/EInvalidRequest.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"

#include <QHash>
#include <QSet>

namespace {

// Stands for "no parent" in requests and answers; in the table such a folder has a NULL parent.
const QString kRootFolder = QStringLiteral("root");

// The parent parameter selects the rows: absent lists every folder, "root" the top level, and a
// number the direct children of that folder.
Ref<IPersistentStorage> ListFolders(TSQLRequest& iRequest) {
  const QString parent = iRequest.Param(QStringLiteral("parent"));
  QString where;
  if (parent == kRootFolder)
    where = QStringLiteral("WHERE f.parent IS NULL ");
  else if (!parent.isEmpty())
    where = QStringLiteral("WHERE f.parent=:parent ");
  // The self-join counts direct sub-folders. As a LEFT JOIN it keeps folders without any, and
  // COUNT(cf.idx) skips their NULL and gives 0. The part in braces adds the case-insensitive order
  // for SQLite alone.
  const Ref<ISQLPreparedStatement> statement = iRequest.Prepare(
      QStringLiteral("SELECT f.idx, f.name, f.parent, COUNT(cf.idx) FROM folders f LEFT JOIN folders cf ON "
                     "cf.parent=f.idx ") +
      where + QStringLiteral("GROUP BY f.idx, f.name, f.parent ORDER BY f.name {IF SQLite}COLLATE NOCASE{FI}"));
  // Only the numeric case has a :parent in its text, so only there may it be bound.
  if (!where.isEmpty() && parent != kRootFolder)
    statement->SetIntByName(QStringLiteral("parent"), StrToIntStrict(parent));
  const Ref<IPersistentArray> result = CreatePersistentArray();
  const Ref<ISQLResultSet> rows = statement->ExecuteQueryPrepared();
  // A NULL parent goes out as "root", the same word that the parent parameter and ChangeFolder
  // accept.
  while (rows->Next())
    result->AddObject()
        ->SetString(QStringLiteral("ID"), rows->GetString(1))
        ->SetString(QStringLiteral("Name"), rows->GetString(2))
        ->SetString(QStringLiteral("Parent"), rows->IsNull(3) ? kRootFolder : rows->GetString(3))
        ->SetInteger(QStringLiteral("SubfolderCount"), rows->GetInt(4));
  return result;
}

// Parent "12" stores 12; "root" or "-3" ends below 1 and stores NULL. The answer repeats the
// Parent text as it was sent.
Ref<IPersistentStorage> CreateFolder(TSQLRequest& iRequest) {
  const Ref<IPersistentObject> upload = iRequest.UploadObject();
  const QString parentText = upload->FindString(QStringLiteral("Parent"), {});
  const QString name = upload->FindString(QStringLiteral("Name"), {});
  const Ref<ISQLPreparedStatement> insert =
      iRequest.PrepareInsert(QStringLiteral("INSERT INTO folders (parent, name) VALUES (:parent, :name)"));
  // "root", an empty text and anything else that names no folder make a top-level folder.
  const int parent = StrToIntOrDefault(parentText, 0);
  if (parent < 1)
    insert->SetNullByName(QStringLiteral("parent"), ftInteger);
  else
    insert->SetIntByName(QStringLiteral("parent"), parent);
  insert->SetStringByName(QStringLiteral("name"), name);
  const int id = iRequest.ExecuteInsert(*insert);
  return CreatePersistentObject()
      ->SetString(QStringLiteral("ID"), QString::number(id))
      ->SetString(QStringLiteral("Parent"), parentText)
      ->SetString(QStringLiteral("Name"), name);
}

// Raises when iParent is iFolder or lies below it: the moved folder and its sub-tree would form a
// cycle that no listing from the root reaches.
void RequireNotBelowItself(const TSQLRequest& iRequest, int iFolder, int iParent) {
  // One query loads the child-to-parent links, and the walk upwards then runs in memory. With 1
  // above 2 above 3, moving 1 below 3 visits 3, 2, 1 and raises; moving 3 below 1 stops at 1,
  // which has no parent.
  QHash<int, int> parents;
  const Ref<ISQLResultSet> rows =
      iRequest.Prepare(QStringLiteral("SELECT idx, parent FROM folders WHERE parent IS NOT NULL"))->ExecuteQueryPrepared();
  while (rows->Next()) parents.insert(rows->GetInt(1), rows->GetInt(2));
  // Ends the walk if the stored links already form a cycle that does not include iFolder; without
  // it the loop would not finish.
  QSet<int> visited;
  for (int folder = iParent; !visited.contains(folder); folder = parents.value(folder, 0)) {
    // Tested before the parent lookup, so a folder given as its own parent is caught in the first
    // pass.
    if (folder == iFolder) throw EInvalidRequest(Translate("A folder cannot be moved below itself."));
    if (!parents.contains(folder)) return;
    visited.insert(folder);
  }
}

// Name and parent change independently; a missing or empty member leaves that column as it is.
// Moving to the top level therefore takes the word "root", not an empty text.
Ref<IPersistentStorage> ChangeFolder(TSQLRequest& iRequest) {
  const Ref<IPersistentObject> upload = iRequest.UploadObject();
  const int folder = iRequest.PathInt(1);
  const QString name = upload->FindString(QStringLiteral("Name"), {});
  const QString parent = upload->FindString(QStringLiteral("Parent"), {});
  if (!name.isEmpty()) {
    const Ref<ISQLPreparedStatement> update = iRequest.Prepare(QStringLiteral("UPDATE folders SET name=:name WHERE idx=:idx"));
    update->SetStringByName(QStringLiteral("name"), name);
    update->SetIntByName(QStringLiteral("idx"), folder);
    update->ExecuteUpdatePrepared();
  }
  if (!parent.isEmpty()) {
    const Ref<ISQLPreparedStatement> update =
        iRequest.Prepare(QStringLiteral("UPDATE folders SET parent=:parent WHERE idx=:idx"));
    // A move to the top level cannot form a cycle, so only the numeric case is checked, before its
    // UPDATE runs.
    if (parent == kRootFolder) {
      update->SetNullByName(QStringLiteral("parent"), ftInteger);
    } else {
      const int parentID = StrToIntStrict(parent);
      RequireNotBelowItself(iRequest, folder, parentID);
      update->SetIntByName(QStringLiteral("parent"), parentID);
    }
    update->SetIntByName(QStringLiteral("idx"), folder);
    update->ExecuteUpdatePrepared();
  }
  return {};
}

// With 5 below 1 and 8 below 5, deleting 5 puts 8 below 1. The parent has to be read and the
// sub-folders moved while the folder's row still exists.
Ref<IPersistentStorage> DeleteFolder(TSQLRequest& iRequest) {
  const int folder = iRequest.PathInt(1);
  // The sub-folders move up to the deleted folder's parent rather than losing their place in the
  // tree.
  const Ref<ISQLPreparedStatement> parentQuery = iRequest.Prepare(QStringLiteral("SELECT parent FROM folders WHERE idx=:folder"));
  parentQuery->SetIntByName(QStringLiteral("folder"), folder);
  const Ref<ISQLResultSet> parentRow = parentQuery->ExecuteQueryPrepared();
  const Ref<ISQLPreparedStatement> reparent =
      iRequest.Prepare(QStringLiteral("UPDATE folders SET parent=:parent WHERE parent=:folder"));
  // A deleted top-level folder has no parent to pass on, so its sub-folders become top-level too.
  if (!parentRow->First() || parentRow->IsNull(1))
    reparent->SetNullByName(QStringLiteral("parent"), ftInteger);
  else
    reparent->SetIntByName(QStringLiteral("parent"), parentRow->GetInt(1));
  reparent->SetIntByName(QStringLiteral("folder"), folder);
  reparent->ExecuteUpdatePrepared();
  // Item links and settings go before the folder they refer to. The items themselves stay; only
  // their place in this folder is removed.
  for (const QString& sql : {QStringLiteral("DELETE FROM item_folders WHERE folder=:folder"),
                            QStringLiteral("DELETE FROM folder_config WHERE folder=:folder"),
                            QStringLiteral("DELETE FROM folders WHERE idx=:folder")}) {
    const Ref<ISQLPreparedStatement> statement = iRequest.Prepare(sql);
    statement->SetIntByName(QStringLiteral("folder"), folder);
    statement->ExecuteUpdatePrepared();
  }
  return {};
}

// The route takes any text without spaces here, so "root" arrives too; it becomes 0 and answers an
// empty object without a query.
Ref<IPersistentStorage> FolderSettings(TSQLRequest& iRequest) {
  const int folder = StrToIntOrDefault(iRequest.PathArg(1), 0);
  if (folder < 1) return CreatePersistentObject();
  // General rows (station NULL) and the request's station's; which of two equal names wins is the
  // order the server returns.
  const Ref<ISQLPreparedStatement> statement = iRequest.Prepare(QStringLiteral(
      "SELECT name, value FROM folder_config WHERE (station IS NULL OR station=:station) AND folder=:folder"));
  statement->SetIntByName(QStringLiteral("station"), iRequest.StationNumber());
  statement->SetIntByName(QStringLiteral("folder"), folder);
  return iRequest.QuerySettings(*statement);
}

// Replaces the settings of the request's station only. The general rows, whose station is NULL, do
// not match station=:station and remain.
Ref<IPersistentStorage> ReplaceFolderSettings(TSQLRequest& iRequest) {
  const int folder = iRequest.PathInt(1);
  iRequest.RequireExistingStation(iRequest.StationNumber());
  const Ref<ISQLPreparedStatement> remove =
      iRequest.Prepare(QStringLiteral("DELETE FROM folder_config WHERE station=:station AND folder=:folder"));
  remove->SetIntByName(QStringLiteral("station"), iRequest.StationNumber());
  remove->SetIntByName(QStringLiteral("folder"), folder);
  remove->ExecuteUpdatePrepared();
  // Station and folder are bound once and hold for every run; the callback binds only name and
  // value again.
  const Ref<ISQLPreparedStatement> insert = iRequest.Prepare(QStringLiteral(
      "INSERT INTO folder_config (station, folder, name, value) VALUES (:station, :folder, :name, :value)"));
  insert->SetIntByName(QStringLiteral("station"), iRequest.StationNumber());
  insert->SetIntByName(QStringLiteral("folder"), folder);
  iRequest.UploadObject()->ForEachMember([&](const QString& iName, const Ref<IPersistentStorage>& iValue) {
    // Members that are not strings, and empty strings, store nothing. As the old rows are already
    // deleted, such a setting ends up absent for this station.
    if (iValue->GetType() != ptString) return;
    const QString value = iValue->AsString()->GetValue();
    if (value.isEmpty()) return;
    insert->SetStringByName(QStringLiteral("name"), iName);
    insert->SetMemoByName(QStringLiteral("value"), value);
    insert->ExecuteUpdatePrepared();
  });
  return {};
}

// The first operation that applies wins, in the order add, move, movefrom, delete, deleteall; a
// request with both add and delete only adds.
Ref<IPersistentStorage> ChangeMembership(TSQLRequest& iRequest) {
  const int folder = iRequest.PathInt(1);
  // Prepares a statement with the folder bound and leaves :item to ExecuteForEachItemID. SQL
  // without :folder, as in the move branch, goes to Prepare directly.
  auto statement = [&](const QString& iSQL) {
    const Ref<ISQLPreparedStatement> result = iRequest.Prepare(iSQL);
    result->SetIntByName(QStringLiteral("folder"), folder);
    return result;
  };
  const QString kInsert = QStringLiteral("INSERT INTO item_folders (item, folder) VALUES (:item, :folder)");
  const QString moveFrom = iRequest.Param(QStringLiteral("movefrom"));
  if (iRequest.Flag(QStringLiteral("add"))) {
    // Removing the link first keeps an item that is already in the folder from getting a second
    // row.
    iRequest.ExecuteForEachItemID(*statement(QStringLiteral("DELETE FROM item_folders WHERE folder=:folder AND item=:item")));
    iRequest.ExecuteForEachItemID(*statement(kInsert));
  } else if (iRequest.Flag(QStringLiteral("move"))) {
    // Has no folder condition: the item leaves every folder it was in and is then only in this
    // one.
    iRequest.ExecuteForEachItemID(*iRequest.Prepare(QStringLiteral("DELETE FROM item_folders WHERE item=:item")));
    iRequest.ExecuteForEachItemID(*statement(kInsert));
  } else if (!moveFrom.isEmpty()) {
    // Clears the source and the target, so the INSERT leaves a single link. An item in 2, 4 and 9
    // moved from 2 to 4 loses 2 and 4, gains 4 again and keeps 9.
    const Ref<ISQLPreparedStatement> remove = iRequest.Prepare(
        QStringLiteral("DELETE FROM item_folders WHERE (folder=:folder OR folder=:folder2) AND item=:item"));
    remove->SetIntByName(QStringLiteral("folder"), StrToIntStrict(moveFrom));
    remove->SetIntByName(QStringLiteral("folder2"), folder);
    iRequest.ExecuteForEachItemID(*remove);
    iRequest.ExecuteForEachItemID(*statement(kInsert));
  } else if (iRequest.Flag(QStringLiteral("delete"))) {
    iRequest.ExecuteForEachItemID(*statement(QStringLiteral("DELETE FROM item_folders WHERE folder=:folder AND item=:item")));
  } else if (iRequest.Flag(QStringLiteral("deleteall"))) {
    // Empties the folder in one run, without item IDs, since the SQL has no :item.
    statement(QStringLiteral("DELETE FROM item_folders WHERE folder=:folder"))->ExecuteUpdatePrepared();
  } else {
    throw Exception(QStringLiteral("Invalid operation"));
  }
  return {};
}

}  // namespace

// Changing the tree or its items asks for the folder manager level, replacing settings for the
// manager level. Group 1 of a pattern is the folder that the handlers read.
std::vector<TSQLRoute> SQLFolderRoutes() {
  using A = TSQLRouteAccess;
  return {
      {"GET", "^/folders$", A::Open, ulReadOnly, {}, ListFolders},
      {"POST", "^/folders$", A::General, ulFolderManager, ptObject, CreateFolder},
      {"PUT", "^/folders/(\\d+)$", A::General, ulFolderManager, ptObject, ChangeFolder},
      {"DELETE", "^/folders/(\\d+)$", A::General, ulFolderManager, {}, DeleteFolder},
      {"GET", "^/folders/(\\S+)/config$", A::Open, ulReadOnly, {}, FolderSettings},
      {"PUT", "^/folders/(\\d+)/config$", A::General, ulManager, ptObject, ReplaceFolderSettings},
      {"POST", "^/folders/(\\d+)/items$", A::General, ulFolderManager, {}, ChangeMembership},
  };
}
