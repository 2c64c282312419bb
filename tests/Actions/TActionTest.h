#pragma once

#include "Classes/Instance/TInstanceTest.h"
#include "TStubPlaybackControl.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Playlist/IAction.h"
#include "Playlist/TPlaylist.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Serial/ISerialPortManager.h"

#include <QStringList>

#include <mutex>
#include <vector>

// What the test doubles of the playout were asked to do, in order ("control 0: next", "COM2: bytes").
class TPlayoutCallLog {
public:
  void Add(const QString& iCall) {
    std::lock_guard lock(fMutex);
    fCalls.append(iCall);
  }
  QStringList Take() {
    std::lock_guard lock(fMutex);
    return std::exchange(fCalls, {});
  }

private:
  std::mutex fMutex;
  QStringList fCalls;
};

// The scripts the test module ran as the scripting module ("script tidy.trs on 4 items").
TPlayoutCallLog& ScriptCalls();
// What the stand-in of the sound cards' mixer lines was asked ("2/1/3 mute").
TPlayoutCallLog& MixerLineCalls();

// A playlist that plays: it logs the automation commands and whether it was locked while it was
// asked whether it plays.
class TFakePlaybackControl : public TStubPlaybackControl {
public:
  TFakePlaybackControl(const Ref<IInstanceData>& iInstance, int iIndex, TPlayoutCallLog& iLog)
      : TStubPlaybackControl(iInstance), fIndex(iIndex), fLog(iLog) {}

  bool IsPlaying() override { return Playing; }
  int GetNextIndex() override { return NextIndex; }
  void SetAutomation(bool iValue) override {
    Automation = iValue;
    Log(iValue ? "automation on" : "automation off");
  }
  bool GetAutomation() override { return Automation; }
  void AutomationPlay() override { Log("play"); }
  void AutomationNext() override { Log("next"); }
  void AutomationStop() override { Log("stop"); }
  Ref<IPlaylist> GetNextItems() override { return NextItems; }

  bool Playing = false;
  int NextIndex = 0;
  bool Automation = false;
  // What GetNextItems hands out (the control's own list of next items).
  Ref<IPlaylist> NextItems;

private:
  void Log(const QString& iCall) { fLog.Add(QStringLiteral("control %1: %2").arg(fIndex).arg(iCall)); }

  const int fIndex;
  TPlayoutCallLog& fLog;
};

// Ports "COM1" to "COM4" that log what is sent to them.
class TFakeSerialPortManager : public TInterfacedObject, public virtual ISerialPortManager {
public:
  explicit TFakeSerialPortManager(TPlayoutCallLog& iLog) : fLog(iLog) {}
  Ref<IStrings> GetPortList() override;
  Ref<IComPort> GetPort(const QString& iName) override;

private:
  TPlayoutCallLog& fLog;
};

// A running instance of the playout with two playback controls and the fake serial ports.
class TFakePlayoutInstance : public TStubPlayoutInstance {
public:
  static Ref<TFakePlayoutInstance> Create(const TInstanceArguments& iArguments, TPlayoutCallLog& iLog);

  int GetPlaybackControlCount() override { return static_cast<int>(Controls.size()); }
  Ref<IPlaybackControl> GetPlaybackControl(int iIndex) override;
  Ref<ISerialPortManager> GetSerialPortManager() override { return fSerialPorts; }
  Ref<IDatabaseList> GetDatabases() override { return Databases; }
  void Finalize() override;

  std::vector<Ref<TFakePlaybackControl>> Controls;
  Ref<IDatabaseList> Databases;

private:
  TFakePlayoutInstance(const TInstanceArguments& iArguments, TPlayoutCallLog& iLog);
  Ref<ISerialPortManager> fSerialPorts;
};

// Actions of the core module, run in a fake playout (fPlayout) on the test clock.
class TActionTest : public TInstanceTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // A new action of the class, made by the playout's factory.
  Ref<IAction> NewAction(const QString& iClassID);
  template <class I>
  Ref<I> NewActionAs(const QString& iClassID) {
    return Supports<I>(NewAction(iClassID));
  }
  // The system log's lines since the playout's creation ("Error:..." and so on).
  QStringList PlayoutLogLines();
  TFakePlaybackControl& Control(int iIndex) { return *fPlayout->Controls[static_cast<std::size_t>(iIndex)]; }

  TPlayoutCallLog fCalls;
  Ref<TFakePlayoutInstance> fPlayout;
  std::unique_ptr<TRecordingObserver> fPlayoutLog;
};
