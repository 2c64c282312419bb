#pragma once

#include "modules/CoreRemote/IK8055Remote.h"

#include "Classes/Instance/TBaseRemote.h"

#include <array>
#include <deque>
#include <memory>
#include <mutex>

class TSimpleThread;

// "K8055": while running, the thread "K8055Remote PollThread" opens the board at DeviceAddress
// and, every UpdateInterval milliseconds (earlier when an output command is queued), carries out
// the queued output commands in order and reads the inputs, all under the process-wide library
// lock; each input that changed runs its command for the new state on that thread, outside the
// lock, in input order. A board that cannot be opened or fails ends the thread with
// "K8055 error: %s"; a failing command is logged the same way and polling goes on.
class TK8055Remote : public TBaseRemote, public virtual IK8055Remote {
public:
  static constexpr int kInputCount = 5;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TK8055Remote(const Ref<IInstanceData>& iInstance);
  ~TK8055Remote() override;

  int GetDeviceAddress() override;
  void SetDeviceAddress(int iValue) override;
  int GetUpdateInterval() override;
  void SetUpdateInterval(int iValue) override;
  QString GetCommand(int iInput, bool iState) override;
  void SetCommand(int iInput, bool iState, const QString& iValue) override;
  void ClearDigitalChannel(int iChannel) override;
  void ClearAllDigital() override;
  void SetDigitalChannel(int iChannel) override;

protected:
  void DoActivate() override;
  void DoDeactivate() override;
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;

private:
  enum class TOutputKind { SetChannel, ClearChannel, ClearAll };
  struct TOutputCommand {
    TOutputKind Kind;
    int Channel;
  };

  using TCommands = std::array<std::array<QString, 2>, kInputCount>;  // by input: off, on

  static QString CommandKey(int iInput, bool iState);
  QString& Command(int iInput, bool iState);
  void QueueOutput(TOutputKind iKind, int iChannel);
  // The poll thread's procedure, on a copy of the settings.
  void PollThreadExecute(int iAddress, int iInterval, const TCommands& iCommands);
  // One pass: queued outputs and the read of the inputs, under the library lock.
  int ExchangeWithBoard(int iAddress);
  // Synchronously on the poll thread; a failing command is logged.
  void RunInputCommand(const QString& iCommand);
  void LogError(const QString& iText);

  std::int32_t fDeviceAddress = 0;
  std::int32_t fUpdateInterval = 50;
  TCommands fCommands;
  // Guards the queue and the pointer to the running thread.
  std::mutex fQueueMutex;
  std::deque<TOutputCommand> fQueue;
  std::unique_ptr<TSimpleThread> fPollThread;
};
