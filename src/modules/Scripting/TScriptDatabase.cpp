/*
 * Turns the operations of a database into calls of procedures in a user script. DoConnect builds
 * the script and publishes it in fScript; until DoDisconnect takes it out again, the operations
 * look up their procedure through GetMethod and call it with positional arguments. A missing
 * optional procedure gives a neutral result, a missing required one raises. Items the script makes
 * or finds pass through Stamp or StampAll before they go to the caller.
 */
#include "modules/Scripting/TScriptDatabase.h"

#include "modules/Scripting/TTrevalonScript.h"

#include "DB/TSyncDatabaseSearchHandler.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDatabaseTree.h"
#include "Classes/Serialization/PersistentFields.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "platform/script/ScriptMarshal.h"

namespace {

// A change of the file restarts an active database (0x4) and is announced (0x10000).
constexpr std::uint32_t kScriptDatabaseFilenameChanged = 0x10004;

// Calls the procedure with positional arguments (var arguments are not read back: the database's
// procedures have none) and gives its result.
TScriptValue CallScriptDatabaseProcedure(const TScriptMethod& iMethod, std::vector<TScriptValue> iArgs) {
  return iMethod.Call(iArgs);
}

}  // namespace

const TInstanceObjectClass& TScriptDatabase::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TScriptDatabase, TBaseAutoLockingDatabase>(
      QStringLiteral("TScriptDatabase"),
      {ClassIDAttribute(QStringLiteral("Script")), ClassDescriptionAttribute(QStringLiteral("Script")),
       PersistentFieldsAttribute({PersistentString(&TScriptDatabase::fFilename, QStringLiteral("Filename"))})});
  return info;
}

