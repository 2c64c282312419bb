#pragma once

#include "modules/TCPRemote/INetworkLogInterface.h"
#include "modules/TCPRemote/TNetworkLogSender.h"

#include "LogInterfaces/TBaseLogInterface.h"

#include <memory>

// The base of the log outputs that send a filled-in text template to "Host" and "Port" at item
// starts, stops or both ("Scope", default "OnStart"): the template is expanded when the item is
// logged (the duration 0 at a start, the played duration at a stop) and sent as UTF-8 with nothing
// added. The messages go out in order through one worker per output ("Network logging <class ID>
// <host>:<port>"), so the logger never waits; system-log lines are never sent. Named
// "<description> (<host>:<port>)".
class TBaseNetworkLogInterface : public TBaseLogInterface, public virtual INetworkLogInterface {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseNetworkLogInterface(const Ref<IInstanceData>& iInstance);
  ~TBaseNetworkLogInterface() override;

  QString GetHost() override { return ReadLocked(fHost); }
  void SetHost(const QString& iValue) override { SetFieldDefault(fHost, iValue); }
  std::int32_t GetPort() override { return ReadLocked(fPort); }
  void SetPort(std::int32_t iValue) override { SetFieldDefault(fPort, iValue); }
  QString GetTemplate() override { return ReadLocked(fTemplate); }
  void SetTemplate(const QString& iValue) override { SetFieldDefault(fTemplate, iValue); }
  TLoggingScopeOptions GetScope() override { return ReadLocked(fScope); }
  void SetScope(const TLoggingScopeOptions& iValue) override { SetFieldDefault(fScope, iValue); }

  QString fHost;
  std::int32_t fPort = 0;
  QString fTemplate;
  TLoggingScopeOptions fScope;

protected:
  QString DoGetCaption() override;
  void DoActivate() override;
  void DoDeactivate() override;
  void DoStartLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t iRegion, const QString& iUniqueID) override;
  void DoStopLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t iRegion, TTimeValue iDuration,
                 const QString& iUniqueID) override;
  // How the kind sends one message.
  virtual TNetworkLogSender::TTransport Transport() const = 0;

private:
  // A worker named after the kind and the destination.
  std::unique_ptr<TNetworkLogSender> NewSender();
  // Expands the template for one start or stop and hands the message to the worker.
  void DoLog(const Ref<IPlaylist>& iPlaylist, TTimeValue iDuration, const QString& iUniqueID);

  // Made when the output starts (or when it first logs while stopped), gone when it stops; under
  // the object's lock.
  std::unique_ptr<TNetworkLogSender> fSender;
};
