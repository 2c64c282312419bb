/*
 * Carries calls from scripts to the connection, importer and exporter interfaces. Each function
 * takes the C++ object as iSelf and the script's arguments after it, then makes one matching call
 * on that object and hands back its result, if there is one. Objects the C++ method takes for
 * granted go through ScriptRequired first, with the parameter's name for the error text; objects
 * passed on unchecked, such as the progress indicators, reach the method just as the script gave
 * them. No state is kept between calls.
 */
#include "modules/DBLite/GUI/DBScriptGlue.h"

#include "DB/IDBBackend.h"
#include "DB/IDBLibraryExporter.h"
#include "DB/IDBLibraryImporter.h"
#include "DB/IPlaylistVersionInfo.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "platform/script/ScriptGlue.h"
#include "platform/script/ScriptRequired.h"

// The stream is the one argument converted here: the script's object is turned into a device
// before the connection sees it. The length is the script's own figure and is passed on unchanged,
// as are the item, the replaced ID and the policy.
Ref<IFilePlaylistItem> ScriptUploadFileFromStream(IDBConnection& iSelf, const Ref<IInterface>& iStream,
                                                  qint64 iLength, const Ref<IFilePlaylistItem>& iItem,
                                                  const QString& iStorage, const QString& iFilename,
                                                  const QString& iFolder, const QString& iReplaceID,
                                                  TDBOverwritePolicy iPolicy,
                                                  const Ref<IProgressIndicator>& iProgress) {
  return iSelf.UploadFileFromStream(ScriptStreamDeviceOf(iStream.Get()), iLength, iItem, iStorage, iFilename,
                                    iFolder, iReplaceID, iPolicy, iProgress);
}

// Works on a clone because SetUser and SetPassword change the connection they are called on; iSelf
// is shared with other users of the library and must not change its login.
Ref<IDBBackend> ScriptCreateBackend(IDBConnection& iSelf, const QString& iUser, const QString& iPassword) {
  const Ref<IDBConnection> login = Supports<IDBConnection>(iSelf.Clone());
  // Both halves of the login must be set before GetBackend, so that the back end is asked for with
  // the new user already in place.
  login->SetUser(iUser);
  login->SetPassword(iPassword);
  return login->GetBackend();
}

Ref<IPlaylistItem> ScriptDeserializePlaylistItem(IDBConnection& iSelf,
                                                 const Ref<IPersistentObject>& iObject) {
  return iSelf.DeserializePlaylistItem(ScriptRequired(iObject, "iObject"));
}

// Gives the items' data as a persistent array, where ScriptCreatePlaylistItemMulti gives a
// playlist for the same kind of ID list. Only the list itself is checked for nil, not its
// contents.
Ref<IPersistentArray> ScriptGetPlaylistItemDataMulti(IDBConnection& iSelf, const Ref<IStrings>& iIDs,
                                                     bool iWithIcons,
                                                     const Ref<IProgressIndicator>& iProgress) {
  return iSelf.GetPlaylistItemDataMulti(ScriptRequired(iIDs, "iIDs"), iWithIcons, iProgress);
}

Ref<IPlaylist> ScriptCreatePlaylistItemMulti(IDBConnection& iSelf, const Ref<IStrings>& iIDs, bool iWithIcons,
                                             const Ref<IProgressIndicator>& iProgress) {
  return iSelf.CreatePlaylistItemMulti(ScriptRequired(iIDs, "iIDs"), iWithIcons, iProgress);
}

Ref<IPlaylistItem> ScriptSavePlaylistItemEx(IDBConnection& iSelf, const Ref<IPlaylistItem>& iItem,
                                            TDBSaveOptions iOptions, const QString& iDefaultFolder) {
  return iSelf.SavePlaylistItemEx(ScriptRequired(iItem, "iItem"), iOptions, iDefaultFolder);
}

void ScriptUpdatePlaylistItems(IDBConnection& iSelf, const Ref<IPlaylist>& iItems) {
  iSelf.UpdatePlaylistItems(ScriptRequired(iItems, "iItems"));
}

void ScriptDeleteItem(IDBConnection& iSelf, const Ref<IPlaylistItem>& iItem) {
  iSelf.DeleteItem(ScriptRequired(iItem, "iItem"));
}

// iData must be there, but iVersionInfo is passed on without a check, so a script may leave it nil
// as far as this adapter is concerned.
void ScriptSavePlaylistEx(IDBConnection& iSelf, TDateTime iSlot, int iSubPlaylist,
                          const Ref<IPlaylist>& iData, const Ref<IPlaylistVersionInfo>& iVersionInfo,
                          bool iForce) {
  iSelf.SavePlaylistEx(iSlot, iSubPlaylist, ScriptRequired(iData, "iData"), iVersionInfo, iForce);
}

void ScriptSavePlaylist(IDBConnection& iSelf, TDateTime iSlot, int iSubPlaylist,
                        const Ref<IPlaylist>& iData) {
  iSelf.SavePlaylist(iSlot, iSubPlaylist, ScriptRequired(iData, "iData"));
}

void ScriptSavePlaylistAttributes(IDBConnection& iSelf, TDateTime iSlot, const Ref<IStrings>& iAttributes) {
  iSelf.SavePlaylistAttributes(iSlot, ScriptRequired(iAttributes, "iAttributes"));
}

// Three objects are required here. C++ does not fix the order in which arguments are evaluated, so
// when a script passes nil for two of them, either may be the one the error names. In each case
// the error comes before ImportFile starts.
void ScriptImportFile(IDBLibraryImporter& iSelf, const Ref<IDBConnection>& iDatabase,
                      const QString& iFilename, const Ref<IPlaylist>& iPlaylistModified,
                      const Ref<IPlaylist>& iPlaylistNew, const Ref<IProgressIndicator>& iProgress) {
  iSelf.ImportFile(ScriptRequired(iDatabase, "iDatabase"), iFilename,
                   ScriptRequired(iPlaylistModified, "iPlaylistModified"),
                   ScriptRequired(iPlaylistNew, "iPlaylistNew"), iProgress);
}

// As in ScriptImportFile, the checks run before the export begins, so a nil database, item list or
// settings list cannot leave a half-written export behind.
void ScriptExportItems(IDBLibraryExporter& iSelf, const Ref<IDBConnection>& iDatabase,
                       const Ref<IPersistentArray>& iItems, const Ref<IStrings>& iSettings,
                       const Ref<IProgressIndicator>& iProgress) {
  iSelf.ExportItems(ScriptRequired(iDatabase, "iDatabase"), ScriptRequired(iItems, "iItems"),
                    ScriptRequired(iSettings, "iSettings"), iProgress);
}
