#pragma once

#include "Classes/Instance/CommandDeclarations.h"

#include "Classes/Instance/IScriptingModule.h"
#include "Classes/Instance/TModule.h"

#include <memory>

class TNotificationScriptList;
class TScriptRunners;

// The scripting module: runs script files on request (the text command "RUNSCRIPT <file>", each on
// a worker of its own; "STOPSCRIPT <file>" and "STOPSCRIPT ALL" stop them) and owns the background
// scripts configured in category "scripting" (numbered "NotificationScript" sections), which a
// playout instance starts when it announces its start.
class TScriptingModule : public TModule, public virtual IScriptingModule {
public:
  // The commands the module carries out.
  static TCommandDeclarations Commands();

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TScriptingModule(const Ref<IInstanceData>& iInstance);
  ~TScriptingModule() override;

  // Observes the remote controller, so that every executed command reaches the module, and reads
  // the background scripts' configuration.
  void Initialize() override;
  // Unloads the background scripts, stops the scripts that run (and any started from now on) and
  // waits a while for them to end and log their errors, so that a script that never ends cannot
  // hold up the program's end.
  void Finalize() override;

  // Runs one script file to its end on the calling thread; raises on failure. A relative name is
  // found in the configured default folder for running scripts (the process's current folder
  // when none is configured); the current folder is never changed. iCurrentPlaylist: the playlist
  // the script is started for, or none. iParameters is reserved (always empty).
  void RunScript(const QString& iFilename, const QString& iParameters,
                 const Ref<IInterface>& iCurrentPlaylist) override;
  Ref<INotificationScriptList> GetNotificationScripts() override;

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  // A file name as RunScript finds it: relative ones in the default folder for running scripts.
  QString ResolveScriptFilename(const QString& iFilename);
  void StartScriptCommand(const QString& iFilename);
  void StopScriptCommand(const QString& iFilename);

  Ref<TNotificationScriptList> fNotificationScripts;
  const std::shared_ptr<TScriptRunners> fRunners;
};
