#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Formats/ISXMLDocument.h"

#include <QString>

class IInstanceData;

// One request to a scheduling server: the document (root "mmRequest" with the attributes
// "command" and "station") and its "contents" element, under which a command's parameters go.
struct TNexusRequest {
  Ref<ISXMLDocument> Document;
  Ref<ISXMLNode> Contents;
};

// The server's reply document and its "contents" element (none when the caller did not ask for
// it).
struct TNexusReply {
  Ref<ISXMLDocument> Document;
  Ref<ISXMLNode> Contents;
};

// A new request of the command to the station (or database) identifier, which may be empty.
TNexusRequest CreateRequest(const Ref<IInstanceData>& iInstance, const QString& iCommand, const QString& iStation);

// POSTs the request (indented UTF-8, "text/xml; charset=utf-8") to the URL and parses the reply, on
// the calling thread, which it blocks up to the instance's HTTP read time-out ("HTTPTimeout"; one of
// 0 or less counts as the default 10 s, so no reply is awaited for ever). Every failure
// (connection, HTTP status, a reply that is no XML or too large, error elements in the reply as
// "Server replied: %s" with their texts as comma text, a missing "contents" unless
// iIgnoreContents) raises Exception "Request error: %s" with the first failure's message; in debug
// mode a bug report is saved first.
TNexusReply SendRequest(const Ref<IInstanceData>& iInstance, const QString& iURL, const TNexusRequest& iRequest,
                        bool iIgnoreContents);
