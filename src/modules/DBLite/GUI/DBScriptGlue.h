#pragma once

// Adapters between the script forms of the library's interfaces and their C++ methods: where a
// script passes one of the engine's TStream objects that the C++ side takes as a device, the back
// end of another login, which the C++ connection makes only for itself, and the methods whose C++
// side takes an object for granted, where a script's nil raises "<parameter> is nil".

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Instance/IDBConnection.h"

#include <QString>

class IDBBackend;
class IDBLibraryExporter;
class IDBLibraryImporter;
class IFilePlaylistItem;
class IPersistentArray;
class IPersistentObject;
class IPlaylist;
class IPlaylistItem;
class IPlaylistVersionInfo;
class IProgressIndicator;
class IStrings;

Ref<IFilePlaylistItem> ScriptUploadFileFromStream(IDBConnection& iSelf, const Ref<IInterface>& iStream,
                                                  qint64 iLength, const Ref<IFilePlaylistItem>& iItem,
                                                  const QString& iStorage, const QString& iFilename,
                                                  const QString& iFolder, const QString& iReplaceID,
                                                  TDBOverwritePolicy iPolicy,
                                                  const Ref<IProgressIndicator>& iProgress);

// A new back end of the connection's library logged in as iUser: made by a copy of the connection's
// settings with that login, so that the connection itself keeps its own.
Ref<IDBBackend> ScriptCreateBackend(IDBConnection& iSelf, const QString& iUser, const QString& iPassword);

Ref<IPlaylistItem> ScriptDeserializePlaylistItem(IDBConnection& iSelf, const Ref<IPersistentObject>& iObject);
Ref<IPersistentArray> ScriptGetPlaylistItemDataMulti(IDBConnection& iSelf, const Ref<IStrings>& iIDs,
                                                     bool iWithIcons,
                                                     const Ref<IProgressIndicator>& iProgress);
Ref<IPlaylist> ScriptCreatePlaylistItemMulti(IDBConnection& iSelf, const Ref<IStrings>& iIDs, bool iWithIcons,
                                             const Ref<IProgressIndicator>& iProgress);
Ref<IPlaylistItem> ScriptSavePlaylistItemEx(IDBConnection& iSelf, const Ref<IPlaylistItem>& iItem,
                                            TDBSaveOptions iOptions, const QString& iDefaultFolder);
void ScriptUpdatePlaylistItems(IDBConnection& iSelf, const Ref<IPlaylist>& iItems);
void ScriptDeleteItem(IDBConnection& iSelf, const Ref<IPlaylistItem>& iItem);
void ScriptSavePlaylistEx(IDBConnection& iSelf, TDateTime iSlot, int iSubPlaylist,
                          const Ref<IPlaylist>& iData, const Ref<IPlaylistVersionInfo>& iVersionInfo,
                          bool iForce);
void ScriptSavePlaylist(IDBConnection& iSelf, TDateTime iSlot, int iSubPlaylist, const Ref<IPlaylist>& iData);
void ScriptSavePlaylistAttributes(IDBConnection& iSelf, TDateTime iSlot, const Ref<IStrings>& iAttributes);

void ScriptImportFile(IDBLibraryImporter& iSelf, const Ref<IDBConnection>& iDatabase,
                      const QString& iFilename, const Ref<IPlaylist>& iPlaylistModified,
                      const Ref<IPlaylist>& iPlaylistNew, const Ref<IProgressIndicator>& iProgress);
void ScriptExportItems(IDBLibraryExporter& iSelf, const Ref<IDBConnection>& iDatabase,
                       const Ref<IPersistentArray>& iItems, const Ref<IStrings>& iSettings,
                       const Ref<IProgressIndicator>& iProgress);
