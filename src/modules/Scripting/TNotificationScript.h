#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Config/TConfigObject.h"
#include "Classes/Scripting/INotificationScript.h"

#include <QString>

#include <memory>

class Exception;
class IBaseMessage;
class TTrevalonNotificationScript;

// A background script: while enabled and active, its script file stays compiled and the
// notification plug-ins call its event procedures with the messages its queue subscribed to. The
// queue has a thread of its own unless "Threading" (category "scripting", section
// "NotificationScripts") is off, when the main thread serves it. Once a second the entry looks at
// the file's last-write time and reloads a changed file (nsoAutoReload). Load and run-time errors
// go to the system log; nothing is raised to the caller.
class TNotificationScript : public TConfigObject, public virtual INotificationScript {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TNotificationScript(const Ref<IInstanceData>& iInstance);
  ~TNotificationScript() override;

  QString GetFilename() override;
  // A change restarts an active entry.
  void SetFilename(const QString& iValue) override;
  TNotificationScriptOptions GetOptions() override;
  void SetOptions(const TNotificationScriptOptions& iValue) override;

  // The loaded engine object while the entry runs with a script that compiled, else none. Shared:
  // an event being handled keeps the engine it started with.
  std::shared_ptr<TTrevalonNotificationScript> Script();

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  // Loads and compiles the file, subscribes the queue, calls ONLOAD; a failure is logged and
  // leaves the entry running without a script.
  void DoActivate() override;
  // Calls ONUNLOAD and frees the engine object.
  void DoDeactivate() override;
  QString DoGetCaption() override;
  // Events run without the entry's lock, so that a long event holds up neither its list nor the
  // configuration page, which switch and edit the entry under that lock; the engine's own lock
  // keeps the script's procedures apart.
  bool TryBeginProcessMessage() override { return true; }
  void EndProcessMessage() override {}
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  void Load();
  void CheckFileAge();
  void PostFileAgeCheck(TMessageHandle iHandle);
  void DispatchToPlugins(const std::shared_ptr<TTrevalonNotificationScript>& iScript,
                         const Ref<IBaseMessage>& iMessage);
  void LogRuntimeError(const QString& iText, const IBaseMessage& iMessage, const Exception& iError);
  void LogError(const QString& iText);

  QString fFilename;
  TNotificationScriptOptions fOptions;
  std::shared_ptr<TTrevalonNotificationScript> fScript;
  TDateTime fLastFileAge = 0;
  bool fLastFileAgeSuccess = false;
  // The last run-time error this entry logged while it handled a system log line: that line is not
  // handed to the script, so that a failing ONSYSTEMLOG cannot feed itself forever.
  QString fLastLoggedError;
};
