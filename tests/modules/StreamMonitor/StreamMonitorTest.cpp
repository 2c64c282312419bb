/*
 * Runs the stream monitor against loopback servers and checks stream states, connection counts,
 * log lines and scripts. The servers start before the instance because ConfigureInstance writes
 * their URLs into its configuration, and section i becomes stream i. A test then switches streams
 * on and calls PlayUntil, which renders audio to advance the test clock while the sockets work in
 * real time. Outcomes are read from the streams, from MonitorLog or from a recording observer. The
 * last fixture adds a bare listening socket that answers only when the test tells it to, so a
 * stream can be caught while it is opening.
 */
#include "TAudioEngineTest.h"
#include "TIcyTestServer.h"

#include "modules/StreamMonitor/IMonitoredStreamList.h"
#include "modules/StreamMonitor/TMonitoredStream.h"
#include "modules/StreamMonitor/TStreamMonitorModule.h"
#include "modules/Scripting/TTrevalonScript.h"
#include "support/AudioFixtures.h"
#include "Playlist/IActionList.h"
#include "Classes/Instance/InstanceTools.h"

#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <functional>
#include <memory>

namespace {

// An MP3 without tags or info frame, sent over and over as one endless stream.
QByteArray StreamAudio() {
  TAudioFixture fixture;
  fixture.Extension = QStringLiteral("mp3");
  fixture.Seconds = 2;
  fixture.Source = QStringLiteral("sine=frequency=440:duration=%1:sample_rate=%2");
  // An info frame or ID3v2 tag would turn up again at each seam when the bytes are repeated, in
  // the middle of the audio.
  fixture.EncoderArguments = {QStringLiteral("-c:a"),           QStringLiteral("libmp3lame"),
                              QStringLiteral("-write_xing"),    QStringLiteral("0"),
                              QStringLiteral("-id3v2_version"), QStringLiteral("0")};
  QFile file(AudioFixturePath(fixture));
  // EXPECT rather than ASSERT, since ASSERT needs a function that returns void. If the open fails,
  // the failure is recorded and an empty array is returned.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

// StateLine builds its expected log lines with this, so the tests follow the enum's captions
// instead of repeating their wording.
QString Caption(TMonitoredStreamState iState) {
  return TEnum<TMonitoredStreamState>::ToCaption(iState);
}

}  // namespace

// The stream monitor over streams of loopback servers, played on the no-audio device on the test
// clock. The network runs in real time, so states are awaited (with a generous deadline).
class StreamMonitorIntegration : public TAudioEngineTest {
protected:
  // One stream section of the configuration. The defaults fill what a test leaves out: {URL(0),
  // "Main", 1} keeps a check interval of 5 seconds.
  struct TStreamSetting {
    QString URL;
    QString Description;
    int Priority = 1;
    int CheckInterval = 5;
  };

