/*
 * Builds the playout that the action tests run in, with doubles in place of mixers, scripting,
 * serial ports and playback controls that note what they were asked to do. The test module brings
 * the class attributes of the playlist model and the actions into the instance, so that NewAction
 * can create actions by class ID. Doubles that are handed a log write to the fixture's fCalls; the
 * mixer and the scripting module get none and write to the process-wide logs of MixerLineCalls and
 * ScriptCalls.
 */
#include "TActionTest.h"

#include "Actions/ActionClasses.h"
#include "Actions/IMixerLines.h"
#include "Playlist/PlaylistModelClasses.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Instance/IScriptingModule.h"
#include "Classes/Scripting/INotificationScriptList.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Instance/TModule.h"
#include "Classes/Serial/ESerialPortError.h"

namespace ActionTestDoubles {

// Stands for the sound cards' mixers, ahead of the ALSA ones.
class TFakeMixerLines : public TInstanceObject, public virtual IMixerLines {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info =
        TInstanceObjectClass::Declare<TFakeMixerLines, TInstanceObject>("TFakeMixerLines", {ClassIDAttribute("FakeMixer")});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TInstanceObject::TInstanceObject;

  void SetLineMute(int iDevice, int iDestination, int iSource, bool iMute) override {
    MixerLineCalls().Add(QStringLiteral("%1/%2/%3 %4").arg(iDevice).arg(iDestination).arg(iSource).arg(
        iMute ? QStringLiteral("mute") : QStringLiteral("unmute")));
  }
  QStringList GetDeviceNames() override { return {}; }
  QStringList GetDestinationNames(int) override { return {}; }
  QStringList GetSourceNames(int, int) override { return {}; }
};

// Also the scripting module: it logs the scripts it runs and fails those named "broken".
class TActionTestModule : public TModule, public virtual IScriptingModule {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = [] {
      TAttributeList attributes = PlaylistModelClassAttributes();
      for (const TAttribute& attribute : ActionClassAttributes()) attributes.push_back(attribute);
      attributes.push_back(ProvidesClassAttribute(IMixerLines::IID, TFakeMixerLines::ClassInfo(), 10));
      attributes.push_back(ClassIDAttribute("ActionTest"));
      return TInstanceObjectClass::Declare<TActionTestModule, TModule>("TActionTestModule", attributes);
    }();
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TModule::TModule;

  // A failing script throws before anything is logged, so it leaves no entry in ScriptCalls.
  void RunScript(const QString& iFilename, const QString&, const Ref<IInterface>& iCurrentPlaylist) override {
    if (iFilename.contains(QStringLiteral("broken")))
      throw Exception(QStringLiteral("Script %1 failed").arg(iFilename));
    ScriptCalls().Add(QStringLiteral("script %1 on %2 items")
                          .arg(iFilename)
                          .arg(InterfaceCast<IPlaylist>(iCurrentPlaylist)->GetCount()));
  }
  Ref<INotificationScriptList> GetNotificationScripts() override { return {}; }
};

class TFakeComPort : public TInterfacedObject, public virtual IComPort {
public:
  TFakeComPort(int iPort, TPlayoutCallLog& iLog) : fPort(iPort), fLog(iLog) {}
  void AddObserver(TMessageHandle) override {}
  void RemoveObserver(TMessageHandle) override {}
  std::int64_t GetObjectID() override { return fPort; }
  void SetParameters(int, int, char, float) override {}
  void SetRxBuffer(int) override {}
  void SetTxBuffer(int) override {}
  void Open() override {}
  void Close() override {}
  // Bytes are logged as lower-case pairs with spaces, so CR LF on port 3 gives "COM3: 0d 0a".
  void SendStr(const QByteArray& iTx) override {
    fLog.Add(QStringLiteral("COM%1: %2").arg(fPort).arg(QString::fromLatin1(iTx.toHex(' '))));
  }
  int GetPort() override { return fPort; }
  void SetDTR(bool) override {}

private:
  const int fPort;
  TPlayoutCallLog& fLog;
};

}  // namespace ActionTestDoubles

using namespace ActionTestDoubles;

// This log lives as long as the test process and SetUp does not empty it, so a test has to take
// its entries or the next one finds them.
TPlayoutCallLog& ScriptCalls() {
  static TPlayoutCallLog calls;
  return calls;
}

