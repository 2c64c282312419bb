#pragma once

#include "modules/EmberPlus/IEmberPlusConsumerRemote.h"

#include "Classes/Remotes/TBaseTCPRemote.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class TEmberPlusConsumer;
class TGlowTreeParameter;

// "EmberPlusConsumer", "Ember+ Consumer": connects to an Ember+ provider (port 9000 to start with),
// walks its tree anew after every connect, and for every parameter change sends
// "EMBERPLUS_PARAMETERCHANGED" (identifier path, value) and, while the remote runs, runs every
// matching command in list order on the receive thread, once the received block was read and the
// consumer lock released. "EMBERPLUS_TREECHANGED" tells that the
// tree grew or was emptied. Stored: "AnsiParameterStrings" and the commands as the sub-section
// "Command".
//
// The consumer lives from activation to deactivation; it and its tree are guarded by the consumer
// lock, which is taken before the connection lock (never after it) and never together with the
// remote's own lock.
class TEmberPlusConsumerRemote : public TBaseTCPRemote, public virtual IEmberPlusConsumerRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TEmberPlusConsumerRemote(const Ref<IInstanceData>& iInstance);
  ~TEmberPlusConsumerRemote() override;

  Ref<IEmberPlusCommandList> GetCommands() override { return fCommands; }
  void SetParameterValue(const QString& iIDPath, const QString& iValue) override;

  // For the settings form: the consumer (null while the remote does not run) is read only under
  // this lock.
  std::recursive_mutex& ConsumerMutex() { return fConsumerMutex; }
  TEmberPlusConsumer* Consumer() { return fConsumer.get(); }

protected:
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  void DoActivate() override;
  void DoDeactivate() override;
  void AfterConnect() override;
  void DataReceived(const QByteArray& iData) override;
  // Announces the change, then runs the matching commands while the remote runs.
  void ParameterChanged(const QString& iIDPath, const QString& iValue);

private:
  Ref<IEmberPlusCommandList> fCommands;
  bool fAnsiParameterStrings = false;
  std::recursive_mutex fConsumerMutex;
  std::unique_ptr<TEmberPlusConsumer> fConsumer;
  // The changes of the block being read (identifier path, value), under the consumer lock.
  std::vector<std::pair<QString, QString>> fPendingChanges;
  std::atomic<bool> fRunning{false};
};