  void SetUp() override {
    const QByteArray audio = StreamAudio();
    for (auto& server : fServers)
      server = std::make_unique<TIcyTestServer>(audio, [](int) { return QByteArray(); });
    // The servers must exist by now, because the base set-up leads to ConfigureInstance, where
    // derived fixtures ask for URL(0) and URL(1).
    TAudioEngineTest::SetUp();
    fMonitor = GetModule<IStreamMonitorModule>(Ref<IInstanceData>(fInstance), true);
  }
  void TearDown() override {
    // The streams are switched off while both the instance and the servers still exist, and the
    // reference is dropped before the instance goes. The monitor is null if a derived SetUp failed
    // before it reached the base; googletest still calls TearDown then.
    if (fMonitor) fMonitor->GetStreams()->SetActive(false);
    fMonitor = nullptr;
    TAudioEngineTest::TearDown();
    for (auto& server : fServers) server.reset();
  }
  std::vector<const TInstanceObjectClass*> InstanceModules() override {
    // The base list is extended, not replaced, so the modules the audio engine tests need stay in
    // the instance.
    std::vector<const TInstanceObjectClass*> modules = TAudioEngineTest::InstanceModules();
    modules.push_back(&TStreamMonitorModule::ClassInfo());
    return modules;
  }
  void ConfigureInstance(IConfiguration& ioConfig) override {
    // fSettings[0] goes to section Stream0, fSettings[1] to Stream1, and the tests count on
    // GetItem returning them in that order. With no settings no section is written, and the
    // monitor has no streams.
    for (std::size_t i = 0; i < fSettings.size(); ++i) {
      const QString section = QStringLiteral("Stream") + QString::number(i);
      const TStreamSetting& setting = fSettings[i];
      ioConfig.WriteString(TStreamMonitorModule::kCategory, section, QStringLiteral("Type"),
                           QStringLiteral("Stream"));
      ioConfig.WriteString(TStreamMonitorModule::kCategory, section, QStringLiteral("URL"), setting.URL);
      ioConfig.WriteString(TStreamMonitorModule::kCategory, section, QStringLiteral("Description"),
                           setting.Description);
      ioConfig.WriteInteger(TStreamMonitorModule::kCategory, section, QStringLiteral("Priority"),
                            setting.Priority);
      ioConfig.WriteInteger(TStreamMonitorModule::kCategory, section, QStringLiteral("CheckInterval"),
                            setting.CheckInterval);
    }
    // An action list file is written only for a kind that has a command. The command is put into
    // the XML as it stands, so it must not contain markup characters such as < or &.
    for (const TStreamMonitorActionList kind : {smalOnAir, smalOffAir})
      if (!fActionCommands[kind].isEmpty())
        WriteTempFile(
            QStringLiteral("config/") +
                QFileInfo(TStreamMonitorModule::ActionListFilename({}, kind)).fileName(),
            R"(<?xml version="1.0" encoding="UTF-8"?><ActionList><Action Class="ExecuteCommand"><Command>)" +
                fActionCommands[kind].toUtf8() + "</Command></Action></ActionList>");
  }
  QString URL(int iServer) const { return QString::fromLatin1(fServers[std::size_t(iServer)]->URL("/live")); }
  // Nothing is caught here: an exception from compiling or executing reaches the calling test,
  // which is what EXPECT_NO_THROW below depends on.
  void RunScript(const char* iText) {
    TTrevalonScript script(Ref<IInstanceData>(fInstance), nullptr);
    script.Script() = QString::fromUtf8(iText).split(QLatin1Char('\n'));
    script.Compile();
    script.Execute();
  }
  Ref<IMonitoredStream> Stream(int iIndex) { return fMonitor->GetStreams()->GetItem(iIndex); }
  // Renders in 100 ms steps until the condition holds, for at most 60 s of real time (a safety net
  // for a loaded machine, not a measure).
  bool PlayUntil(const std::function<bool()>& iDone) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The condition is asked before the first step, so one that already holds returns true without
    // moving the test clock. The result must be checked, as running out of time only returns
    // false.
    while (!iDone()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Play(100);
    }
    return true;
  }
  // Compares by position: States({mssOnAir, mssAvailable}) wants stream 0 on air and stream 1
  // available. The list must not be longer than the number of streams.
  bool States(std::initializer_list<TMonitoredStreamState> iStates) {
    int i = 0;
    for (const TMonitoredStreamState state : iStates)
      if (Stream(i++)->GetState() != state) return false;
    return true;
  }
  // The monitor's own log lines, in order.
  QStringList MonitorLog() {
    QStringList lines;
    // The first pattern catches the monitor's state lines, the second the lines the action lists
    // write, such as "Info:monitor on". The match is case-sensitive, so neither pattern covers the
    // other.
    for (const QString& line : LogLines())
      if (line.contains(QStringLiteral("Stream Monitor")) || line.contains(QStringLiteral("monitor ")))
        lines.append(line);
    return lines;
  }
  // The expected line of one state change. With the description "Main" the stream is named "Main
  // (URL)", without one by its URL alone.
  QString StateLine(int iServer, TMonitoredStreamState iState, const QString& iDescription = {}) {
    const QString name =
        iDescription.isEmpty() ? URL(iServer) : iDescription + QStringLiteral(" (") + URL(iServer) + ')';
    return QStringLiteral("Info:Stream Monitor: Stream ") + name + QStringLiteral(" is now ") +
           Caption(iState);
  }

