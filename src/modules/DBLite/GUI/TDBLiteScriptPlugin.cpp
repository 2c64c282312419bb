/*
 * Puts the library within reach of scripts in two stages. OnCreate adds the units with the
 * library's types and interfaces; OnCompile adds the function DB and the procedure CloneDatabase,
 * whose declarations use names from those units. A script typically gets a connection from DB and
 * passes it on, for example to CloneDatabase.
 */
#include "modules/DBLite/GUI/TDBLiteScriptPlugin.h"

#include "DB/SQL/DBClone.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Scripting/IScript.h"
#include "platform/script/ScriptMarshal.h"
#include "scriptapi/DBInterfaces.gen.h"
#include "scriptapi/DBTypes.gen.h"

namespace {

// The parameters stand in the order of the script declaration in OnCompile, which must be changed
// together with them.
void ScriptCloneDatabase(const Ref<IDBConnection>& iConnection, const QString& iTargetType,
                         const QString& iHost, const QString& iDatabase, const QString& iUser,
                         const QString& iPassword, const QString& iExtraOptions, bool iIncludeIcons,
                         bool iIncludePlaylist, TDateTime iPlaylistLimit, bool iIncludeHistory,
                         TDateTime iHistoryLimit, const QString& iChangeDatabaseID,
                         const Ref<IProgressIndicator>& iProgressIndicator) {
  // Filled by position: type, host, database, user, password, extra options. Four neighbouring
  // strings of the same type mean that a swap would still compile.
  const TDBCloneTarget target{iTargetType, iHost, iDatabase, iUser, iPassword, iExtraOptions};
  TDBCloneOptions options;
  // The two limits are start times, and they are set even when their part is not to be copied; the
  // flags CopyPlaylists and CopyLog decide that.
  options.CopyIcons = iIncludeIcons;
  options.CopyPlaylists = iIncludePlaylist;
  options.PlaylistsFrom = iPlaylistLimit;
  options.CopyLog = iIncludeHistory;
  options.LogFrom = iHistoryLimit;
  options.NewDatabaseID = iChangeDatabaseID;
  CloneDatabase(iConnection, target, options, iProgressIndicator);
}

}  // namespace

const TInstanceObjectClass& TDBLiteScriptPlugin::ClassInfo() {
  // No attributes here: the plugin is offered to scripts by the IScriptPlugin entry in
  // TDBLiteModule's table.
  static const auto info = TInstanceObjectClass::Declare<TDBLiteScriptPlugin, TBaseScriptPlugin>(
      QStringLiteral("TDBLiteScriptPlugin"), {});
  return info;
}

void TDBLiteScriptPlugin::OnCreate(const Ref<IScript>& iScript) {
  // The types first: the interfaces name them.
  iScript->AddPSPlugin(ScriptUnitDBTypes());
  iScript->AddPSPlugin(ScriptUnitDBInterfaces());
}

void TDBLiteScriptPlugin::OnCompile(const Ref<IScript>& iScript) {
  // DB is bound to this plugin object, which the call gets back as Self; CloneDatabase needs no
  // object and is added as a plain function.
  iScript->AddMethod(
      Ref<IInterface>(this),
      [](TScriptNativeCall& iCall) { ScriptCallMethod(iCall.Self(), iCall, &TDBLiteScriptPlugin::DB); },
      QStringLiteral("function DB(iIndex: integer): IDBConnection;"));
  iScript->AddFunction(
      ScriptFunction(&ScriptCloneDatabase),
      QStringLiteral(
          "procedure CloneDatabase(iConnection: IDBConnection; iTargetType: string; iHost, iDatabase, "
          "iUser, iPassword, iExtraOptions: string; iIncludeIcons: boolean; iIncludePlaylist: boolean; "
          "iPlaylistLimit: TDateTime; iIncludeHistory: boolean; iHistoryLimit: TDateTime; "
          "iChangeDatabaseID: string; iProgressIndicator: IProgressIndicator);"));
}

Ref<IDBConnection> TDBLiteScriptPlugin::DB(int iIndex) {
  const Ref<IDatabaseList> databases = Instance()->GetDatabases();
  // Held until the result has been made, so the list cannot change between finding the item and
  // taking a reference to it. The caller's reference outlives the lock.
  TReadGuard guard(*databases);
  return InterfaceCast<IDBConnection>(databases->GetItem(iIndex));
}
