#pragma once

#include "DB/IDBPermissions.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"

#include <QList>
#include <QString>

#include <functional>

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
  // Set by a caller that reads a long item list a page at a time: the item query then hands the
  // list's item IDs here, in the list's order, and answers null instead of the items, so that
  // neither the caller nor one long transaction holds the whole list (the database server reads
  // each page by "ids" and sends it before it reads the next). Answers that are no item list
  // ignore it.
  std::function<void(QList<int> iIDs)> ListedIDsInOrder;
};
