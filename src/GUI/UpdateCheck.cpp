/*
 * Asks the update server which versions are on offer and turns its JSON reply into one entry per
 * update kind. A caller gets the server from UpdateCheckServer, forms the address with
 * UpdateCheckRequestURL and passes it to RetrieveUpdateInfo, which also fetches the changelogs,
 * one after another within the same call. Failures are returned as text in the answer, except that
 * a failed changelog only replaces that changelog's text.
 */
#include "GUI/UpdateCheck.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Net/TIdHTTPEx.h"

#include <QUrl>

namespace {

struct TUpdateKindText {
  const char* Key;
  const char* Caption;
  const char* Description;
};

// Indexed by TUpdateKind, so the rows must keep the order of its values. Key is also the name of
// the member in the server's reply and is not translated; the other texts are translated when they
// are asked for.
constexpr TUpdateKindText kUpdateKindTexts[kUpdateKindCount] = {
    {"current", "This Version",
     "Update for the version currently installed. Install on top of the current installation."},
    {"snapshot", "Snapshot",
     "Contains bugfixes and new features for testing. Install on top of the current installation."},
    {"update", "Free Upgrade",
     "New version within the same major release. Will install as a separate application."},
    {"upgrade", "Paid Upgrade",
     "New major release. Will install as a separate application. Requires purchase of a license upgrade."},
};

const QString kDefaultUpdateServer = QStringLiteral("https://www.trevalon.org");
const QString kUpdateCheckProduct = QStringLiteral("Trevalon");

void TakeUpdateInfo(IPersistentObject& iMember, const TNetSettings& iSettings, TUpdateInfo& oInfo) {
  oInfo.Available = true;
  oInfo.Version = iMember.FindString(QStringLiteral("version"), {});
  oInfo.Date = ISOToDateTime(iMember.FindString(QStringLiteral("date"), {}), 0);
  oInfo.URL = iMember.FindString(QStringLiteral("url"), {});
  oInfo.ChangelogURL = iMember.FindString(QStringLiteral("changelog"), {});
  if (oInfo.ChangelogURL.isEmpty()) return;
  try {
    // Thrown only to reach the handler below, so an address that is not http or https is never
    // requested and ends like a failed download. The handler keeps the rest of the entry usable.
    if (!IsWebAddress(oInfo.ChangelogURL)) throw EMessage(oInfo.ChangelogURL);
    oInfo.ChangelogText = TIdHTTPEx::GetSync(iSettings, oInfo.ChangelogURL);
  } catch (const std::exception&) {
    oInfo.ChangelogText = Translate("unable to retrieve changelog");
  }
}

}  // namespace

QString UpdateKindKey(TUpdateKind iKind) {
  return QString::fromLatin1(kUpdateKindTexts[iKind].Key);
}

QString UpdateKindCaption(TUpdateKind iKind) {
  return Translate(kUpdateKindTexts[iKind].Caption);
}

QString UpdateKindDescription(TUpdateKind iKind) {
  return Translate(kUpdateKindTexts[iKind].Description);
}

QString UpdateCheckServer(IConfiguration& iConfig) {
  const QString server = iConfig.ReadString(kInstanceCategory, QStringLiteral("UpdateCheck"), QStringLiteral("URL"), {});
  // An empty setting counts as none, so clearing it brings back the default server.
  return server.isEmpty() ? kDefaultUpdateServer : server;
}

QString UpdateCheckRequestURL(const QString& iServer) {
  int major = 0, minor = 0, release = 0, build = 0;
  GetExecutableVersion(major, minor, release, build);
  QString server = iServer;
  while (server.endsWith(QLatin1Char('/'))) server.chop(1);
  return server + FormatText(QStringLiteral("/ws/rest/updatecheck.php?product=%s&version=%d.%d.%d.%d"),
                             {kUpdateCheckProduct, major, minor, release, build});
}

bool IsWebAddress(const QString& iURL) {
  const QUrl url(iURL, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // The host is checked separately, since an address such as "https:" has a scheme but names no
  // server. A relative path fails for lack of a scheme.
  return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) &&
         !url.host().isEmpty();
}

TUpdateCheckAnswer RetrieveUpdateInfo(const TNetSettings& iSettings, const QString& iRequestURL) {
  TUpdateCheckAnswer answer;
  try {
    const Ref<IPersistentStorage> document = JSONToPersistentStorage(TIdHTTPEx::GetSync(iSettings, iRequestURL));
    if (document->GetType() != ptObject) throw EMessage(Translate("Not a valid JSON object"));
    const Ref<IPersistentObject> members = document->AsObject();
    // Entries are filled as the loop goes and stay in the answer when a later one fails. If
    // "snapshot" is a number, "current" is already filled, Error is set and the remaining kinds
    // are not read.
    for (int kind = 0; kind < kUpdateKindCount; ++kind) {
      const Ref<IPersistentStorage> member = members->FindValue(UpdateKindKey(TUpdateKind(kind)));
      // A kind missing from the reply is no error; its entry keeps its initial state.
      if (!member) continue;
      if (member->GetType() != ptObject)
        throw EMessage(FormatText(Translate("\"%s\" is not an object"), {UpdateKindKey(TUpdateKind(kind))}));
      TakeUpdateInfo(*member->AsObject(), iSettings, answer.Infos[std::size_t(kind)]);
    }
  } catch (const std::exception& error) {
    answer.Error = QString::fromUtf8(error.what());
  }
  return answer;
}
