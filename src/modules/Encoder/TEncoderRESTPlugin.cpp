/*
 * Answers HTTP requests about the encoder. The constructor registers one handler per path, and
 * each handler reaches the encoder through Encoder(), which turns a missing encoder into the 503
 * answer. Paths with an index go on through Connection(), which picks the connection from the
 * matched digits. ConnectionObject() builds the status object for both the overall summary and the
 * summary of a single connection, so the two have the same fields.
 */
#include "modules/Encoder/TEncoderRESTPlugin.h"

#include "modules/Encoder/IBassStreamingEncoder.h"
#include "modules/Encoder/IEncoderConnectionList.h"
#include "modules/Encoder/IEncoderModule.h"
#include "modules/REST/ERESTException.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/TReadGuard.h"

#include <cmath>

const TInstanceObjectClass& TEncoderRESTPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TEncoderRESTPlugin, TBaseRESTPlugin>(
      QStringLiteral("TEncoderRESTPlugin"),
      {ClassIDAttribute(QStringLiteral("Encoder")), ClassDescriptionAttribute(QStringLiteral("Encoder status"))});
  return info;
}

// The encoder is fetched once and kept for the plug-in's lifetime. It may be null here; the
// endpoints are registered all the same, so a client gets the 503 answer for them. The handlers
// capture this and so must not be called after the plug-in is gone.
TEncoderRESTPlugin::TEncoderRESTPlugin(const Ref<IInstanceData>& iInstance)
    : TBaseRESTPlugin(iInstance), fEncoder(GetModule<IEncoderModule>(iInstance, true)->GetEncoder()) {
  const QString get = QStringLiteral("GET");
  AddEndpoint(get, QStringLiteral("/encoder/summary"),
              QStringLiteral("Returns the status of the encoder and all connections"),
              [this](const TRESTRequest&, const Ref<IStrings>&) -> Ref<IPersistentStorage> {
                IBassStreamingEncoder& encoder = Encoder();
                const Ref<IPersistentArray> connections = CreatePersistentArray();
                int listeners = 0;
                {
                  // One read lock spans the count and the item reads, so a writer that takes the
                  // encoder's lock cannot shorten the list in mid-loop. ConnectionObject locks the
                  // connection inside it: the order is encoder first, then connection, and code
                  // taking both should keep to it.
                  TReadGuard guard(encoder);
                  const Ref<IEncoderConnectionList> list = encoder.GetConnections();
                  for (int index = 0; index < list->GetCount(); ++index) {
                    const Ref<IEncoderConnection> connection = list->GetItem(index);
                    connections->Add(ConnectionObject(connection));
                    // Summed over the listed connections, whatever their state: two connections
                    // with 3 and 5 listeners give 8.
                    listeners += connection->GetListeners();
                  }
                }
                const Ref<IPersistentObject> summary = CreatePersistentObject();
                summary->Add(QStringLiteral("Connections"), connections);
                // This is the encoder's own state, not one worked out from the connections in the
                // list.
                summary->SetBoolean(QStringLiteral("Connected"), encoder.GetState() == esConnected);
                summary->SetNumber(QStringLiteral("Listeners"), listeners);
                return summary;
              });
  AddEndpoint(get, QStringLiteral("/encoder/connected"),
              QStringLiteral("Returns the connection state of the encoder (true or false)"),
              [this](const TRESTRequest&, const Ref<IStrings>&) -> Ref<IPersistentStorage> {
                return CreatePersistentBoolean(Encoder().GetState() == esConnected);
              });
  AddEndpoint(get, QStringLiteral("/encoder/listeners"), QStringLiteral("Returns the total number of current listeners"),
              [this](const TRESTRequest&, const Ref<IStrings>&) -> Ref<IPersistentStorage> {
                return CreatePersistentInteger(Encoder().GetListeners());
              });
  AddEndpoint(get, QStringLiteral("/encoder/silence"),
              QStringLiteral("Returns the number of sections that the audio level is below silence threshold"),
              [this](const TRESTRequest&, const Ref<IStrings>&) -> Ref<IPersistentStorage> {
                // The fraction is cut off, not rounded: 12.9 is answered as 12, and anything below
                // 1 as 0.
                return CreatePersistentInteger(std::int64_t(std::trunc(Encoder().GetSilenceDuration())));
              });
  AddEndpoint(QStringLiteral("POST"), QStringLiteral("/encoder/streamtitle"),
              QStringLiteral("Updates the stream title on all encoder connections, pass new title as \"title\""),
              [this](const TRESTRequest& iRequest, const Ref<IStrings>&) -> Ref<IPersistentStorage> {
                // Only the exact text "1" switches "immediately" on; "true" or "yes" count as off.
                // The title is handed on as it came, without a check for an empty one.
                Encoder().GetConnections()->SetStreamTitle(
                    iRequest.Parameters->GetValue(QStringLiteral("title")),
                    iRequest.Parameters->GetValue(QStringLiteral("immediately")) == QLatin1String("1"));
                // The answer means that the call returned without an exception; no result of the
                // single connections is looked at.
                return CreatePersistentString(QStringLiteral("ok"));
              });
  // The digits in the brackets become item 1 of iMatch. The pattern takes no minus sign, so
  // "/encoder/connection/2/summary" asks for index 2, the third connection.
  AddEndpoint(get, QStringLiteral("/encoder/connection/(\\d+)/summary"),
              QStringLiteral("Returns the status of a particular encoder connection"),
              [this](const TRESTRequest&, const Ref<IStrings>& iMatch) -> Ref<IPersistentStorage> {
                return ConnectionObject(Connection(iMatch));
              });
  AddEndpoint(get, QStringLiteral("/encoder/connection/(\\d+)/name"),
              QStringLiteral("Returns the name/caption of a particular encoder connection"),
              [this](const TRESTRequest&, const Ref<IStrings>& iMatch) -> Ref<IPersistentStorage> {
                return CreatePersistentString(Connection(iMatch)->GetCaption());
              });
  AddEndpoint(get, QStringLiteral("/encoder/connection/(\\d+)/enabled"),
              QStringLiteral("Returns whether a particular connection is enabled"),
              [this](const TRESTRequest&, const Ref<IStrings>& iMatch) -> Ref<IPersistentStorage> {
                // The switch alone: an enabled connection can still answer false under
                // "connected".
                return CreatePersistentBoolean(Connection(iMatch)->GetEnabled());
              });
  AddEndpoint(get, QStringLiteral("/encoder/connection/(\\d+)/connected"),
              QStringLiteral("Returns whether a particular encoder connection has been established"),
              [this](const TRESTRequest&, const Ref<IStrings>& iMatch) -> Ref<IPersistentStorage> {
                // Any state other than ecsConnected, ecsError included, is answered as false.
                return CreatePersistentBoolean(Connection(iMatch)->GetState() == ecsConnected);
              });
  AddEndpoint(get, QStringLiteral("/encoder/connection/(\\d+)/listeners"),
              QStringLiteral("Returns the number of listeners on a particular encoder connection"),
              [this](const TRESTRequest&, const Ref<IStrings>& iMatch) -> Ref<IPersistentStorage> {
                return CreatePersistentInteger(Connection(iMatch)->GetListeners());
              });
}

