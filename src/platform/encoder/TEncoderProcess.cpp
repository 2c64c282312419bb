/*
 * Runs an encoder program behind pipes and reaps it when it ends. Start spawns it and keeps the
 * parent's ends; the caller then writes to the input, calls CloseInput to signal the end of the
 * audio, and asks Exited until the program is gone. fPid, fInput and fOutput hold -1 when there is
 * nothing to kill or close, so Kill and CloseInput may be called repeatedly.
 */
#include "platform/encoder/TEncoderProcess.h"

#include "platform/encoder/TProcessErrorTail.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

void CloseDescriptor(int& ioDescriptor) {
  if (ioDescriptor >= 0) ::close(ioDescriptor);
  ioDescriptor = -1;
}

}  // namespace

TEncoderProcess::TEncoderProcess() = default;

TEncoderProcess::~TEncoderProcess() {
  CloseInput();
  CloseDescriptor(fOutput);
  Kill();
  fErrors.reset();
}

void TEncoderProcess::Kill() {
  // kill with pid -1 would signal every process this one may signal, so an object without a
  // program must stop here.
  if (fPid <= 0) return;
  ::kill(fPid, SIGKILL);
  while (::waitpid(fPid, nullptr, 0) < 0 && errno == EINTR) {
  }
  fPid = -1;
}

// Overwrites the members without ending an earlier program, so it needs an object that runs none.
bool TEncoderProcess::Start(const QStringList& iArguments, bool iReadOutput, int& oErrno) {
  oErrno = 0;
  if (iArguments.isEmpty()) {
    oErrno = ENOENT;
    return false;
  }
  int input[2] = {-1, -1};
  int output[2] = {-1, -1};
  int errors[2] = {-1, -1};
  // O_CLOEXEC keeps these ends out of other programs started meanwhile: a stray copy of the
  // input's writing end would hide the end of input from the encoder. The copies made by dup2
  // below do not carry the flag.
  if (::pipe2(input, O_CLOEXEC) != 0 || (iReadOutput && ::pipe2(output, O_CLOEXEC) != 0) ||
      ::pipe2(errors, O_CLOEXEC) != 0) {
    oErrno = errno;
    for (int descriptor : {input[0], input[1], output[0], output[1], errors[0], errors[1]})
      if (descriptor >= 0) ::close(descriptor);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  if (iReadOutput)
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
  // The program gets default signals and no blocked ones, whatever the starting thread blocks.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<QByteArray> storage;
  for (const QString& argument : iArguments) storage.push_back(argument.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& argument : storage) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int result = ::posix_spawnp(&fPid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(input[0]);
  // While the parent held a writing end, a reader of the output would never see its end.
  if (output[1] >= 0) ::close(output[1]);
  ::close(errors[1]);
  if (result != 0) {
    fPid = -1;
    oErrno = result;
    ::close(input[1]);
    if (output[0] >= 0) ::close(output[0]);
    ::close(errors[0]);
    return false;
  }
  fErrors = std::make_unique<TProcessErrorTail>(errors[0]);
  fInput = input[1];
  fOutput = output[0];
  ::fcntl(fInput, F_SETFL, ::fcntl(fInput, F_GETFL) | O_NONBLOCK);
  return true;
}

void TEncoderProcess::Swap(TEncoderProcess& ioOther) noexcept {
  std::swap(fPid, ioOther.fPid);
  std::swap(fInput, ioOther.fInput);
  std::swap(fOutput, ioOther.fOutput);
  std::swap(fErrors, ioOther.fErrors);
}

QString TEncoderProcess::ErrorOutput(int iWaitMilliseconds) const {
  return fErrors ? fErrors->Text(iWaitMilliseconds) : QString();
}

void TEncoderProcess::CloseInput() {
  CloseDescriptor(fInput);
}

bool TEncoderProcess::Exited(int iWaitMilliseconds) {
  if (fPid <= 0) return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(iWaitMilliseconds);
  for (;;) {
    const pid_t result = ::waitpid(fPid, nullptr, WNOHANG);
    // An error such as ECHILD means there is no child left to wait for, and counts as exited.
    if (result == fPid || (result < 0 && errno != EINTR)) {
      fPid = -1;
      return true;
    }
    if (iWaitMilliseconds <= 0) return false;
    if (std::chrono::steady_clock::now() >= deadline) {
      Kill();
      return true;
    }
    // A wait of 12 ms looks at about 0, 5, 10 and 15 ms and kills at the last, so the limit is
    // overrun a little.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}
