/*
 * Connects the SAS remote to a console over TCP by tying the link's hooks to the base class.
 * Incoming bytes go from the link to ParseInput, and outgoing frames come back through WriteData
 * to the link. A new connection initialises the console, a lost one clears the fader assignments.
 * Hooks that touch the remote's state or send frames run under its update lock and are skipped
 * once it is being destroyed. The link starts when construction is done, and its threads must end
 * before the remote's members go.
 */
#include "modules/SAS/TIPSASRemote.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

// The persistent field takes this as its default. The initialiser of fPort in the header repeats
// the number, so change both together.
constexpr int kDefaultPort = 18512;

void CheckPort(int iPort) {
  // Both ends are allowed, 0 included. A value outside raises instead of being clamped.
  if (iPort < 0 || iPort > 65535)
    throw ERangeError(FormatText(Translate("Port %d is out of range"), {iPort}));
}

}  // namespace

const TInstanceObjectClass& TIPSASRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TIPSASRemote, TBaseSASRemote>(
      QStringLiteral("TIPSASRemote"),
      {ClassIDAttribute(QStringLiteral("IPSAS")), ClassDescriptionAttribute(QStringLiteral("SAS (TCP/IP)")),
       PersistentFieldsAttribute(
           {PersistentString(&TIPSASRemote::fHost, QStringLiteral("Host")),
            PersistentInteger(&TIPSASRemote::fPort, QStringLiteral("Port"), kDefaultPort)})});
  return info;
}

TIPSASRemote::TIPSASRemote(const Ref<IInstanceData>& iInstance) : TBaseSASRemote(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

TIPSASRemote::~TIPSASRemote() {
  // The order is essential: stop the remote, end the link's threads, whose hooks hold a bare
  // pointer to this object, and only then write the last reset and close.
  StopBeforeDestruction();
  fLink.StopThreads();
  // A remote freed right after it stopped may not have had its connect pass: the console is reset
  // all the same before the connection goes.
  try {
    // Goes straight to the link, so no "SAS_SEND" is announced, and a missing connection merely
    // returns false where WriteData would raise.
    fLink.TryWrite(SASFrame(SAS_RESET, {}));
  } catch (const Exception&) {
    // The connection went meanwhile; there is nothing left to reset.
  }
  fLink.Close();
}

void TIPSASRemote::ConstructionDone() {
  TBaseSASRemote::ConstructionDone();
  TTCPClientLink::THooks hooks;
  hooks.StatusChanged = [this](const QString& iStatus) { LinkStatusChanged(iStatus); };
  hooks.KeepAlive = [this] { LinkIdle(); };
  hooks.BeforeClose = [this] { LinkClosing(); };
  hooks.DataReceived = [this](const QByteArray& iData) { LinkReceived(iData); };
  hooks.Log = [this](TTCPClientLink::THooks::TEvent iEvent, const QString& iText) {
    if (iEvent == TTCPClientLink::THooks::leReceiveError)
      LinkReceiveFailed(iText);
    else
      LinkFailed(iText);
  };
  // From here on the link's threads may call the hooks, so the base class must have finished its
  // part first.
  fLink.Start(QStringLiteral("IPSASRemote"), std::move(hooks));
}

QString TIPSASRemote::GetHost() {
  return ReadLocked(fHost);
}

void TIPSASRemote::SetHost(const QString& iValue) {
  TUpdateGuard guard(*this);
  SetField(fHost, 1, iValue);
  // Taken up at the next connection.
  fLink.SetTarget(fHost, fPort);
}

int TIPSASRemote::GetPort() {
  return ReadLocked(fPort);
}

void TIPSASRemote::SetPort(int iValue) {
  // Checked before the field changes, so a refused port leaves both the setting and the link's
  // target alone.
  CheckPort(iValue);
  TUpdateGuard guard(*this);
  SetField(fPort, 1, iValue);
  fLink.SetTarget(fHost, fPort);
}

void TIPSASRemote::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  // Checked before anything is taken over, so that a refused configuration changes nothing.
  CheckPort(iValues->ReadInteger(QStringLiteral("Port"), fPort));
  // Has to run before the target is set, as fHost and fPort hold the loaded values only
  // afterwards.
  TBaseSASRemote::LoadFromConfigValues(iValues);
  fLink.SetTarget(fHost, fPort);
}

void TIPSASRemote::DoActivate() {
  // The base class sets up its observers before the link is told to connect.
  TBaseSASRemote::DoActivate();
  fLink.SetWanted(true, fHost, fPort);
}

void TIPSASRemote::DoDeactivate() {
  TBaseSASRemote::DoDeactivate();
  fLink.SetWanted(false);
}

void TIPSASRemote::WriteData(const QByteArray& iBytes) {
  // Turns the link's false into an exception, so a frame that was not written does not pass
  // unnoticed by the sender.
  if (!fLink.TryWrite(iBytes)) throw Exception(Translate("SAS: Not connected"));
}

void TIPSASRemote::LinkStatusChanged(const QString& iStatus) {
  Log(lcInfo, FormatText(Translate("SAS: %s"), {iStatus}));
  UnlessDestroyed([&] {
    // The link reports its state as text. Any status other than these two is only logged.
    if (iStatus == QLatin1String("Connected")) {
      InitializeConsole();
    } else if (iStatus == QLatin1String("Disconnected")) {
      ResetFaders();
    }
  });
}

void TIPSASRemote::LinkIdle() {
  // The keep-alive is a status request, sent like any other frame and therefore announced as
  // "SAS_SEND" too.
  UnlessDestroyed([this] { SendFrame(SAS_GET_DEVSTATUS, {}); });
}

void TIPSASRemote::LinkClosing() {
  UnlessDestroyed([this] { SendFrame(SAS_RESET, {}); });
}

void TIPSASRemote::LinkReceived(const QByteArray& iData) {
  UnlessDestroyed([&] { ParseInput(iData); });
}

void TIPSASRemote::UnlessDestroyed(const std::function<void()>& iHook) {
  TUpdateGuard guard(*this, kInfinite);
  // The wait has no time limit, yet it can end without the lock when the remote is being
  // destroyed; running the hook then would touch a dying object. The hook runs before this method
  // returns, so callers may capture by reference.
  if (guard.Owns()) iHook();
}

void TIPSASRemote::LinkFailed(const QString& iMessage) {
  Log(lcError, FormatText(Translate("SAS: %s"), {iMessage}));
}

void TIPSASRemote::LinkReceiveFailed(const QString& iMessage) {
  Log(lcError, FormatText(Translate("SAS Receive: %s"), {iMessage}));
}

void TIPSASRemote::Log(TLogCategory iCategory, const QString& iText) {
  // Without a logger the text is dropped.
  if (const Ref<ILogger> logger = Instance()->GetLogger()) logger->SystemLog(iCategory, iText, false);
}
