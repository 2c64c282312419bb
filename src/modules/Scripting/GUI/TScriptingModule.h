#pragma once

#include "Classes/Instance/IScriptingModule.h"
#include "Classes/Instance/TModule.h"

#include <condition_variable>
#include <mutex>
#include <set>

class TScriptEngine;
class TNotificationScriptList;

// The scripting module: runs script files on request (the text command "RUNSCRIPT <file>", which it
// handles on a thread of its own, one script after another) and owns the background scripts
// configured in category "scripting" (numbered "NotificationScript" sections), which a playout
// instance starts when it announces its start.
class TScriptingModule : public TModule, public virtual IScriptingModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TScriptingModule(const Ref<IInstanceData>& iInstance);
  ~TScriptingModule() override;

  // Observes the remote controller, so that every executed command reaches the module, and reads
  // the background scripts' configuration.
  void Initialize() override;
  // Unloads the background scripts, stops the scripts that run (and any started from now on) and
  // waits until they have ended and their errors are logged, so that a script that never ends
  // cannot hold up the program's end.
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
  Ref<TNotificationScriptList> fNotificationScripts;
  // The engines of the scripts that run now, on any thread, and the RUNSCRIPT commands in hand.
  std::mutex fRunningLock;
  std::condition_variable fRunningEnded;
  std::set<TScriptEngine*> fRunning;
  int fCommandsRunning = 0;
  bool fStopping = false;
};
