#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

class IStrings;

// The server's side of the database protocol over HTTP: every path of a served database begins
// with "/api/v" and the protocol version; the rest is the database request's path.

// The version and the request path of a request path; false for a path outside "/api/v". A version
// that is not a number reads as 0.
bool SplitDBServerPath(const QString& iDocument, int& oVersion, QString& oPath);

// Whether a request path (after the version) is the upload route "/storages/<ID>/files"; its
// storage ID in oStorage.
bool MatchDBServerUploadPath(const QString& iPath, QString& oStorage);

// Raises EDBBackendException 400 "Invalid API Version" unless the server speaks the version.
void CheckDBServerAPIVersion(int iVersion);

// The local file of a storage path: iLocation is the storage's folder (with its trailing delimiter)
// and iPath the path below it ("/" or "\" between segments). "." segments drop out and ".." takes
// the segment before it along. Raises EDBBackendException 400 "Invalid storage type" for a location
// that is no local folder, 400 "Invalid filename: %s" for a name that leaves the storage and 404
// "File not found" when no file (a folder does not count) has that name.
QString ResolveDBServerStorageFile(const QString& iLocation, const QString& iPath);

// Whether a download asks for the file's date instead of its bytes: a parameter line that is
// exactly "date" (letters in any case).
bool IsDBServerDateRequest(const Ref<IStrings>& iParameters);

// The modification time of a file (local time) as a JSON text: a string
// "yyyy-MM-ddThh:mm:ss", or null when the time cannot be read.
QString DBServerFileDateJSON(const QString& iFilename);
