#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

#include <QString>

#include <cstdint>

class IPersistentStorage;
class IStrings;

// The network synchronisation module as the instance reaches it (GetModule): it keeps instances on
// one network segment in step through UDP broadcasts (on-air hand-over within a group, forwarded
// commands, messages of any type). It announces every message received from another process as
// "MESSAGE_RECEIVED" (type, sender ID, payload object or none) to its observers (the module is
// an IUpdateObject too). Any thread.
class INetworkSyncModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{03BC4A32-09A8-4CED-8151-D7E15886EE59}"_guid;

  virtual bool GetUDPEnabled() = 0;
  virtual void SetUDPEnabled(bool iValue) = 0;
  virtual std::int32_t GetUDPPort() = 0;
  // A port outside 0 ... 65535 raises ERangeError and leaves the socket closed until a valid port
  // is set.
  virtual void SetUDPPort(std::int32_t iValue) = 0;
  virtual bool GetOnAirSyncEnabled() = 0;
  virtual void SetOnAirSyncEnabled(bool iValue) = 0;
  virtual QString GetOnAirSyncClientID() = 0;
  virtual void SetOnAirSyncClientID(const QString& iValue) = 0;
  virtual std::int32_t GetOnAirSyncGroupID() = 0;
  virtual void SetOnAirSyncGroupID(std::int32_t iValue) = 0;
  virtual QString GetOnAirSyncDefaultClientID() = 0;
  virtual void SetOnAirSyncDefaultClientID(const QString& iValue) = 0;
  virtual QString GetCommandPrefixOutgoing() = 0;
  virtual void SetCommandPrefixOutgoing(const QString& iValue) = 0;
  // A copy of the list, one prefix per entry.
  virtual Ref<IStrings> GetCommandPrefixIncoming() = 0;
  // Copies the entries of iValue.
  virtual void SetCommandPrefixIncoming(const Ref<IStrings>& iValue) = 0;
  // Broadcasts one message of the type with the payload (an empty object when none) to the other
  // instances; does nothing while UDP is disabled.
  virtual void BroadcastMessage(const QString& iType, const Ref<IPersistentStorage>& iData) = 0;
};
