#pragma once

#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/TBaseRemote.h"
#include "modules/REST/IRESTRemote.h"
#include "modules/REST/SimpleAuthTypes.h"

#include <QString>

#include <memory>
#include <vector>

class IRESTPlugin;
class TBaseRESTServer;
struct TRESTRequestInfo;
struct TRESTResponseInfo;

// The REST remote: while active it serves HTTP (port 9300) and/or HTTPS (port 9301) with the user
// store's scope "RESTRemote" and answers nothing itself: every authenticated request goes to the
// REST plug-ins the modules registered, created anew at each activation, of which a user reaches
// those whose class IDs his permission text lists.
class TRESTRemote : public TBaseRemote, public virtual IRESTRemote {
public:
  static constexpr const char* kScope = "RESTRemote";
  // Whether a bind address is reached from this computer only (a 127.x address, ::1, localhost);
  // empty means every address.
  static bool IsLoopbackAddress(const QString& iBindAddress);

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TRESTRemote(const Ref<IInstanceData>& iInstance);
  ~TRESTRemote() override;

  // The server while the remote has been active at least once, else null.
  TBaseRESTServer* Server() const { return fServer.get(); }

  // The dispatch of an authenticated request to the permitted plug-ins: JSON answers first, then
  // raw ones, else 404; ERESTException chooses status, reason and body, other errors give 500.
  // On the server's connection threads.
  void HandleAuthenticatedRequest(TRESTRequestInfo& ioRequest, const TAuthInfo& iAuthInfo,
                                  TRESTResponseInfo& oResponse);

protected:
  void DoActivate() override;
  void DoDeactivate() override;

private:
  void Dispatch(const TRESTRequestInfo& iRequest, const TAuthInfo& iAuthInfo, TRESTResponseInfo& oResponse);

  TRESTServerMode fServerMode = smHTTP;
  std::int32_t fPort = 9300;
  std::int32_t fSSLPort = 9301;
  QString fSSLCertificateFile;
  QString fSSLKeyFile;
  QString fSSLRootCertificateFile;
  QString fBindAddress;

  // Written only while the server is inactive (activation), read by the connection threads.
  std::vector<Ref<IRESTPlugin>> fPlugins;
  std::unique_ptr<TBaseRESTServer> fServer;
};
