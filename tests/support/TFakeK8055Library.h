#pragma once

#include "modules/CoreRemote/IK8055Library.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

// K8055 boards in memory: the boards present by address, their inputs as the test sets them and
// their outputs as the calls leave them. Every call is logged as "<board>:<call>"; a call on no
// current board or one that overlaps another call is logged as "MIXED ...".
class TFakeK8055Library : public IK8055Library {
public:
  void AddBoard(int iAddress) {
    std::lock_guard lock(fMutex);
    fBoards[iAddress];
  }
  void SetInputs(int iAddress, int iBits) {
    std::lock_guard lock(fMutex);
    fBoards[iAddress].Inputs = iBits;
  }
  int Outputs(int iAddress) {
    std::lock_guard lock(fMutex);
    return fBoards[iAddress].Outputs;
  }
  QStringList Calls() {
    std::lock_guard lock(fMutex);
    return fCalls;
  }
  // Waits (bounded, in real time) until the board's inputs were read at least iCount times.
  bool AwaitReads(int iAddress, int iCount) {
    std::unique_lock lock(fMutex);
    return fChanged.wait_for(lock, std::chrono::seconds(60), [&] { return fBoards[iAddress].Reads >= iCount; });
  }
  bool AwaitClosed(int iAddress) {
    std::unique_lock lock(fMutex);
    return fChanged.wait_for(lock, std::chrono::seconds(60), [&] { return !fBoards[iAddress].Open; });
  }

  int OpenDevice(int iAddress) override {
    TCall call(*this, iAddress, QStringLiteral("OpenDevice"));
    const auto board = fBoards.find(iAddress);
    if (board == fBoards.end()) return -1;
    board->second.Open = true;
    fCurrent = iAddress;
    return iAddress;
  }
  void SetCurrentDevice(int iAddress) override {
    TCall call(*this, iAddress, QStringLiteral("SetCurrentDevice"));
    fCurrent = iAddress;
  }
  int ReadAllDigital() override {
    TCall call(*this, fCurrent, QStringLiteral("ReadAllDigital"));
    TBoard& board = fBoards[fCurrent];
    ++board.Reads;
    return board.Inputs;
  }
  void SetDigitalChannel(int iChannel) override {
    TCall call(*this, fCurrent, QStringLiteral("SetDigitalChannel(%1)").arg(iChannel));
    fBoards[fCurrent].Outputs |= 1 << (iChannel - 1);
  }
  void ClearDigitalChannel(int iChannel) override {
    TCall call(*this, fCurrent, QStringLiteral("ClearDigitalChannel(%1)").arg(iChannel));
    fBoards[fCurrent].Outputs &= ~(1 << (iChannel - 1));
  }
  void ClearAllDigital() override {
    TCall call(*this, fCurrent, QStringLiteral("ClearAllDigital"));
    fBoards[fCurrent].Outputs = 0;
  }
  void CloseDevice() override {
    TCall call(*this, fCurrent, QStringLiteral("CloseDevice"));
    fBoards[fCurrent].Open = false;
  }

private:
  struct TBoard {
    int Inputs = 0;
    int Outputs = 0;
    int Reads = 0;
    bool Open = false;
  };
  // Logs the call; the fake's state changes inside it, under its lock.
  class TCall {
  public:
    TCall(TFakeK8055Library& iOwner, int iAddress, const QString& iName) : fOwner(iOwner) {
      // try_lock: a second caller while one is inside shows that the callers do not serialise.
      if (!fOwner.fInCall.try_lock()) {
        std::lock_guard lock(fOwner.fMutex);
        fOwner.fCalls.append(QStringLiteral("MIXED ") + iName);
        fOwner.fInCall.lock();
      }
      fOwner.fMutex.lock();
      fOwner.fCalls.append(QStringLiteral("%1:%2").arg(iAddress).arg(iName));
    }
    ~TCall() {
      fOwner.fMutex.unlock();
      fOwner.fInCall.unlock();
      fOwner.fChanged.notify_all();
    }

  private:
    TFakeK8055Library& fOwner;
  };

  std::mutex fInCall;
  std::mutex fMutex;
  std::condition_variable fChanged;
  std::map<int, TBoard> fBoards;
  int fCurrent = -1;
  QStringList fCalls;
};
