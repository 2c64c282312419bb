/*
 * Downloads a file over HTTP, HTTPS or FTP to a local path. DoExecute checks the target, adds the
 * stored user and password to the URL and chooses the transfer by scheme. The HTTP path can first
 * read a feed to find the real address and writes through a temporary file; the FTP path hands the
 * whole transfer to a helper. Both log their start and, if nothing was thrown, their end.
 */
#include "Actions/TDownloadFileAction.h"

#include "Classes/Base/EFileError.h"
#include "Classes/Base/EOSError.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TAtomicFileWriter.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Net/TIdFTPEx.h"
#include "Classes/Net/TIdHTTPEx.h"
#include "Classes/Serialization/PersistentFields.h"

#include <QUrl>

const TInstanceObjectClass& TDownloadFileAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDownloadFileAction, TBaseAction>(
      QStringLiteral("TDownloadFileAction"),
      {ClassIDAttribute(QStringLiteral("DownloadFile")), ClassCategoryAttribute(QStringLiteral("Miscellaneous")),
       ClassDescriptionAttribute(QStringLiteral("Download file")),
       PersistentFieldsAttribute({
           // No default: the type is always written.
           PersistentEnum(&TDownloadFileAction::fDownloadType, QStringLiteral("Type"), {}),
           PersistentString(&TDownloadFileAction::fURL, QStringLiteral("URL")),
           PersistentString(&TDownloadFileAction::fLocalFilename, QStringLiteral("LocalFilename")),
           PersistentString(&TDownloadFileAction::fUser, QStringLiteral("User")),
           PersistentPassword(&TDownloadFileAction::fPassword, QStringLiteral("Password")),
       })});
  return info;
}

TDownloadFileAction::TDownloadFileAction(const Ref<IInstanceData>& iInstance) : TBaseAction(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

QString TDownloadFileAction::GetCaption() {
  return FormatText(QStringLiteral("%s: %s"), {GetObjectClassDescription(), GetURL()});
}

void TDownloadFileAction::DoExecute(int, int) {
  // Checked before any connection is made.
  if (fLocalFilename.isEmpty()) throw Exception(Translate("No local filename was specified."));
  QUrl url(fURL);
  // User and password from the fields replace any that are written in the URL itself.
  url.setUserName(fUser);
  url.setPassword(fPassword);
  // The scheme as the user wrote it, for the message.
  const QString scheme = fURL.section(u':', 0, 0);
  if (scheme.compare(QStringLiteral("http"), Qt::CaseInsensitive) == 0 ||
      scheme.compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0)
    DownloadHTTP(url);
  else if (scheme.compare(QStringLiteral("ftp"), Qt::CaseInsensitive) == 0)
    DownloadFTP(url);
  else
    throw Exception(FormatText(Translate("Protocol not supported: %s"), {scheme}));
}

void TDownloadFileAction::DownloadHTTP(const QUrl& iURL) {
  const Ref<ILogger> logger = Instance()->GetLogger();
  // Logs fURL rather than iURL, which carries the password from the field.
  logger->SystemLog(lcInfo, FormatText(Translate("Downloading %s to %s"), {fURL, fLocalFilename}), false);
  TIdHTTPEx client(true, TNetSettings::kDefaultReadTimeout);
  // The client's present timeout serves as the default, so it stays in force when the
  // configuration has no entry.
  client.SetReadTimeout(Instance()->GetConfig()->ReadInteger(kInstanceCategory, QStringLiteral("Options"),
                                                             QStringLiteral("HTTPTimeout"), client.ReadTimeout()));
  QString address = iURL.toString(QUrl::FullyEncoded);
  // In this mode the URL names a feed, not the file. The feed is loaded as text, and the url
  // attribute of an enclosure under rss/channel/item becomes the address to download; a feed
  // without one ends the action before the local file is touched.
  if (fDownloadType == dtAtom) {
    const Ref<ISXMLNode> enclosure = CreateXMLDocFromXML(client.GetText(address))
                                         ->GetDocumentElement()
                                         ->SelectNode(QStringLiteral("/rss/channel/item/enclosure"));
    if (!enclosure) throw Exception(Translate("No items found"));
    address = enclosure->GetAttribute(QStringLiteral("url"));
    logger->SystemLog(lcInfo, FormatText(Translate("Current item is: %s"), {address}), false);
  }
  // Into a temporary file beside the local file, which replaces it only once the transfer is
  // complete: a failed transfer leaves the local file as it was, and a long one needs no memory.
  try {
    TAtomicFileWriter writer(fLocalFilename);
    // Each block is written as it arrives. If Get throws, Commit is not reached.
    client.Get(address, [&writer](QByteArrayView iData) { writer.Write(iData.data(), iData.size()); });
    writer.Commit();
  } catch (const EOSError& error) {
    // Only operating system errors are reworded to name the local file; other exceptions reach the
    // caller unchanged.
    throw EFileError(
        FormatText(Translate("Cannot write file \"%s\": %s"), {fLocalFilename, error.Message()}));
  }
  logger->SystemLog(lcInfo, FormatText(Translate("Download of %s finished"), {fURL}), false);
}

void TDownloadFileAction::DownloadFTP(const QUrl& iURL) {
  // Feeds are handled over HTTP and HTTPS only, so other types are refused before anything is
  // logged or transferred.
  if (fDownloadType != dtDirect) throw Exception(Translate("Unsupported format and protocol"));
  const Ref<ILogger> logger = Instance()->GetLogger();
  const QString port = iURL.port() >= 0 ? QString::number(iURL.port()) : QStringLiteral("21");
  logger->SystemLog(lcInfo, FormatText(Translate("Downloading %s to %s"), {fURL, fLocalFilename}), false);
  // The helper takes the URL in parts. path() decodes percent escapes, so "/my%20file" is
  // requested as "/my file".
  FTPDownloadFile(iURL.host(), port, iURL.path(), fLocalFilename, fUser, fPassword);
  logger->SystemLog(lcInfo, FormatText(Translate("Download of %s finished"), {fURL}), false);
}