TScriptDatabase::TScriptDatabase(const Ref<IInstanceData>& iInstance) : TBaseAutoLockingDatabase(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

TScriptDatabase::~TScriptDatabase() {
  // Stopped here, while fScript and this class's overrides still exist; in the base destructor
  // both would be gone.
  StopDatabase();
}

QString TScriptDatabase::GetUniqueID() {
  // Derived anew at each call, so a new file name means a new ID: "music.pas" gives
  // "script:music.pas". Items stamped before the change are not stamped again here.
  return QStringLiteral("script:") + GetFilename();
}

QString TScriptDatabase::GetFilename() {
  return ReadLocked(fFilename);
}

void TScriptDatabase::SetFilename(const QString& iValue) {
  SetField(fFilename, kScriptDatabaseFilenameChanged, iValue);
}

QString TScriptDatabase::GetDefaultCaption() {
  return QStringLiteral("Script (") + GetFilename() + QLatin1Char(')');
}

TScriptMethod TScriptDatabase::GetMethod(const QString& iName, bool iRequired) {
  // One copy taken under the lock serves both the test and the lookup, so a disconnect in between
  // cannot pull the script away.
  const std::shared_ptr<TTrevalonScript> script = ReadLocked(fScript);
  if (!script) {
    if (iRequired) throw Exception(QStringLiteral("Script not loaded."));
    return {};
  }
  TScriptMethod method = script->GetProcMethod(iName);
  if (!method && iRequired)
    throw Exception(FormatText(Translate("Missing function or procedure: %s"), {iName}));
  return method;
}

void TScriptDatabase::Stamp(const Ref<IPlaylistItem>& iItem) {
  // Takes a null item, so callers can pass on a lookup that found nothing.
  if (iItem) iItem->SetDatabase(GetUniqueID());
}

void TScriptDatabase::StampAll(const Ref<IPlaylist>& iPlaylist) {
  for (int i = 0, count = iPlaylist->GetCount(); i < count; ++i) Stamp(iPlaylist->GetItem(i));
}

void TScriptDatabase::DoConnect() {
  {
    // A script of an earlier connection goes without its Disconnect.
    TUpdateGuard guard(*this);
    fScript.reset();
  }
  const QString filename = GetFilename();
  // Built in a local variable, outside the guard: until it has compiled and run, GetMethod finds
  // no script rather than a half-built one.
  auto script = std::make_shared<TTrevalonScript>(Instance(), nullptr);
  try {
    script->SetScriptFilename(filename);
    script->LoadFromFile(filename);
    script->Compile();
    // Runs the main block, so that variables it sets are ready before "Connect" is called.
    script->Execute();
  } catch (const Exception& error) {
    // Logged with the file name, then raised again so that the caller learns that the connect
    // failed; fScript is still empty at this point.
    SystemLog(lcError, FormatText(Translate("Error compiling database script %s: %s"), {filename, error.Message()}));
    throw;
  }
  {
    TUpdateGuard guard(*this);
    // Published before "Connect" is called, so an operation that arrives during that call already
    // finds the script.
    fScript = script;
  }
  if (const TScriptMethod connect = script->GetProcMethod(QStringLiteral("Connect"))) {
    try {
      CallScriptDatabaseProcedure(connect, {});
    } catch (const Exception&) {
      TUpdateGuard guard(*this);
      // Only the script of this connect is dropped: the guard was not held during the call, so
      // fScript may hold another one by now.
      if (fScript == script) fScript.reset();
      throw;
    }
  }
}

void TScriptDatabase::DoDisconnect() {
  // Taken out first: operations from here on find no script, while the local pointer keeps it
  // alive for its "Disconnect". A second call finds nothing and returns.
  const std::shared_ptr<TTrevalonScript> script = std::exchange(fScript, nullptr);
  if (!script) return;
  if (const TScriptMethod disconnect = script->GetProcMethod(QStringLiteral("Disconnect"))) {
    try {
      CallScriptDatabaseProcedure(disconnect, {});
    } catch (const Exception& error) {
      // The script goes all the same; its error is the station's to see.
      SystemLog(lcError, error.Message());
    }
  }
}

bool TScriptDatabase::CheckConnectionAlive() {
  const TScriptMethod alive = GetMethod(QStringLiteral("ConnectionAlive"), false);
  // GetMethod also gives an empty method while no script is loaded, so that case counts as alive
  // too. An error in the procedure goes to the caller.
  return !alive || ScriptValueTo<bool>(CallScriptDatabaseProcedure(alive, {}));
}

void TScriptDatabase::ConnectedIdle() {
  // Whatever the procedure returns is ignored.
  if (const TScriptMethod idle = GetMethod(QStringLiteral("IsConnected"), false))
    CallScriptDatabaseProcedure(idle, {});
}

TDatabaseCapabilities TScriptDatabase::GetCapabilities() {
  const TScriptMethod capabilities = GetMethod(QStringLiteral("GetCapabilities"), false);
  if (!capabilities) return {};
  return ScriptValueTo<TDatabaseCapabilities>(CallScriptDatabaseProcedure(capabilities, {}));
}

void TScriptDatabase::DoExecuteSQL(const QString& iSQL) {
  // Without the procedure the statement is dropped and no error is raised.
  if (const TScriptMethod execute = GetMethod(QStringLiteral("ExecuteSQL"), false))
    CallScriptDatabaseProcedure(execute, {ScriptValueOf(iSQL)});
}

Ref<IPlaylistItem> TScriptDatabase::DoCreatePlaylistItem(const QString& iID) {
  // Required, as there is no neutral item to give instead: a missing script or procedure raises
  // here.
  const TScriptMethod create = GetMethod(QStringLiteral("CreatePlaylistItem"), true);
  const auto item = ScriptValueTo<Ref<IPlaylistItem>>(CallScriptDatabaseProcedure(create, {ScriptValueOf(iID)}));
  // A caller would take the missing item for one of this database.
  if (!item) throw Exception(FormatText(Translate("The database script made no item of the ID %s"), {iID}));
  Stamp(item);
  return item;
}

void TScriptDatabase::DoSavePlaylistItem(const Ref<IPlaylistItem>& iItem) {
  // The item goes to the script as it is, without a stamp; a missing procedure raises before
  // anything is called.
  CallScriptDatabaseProcedure(GetMethod(QStringLiteral("SavePlaylistItem"), true), {ScriptValueOf(iItem)});
}

Ref<IPlaylist> TScriptDatabase::DoGetPlaylist(TDateTime iSlot, int) {
  // The script fills this playlist in place. Without the procedure the caller gets it empty, not
  // null. The second parameter is not handed to the script.
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  if (const TScriptMethod get = GetMethod(QStringLiteral("GetPlaylist"), false)) {
    CallScriptDatabaseProcedure(get, {ScriptValueOf(playlist), ScriptValueOf(iSlot)});
    StampAll(playlist);
  }
  return playlist;
}

Ref<IDatabaseSearchHandler> TScriptDatabase::DoSearchItems(const TDatabaseSearchOptions& iOptions,
                                                           const Ref<IPlaylist>& iResultPlaylist) {
  if (const TScriptMethod search = GetMethod(QStringLiteral("SearchItems"), false)) {
    // Collected in a playlist of its own, so that only the script's finds are stamped and not
    // items already in the result. If the script raises, the result playlist is left as it was.
    const Ref<IPlaylist> found = CreatePlaylist(Instance());
    CallScriptDatabaseProcedure(search, {ScriptValueOf(iOptions.Term), ScriptValueOf(found)});
    StampAll(found);
    iResultPlaylist->Append(found, false);
  }
  // The search has run to its end by now, so a handler is returned even when the script has no
  // "SearchItems".
  return MakeRef<TSyncDatabaseSearchHandler>(Instance());
}

void TScriptDatabase::DoFillDatabaseTree(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                                         const TDatabaseNodeData& iParentData) {
  const TScriptMethod fill = GetMethod(QStringLiteral("FillDatabaseTree"), false);
  if (!fill) return;
  // The node data is spread over single arguments. Their number and order are what user scripts
  // declare, so a change here breaks existing scripts.
  CallScriptDatabaseProcedure(fill, {ScriptValueOf(iTree), ScriptValueOf(iParent),
                                     ScriptValueOf(Ref<IDatabase>(this)), ScriptValueOf(iParentData.NodeType),
                                     ScriptValueOf(iParentData.Caption), ScriptValueOf(iParentData.Duration),
                                     ScriptValueOf(iParentData.ExpectChildren), ScriptValueOf(iParentData.Data)});
}

Ref<IPlaylistItem> TScriptDatabase::DoReverseLookup(const QString& iFilename) {
  const TScriptMethod lookup = GetMethod(QStringLiteral("ReverseLookup"), false);
  if (!lookup) return {};
  const auto item =
      ScriptValueTo<Ref<IPlaylistItem>>(CallScriptDatabaseProcedure(lookup, {ScriptValueOf(iFilename)}));
  // A null item passes through as "not found", unlike in DoCreatePlaylistItem, which raises.
  Stamp(item);
  return item;
}
