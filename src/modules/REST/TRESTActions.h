#pragma once

#include "Actions/TBaseAction.h"
#include "modules/REST/IRESTAction.h"

#include <QString>

// The base of the actions that reach another instance's REST remote: "Host", "Port" (9300),
// "UseSSL", "Path", and either "Token" or "User" and "Password".
class TBaseRESTAction : public TBaseAction, public virtual IRESTAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseRESTAction(const Ref<IInstanceData>& iInstance);

protected:
  // "http://host:port/path" ("https" with UseSSL; the path as NormalizedURLPath gives it, none when
  // Path is empty) with the credentials:
  // with a Token the bearer user "___BEARER___" and the token in Base64 (User and Password are
  // then not used), else User and Password. Inside the action's update bracket (DoExecute).
  QString BaseURL() const;

  QString fHost;
  std::int32_t fPort = 9300;
  bool fUseSSL = false;
  QString fPath;
  QString fUser;
  QString fPassword;
  QString fToken;
};

// "RESTExecuteCommand": sends its command text, expanded with the run's time offset, to the REST
// remote; errors reach the action's caller.
class TRESTExecuteCommandAction : public TBaseRESTAction, public virtual IRESTExecuteCommandAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TRESTExecuteCommandAction(const Ref<IInstanceData>& iInstance);

  // "description (command)".
  QString GetCaption() override;

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;

private:
  QString fCommand;
};
