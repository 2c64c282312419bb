#pragma once

#include "Classes/Objects/IUpdateObject.h"
#include "platform/audio/AudioTypes.h"

#include <QString>

// A live stream that several sources play at once (a network stream, a live input): each source
// takes a client stream of its own, a decoding channel that plays the shared stream from its
// current point. It sends "STREAMDATA_CONNECTIONLOST" (datum: milliseconds since the loss, 0 at the
// loss itself; again after every failed reconnection), "STREAMDATA_SONGTITLE" (datum: the new
// title) and "CONNECTION_ESTABLISHED" to its observers.
class IBassStreamData : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{A3C84E19-2F60-4B7D-9E15-D08B6F2A7C43}"_guid;

  virtual QString GetDescription() = 0;
  // A new client stream; its flags (asfDecode | asfFloat) are those of the channel. Freed only
  // through FreeClientStream (or with the stream data).
  virtual TAudioHandle GetClientStream(std::uint32_t iFlags) = 0;
  virtual void FreeClientStream(TAudioHandle iHandle) = 0;
  virtual bool HasDynamicTitle() = 0;
  virtual QString GetDynamicTitle() = 0;
};

// The stream data of one URL.
class IBassHTTPStreamData : public virtual IBassStreamData {
public:
  static constexpr TGUID IID = "{6E1F0B5D-84A2-4C39-B7E8-2D95C3A04F61}"_guid;

  virtual QString GetURL() = 0;
};

inline const QString kStreamDataConnectionLost = QStringLiteral("STREAMDATA_CONNECTIONLOST");
inline const QString kStreamDataSongTitle = QStringLiteral("STREAMDATA_SONGTITLE");
inline const QString kConnectionEstablished = QStringLiteral("CONNECTION_ESTABLISHED");
