#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"

#include <QString>

// A request as the REST plug-ins see it.
struct TRESTRequest {
  // The HTTP method as sent.
  QString Method;
  // The path, without the query.
  QString Document;
  // The decoded parameters as name=value lines.
  Ref<IStrings> Parameters;
  // The JSON body of an "application/json" request, or none.
  Ref<IPersistentStorage> UploadDocument;
  int AuthUserID = 0;
  QString AuthUserName;
  QString AuthUserPermissions;
};

// A request for a plug-in's raw handler.
struct TRawRESTRequest {
  QString Method;
  QString Document;
  Ref<IStrings> Parameters;
};

// A raw reply of any content type.
struct TRawRESTResponse {
  int ResponseNo = 200;
  QString ContentType;
  QString CharSet;
  // The body text, sent encoded in CharSet.
  QString Data;
  bool Handled = false;
};

// The content type of XML replies.
inline constexpr const char* kRESTContentTypeXML = "application/xml";
