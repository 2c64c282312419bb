#pragma once

#include "Classes/Scripting/TBaseScriptPlugin.h"

#include <QString>

class IRESTClient;

// The REST module's part of every script: the REST types and interfaces (RESTTypes.api,
// RESTInterfaces.api), REST clients, text commands sent to another instance's REST remote, and the
// function with which a script's REST handler answers with an error status. Registered in the
// factory under IScriptPlugin by the REST module.
class TRESTScriptPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseScriptPlugin::TBaseScriptPlugin;

  void OnCreate(const Ref<IScript>& iScript) override;
  void OnCompile(const Ref<IScript>& iScript) override;
  void Finalize() override {}

  // The script functions of the running instance, by their script names.
  void RESTExecuteCommand(const QString& iURL, const QString& iCommand);
  Ref<IRESTClient> CreateRESTClientWithCredentials(const QString& iURL, const QString& iUser,
                                                   const QString& iPassword);
  // A client whose requests carry the token as a bearer token.
  Ref<IRESTClient> CreateRESTClientWithToken(const QString& iURL, const QString& iToken);
};