TPlayoutCallLog& MixerLineCalls() {
  static TPlayoutCallLog calls;
  return calls;
}

Ref<IStrings> TFakeSerialPortManager::GetPortList() {
  const Ref<IStrings> result = MakeRef<TStringsAdapter>();
  for (int i = 1; i <= 4; ++i) result->Add(QStringLiteral("COM%1").arg(i));
  return result;
}

// Case is ignored and the port gets its number from the loop, so com3 is logged as COM3. A name
// outside COM1 to COM4 raises the error.
Ref<IComPort> TFakeSerialPortManager::GetPort(const QString& iName) {
  for (int i = 1; i <= 4; ++i)
    if (iName.compare(QStringLiteral("COM%1").arg(i), Qt::CaseInsensitive) == 0)
      return MakeRef<TFakeComPort>(i, fLog);
  throw ESerialPortError(FormatText("Invalid serial port: %s", {iName}));
}

Ref<TFakePlayoutInstance> TFakePlayoutInstance::Create(const TInstanceArguments& iArguments, TPlayoutCallLog& iLog) {
  // The Ref takes its own count before Release gives up the one from construction. In the other
  // order the count would reach zero and the instance would be gone before it is returned.
  Ref<TFakePlayoutInstance> instance(new TFakePlayoutInstance(iArguments, iLog));
  // Ends the hold of construction, as TInstanceData::Create does.
  instance->Release();
  return instance;
}

TFakePlayoutInstance::TFakePlayoutInstance(const TInstanceArguments& iArguments, TPlayoutCallLog& iLog)
    : TStubPlayoutInstance(iArguments), fSerialPorts(MakeRef<TFakeSerialPortManager>(iLog)) {}

// With the two controls from SetUp, 0 and 1 are valid and 2 raises. The negative check has to
// precede the cast, which would turn -1 into a huge index.
Ref<IPlaybackControl> TFakePlayoutInstance::GetPlaybackControl(int iIndex) {
  if (iIndex < 0 || iIndex >= GetPlaybackControlCount()) throw ERangeError("Range check error");
  return Controls[static_cast<std::size_t>(iIndex)];
}

// The controls were built with a reference to this instance; they and the databases are dropped
// before the base shuts down.
void TFakePlayoutInstance::Finalize() {
  Controls.clear();
  Databases = {};
  TInstanceData::Finalize();
}

// The observer is attached before Initialize so that start-up lines are recorded too. The controls
// are added afterwards, so the playout has none while it initializes.
void TActionTest::SetUp() {
  TInstanceTest::SetUp();
  TInstanceArguments arguments;
  arguments.RootFolder = TempPath("playout");
  arguments.ModuleClasses = {&TActionTestModule::ClassInfo()};
  fPlayout = TFakePlayoutInstance::Create(arguments, fCalls);
  fPlayoutLog = std::make_unique<TRecordingObserver>(fPlayout);
  fPlayout->GetLogger()->AddObserver(fPlayoutLog->Handle());
  fPlayout->Initialize();
  for (int i = 0; i < 2; ++i)
    fPlayout->Controls.push_back(MakeRef<TFakePlaybackControl>(Ref<IInstanceData>(fPlayout), i, fCalls));
}

// Pending messages are waited for while observer and instance still exist. The observer goes next,
// and the instance is finalized before the fixture gives up its reference.
void TActionTest::TearDown() {
  EXPECT_TRUE(WaitUntilMessagesIdle());
  fPlayoutLog.reset();
  fPlayout->Finalize();
  fPlayout = {};
  TInstanceTest::TearDown();
}

Ref<IAction> TActionTest::NewAction(const QString& iClassID) {
  return Supports<IAction>(fPlayout->GetFactory()->CreateObjectByClassID(IAction::IID, iClassID));
}

// Returns the lines gathered since SetUp, not just new ones, as nothing is cleared here. The
// category's key and the text are joined by a colon without a space.
QStringList TActionTest::PlayoutLogLines() {
  EXPECT_TRUE(WaitUntilMessagesIdle());
  QStringList result;
  for (const TRecordedMessage& message : fPlayoutLog->Messages())
    if (message.MessageType == kLoggerSystemLogMessage)
      result.append(TEnum<TLogCategory>::ToKey(static_cast<TLogCategory>(message.Data[0].toUInt())) + ':' +
                    message.Data[1].toString());
  return result;
}
