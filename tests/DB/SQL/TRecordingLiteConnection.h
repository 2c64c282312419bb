#pragma once

#include "DB/SQL/TDBConnectionLite.h"
#include "Classes/Formats/IStrings.h"

#include <QStringList>

// A library-file connection that records the requests sent through it (method, URL and
// parameters) and the items it loads by ID.
class TRecordingLiteConnection : public TDBConnectionLite {
public:
  using TDBConnectionLite::TDBConnectionLite;

  Ref<IPersistentStorage> ProcessRequest(const QString& iMethod, const QString& iURL, const Ref<IStrings>& iParameters,
                                         const Ref<IPersistentStorage>& iUploadDocument,
                                         const Ref<IProgressIndicator>& iProgress) override {
    Requests.append(iMethod + u' ' + iURL + u' ' + (iParameters ? iParameters->GetCommaText() : QString()));
    return TDBConnectionLite::ProcessRequest(iMethod, iURL, iParameters, iUploadDocument, iProgress);
  }
  Ref<IPlaylistItem> CreatePlaylistItem(const QString& iID) override {
    ItemLoads.append(iID);
    return TDBConnectionLite::CreatePlaylistItem(iID);
  }

  QStringList Requests;
  QStringList ItemLoads;
};
