/*
 * Stands between the item pages and the SQLite library: writing requests are noted on their way to
 * the real connection, and the back end's abilities are whatever the test has set. The fixture
 * opens its library through this connection and adds short ways to fetch an item, reconnect or
 * read an answer.
 */
#include "TDBItemPageGuiTest.h"

#include "support/TFakeDBBackend.h"

#include "Playlist/IPlaylistItem.h"
#include "Classes/Formats/IPersistentStorage.h"

#include <gtest/gtest.h>

Ref<IDBBackend> TRecordingLibrary::GetBackend() {
  // The pages ask the back end only what it can do; their requests go through the connection.
  const Ref<TFakeDBBackend> backend = MakeRef<TFakeDBBackend>(Instance());
  // Each call makes a new back end, so a change to BackendCapabilities shows from the next call
  // on.
  backend->Capabilities = BackendCapabilities;
  return backend;
}

Ref<IPersistentStorage> TRecordingLibrary::ProcessRequestForStation(
    const QString& iStation, const QString& iMethod, const QString& iURL, const Ref<IStrings>& iParameters,
    const Ref<IPersistentStorage>& iUploadDocument, const Ref<IProgressIndicator>& iProgress) {
  // Noted before the request is sent, so a write that then fails is in the list too.
  if (iMethod != "GET")
    fWrites.append(
        QStringList{iMethod, iURL, iStation, iUploadDocument ? iUploadDocument->AsJSon() : QString()}
            .join(' ')
            .trimmed());
  return TDBConnectionLite::ProcessRequestForStation(iStation, iMethod, iURL, iParameters, iUploadDocument,
                                                     iProgress);
}

QStringList TRecordingLibrary::TakeWrites() {
  return std::exchange(fWrites, {});
}

Ref<TDBConnectionLite> TDBItemPageGuiTest::CreateLibraryConnection() {
  return MakeRef<TRecordingLibrary>(fInstance);
}

Ref<IPlaylistItem> TDBItemPageGuiTest::LibraryItem(const QString& iID) {
  return fLibrary->CreatePlaylistItemEx(iID, false);
}

void TDBItemPageGuiTest::Reconnect() {
  // The connection must be closed first, as the settings are read while connecting.
  fLibrary->SetActive(false);
  fLibrary->SetActiveSync();
  ASSERT_EQ(fLibrary->GetState(), dsConnected) << fLibrary->GetErrorMessage().toStdString();
}

QString TDBItemPageGuiTest::Get(const QString& iPath) {
  return fLibrary->ProcessRequest("GET", iPath, {}, {}, {})->AsJSon();
}
