#pragma once

#include "TDBLibraryGuiTest.h"

#include "DB/IDBBackend.h"

#include <QStringList>

#include <ostream>

class IPlaylistItem;

// Texts in failure messages as text.
inline void PrintTo(const QString& iText, std::ostream* iStream) {
  *iStream << '"' << iText.toStdString() << '"';
}

// The library connection of the item page tests: it records every request it sends and tells
// what its back end can do as the test sets it, so that the pages meet a single-folder library or
// one without the Mini Scheduler on the same SQLite file.
class TRecordingLibrary : public TDBConnectionLite {
public:
  using TDBConnectionLite::TDBConnectionLite;

  Ref<IDBBackend> GetBackend() override;
  Ref<IPersistentStorage> ProcessRequestForStation(const QString& iStation, const QString& iMethod,
                                                   const QString& iURL, const Ref<IStrings>& iParameters,
                                                   const Ref<IPersistentStorage>& iUploadDocument,
                                                   const Ref<IProgressIndicator>& iProgress) override;
  // The writing requests since the last call, each "METHOD path station document".
  QStringList TakeWrites();

  TDBBackendCapabilities BackendCapabilities = TDBBackendCapabilities::AllValues();

private:
  QStringList fWrites;
};

// The library of TDBLibraryGuiTest through a TRecordingLibrary, with helpers for the item pages.
class TDBItemPageGuiTest : public TDBLibraryGuiTest {
protected:
  Ref<TDBConnectionLite> CreateLibraryConnection() override;
  TRecordingLibrary& Library() { return static_cast<TRecordingLibrary&>(*fLibrary); }
  // The library item of that ID, as the dialog gets it.
  Ref<IPlaylistItem> LibraryItem(const QString& iID);
  // Connects again, so that settings read at connect (stations, user level) take effect.
  void Reconnect();
  // Sends a request and gives its answer as JSON text.
  QString Get(const QString& iPath);
};
