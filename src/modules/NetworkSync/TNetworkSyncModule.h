#pragma once

#include "Classes/Instance/CommandDeclarations.h"
#include "Classes/Instance/INetworkSyncModule.h"
#include "Classes/Instance/TModule.h"

#include <QByteArray>

#include <atomic>
#include <memory>
#include <vector>

class IObservable;
class IPersistentObject;
class TUDPSocket;

// "NetworkSync": keeps instances on one network segment in step through UDP broadcasts, one compact
// pure-ASCII JSON object per datagram ({"Type", "Sender", "Data"}). With on-air sync on, an instance
// going on air takes the other members of its group off air ("ONAIR_STATUS"), and one going off air
// on its own asks its default client to go on air ("ONAIR_REQUEST"). Commands that begin with the
// outgoing prefix and a blank are forwarded without it ("EXECUTE"); received ones run when they
// begin with one of the incoming prefixes and a blank. Settings live in category "NetworkSync";
// [UDP] "BroadcastAddress" (default 255.255.255.255, stations on one computer use 127.255.255.255)
// is read at start only. Messages and datagrams are handled one at a time on the module's queue,
// served by the shared DispatchThread: nothing there waits (sends never block, SLEEP resumes later).
class TNetworkSyncModule : public TModule, public virtual INetworkSyncModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // Changed-detail bits of the settings.
  static constexpr std::uint32_t kSyncChanged = 1;
  static constexpr std::uint32_t kUDPChanged = 2;

  // The command the module forwards, for an outgoing prefix (none when it is empty).
  static TCommandDeclarations Commands(const QString& iOutgoingPrefix);

  explicit TNetworkSyncModule(const Ref<IInstanceData>& iInstance);
  ~TNetworkSyncModule() override;

  // Reads the settings, opens the socket when UDP is enabled and observes the instance and the
  // remote controller.
  void Initialize() override;
  void Finalize() override;

  bool GetUDPEnabled() override { return ReadLocked(fUDPEnabled); }
  void SetUDPEnabled(bool iValue) override;
  std::int32_t GetUDPPort() override { return ReadLocked(fUDPPort); }
  void SetUDPPort(std::int32_t iValue) override;
  bool GetOnAirSyncEnabled() override { return ReadLocked(fOnAirSyncEnabled); }
  void SetOnAirSyncEnabled(bool iValue) override;
  QString GetOnAirSyncClientID() override { return ReadLocked(fOnAirSyncClientID); }
  void SetOnAirSyncClientID(const QString& iValue) override;
  std::int32_t GetOnAirSyncGroupID() override { return ReadLocked(fOnAirSyncGroupID); }
  void SetOnAirSyncGroupID(std::int32_t iValue) override;
  QString GetOnAirSyncDefaultClientID() override { return ReadLocked(fOnAirSyncDefaultClientID); }
  void SetOnAirSyncDefaultClientID(const QString& iValue) override;
  QString GetCommandPrefixOutgoing() override { return ReadLocked(fCommandPrefixOutgoing); }
  void SetCommandPrefixOutgoing(const QString& iValue) override;
  Ref<IStrings> GetCommandPrefixIncoming() override;
  void SetCommandPrefixIncoming(const Ref<IStrings>& iValue) override;
  void BroadcastMessage(const QString& iType, const Ref<IPersistentStorage>& iData) override;

  // Handles one received datagram on the calling thread (the socket's reader posts each to the
  // module's queue); what is no JSON object, or fails on the way, is dropped without a word.
  void HandleUDPRead(const QByteArray& iDatagram);
  // The socket's port while open (the one chosen when the port is 0), else 0.
  int BoundUDPPort();

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  // Re-applies the socket settings when the UDP settings changed.
  void IncUpdateState() override;

private:
  void ApplyUDPSettings();
  void HandleNetworkMessage(const Ref<IPersistentObject>& iMessage);
  void HandleOnAirChange(bool iOnAir, const QString& iSource);
  void ForwardCommand(const QString& iCommand);
  // Declares "<outgoing prefix> <command>" to the remote controller.
  void DeclareForwardCommand();

  bool fUDPEnabled = true;
  std::int32_t fUDPPort = 9393;
  bool fOnAirSyncEnabled = false;
  QString fOnAirSyncClientID;
  std::int32_t fOnAirSyncGroupID = 0;
  QString fOnAirSyncDefaultClientID;
  QString fCommandPrefixOutgoing = QStringLiteral("NETWORK");
  Ref<IStrings> fCommandPrefixIncoming;
  QByteArray fBroadcastAddress = QByteArrayLiteral("255.255.255.255");
  // Received datagrams posted to the queue and not handled yet.
  std::atomic<int> fWaitingDatagrams{0};
  std::unique_ptr<TUDPSocket> fUDPServer;
  std::vector<Ref<IObservable>> fObserved;
};
