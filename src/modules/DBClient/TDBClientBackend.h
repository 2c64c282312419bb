#pragma once

#include "DB/TBaseDBBackend.h"

// The back end of a database reached through a database server: every request travels over HTTP
// or HTTPS to the server's base URL (with the token as credentials). Made connected: the
// constructor asks the server for the user's rights ("/permissions") and the back end's
// capabilities ("/capabilities"), so a refused token, an unreachable server or a wrong path fails
// there.
class TDBClientBackend : public TBaseDBBackend {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // iReadTimeout in milliseconds (the configured HTTP time-out).
  TDBClientBackend(const Ref<IInstanceData>& iInstance, const QString& iURL, TDBBackendOptions iOptions,
                   int iReadTimeout);

  TDBBackendCapabilities GetCapabilities() override { return fCapabilities; }

protected:
  void LoadPermissions() override;
  Ref<IPersistentStorage> DoProcessRequest(const TDBRequest& iRequest,
                                           const Ref<IProgressIndicator>& iProgressIndicator) override;

private:
  const QString fURL;
  const int fReadTimeout;
  TDBBackendCapabilities fCapabilities;
};
