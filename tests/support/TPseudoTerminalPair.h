#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// Two connected pseudo-terminals made by socat (raw, no echo), reached through the links given:
// what is written to one end is read at the other, as over a null-modem cable. The pair lives as
// long as the object.
class TPseudoTerminalPair {
public:
  TPseudoTerminalPair() = default;
  ~TPseudoTerminalPair();
  TPseudoTerminalPair(const TPseudoTerminalPair&) = delete;
  TPseudoTerminalPair& operator=(const TPseudoTerminalPair&) = delete;

  // Starts socat and waits (in real time, at most 5 s) until both links exist. An empty result on
  // success, else why not.
  QString Start(const QString& iLinkA, const QString& iLinkB);

  // One end opened for reading, from its construction on, so nothing written meanwhile is lost.
  class TReader {
  public:
    explicit TReader(const QString& iLink);
    ~TReader();
    TReader(const TReader&) = delete;
    TReader& operator=(const TReader&) = delete;

    bool IsOpen() const { return fFd >= 0; }
    // What arrived since the last read, waiting (in real time, at most iTimeoutMs) for at least
    // iCount bytes.
    QByteArray Read(int iCount, int iTimeoutMs);

  private:
    int fFd = -1;
  };

private:
  QProcess fSocat;
};
