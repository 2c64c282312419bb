/*
 * Runs the recording path against a scripted sound system, so that an input opens, fails, gets
 * lost and comes back exactly when a test says so, and checks which record devices discovery
 * registers. Opening an input hands the backend a capture sink, which it prepares and keeps inside
 * its latest stream. Blocks pushed into that sink come out of the client streams, and a failure
 * reported to it travels back as log lines and messages to the stream data's observers. A test
 * must have the input open before it captures or reports a loss, since there is no stream until
 * the first successful opening.
 */
#include "TAudioEngineTest.h"

#include "modules/Audio/BassDeviceDiscovery.h"
#include "modules/Audio/IBassStreamData.h"
#include "modules/Audio/TBassDeviceInput.h"
#include "modules/Audio/TBassRecordDevice.h"
#include "modules/Audio/TBassRecordStreamData.h"
#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceList.h"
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

// A sound system with one input, "test", that the test can take down and bring back; it lists the
// endpoints the test gives it.
class TScriptedCaptureBackend : public TInterfacedObject, public IAudioBackend {
public:
  explicit TScriptedCaptureBackend(QString iName = QStringLiteral("TEST"),
                                   QList<TAudioEndpoint> iEndpoints = {})
      : fName(std::move(iName)), fEndpoints(std::move(iEndpoints)) {}
  QString Name() const override { return fName; }
  QList<TAudioEndpoint> Enumerate() override { return fEndpoints; }
  TAudioFormat Probe(const QString& iEndpointID, TAudioDirection, int) override {
    for (const TAudioEndpoint& endpoint : fEndpoints)
      if (endpoint.ID == iEndpointID) return endpoint.Format;
    // An ID that is not in the list still gets a format, the same 48 kHz stereo that the scripted
    // record device asks for.
    return {48000, 2};
  }
  Ref<IAudioStream> OpenOutput(const QString&, const TAudioFormat&, int, int, IAudioDeviceCallback*) override {
    throw EAudioDevice(QStringLiteral("no outputs"));
  }
  Ref<IAudioStream> OpenInput(const QString&, const TAudioFormat& iFormat, int,
                              const Ref<IAudioCaptureSink>& iSink) override {
    // This comes before the sink is touched, so a refused opening leaves Stream at the one opened
    // before it, or null if there was none.
    if (Down) throw EAudioDevice(QStringLiteral("Test: the server is down"));
    // The sink learns its format before a stream exists that could push into it.
    iSink->Prepare(iFormat);
    Stream = MakeRef<TScriptedCaptureStream>(iSink);
    return Stream;
  }

  // Pushes 480 stereo frames, 960 samples or 10 ms at 48 kHz, on the calling thread. Stream must
  // not be null, so an opening has to have succeeded first.
  void Capture(float iValue) {
    const std::vector<float> block(480 * 2, iValue);
    Stream->fSink->Push(block.data(), 480);
  }

  const QString fName;
  const QList<TAudioEndpoint> fEndpoints;
  // Read only when an input is opened: setting it does not disturb a stream that is already
  // running.
  bool Down = false;
  Ref<TScriptedCaptureStream> Stream;
};

// A physical input of one direction on the scripted system, as the sound systems' inputs are.
class TScriptedRecordDevice : public TUpdateObject, public virtual IRecordDeviceAccess {
public:
  // The input's messages are sent on as this object's own, which is how they reach whoever
  // observes the device. The callback holds a bare pointer to this object, so the input must not
  // call it once the object has gone.
  TScriptedRecordDevice(const Ref<IInstanceData>& iInstance, const Ref<IAudioBackend>& iBackend)
      : TUpdateObject(iInstance),
        fInput(MakeRef<TBassDeviceInput>(iInstance, iBackend, QStringLiteral("test"),
                                         QStringLiteral("Test input"), QStringLiteral("TEST_Open"),
                                         [this](const QString& iMessageType, const QVariantList& iData) {
                                           SendMessageWithData(iMessageType, iData);
                                         })) {}
  // Closes the input while the object its callback points to still exists.
  ~TScriptedRecordDevice() override { fInput->Close(); }

