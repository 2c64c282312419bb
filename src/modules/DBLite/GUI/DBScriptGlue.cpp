#include "modules/DBLite/GUI/DBScriptGlue.h"

#include "DB/IDBBackend.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Playlist/IFilePlaylistItem.h"
#include "platform/script/ScriptGlue.h"

Ref<IFilePlaylistItem> ScriptUploadFileFromStream(IDBConnection& iSelf, const Ref<IInterface>& iStream, qint64 iLength,
                                                  const Ref<IFilePlaylistItem>& iItem, const QString& iStorage,
                                                  const QString& iFilename, const QString& iFolder,
                                                  const QString& iReplaceID, TDBOverwritePolicy iPolicy,
                                                  const Ref<IProgressIndicator>& iProgress) {
  return iSelf.UploadFileFromStream(ScriptStreamDeviceOf(iStream.Get()), iLength, iItem, iStorage, iFilename, iFolder,
                                    iReplaceID, iPolicy, iProgress);
}

Ref<IDBBackend> ScriptCreateBackend(IDBConnection& iSelf, const QString& iUser, const QString& iPassword) {
  const Ref<IDBConnection> login = Supports<IDBConnection>(iSelf.Clone());
  login->SetUser(iUser);
  login->SetPassword(iPassword);
  return login->GetBackend();
}
