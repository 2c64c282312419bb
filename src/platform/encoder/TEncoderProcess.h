#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include <sys/types.h>

class TProcessErrorTail;

// An encoder program started without a shell: raw audio goes to its standard input, its standard
// output is either read by the caller (a stream) or discarded (the program writes a file itself),
// the end of its error output is kept for messages (TProcessErrorTail). Its input never blocks the writer: writes that find the pipe full
// fail with EAGAIN, and the writer waits for room with a deadline of its own. The program is found
// on the PATH. Owned by one thread at a time.
class TEncoderProcess {
public:
  TEncoderProcess();
  // Closes the pipes and kills a program still running.
  ~TEncoderProcess();
  TEncoderProcess(const TEncoderProcess&) = delete;
  TEncoderProcess& operator=(const TEncoderProcess&) = delete;

  // Starts iArguments (program first). False with oErrno set when the program cannot be started
  // (ENOENT: not found).
  bool Start(const QStringList& iArguments, bool iReadOutput, int& oErrno);

  // Exchanges the programs of two objects.
  void Swap(TEncoderProcess& ioOther) noexcept;

  int InputDescriptor() const { return fInput; }
  int OutputDescriptor() const { return fOutput; }
  // Ends the program's input: it finishes its work and exits.
  void CloseInput();
  // Whether the program has exited; with iWaitMilliseconds > 0 it is given that long, after which
  // it is killed and reaped.
  bool Exited(int iWaitMilliseconds = 0);
  // Kills a program still running and reaps it.
  void Kill();
  // The last lines of the program's error output (empty when none, or no program ran), waiting up
  // to iWaitMilliseconds for a program that exited to have it all written.
  QString ErrorOutput(int iWaitMilliseconds = 0) const;

private:
  pid_t fPid = -1;
  int fInput = -1;
  int fOutput = -1;
  std::unique_ptr<TProcessErrorTail> fErrors;
};