  TAudioHandle AcquireRecordDevice(int) override { return fInput->AcquireInput({48000, 2}); }
  void ReleaseRecordDevice(int) override { fInput->ReleaseInput(); }
  Ref<ILevelInfo> GetRecordLevelInfo(int) override { return fInput->LevelInfo(); }

private:
  Ref<TBassDeviceInput> fInput;
};

class PhysicalRecordDeviceTest : public TAudioEngineTest {
protected:
  void SetUp() override {
    TAudioEngineTest::SetUp();
    fBackend = MakeRef<TScriptedCaptureBackend>();
    fInput = MakeRef<TScriptedRecordDevice>(Ref<IInstanceData>(fInstance), Ref<IAudioBackend>(fBackend));
    // The 0, 2 and 1 before the flag are the channel offset, the channel count and the number of
    // regions: both channels of the stereo input, as one region.
    fDevice = MakeRef<TBassRecordDevice>(Ref<IInstanceData>(fInstance), Ref<IRecordDeviceAccess>(fInput), 0,
                                         0, 2, 1, true, QStringLiteral("TEST"), QStringLiteral("TEST:0"),
                                         QStringLiteral("Test input"), QString());
  }
  // The device goes before the input it was built on, and both go before the base class takes down
  // the engine they were created with.
  void TearDown() override {
    fDevice = nullptr;
    fInput = nullptr;
    TAudioEngineTest::TearDown();
  }

  // The losses and returns the stream data passed on, as type and milliseconds.
  std::vector<std::pair<QString, qint64>> InputStates(TRecordingObserver& iObserver) {
    // Messages arrive asynchronously, so they are waited for first. It is an EXPECT because
    // gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(WaitUntilMessagesIdle());
    std::vector<std::pair<QString, qint64>> states;
    // A message without data counts as 0 milliseconds, as value(0) of an empty list converts to 0.
    for (const TRecordedMessage& message : iObserver.Messages())
      states.emplace_back(message.MessageType, message.Data.value(0).toLongLong());
    return states;
  }
  // One block of the client stream, its first sample.
  float ReadClient(TAudioHandle iClient) {
    std::vector<float> block(480 * 2);
    // Lengths are in bytes: 480 frames of 2 floats make 3840. A short read fails here, so each
    // call takes exactly what one Capture delivered.
    EXPECT_EQ(AudioChannelGetData(iClient, block.data(), std::uint32_t(block.size() * sizeof(float))),
              int(block.size() * sizeof(float)));
    return block.front();
  }

  Ref<TScriptedCaptureBackend> fBackend;
  Ref<TScriptedRecordDevice> fInput;
  Ref<TBassRecordDevice> fDevice;
};

// The failed attempt must not count as a use: afterwards one Acquire opens the input and one
// ReleaseDevice closes it again. The level info serves as the sign of an open input, being null
// while it is closed.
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
  // The stream data holds the input open from here on, which gives the backend the stream that
  // Capture needs.
  const auto data =
      MakeRef<TBassRecordStreamData>(Ref<IInstanceData>(fInstance), Ref<IBassRecordDevice>(fDevice));
  TRecordingObserver observer{Ref<IInstanceData>(fInstance)};
  data->AddObserver(observer.Handle());
  const TAudioHandle client = data->GetClientStream(asfDecode | asfFloat);
  fBackend->Capture(0.5f);
  EXPECT_FLOAT_EQ(ReadClient(client), 0.5f);

  fBackend->Stream->fSink->DeviceFailed("Test: the server went away");
  fBackend->Down = true;
  // The clock has not moved since the loss, so the error logged here comes from the loss itself
  // and not from a retry.
  AudioSyncPumpDrain();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_TRUE(
      LogLines().contains(QStringLiteral("Error:Error recording from audio device Test input: "
                                         "Test: the server went away")));
  // The first retry falls due 1000 ms after the loss and fails because Down is set; the second, at
  // 2000 ms, finds the system back.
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
  // Goes through the stream of the reopening, while the client handle is still the first one. The
  // value differs from the earlier 0.5, so leftover samples could not pass for new ones.
  fBackend->Capture(0.25f);
  EXPECT_FLOAT_EQ(ReadClient(client), 0.25f);
  data->FreeClientStream(client);
}

