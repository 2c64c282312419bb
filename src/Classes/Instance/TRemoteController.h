#pragma once

#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/TRemoteList.h"

#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

// The instance's remote controller, the list of its configured remotes. Its queue, served by the
// "DispatchThread", receives "REMOTE_COMMAND" texts from the remotes it observes. Commands that
// wait behind a pause keep their order: texts that arrive meanwhile are carried out after the
// paused one.
class TRemoteController : public TRemoteList, public virtual IRemoteController {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TRemoteController(const Ref<IInstanceData>& iInstance);
  ~TRemoteController() override;

  // A passive remote list (not a controller) for editing.
  Ref<IBaseList> CreateEmpty() override;
  Ref<IConfigObject> GetItem(int iIndex) override { return TRemoteList::GetItem(iIndex); }

  void BeginPFL() override;
  void EndPFL() override;
  int GetPFLCount() override;
  void ExecuteCommand(const QString& iCommand) override;
  void DeclareCommands(const QString& iOwner, const TCommandDeclarations& iCommands) override;
  bool IsKnownCommand(const QString& iCommand) override;
  // The controller's own command, the pause.
  static TCommandDeclarations Commands();

  // Waits on the clock until no command waits behind a pause, or the waits were stopped; false on
  // time-out.
  bool WaitUntilCommandsDone(std::uint32_t iMilliseconds);
  // Ends every wait of WaitUntilCommandsDone, now and later: the run that waits is ending. What
  // waits behind a pause is not carried out.
  void StopWaiting();

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  // The controller takes only its own messages, none of the list's.
  void DoProcessMessageEx(const Ref<IBaseMessage>&, int, bool) override {}

private:
  // Sends the command to every part and has it checked afterwards.
  void SendCommand(const QString& iCommand);
  // Logs a command that no part declared.
  void CheckCommand(const QString& iCommand);
  // Carries out the waiting commands on the "DispatchThread" up to the next pause.
  void RunPendingCommands();
  // Waits until the dispatch thread sent the run of commands numbered iRun that another thread
  // handed over; false when it did not within a few seconds.
  bool AwaitRunSent(std::int64_t iRun);

  struct TDeclaredCommand {
    QString Owner;
    TCommandDeclaration Declaration;
    QRegularExpression Expression;
  };

  int fPFLCount = 0;
  std::mutex fDeclarationsMutex;
  std::vector<TDeclaredCommand> fDeclarations;
  std::mutex fPendingMutex;
  std::condition_variable fPendingDone;
  std::deque<QString> fPendingCommands;
  bool fPaused = false;
  bool fStopWaiting = false;
  // Runs of commands handed over to the dispatch thread and sent by it, numbered in the order of
  // its queue.
  std::mutex fRunsMutex;
  std::condition_variable fRunSent;
  std::int64_t fRunsHandedOver = 0;
  std::int64_t fRunsSent = 0;
};
