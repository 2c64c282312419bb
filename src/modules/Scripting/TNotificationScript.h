#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Config/TConfigObject.h"
#include "Classes/Scripting/INotificationScript.h"

#include <QString>

#include <QHash>
#include <QSet>

#include <memory>
#include <mutex>

class Exception;
class IBaseMessage;
class TTrevalonNotificationScript;

// A background script: while enabled and active, its script file stays compiled and the
// notification plug-ins call its event procedures with the messages its queue subscribed to. The
// queue has a thread of its own unless "Threading" (category "scripting", section
// "NotificationScripts") is off, when the main thread serves it; the file is compiled and ONLOAD
// called there too. Every call into the script (ONLOAD, an event, ONUNLOAD) has a time budget,
// "ScriptEventTimeout" of that section: a call that outruns it is stopped, logged, and the script
// unloaded. Once a second the entry looks at the file's last-write time and reloads a changed file
// (nsoAutoReload). Load and run-time errors go to the system log; nothing is raised to the caller.
// A script cannot feed itself: what an event procedure raises while it runs (lines, commands,
// runtime data, its own errors) is not handed back to that procedure, and a procedure
// failing 10 times in a row is stopped until the script is reloaded; each says so once in the log.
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
  // Has the script's own thread load and compile the file, subscribe the queue and call ONLOAD;
  // a failure is logged and leaves the entry running without a script.
  void DoActivate() override;
  // Calls ONUNLOAD and frees the engine object; a script still in a call is stopped instead, so
  // that unloading never waits for it.
  void DoDeactivate() override;
  QString DoGetCaption() override;
  // Events run without the entry's lock, so that a long event holds up neither its list nor the
  // configuration page, which switch and edit the entry under that lock; the engine's own lock
  // keeps the script's procedures apart.
  bool TryBeginProcessMessage() override { return true; }
  void EndProcessMessage() override {}
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  // Reads and compiles the file into the engine object; raises on failure.
  void Load(TTrevalonNotificationScript& ioScript, const QString& iFilename);
  void LoadAndCallOnLoad(int iLoadSerial);
  // Drops the script when a call stopped it (its budget ran out, or it was unloaded meanwhile).
  void DropIfStopped(const std::shared_ptr<TTrevalonNotificationScript>& iScript);
  void CheckFileAge();
  void PostFileAgeCheck(TMessageHandle iHandle);
  // Whether no plug-in failed: an error is logged.
  bool DispatchToPlugins(const std::shared_ptr<TTrevalonNotificationScript>& iScript,
                         const Ref<IBaseMessage>& iMessage);
  void LogRuntimeError(const QString& iText, const Exception& iError);
  // The event procedure a message calls, else its type, for the log.
  static QString EventName(const IBaseMessage& iMessage);
  bool EventStopped(const QString& iMessageType);
  // Logs once per event and load that a message its own run caused was not handed to it.
  void ReportFedBack(const IBaseMessage& iMessage);
  void CountSuccess(const QString& iMessageType);
  // Stops an event whose procedure keeps failing, with one line naming it.
  void CountFailure(const IBaseMessage& iMessage);
  void LogError(const QString& iText);

  QString fFilename;
  TNotificationScriptOptions fOptions;
  std::shared_ptr<TTrevalonNotificationScript> fScript;
  // The engine object between the activation and its load on the script's thread.
  std::shared_ptr<TTrevalonNotificationScript> fLoading;
  TDateTime fLastFileAge = 0;
  bool fLastFileAgeSuccess = false;
  // Counts activations and deactivations: a load message of an earlier activation is stale.
  int fLoadSerial = 0;
  // Scripts cannot feed themselves: a message raised by the script's own run for its type
  // (TMessageCause) is dropped, and an event that keeps failing is stopped. Per load, on the queue's
  // thread; the mutex because an activation elsewhere starts them afresh.
  std::mutex fEventHealthMutex;
  QHash<QString, int> fFailuresInARow;
  QSet<QString> fStoppedEvents;
  QSet<QString> fFedBackReported;
};