// A loss reported by an input that was closed and opened again meanwhile is not the running one's.
TEST_F(PhysicalRecordDeviceTest, ALateLossOfAnEarlierOpeningChangesNothing) {
  fDevice->Acquire();
  // Keeps the first opening's sink alive, as the next opening replaces Stream.
  const Ref<IAudioCaptureSink> earlier = fBackend->Stream->fSink;
  fDevice->ReleaseDevice();
  fDevice->Acquire();
  earlier->DeviceFailed("Test: too late");
  Play(10);
  // The lines are joined because contains on a string list matches whole entries only, and the
  // text would be just a part of one.
  EXPECT_FALSE(LogLines().join('\n').contains(QStringLiteral("too late")));
  fDevice->ReleaseDevice();
}

// The inputs of ALSA and PulseAudio register their record devices under the engine's device IDs
// (the JACK server's channel groups are checked on a real server, in BassDevicesJackIntegration).
TEST_F(PhysicalRecordDeviceTest, TheInputsOfEachSoundSystemRegisterTheirRecordDevices) {
  const auto input = [](const QString& iID, const QString& iName, int iChannels, int iIndex,
                        bool iMonitor = false) {
    TAudioEndpoint endpoint{iID, iName, adInput, TAudioFormat{48000, iChannels}, iMonitor, false};
    endpoint.Index = iIndex;
    return endpoint;
  };
  struct TCase {
    QString Backend;
    QList<TAudioEndpoint> Inputs;
    QString Section, Key, Value;
    QStringList Devices;  // "ID|display name|channels"
  };
  // In the first case the setting cuts BASS:0 to one channel, while the WASAPI device of the same
  // card keeps the endpoint's two; "pulse" has no name and is shown by its ID. The second marks a
  // monitor as loopback, and the third expects no device at all for an input set to exclusive
  // mode.
  const TCase cases[] = {
      {"ALSA",
       {input("hw:1", "USB Audio", 2, 0), input("pulse", "", 2, 1)},
       "Record Device 0",
       "Channels",
       "1",
       // A card's "hw:" device is an endpoint of its own too.
       {"BASS:0|ALSA: USB Audio|1", "BASS:1|ALSA: pulse|2", "WASAPI:hw:1|ALSA: USB Audio|2"}},
      {"PulseAudio",
       {input("null.monitor", "Monitor of Null Output", 2, 0, true)},
       {},
       {},
       {},
       {"WASAPI:null.monitor|PulseAudio: Monitor of Null Output (loopback)|2"}},
      {"PulseAudio", {input("mic", "Microphone", 1, 0)}, "WASAPI Record Device mic", "Mode", "Exclusive", {}},
  };
  const Ref<IConfiguration> config = fInstance->GetConfig();
  for (const TCase& test : cases) {
    // Settings stay in the configuration for the cases that follow, so a new case must not count
    // on a default that an earlier one has changed.
    if (!test.Section.isEmpty())
      config->WriteString(QStringLiteral("bass"), test.Section, test.Key, test.Value);
    const Ref<IAudioBackend> system = MakeRef<TScriptedCaptureBackend>(test.Backend, test.Inputs);
    // The first place is for ALSA and the second for PulseAudio; the system not under test is
    // null.
    TBassPhysicalDevices found =
        DiscoverBassDevices(Ref<IInstanceData>(fInstance), test.Backend == QLatin1String("ALSA")
                                                               ? TBassSoundSystems{system, nullptr}
                                                               : TBassSoundSystems{nullptr, system});
    QStringList devices;
    const Ref<IRecordDeviceList> list = fInstance->GetRecordDevices();
    for (int index = 0; index < list->GetCount(); ++index)
      if (const Ref<IRecordDevice> device = list->GetItem(index); device->GetID() != QLatin1String("NOAUDIO"))
        devices.append(QStringLiteral("%1|%2|%3")
                           .arg(device->GetID(), device->GetDisplayName())
                           .arg(device->GetChannelCount()));
    // The list keeps its devices in the order of their names.
    QStringList expected = test.Devices;
    devices.sort();
    expected.sort();
    EXPECT_EQ(devices, expected) << test.Backend.toStdString() << " " << test.Value.toStdString();
    // The next case reads the same engine's list, where devices left over from this one would show
    // up as unexpected.
    RemoveBassDevices(Ref<IInstanceData>(fInstance), found);
  }
}