  std::array<std::unique_ptr<TIcyTestServer>, 2> fServers;
  // Derived fixtures fill this in their ConfigureInstance before they call the base version, which
  // writes it out.
  std::vector<TStreamSetting> fSettings;
  // Indexed by TStreamMonitorActionList; an empty entry means that no file is written for that
  // kind.
  std::array<QString, kStreamMonitorActionListCount> fActionCommands;
  Ref<IStreamMonitorModule> fMonitor;
};

// Streams with priorities 1 and 2 on two servers, and the action lists logging.
class StreamMonitorPriorities : public StreamMonitorIntegration {
protected:
  void SetUp() override {
    // Set before the base set-up, which writes the action list files from these commands.
    fActionCommands = {QStringLiteral("SYSTEMLOG monitor on"), QStringLiteral("SYSTEMLOG monitor off")};
    StreamMonitorIntegration::SetUp();
  }
  void ConfigureInstance(IConfiguration& ioConfig) override {
    // The second stream has no description, so its log lines do not contain "Main" and can be told
    // apart from those of the first.
    fSettings = {{URL(0), QStringLiteral("Main"), 1}, {URL(1), QString(), 2}};
    StreamMonitorIntegration::ConfigureInstance(ioConfig);
  }
};

TEST_F(StreamMonitorPriorities, OutsidePlayoutTheStreamsLoadButStayDisabled) {
  ASSERT_EQ(fMonitor->GetStreams()->GetCount(), 2);
  EXPECT_EQ(Stream(0)->GetURL(), URL(0));
  EXPECT_EQ(Stream(0)->GetDescription(), QStringLiteral("Main"));
  EXPECT_EQ(Stream(1)->GetPriority(), 2);
  EXPECT_EQ(Stream(1)->GetCheckInterval(), 5);
  // Six seconds on the test clock are more than the check interval of 5, so a disabled stream that
  // still checked its server would show up as a connection.
  Play(6000);
  EXPECT_TRUE(States({mssDisabled, mssDisabled}));
  EXPECT_EQ(fServers[0]->Connections() + fServers[1]->Connections(), 0);
  // Starting a stream that is not available changes nothing.
  Stream(0)->Start();
  EXPECT_EQ(Stream(0)->GetState(), mssDisabled);
  // The one action is the SYSTEMLOG command that ConfigureInstance wrote to the on-air file.
  EXPECT_EQ(fMonitor->GetActionList(smalOnAir)->GetCount(), 1);
  EXPECT_TRUE(MonitorLog().isEmpty());
}

