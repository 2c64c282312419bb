#pragma once

// Adapters between the script forms of the library's interfaces and their C++ methods: where a
// script passes one of the engine's TStream objects that the C++ side takes as a device, and the
// back end of another login, which the C++ connection makes only for itself.

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "Classes/Instance/IDBConnection.h"

#include <QString>

class IDBBackend;
class IFilePlaylistItem;
class IProgressIndicator;

Ref<IFilePlaylistItem> ScriptUploadFileFromStream(IDBConnection& iSelf, const Ref<IInterface>& iStream, qint64 iLength,
                                                  const Ref<IFilePlaylistItem>& iItem, const QString& iStorage,
                                                  const QString& iFilename, const QString& iFolder,
                                                  const QString& iReplaceID, TDBOverwritePolicy iPolicy,
                                                  const Ref<IProgressIndicator>& iProgress);

// A new back end of the connection's library logged in as iUser: made by a copy of the connection's
// settings with that login, so that the connection itself keeps its own.
Ref<IDBBackend> ScriptCreateBackend(IDBConnection& iSelf, const QString& iUser, const QString& iPassword);
