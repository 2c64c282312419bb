#pragma once

#include "Classes/Instance/CommandDeclarations.h"
#include "Classes/Instance/TModule.h"

// The REST module: registers the REST remote under the remotes, the core REST plug-ins (command
// execution, general status) under IRESTPlugin, the scripts' REST types and functions under
// IScriptPlugin, the action that sends a text command to another instance and the REST remote's
// settings dialog. Carries out "RPC <base URL> <command>": the command goes to the REST remote at
// that URL, on the shared dispatch thread.
class TRESTModule : public TModule {
public:
  // The commands the module carries out.
  static TCommandDeclarations Commands();

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;

  // Observes the remote controller, so that every executed command reaches the module.
  void Initialize() override;
  void Finalize() override;

protected:
  // On the shared dispatch thread.
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  // Sends the command of "RPC <base URL> <command>"; a failure is logged.
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
};
