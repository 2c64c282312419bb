#pragma once

#include "DB/IDBPermissions.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"

#include <QString>

// One request to a library database, copied by value: protocol version (clients send 1), method
// ("GET", "POST", "PUT", "DELETE"), the resource path, the station it works for, the caller's
// rights (empty from clients; the database server fills in its remote user's), query parameters as
// "name=value" lines (a line without "=" is a bare flag) and the body of a POST or PUT. Answered
// with a JSON value tree; a request with nothing to return answers null.
struct TDBRequest {
  std::int32_t APIVersion = 1;
  QString Method;
  QString Document;
  QString Station = QStringLiteral("1");
  Ref<IDBPermissions> Permissions;
  Ref<IStrings> Parameters;
  Ref<IPersistentStorage> UploadDocument;
};
