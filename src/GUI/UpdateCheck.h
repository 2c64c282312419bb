#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Net/TNetSettings.h"

#include <QString>

#include <array>

class IConfiguration;

// The kinds of update the update server may offer, in the order of the window's tabs.
enum TUpdateKind : int { ukCurrent, ukSnapshot, ukUpdate, ukUpgrade };
inline constexpr int kUpdateKindCount = ukUpgrade + 1;

// The member name of the kind in the server's answer ("current" …).
QString UpdateKindKey(TUpdateKind iKind);
// The tab caption and the description of the kind, translated.
QString UpdateKindCaption(TUpdateKind iKind);
QString UpdateKindDescription(TUpdateKind iKind);

// What the server offers of one kind.
struct TUpdateInfo {
  bool Available = false;
  QString Version;
  // 0 when the answer has no readable date.
  TDateTime Date = 0;
  QString URL;
  QString ChangelogURL;
  QString ChangelogText;
};

// The whole answer: every kind, and the error that ended the retrieval (empty when none). Kinds taken
// before the error stay.
struct TUpdateCheckAnswer {
  std::array<TUpdateInfo, kUpdateKindCount> Infos;
  QString Error;
};

// The server address of the settings ("Trevalon"/"UpdateCheck"/"URL"); empty gives the product's
// own server.
QString UpdateCheckServer(IConfiguration& iConfig);
// The request for this program's version at iServer (scheme, host and an optional path).
QString UpdateCheckRequestURL(const QString& iServer);
// Whether the address is one the program hands to the browser or fetches a change log from: only
// http and https, so a wrong or hostile answer cannot make the desktop start a local program.
bool IsWebAddress(const QString& iURL);

// Asks the server and fetches the change logs of the kinds offered. Blocks for up to the settings'
// read time-out per request: call it on a worker. Never raises.
TUpdateCheckAnswer RetrieveUpdateInfo(const TNetSettings& iSettings, const QString& iRequestURL);