TEST_F(StreamMonitorPriorities, TheBestAvailableStreamIsOnAirAndTheActionsRunAtTheEdges) {
  fMonitor->GetStreams()->SetActive(true);
  // The second stream is ready too but is held at available, because priority 1 goes before
  // priority 2.
  ASSERT_TRUE(PlayUntil([&] { return States({mssOnAir, mssAvailable}); }));
  // Awaited separately, as the line written by the action list need not be there yet when the
  // states are reached.
  ASSERT_TRUE(PlayUntil([&] { return MonitorLog().contains(QStringLiteral("Info:monitor on")); }));

  // Stream 1 ends: it goes offline, stream 2 takes over.
  fServers[0]->SetRefusing(true);
  // Refusing comes before the drop; the other way round, a quick reconnect could get through and
  // the stream might not stay offline.
  fServers[0]->DropConnections();
  ASSERT_TRUE(PlayUntil([&] { return States({mssOffline, mssOnAir}); }));
  // Stream 1 is back: stream 2 is stopped again.
  fServers[0]->SetRefusing(false);
  ASSERT_TRUE(PlayUntil([&] { return States({mssOnAir, mssAvailable}); }));
  // Both end: the off-air actions run.
  for (auto& server : fServers) {
    server->SetRefusing(true);
    server->DropConnections();
  }
  ASSERT_TRUE(PlayUntil([&] { return States({mssOffline, mssOffline}); }));
  ASSERT_TRUE(PlayUntil([&] { return MonitorLog().contains(QStringLiteral("Info:monitor off")); }));

  fMonitor->GetStreams()->SetActive(false);
  EXPECT_TRUE(States({mssDisabled, mssDisabled}));
  // Only the lines of "Main" are compared, because those of the other stream fall between them at
  // times that depend on the network. No line for disabled is expected, although the streams have
  // just been switched off.
  const QStringList expected{
      StateLine(0, mssAvailable, QStringLiteral("Main")), StateLine(0, mssOnAir, QStringLiteral("Main")),
      StateLine(0, mssOffline, QStringLiteral("Main")),   StateLine(0, mssAvailable, QStringLiteral("Main")),
      StateLine(0, mssOnAir, QStringLiteral("Main")),     StateLine(0, mssOffline, QStringLiteral("Main"))};
  QStringList first;
  for (const QString& line : MonitorLog())
    if (line.contains(QStringLiteral("Main"))) first.append(line);
  EXPECT_EQ(first, expected);
  // "Main" went on air twice, yet the actions ran once: while one stream takes over from the
  // other, the monitor as a whole stays on air. The same holds for the off-air actions, which wait
  // until both streams are offline.
  EXPECT_EQ(MonitorLog().count(QStringLiteral("Info:monitor on")), 1);
  EXPECT_EQ(MonitorLog().count(QStringLiteral("Info:monitor off")), 1);
}

// Streams of equal priority, and a stream nobody answers.
class StreamMonitorCases : public StreamMonitorIntegration {
protected:
  void ConfigureInstance(IConfiguration& ioConfig) override {
    // Equal priorities, so neither stream has to give way to the other.
    fSettings = {{URL(0), QString(), 1}, {URL(1), QString(), 1}};
    StreamMonitorIntegration::ConfigureInstance(ioConfig);
  }
};

TEST_F(StreamMonitorCases, StreamsOfTheSameBestPriorityPlayTogether) {
  fMonitor->GetStreams()->SetActive(true);
  ASSERT_TRUE(PlayUntil([&] { return States({mssOnAir, mssOnAir}); }));
  // Switching off logs nothing.
  const int lines = MonitorLog().size();
  fMonitor->GetStreams()->SetActive(false);
  EXPECT_EQ(MonitorLog().size(), lines);
  // Switching on logs nothing until a source is prepared.
  EXPECT_FALSE(MonitorLog().contains(StateLine(0, mssOffline)));
}

TEST_F(StreamMonitorCases, AnUnreachableStreamStaysOfflineSilentlyAndIsTriedEachInterval) {
  // A check interval below one second counts as one: the stream is not reopened without pause.
  for (const int interval : {5, 0, -3}) {
    // The three rounds share their assertions; the trace adds the interval to a failure message.
    SCOPED_TRACE(interval);
    fServers[0]->SetRefusing(true);
    const Ref<IMonitoredStream> stream = Stream(0);
    stream->SetCheckInterval(interval);
    // The counter includes refused attempts and runs on through all rounds, so each round measures
    // from its own starting value.
    const int before = fServers[0]->Connections();
    stream->SetActive(true);
    ASSERT_TRUE(PlayUntil([&] { return fServers[0]->Connections() > before; }));
    // The next try waits for the clock.
    const int first = fServers[0]->Connections();
    EXPECT_TRUE(WaitUntilMessagesIdle());
    // No audio is rendered between the two counts, so the test clock stands still. An interval of
    // 0 or -3 taken literally would show here as a further connection.
    EXPECT_EQ(fServers[0]->Connections(), first);
    ASSERT_TRUE(PlayUntil([&] { return fServers[0]->Connections() > first; }));
    EXPECT_EQ(stream->GetState(), mssOffline);
    stream->SetActive(false);
  }
  EXPECT_TRUE(MonitorLog().isEmpty());
}

