#pragma once

#include "DB/IDBPermissions.h"
#include "DB/TDBRequest.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"

#define TREVALON_TDBBackendOption(V) V(dbboDummy)
TREVALON_ENUM(TDBBackendOption, "dbbo", TREVALON_TDBBackendOption)
using TDBBackendOptions = TEnumSet<TDBBackendOption>;

// The kinds of request a back end serves beyond reading (bit 0 first).
#define TREVALON_TDBBackendCapability(V) \
  V(dbbcEditStations)                    \
  V(dbbcEditStorages)                    \
  V(dbbcEditSubplaylists)                \
  V(dbbcEditFolders)                     \
  V(dbbcFolderConfig)                    \
  V(dbbcAssignFolders)                   \
  V(dbbcMultiFolders)                    \
  V(dbbcMiniScheduler)                   \
  V(dbbcAdScheduler)                     \
  V(dbbcEditItems)                       \
  V(dbbcCreateItems)                     \
  V(dbbcEditPlaylist)                    \
  V(dbbcPlaylistAttributes)
TREVALON_ENUM(TDBBackendCapability, "dbbc", TREVALON_TDBBackendCapability)
using TDBBackendCapabilities = TEnumSet<TDBBackendCapability>;

// What processes database requests: an SQL back end in the process, the client of the database
// server, or the disconnected placeholder a connection holds while it is not connected.
class IDBBackend : public virtual IInterface {
public:
  static constexpr TGUID IID = "{53814BCB-288A-4794-8AAD-B3CD9258FA52}"_guid;

  // One request at a time per back end; failures are exceptions (EDBBackendException with a
  // status code for protocol and data errors). The progress indicator may be empty.
  virtual Ref<IPersistentStorage> ProcessRequest(const TDBRequest& iRequest,
                                                 const Ref<IProgressIndicator>& iProgressIndicator) = 0;
  // A version-1 request of method, path and station without permissions, parameters, upload or
  // progress indicator.
  virtual Ref<IPersistentStorage> ProcessRequest2(const QString& iMethod, const QString& iURL,
                                                  const QString& iStation) = 0;
  virtual bool IsConnectionAlive() = 0;
  // A clone of the back end's own rights: changing it changes nothing of the back end.
  virtual Ref<IDBPermissions> GetPermissions() = 0;
  virtual TDBBackendCapabilities GetCapabilities() = 0;
};
