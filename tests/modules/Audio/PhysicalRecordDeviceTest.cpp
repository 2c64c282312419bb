#include "TAudioEngineTest.h"

#include "modules/Audio/IBassStreamData.h"
#include "modules/Audio/TBaseBassPhysicalRecordDevice.h"
#include "modules/Audio/TBassRecordDevice.h"
#include "modules/Audio/TBassRecordStreamData.h"
#include "Classes/Base/TInterfacedObject.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/devices/EAudioDevice.h"

#include <gtest/gtest.h>

// A capture stream the test drives: it pushes what the test gives it and reports itself lost.
class TScriptedCaptureStream : public TInterfacedObject, public IAudioStream {
public:
  explicit TScriptedCaptureStream(Ref<IAudioCaptureSink> iSink) : fSink(std::move(iSink)) {}
  TAudioFormat Format() const override { return {48000, 2}; }
  int PeriodFrames() const override { return 480; }
  void Start() override {}
  void Stop() override {}
  std::int64_t DelayFrames() const override { return 0; }

  Ref<IAudioCaptureSink> fSink;
};

// A sound system with one input, "test", that the test can take down and bring back.
class TScriptedCaptureBackend : public TInterfacedObject, public IAudioBackend {
public:
  QString Name() const override { return QStringLiteral("TEST"); }
  QList<TAudioEndpoint> Enumerate() override { return {}; }
  TAudioFormat Probe(const QString&, TAudioDirection, int) override { return {48000, 2}; }
  Ref<IAudioStream> OpenOutput(const QString&, const TAudioFormat&, int, IAudioDeviceCallback*) override {
    throw EAudioDevice(QStringLiteral("no outputs"));
  }
  Ref<IAudioStream> OpenInput(const QString&, const TAudioFormat& iFormat, int,
                              const Ref<IAudioCaptureSink>& iSink) override {
    if (Down) throw EAudioDevice(QStringLiteral("Test: the server is down"));
    iSink->Prepare(iFormat);
    Stream = MakeRef<TScriptedCaptureStream>(iSink);
    return Stream;
  }

  void Capture(float iValue) {
    const std::vector<float> block(480 * 2, iValue);
    Stream->fSink->Push(block.data(), 480);
  }

  bool Down = false;
  Ref<TScriptedCaptureStream> Stream;
};

class TScriptedRecordDevice : public TBaseBassPhysicalRecordDevice {
public:
  TScriptedRecordDevice(const Ref<IInstanceData>& iInstance, const Ref<IAudioBackend>& iBackend)
      : TBaseBassPhysicalRecordDevice(iInstance, iBackend, 0, QStringLiteral("Test input")) {}

protected:
  QString GetEndpointID() override { return QStringLiteral("test"); }
  TAudioFormat GetWantedFormat() override { return {48000, 2}; }
  QString GetOpenContext() override { return QStringLiteral("TEST_Open"); }
};

class PhysicalRecordDeviceTest : public TAudioEngineTest {
protected:
  void SetUp() override {
    TAudioEngineTest::SetUp();
    fBackend = MakeRef<TScriptedCaptureBackend>();
    fInput = MakeRef<TScriptedRecordDevice>(Ref<IInstanceData>(fInstance), Ref<IAudioBackend>(fBackend));
    fDevice = MakeRef<TBassRecordDevice>(Ref<IInstanceData>(fInstance), Ref<IRecordDeviceAccess>(fInput), 0,
                                         0, 2, 1, true, QStringLiteral("TEST"), QStringLiteral("TEST:0"),
                                         QStringLiteral("Test input"), QString());
  }
  void TearDown() override {
    fDevice = nullptr;
    fInput = nullptr;
    TAudioEngineTest::TearDown();
  }

  // The losses and returns the stream data passed on, as type and milliseconds.
  std::vector<std::pair<QString, qint64>> InputStates(TRecordingObserver& iObserver) {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    std::vector<std::pair<QString, qint64>> states;
    for (const TRecordedMessage& message : iObserver.Messages())
      states.emplace_back(message.MessageType, message.Data.value(0).toLongLong());
    return states;
  }
  // One block of the client stream, its first sample.
  float ReadClient(TAudioHandle iClient) {
    std::vector<float> block(480 * 2);
    EXPECT_EQ(AudioChannelGetData(iClient, block.data(), std::uint32_t(block.size() * sizeof(float))),
              int(block.size() * sizeof(float)));
    return block.front();
  }

  Ref<TScriptedCaptureBackend> fBackend;
  Ref<TScriptedRecordDevice> fInput;
  Ref<TBassRecordDevice> fDevice;
};

TEST_F(PhysicalRecordDeviceTest, AnInputThatFailsToOpenRaisesWithItsCallAndStaysClosed) {
  fBackend->Down = true;
  try {
    fDevice->Acquire();
    FAIL() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("TEST_Open: Test: the server is down"));
  }
  EXPECT_FALSE(fInput->GetRecordLevelInfo(0));
  fBackend->Down = false;
  fDevice->Acquire();
  EXPECT_TRUE(fInput->GetRecordLevelInfo(0));
  fDevice->ReleaseDevice();
  EXPECT_FALSE(fInput->GetRecordLevelInfo(0));
}

// A lost input is reported as the device's error and tried again every second of the clock; its
// client streams go on from the same record channel once it is back.
TEST_F(PhysicalRecordDeviceTest, ALostInputIsReportedAndReopenedUnderItsClientStreams) {
  const auto data =
      MakeRef<TBassRecordStreamData>(Ref<IInstanceData>(fInstance), Ref<IBassRecordDevice>(fDevice));
  TRecordingObserver observer{Ref<IInstanceData>(fInstance)};
  data->AddObserver(observer.Handle());
  const TAudioHandle client = data->GetClientStream(asfDecode | asfFloat);
  fBackend->Capture(0.5f);
  EXPECT_FLOAT_EQ(ReadClient(client), 0.5f);

  fBackend->Stream->fSink->DeviceFailed("Test: the server went away");
  fBackend->Down = true;
  AudioSyncPumpDrain();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_TRUE(
      LogLines().contains(QStringLiteral("Error:Error recording from audio device Test input: "
                                         "Test: the server went away")));
  Play(1000);
  EXPECT_TRUE(
      LogLines().contains(QStringLiteral("Warning:Unable to reconnect to Test input after 1000 "
                                         "milliseconds: TEST_Open: Test: the server is down")));
  fBackend->Down = false;
  Play(1000);
  EXPECT_TRUE(
      LogLines().contains(QStringLiteral("Warning:Reconnected to Test input after 2000 milliseconds")));
  EXPECT_EQ(InputStates(observer), (std::vector<std::pair<QString, qint64>>{{kStreamDataConnectionLost, 0},
                                                                            {kStreamDataConnectionLost, 1000},
                                                                            {kConnectionEstablished, 0}}));
  fBackend->Capture(0.25f);
  EXPECT_FLOAT_EQ(ReadClient(client), 0.25f);
  data->FreeClientStream(client);
}

// A loss reported by an input that was closed and opened again meanwhile is not the running one's.
TEST_F(PhysicalRecordDeviceTest, ALateLossOfAnEarlierOpeningChangesNothing) {
  fDevice->Acquire();
  const Ref<IAudioCaptureSink> earlier = fBackend->Stream->fSink;
  fDevice->ReleaseDevice();
  fDevice->Acquire();
  earlier->DeviceFailed("Test: too late");
  Play(10);
  EXPECT_FALSE(LogLines().join('\n').contains(QStringLiteral("too late")));
  fDevice->ReleaseDevice();
}