TEST_F(StreamMonitorCases, ChangingTheURLOfAnActiveStreamRestartsItOnce) {
  const Ref<IMonitoredStream> stream = Stream(0);
  stream->SetActive(true);
  ASSERT_TRUE(PlayUntil([&] { return stream->GetState() == mssOnAir; }));
  // The observer joins only after the stream is on air, so the first start is not recorded and the
  // list holds the restart alone.
  TRecordingObserver states{Ref<IInstanceData>(fInstance)};
  stream->AddObserver(states.Handle());
  stream->SetURL(URL(1));
  ASSERT_TRUE(PlayUntil([&] { return stream->GetState() == mssOnAir; }));
  std::vector<std::pair<int, int>> changes;
  for (const TRecordedMessage& message : states.Messages())
    if (message.MessageType == kMonitoredStreamStateChange)
      changes.emplace_back(message.Data[0].toInt(), message.Data[1].toInt());
  // Each pair is the old and the new state, and each new state is the old one of the next pair. A
  // second restart would add further pairs and fail the comparison.
  const std::vector<std::pair<int, int>> expected{{mssOnAir, mssDisabled},
                                                  {mssDisabled, mssOffline},
                                                  {mssOffline, mssAvailable},
                                                  {mssAvailable, mssOnAir}};
  EXPECT_EQ(changes, expected);
  // The observer is a local object, so it is taken off the stream before it goes out of scope.
  stream->RemoveObserver(states.Handle());
}

// Scripts reach the monitor, its streams, its action lists and its constants.
TEST_F(StreamMonitorPriorities, ScriptsReachTheMonitorAndStartingAnOfflineStreamChangesNothing) {
  Stream(0)->SetActive(true);
  fServers[0]->SetRefusing(true);
  ASSERT_TRUE(PlayUntil([&] { return fServers[0]->Connections() > 0; }));
  ASSERT_EQ(Stream(0)->GetState(), mssOffline);
  // The script hands its findings back through the description of stream 1: the constant
  // ccStreamMonitor, then 1 for cdMSState, 1 for the single on-air action and 1 as the ordinal of
  // the offline state. Together they read "StreamMonitor 1 1 1".
  RunScript(R"(begin
  StreamMonitor.GetStreams.GetItem(0).Start;
  StreamMonitor.GetStreams.GetItem(1).SetDescription(ccStreamMonitor + ' ' + IntToStr(cdMSState) + ' ' +
    IntToStr(StreamMonitor.GetActionList(smalOnAir).GetCount) + ' ' +
    IntToStr(Ord(StreamMonitor.GetStreams.GetItem(0).GetState)));
end.)");
  EXPECT_EQ(Stream(0)->GetState(), mssOffline);
  EXPECT_EQ(Stream(1)->GetDescription(), QStringLiteral("StreamMonitor 1 1 1"));
  EXPECT_EQ(IMonitoredStream::kStateChanged, 1u);
}

