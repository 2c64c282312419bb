#include "Classes/Instance/TSelfTestMainWindow.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Instance/TRemoteController.h"
#include "Classes/Instance/TerminationSignal.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Objects/TInstanceObject.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Objects/TMessageQueueCore.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdio>

namespace {

// Writes the instance's messages to the system log.
class TSelfTestObserver : public TInstanceObject {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TSelfTestObserver, TInstanceObject>(
        QStringLiteral("TSelfTestObserver"), {});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TInstanceObject::TInstanceObject;

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override {
    return std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
  }
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override {
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcDebug, QStringLiteral("Message %1").arg(iMessage->GetInfo()), true);
  }
};

// How long, in real time, the queues may stay busy before the self-test gives up (see the header).
constexpr std::uint32_t kSelfTestDefaultWorkLimit = 60000;

std::uint32_t SelfTestWorkLimit() {
  bool ok = false;
  const int seconds = qEnvironmentVariableIntValue("TREVALON_SELFTEST_LIMIT", &ok);
  return ok && seconds > 0 ? std::uint32_t(std::min(seconds, 24 * 3600)) * 1000 : kSelfTestDefaultWorkLimit;
}

}  // namespace

const TMainWindowClass& TSelfTestMainWindow::WindowClassInfo() {
  static const TMainWindowClass info{QStringLiteral("TSelfTestMainWindow"), false, std::nullopt,
                                     &TBaseMainWindow::CreateMainWindow<TSelfTestMainWindow>};
  return info;
}

TSelfTestMainWindow::TSelfTestMainWindow(const TMainWindowArguments& iArguments)
    : TBaseMainWindow(iArguments, WindowClassInfo()) {}

TSelfTestMainWindow::TSelfTestMainWindow(const TMainWindowArguments& iArguments, const TMainWindowClass& iClass)
    : TBaseMainWindow(iArguments, iClass) {}

TSelfTestMainWindow::~TSelfTestMainWindow() {
  FinalizeInstance();
  // The last lines of the finalisation are still on their way to the echo.
  WaitUntilMessagesIdle(SelfTestWorkLimit());
}

bool TSelfTestMainWindow::GaveUp() const { return fGaveUp; }

void TSelfTestMainWindow::InstanceCreated() {
  fLogEcho = MakeRef<TSystemLogEcho>(Instance());
}

int TSelfTestMainWindow::Run(const Ref<IStrings>& iParameters) {
  const std::int64_t errorsBefore = TMessageQueueCore::HandlerErrorCount();
  const Ref<IInstanceData>& instance = Instance();
  if (instance->GetOptions().Contains(goStartOnAir)) instance->SetOnAir(true);
  // As the playout front end does: the configured remotes work while the front end runs (the
  // instance's finalisation switches them off).
  instance->GetRemoteController()->SetActive(true);
  const std::uint32_t workLimit = SelfTestWorkLimit();
  if (!WaitUntilMessagesIdle(workLimit)) return GiveUp(workLimit);

  const Ref<IObservable> observable = Supports<IObservable>(instance);
  const Ref<TSelfTestObserver> observer = MakeRef<TSelfTestObserver>(instance);
  if (observable) observable->AddObserver(observer->GetMessageHandle());

  const Ref<TRemoteController> remoteController =
      Supports<TRemoteController>(instance->GetRemoteController());
  // A service manager's SIGTERM (or Ctrl+C) ends the text's run early, and the run ends as after its
  // text: a front end saves what it keeps and every device is closed.
  const TTerminationWatch termination([&] { remoteController->StopWaiting(); });
  instance->GetMessageDispatcher()->PostMessage(
      remoteController->GetMessageHandle(),
      MakeRef<TBaseMessage>(QStringLiteral("REMOTE_COMMAND"),
                            QVariantList{iParameters->Join(QStringLiteral(";"))}, 0));
  // A pause parks the rest of the text in the delay line, which counts as idle until it is due:
  // the pauses the text asks for are waited for in full, the work between them within the limit.
  do {
    remoteController->WaitUntilCommandsDone(kInfinite);
    if (!WaitUntilMessagesIdle(workLimit)) {
      if (observable) observable->RemoveObserver(observer->GetMessageHandle());
      return GiveUp(workLimit);
    }
  } while (!remoteController->WaitUntilCommandsDone(0));

  if (observable) observable->RemoveObserver(observer->GetMessageHandle());
  // A command that raised an error (reported on the error output) fails the run, so that scripts
  // and tests see it.
  return TMessageQueueCore::HandlerErrorCount() == errorsBefore ? 0 : 1;
}

int TSelfTestMainWindow::GiveUp(std::uint32_t iWorkLimit) {
  fGaveUp = true;
  // Straight to the error output: the queue of the system log may be among the busy ones.
  const QByteArray text =
      FormatText(Translate("Self test gave up: the program was still busy after %d seconds"), {iWorkLimit / 1000})
          .toUtf8() +
      '\n';
  std::fwrite(text.constData(), 1, std::size_t(text.size()), stderr);
  std::fflush(stderr);
  return kSelfTestGaveUpExitCode;
}
