#pragma once

#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Scripting/TBaseNotificationScriptPlugin.h"
#include "platform/script/TScriptMethod.h"

#include <array>
#include <atomic>

// The notification plug-in every background script creates first: it subscribes the script's
// queue to the instance's messages, turns each message into a call of one of the script's event
// procedures (ONITEMSTART, ONPLAYERSTART ... found by name after compiling) and gives the script a
// timer (EnableTimer, DisableTimer, ONTIMER). Not registered in the factory; the engine object of
// the background script makes it with the script's queue.
class TCoreNotificationScriptPlugin : public TBaseNotificationScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // iMessageHandle: the background script's queue, which receives the "TIMER" messages.
  TCoreNotificationScriptPlugin(const Ref<IInstanceData>& iInstance, TMessageHandle iMessageHandle);
  // Withdraws the commands the script declared.
  ~TCoreNotificationScriptPlugin() override;

  // Declares "procedure EnableTimer(iInterval: integer);" and "procedure DisableTimer;".
  void OnCompile(const Ref<IScript>& iScript) override;
  // Looks up the script's event procedures.
  void AfterCompile(const Ref<IScript>& iScript) override;
  void SubscribeToMessages(const Ref<IStrings>& iMessages) override;

  // ONTIMER every iInterval ms (plus the time ONTIMER takes), from iInterval ms on; a timer that
  // runs starts over. A negative interval counts as 0.
  void EnableTimer(int iInterval);
  void DisableTimer();

  // The event procedure a message calls when the script declares it; empty for none.
  static QString EventProcedure(const IBaseMessage& iMessage);

  // The number of event procedures and the message types that call them.
  static constexpr int kEventCount = 32;

protected:
  // Calls the event procedure of the first row of the event table that applies; a script error
  // raises to the background script, which logs it.
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  // The name under which a script with ONEXECUTECOMMAND declares that it takes every command.
  QString CommandOwner();
  void PostTimer(int iSerial, int iInterval);
  void HandleTimer(const IBaseMessage& iMessage);

  std::array<TScriptMethod, kEventCount> fEvents;
  const TMessageHandle fMessageHandle;
  // Set by the script (EnableTimer in ONLOAD runs on the thread that activates the script, not on
  // the queue's), read by the queue's handler.
  std::atomic<bool> fTimerEnabled{false};
  std::atomic<int> fTimerInterval{0};
  std::atomic<int> fTimerSerial{0};
};