TEST_F(StreamMonitorIntegration, ScriptsFindTheMonitorWithoutStreams) {
  // This fixture leaves fSettings empty, so the count is 0 and the branch with GetItem(0) is
  // compiled but not executed.
  EXPECT_NO_THROW(RunScript(R"(begin
  if StreamMonitor.GetStreams.GetCount <> 0 then StreamMonitor.GetStreams.GetItem(0).Stop;
end.)"));
  EXPECT_EQ(fMonitor->GetStreams()->GetCount(), 0);
}

// A stream whose server has taken the request and not answered yet.
class StreamMonitorHeldOpen : public StreamMonitorIntegration {
protected:
  void SetUp() override {
    fListener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The port in the address is still zero, so the system picks a free one; getsockname reads it
    // back below. It has to be known before the base set-up, because ConfigureInstance puts it
    // into the stream's URL.
    ASSERT_EQ(::bind(fListener, reinterpret_cast<sockaddr*>(&address), length), 0);
    // From here the system completes connections by itself, so the stream can connect and send its
    // request before AcceptRequest is called.
    ASSERT_EQ(::listen(fListener, 4), 0);
    ASSERT_EQ(::getsockname(fListener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    fPort = ntohs(address.sin_port);
    StreamMonitorIntegration::SetUp();
  }
  void TearDown() override {
    // Closed before the base switches the stream off. That switch waits for the opening thread,
    // and a thread still waiting for an answer is released when the connection ends.
    if (fClient >= 0) ::close(fClient);
    StreamMonitorIntegration::TearDown();
    ::close(fListener);
  }
  void ConfigureInstance(IConfiguration& ioConfig) override {
    fSettings = {{QStringLiteral("http://127.0.0.1:%1/held").arg(fPort), QString(), 1}};
    StreamMonitorIntegration::ConfigureInstance(ioConfig);
  }
  // The stream's request has arrived (at most 60 s of real time, a safety net).
  bool AcceptRequest() {
    pollfd waiting{fListener, POLLIN, 0};
    // 1 means a connection is pending, so accept has one to take. A timeout gives 0 and an error
    // -1, and both count as no request.
    if (::poll(&waiting, 1, 60000) != 1) return false;
    fClient = ::accept(fListener, nullptr, nullptr);
    return fClient >= 0;
  }

  int fListener = -1;
  int fPort = 0;
  // Stays -1 until AcceptRequest has taken a connection; TearDown closes it only then.
  int fClient = -1;
};

TEST_F(StreamMonitorHeldOpen, AStreamSwitchedOffWhileItOpensEndsWhenTheOpenReturnsAndIsNeverAvailable) {
  const Ref<IMonitoredStream> stream = Stream(0);
  TRecordingObserver states{Ref<IInstanceData>(fInstance)};
  stream->AddObserver(states.Handle());
  stream->SetActive(true);
  ASSERT_TRUE(AcceptRequest());
  // Switching off blocks until the open returns, and the open returns only after the answer sent
  // below, so it needs a thread of its own.
  std::thread switchOff([&stream] { stream->SetActive(false); });
  // The switch holds the stream while it waits for the thread, which waits for the server.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // With a timeout of 0 this succeeds as long as nobody else holds the stream, and each success
  // must be paired with EndUpdate. The first failure shows that the switch-off has taken hold.
  while (stream->BeginUpdateWithTimeout(0)) {
    stream->EndUpdate();
    // Leaves the loop, not the test: destroying a std::thread that has not been joined would
    // terminate the program. The check of the send below is an EXPECT for the same reason.
    if (std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::yield();
  }
  // Now the server answers: the open succeeds, but the stream is switched off.
  const QByteArray audio = StreamAudio();
  const QByteArray answer = "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n" + audio + audio + audio;
  // With MSG_NOSIGNAL a connection closed by the stream makes send return an error instead of
  // raising SIGPIPE, which would end the whole test program.
  EXPECT_EQ(::send(fClient, answer.constData(), std::size_t(answer.size()), MSG_NOSIGNAL), answer.size());
  switchOff.join();
  EXPECT_TRUE(WaitUntilMessagesIdle());
  std::vector<int> reached;
  for (const TRecordedMessage& message : states.Messages())
    if (message.MessageType == kMonitoredStreamStateChange) reached.push_back(message.Data[1].toInt());
  // Only the new states are collected: offline from switching on, disabled from switching off. If
  // the late success of the open had counted, available would stand between them.
  EXPECT_EQ(reached, (std::vector<int>{mssOffline, mssDisabled}));
  EXPECT_EQ(stream->GetState(), mssDisabled);
  stream->RemoveObserver(states.Handle());
}