// Tested at each request, so the handlers can use the result without a null test of their own. The
// reference stays valid because fEncoder keeps the encoder alive.
IBassStreamingEncoder& TEncoderRESTPlugin::Encoder() const {
  if (!fEncoder) throw ERESTException(503, {}, Translate("Encoder not available"));
  return *fEncoder;
}

Ref<IEncoderConnection> TEncoderRESTPlugin::Connection(const Ref<IStrings>& iMatch) const {
  IBassStreamingEncoder& encoder = Encoder();
  bool isNumber = false;
  // Item 1 holds the digits from the path. For "99999999999", too big for an int, toInt returns 0
  // and clears isNumber; without the flag that 0 would pick the first connection. The -1 passed
  // instead leads to the list's index error.
  const int index = iMatch->GetItem(1).toInt(&isNumber);
  // A number beyond the integers is beyond the list too, not the first connection.
  return encoder.GetConnections()->GetItem(isNumber ? index : -1);
}

Ref<IPersistentObject> TEncoderRESTPlugin::ConnectionObject(const Ref<IEncoderConnection>& iConnection) {
  // One lock over all four reads, so the name, switch, state and listeners belong to the same
  // moment as far as writers use the connection's lock.
  TReadGuard guard(*iConnection);
  const Ref<IPersistentObject> result = CreatePersistentObject();
  result->SetString(QStringLiteral("Name"), iConnection->GetCaption());
  result->SetBoolean(QStringLiteral("Enabled"), iConnection->GetEnabled());
  result->SetBoolean(QStringLiteral("Connected"), iConnection->GetState() == ecsConnected);
  result->SetNumber(QStringLiteral("Listeners"), iConnection->GetListeners());
  return result;
}
