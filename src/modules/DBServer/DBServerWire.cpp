/*
 * Holds the request rules of the database server that need no connection: taking a path apart,
 * checking the version, finding a stored file and wording its date. SplitDBServerPath comes first,
 * as the other path functions work on what follows the version. Refusals are thrown as
 * EDBBackendException with an HTTP status.
 */
#include "modules/DBServer/DBServerWire.h"

#include "DB/EDBBackendException.h"
#include "DB/TBaseDBBackend.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Tools/FileTools.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

const QString kAPIPrefix = QStringLiteral("/api/v");

// iName with "." segments removed and each ".." segment removed with the one before it.
QString WithoutDotSegments(const QString& iName) {
  // For example, "/a/b/../c" gives "/a/c". A dot segment at the end leaves an empty one, so
  // "/a/b/.." gives "/a/" and still reads as a folder.
  QStringList segments;
  const QStringList pieces = iName.split(QLatin1Char('/'));
  for (int i = 0; i < pieces.size(); ++i) {
    const QString& piece = pieces[i];
    const bool last = i == pieces.size() - 1;
    if (piece == QLatin1String(".")) {
      if (last) segments.append(QString());
    } else if (piece == QLatin1String("..")) {
      // The root's empty segment stays: nothing climbs above "/".
      if (segments.size() > 1) segments.removeLast();
      if (last) segments.append(QString());
    } else {
      segments.append(piece);
    }
  }
  return segments.join(QLatin1Char('/'));
}

}  // namespace

// "/api/v2/storages" gives version 2 and path "/storages"; "/api/v2" gives an empty path. A
// version that is not a number becomes 0 and the result is still true, as only the prefix decides
// it. Without the prefix the outputs stay untouched.
bool SplitDBServerPath(const QString& iDocument, int& oVersion, QString& oPath) {
  if (!iDocument.startsWith(kAPIPrefix)) return false;
  const qsizetype slash = iDocument.indexOf(QLatin1Char('/'), kAPIPrefix.size());
  const QString version = iDocument.mid(kAPIPrefix.size(), slash < 0 ? -1 : slash - kAPIPrefix.size());
  bool ok = false;
  oVersion = version.toInt(&ok);
  if (!ok) oVersion = 0;
  oPath = slash < 0 ? QString() : iDocument.mid(slash);
  return true;
}

// The storage name may contain slashes but no white space: "/storages/a/b/files" gives "a/b".
// oStorage is set only on a match.
bool MatchDBServerUploadPath(const QString& iPath, QString& oStorage) {
  static const QRegularExpression uploadPattern(QStringLiteral("^/storages/(\\S+)/files$"));
  const QRegularExpressionMatch upload = uploadPattern.match(iPath);
  if (upload.hasMatch()) oStorage = upload.captured(1);
  return upload.hasMatch();
}

// Both ends of the range are accepted.
void CheckDBServerAPIVersion(int iVersion) {
  if (iVersion >= TBaseDBBackend::kMinAPIVersion && iVersion <= TBaseDBBackend::kMaxAPIVersion) return;
  throw EDBBackendException(400,
                            FormatText(Translate("Invalid API Version %d, supported by this server: %d to %d"),
                                       {iVersion, TBaseDBBackend::kMinAPIVersion, TBaseDBBackend::kMaxAPIVersion}),
                            QStringLiteral("Invalid API Version"));
}

QString ResolveDBServerStorageFile(const QString& iLocation, const QString& iPath) {
  if (iLocation.isEmpty() || GetFilenameType(iLocation) != ftLocal)
    throw EDBBackendException(400, {}, Translate("Invalid storage type"));
  QString path = iPath;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString location = IncludeTrailingPathDelimiterIfNotEmpty(iLocation);
  const QString filename = WithoutDotSegments(location + path);
  if (!filename.startsWith(location))
    throw EDBBackendException(400, {}, FormatText(Translate("Invalid filename: %s"), {iPath}));
  // A folder gets the same 404 as a missing file.
  if (!QFileInfo(filename).isFile()) throw EDBBackendException(404, {}, Translate("File not found"));
  return filename;
}

// The whole entry must be "date", in upper or lower case; "date=1" does not count. No parameter
// list means no.
bool IsDBServerDateRequest(const Ref<IStrings>& iParameters) {
  if (!iParameters) return false;
  for (int i = 0; i < iParameters->GetCount(); ++i)
    if (iParameters->GetItem(i).compare(QLatin1String("date"), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Gives a complete JSON value: the local time in quotes, or a bare null when there is no valid
// time, as for a missing file.
QString DBServerFileDateJSON(const QString& iFilename) {
  const QDateTime modified = QFileInfo(iFilename).lastModified();
  if (!modified.isValid()) return QStringLiteral("null");
  return u'"' + DateTimeToISO(QDateTimeToDateTime(modified.toLocalTime())) + u'"';
}
