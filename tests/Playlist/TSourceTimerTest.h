#pragma once

#include "TPlaylistTest.h"

#include "Playlist/AudioEngineServices.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/TBaseAudioSource.h"
#include "Playlist/TSilenceAudioSource.h"

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

// A source standing in for a device's stream: it counts the commands it gets and reports its end
// when the test says so. It plays for no item, so it logs nothing of its own.
class TFakeStreamSource : public TBaseAudioSource {
public:
  TFakeStreamSource(const Ref<IInstanceData>& iInstance, bool iCueable = false)
      : TBaseAudioSource(iInstance, nullptr, QStringLiteral("FAKE")), fCueable(iCueable) {}

  TAudioSourceCapabilities GetCapabilities() override {
    return fCueable ? TAudioSourceCapabilities{ascCueable, ascDynamicTitle} : TAudioSourceCapabilities{};
  }
  // Reports the end of the stream as a device source does.
  void RaiseEOF() {
    TUpdateGuard guard(*this);
    DoEOF();
  }

  int Starts = 0, Pauses = 0, Stops = 0;
  TTimeValue LastFade = -1, LastPosition = -1;

protected:
  void DoStart() override { ++Starts; }
  void DoPause() override { ++Pauses; }
  void DoStop() override { ++Stops; }
  void DoFadeOut(TTimeValue iDuration) override { LastFade = iDuration; }
  TTimeValue DoGetPosition() override { return LastPosition; }
  void DoSetPosition(TTimeValue iValue) override { LastPosition = iValue; }
  QString DoGetDynamicTitle() override { return QStringLiteral("Now on air"); }

private:
  const bool fCueable;
};

// A file the fake device opened.
class TFakeFileSource : public TFakeStreamSource {
public:
  TFakeFileSource(const Ref<IInstanceData>& iInstance, TTimeValue iDuration)
      : TFakeStreamSource(iInstance, true), fDuration(iDuration) {}

protected:
  TTimeValue DoGetDuration() override { return fDuration; }

private:
  const TTimeValue fDuration;
};

// The multi source of the engine standing in: what it was built from.
class TFakeMultiSource : public TFakeStreamSource, public virtual IMultiAudioSource {
public:
  TFakeMultiSource(const Ref<IInstanceData>& iInstance, Ref<IMultiPlaylist> iItems, TByteSet iRegions,
                   bool iFailsafe, QString iDeviceID)
      : TFakeStreamSource(iInstance, true),
        Items(std::move(iItems)),
        Regions(iRegions),
        Failsafe(iFailsafe),
        DeviceID(std::move(iDeviceID)) {}

  TTimeValue FindPreviousOffset(TTimeValue, TTimeValue) override { return 0; }
  TTimeValue FindNextOffset(TTimeValue, TTimeValue) override { return 0; }
  TTimeValue GetItemOffset(int) override { return 0; }
  void SyncPlaylist(const Ref<IMultiPlaylist>&) override {}

  const Ref<IMultiPlaylist> Items;
  const TByteSet Regions;
  const bool Failsafe;
  const QString DeviceID;

protected:
  TTimeValue DoGetDuration() override { return Items->GetDuration(); }
};

// A playback device of the engine: builds fake stream and multi sources and records the calls.
class TFakeEngineDevice : public TUpdateObject,
                          public virtual IPlaybackDevice,
                          public virtual IPlaybackSourceBuilder,
                          public virtual IStreamSourceBuilder,
                          public virtual IMultiSourceBuilder {
public:
  TFakeEngineDevice(const Ref<IInstanceData>& iInstance, QString iID, TPlaybackDeviceCapabilities iCapabilities = {})
      : TUpdateObject(iInstance), fID(std::move(iID)), fCapabilities(iCapabilities) {}

  QString GetID() override { return fID; }
  QString GetDisplayName() override { return fID; }
  QString GetSummary() override { return fID; }
  QString GetDeviceClass() override { return QStringLiteral("FAKE"); }
  bool IsMuted() override { return false; }
  TPlaybackDeviceCapabilities GetCapabilities() override { return fCapabilities; }

  // Files open with their duration from FileDurations (60 s otherwise) unless listed in Failing.
  Ref<IAudioSource> BuildFileSource(const Ref<IPlaylistItem>&, const QString& iFilename) override {
    if (Failing.contains(iFilename)) throw EMessage(QStringLiteral("cannot open ") + iFilename);
    return MakeRef<TFakeFileSource>(Instance(), FileDurations.value(iFilename, 60));
  }
  Ref<IAudioSource> BuildFileDataSource(const Ref<IPlaylistItem>&, const Ref<IFileData>&) override {
    throw EMessage(QStringLiteral("no file data here"));
  }
  Ref<IAudioSource> BuildNetworkStreamSource(const Ref<IPlaylistItem>&, const QString& iURL, TTimeValue iDelay,
                                             TTimeValue iFadeIn, int iTimeout) override {
    Calls.push_back(QStringLiteral("stream %1 delay %2 fade %3 timeout %4").arg(iURL).arg(iDelay).arg(iFadeIn).arg(iTimeout));
    return Remember(MakeRef<TFakeStreamSource>(Instance()));
  }
  Ref<IAudioSource> BuildRecordDeviceSource(const Ref<IPlaylistItem>&, const Ref<IRecordDevice>& iDevice,
                                            TTimeValue iDelay, TTimeValue iFadeIn, int iTimeout) override {
    Calls.push_back(QStringLiteral("input %1 delay %2 fade %3 timeout %4")
                        .arg(iDevice ? iDevice->GetID() : QStringLiteral("none"))
                        .arg(iDelay).arg(iFadeIn).arg(iTimeout));
    return Remember(MakeRef<TFakeStreamSource>(Instance()));
  }
  Ref<IMultiAudioSource> BuildMultiSource(const Ref<IPlaylistItem>&, const Ref<IMultiPlaylist>& iItems,
                                          const TByteSet& iRegions, bool iFailsafe) override {
    Calls.push_back(QStringLiteral("multi %1 failsafe %2").arg(ByteSetToText(iRegions)).arg(iFailsafe));
    const Ref<TFakeMultiSource> source = MakeRef<TFakeMultiSource>(Instance(), iItems, iRegions, iFailsafe, fID);
    Remember(Ref<TFakeStreamSource>(source));
    return source;
  }
  Ref<IMultiAudioSource> BuildMultiRegionSource(const Ref<IPlaylistItem>&, const Ref<IMultiPlaylist>& iItems,
                                                bool iFailsafe) override {
    Calls.push_back(QStringLiteral("multi-region failsafe %1").arg(iFailsafe));
    TByteSet all;
    all.set();
    const Ref<TFakeMultiSource> source = MakeRef<TFakeMultiSource>(Instance(), iItems, all, iFailsafe, fID);
    Remember(Ref<TFakeStreamSource>(source));
    return source;
  }

  std::vector<QString> Calls;
  std::vector<Ref<TFakeStreamSource>> Built;
  QStringList Failing;
  QHash<QString, TTimeValue> FileDurations;

private:
  Ref<TFakeStreamSource> Remember(const Ref<TFakeStreamSource>& iSource) {
    Built.push_back(iSource);
    return iSource;
  }

  const QString fID;
  const TPlaybackDeviceCapabilities fCapabilities;
};

// Runs timer sources on the test clock: the clock moves in the timer's 5 ms steps and each step
// waits until the timer has made its pass.
class TSourceTimerTest : public TPlaylistTest {
protected:
  static constexpr std::chrono::seconds kTimerTimeout{60};

  void TearDown() override {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    fEvents.reset();
    TPlaylistTest::TearDown();
  }

  // Starts recording the source's events.
  void Watch(const Ref<IAudioSource>& iSource) {
    if (!fEvents) fEvents = std::make_unique<TRecordingObserver>(Instance());
    iSource->AddObserver(fEvents->Handle());
  }
  // The events since the last call as "type" or "type:datum", change messages left out.
  std::vector<QString> Events() {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    std::vector<QString> events;
    for (const TRecordedMessage& message : fEvents->Messages()) {
      if (message.MessageType == QStringLiteral("CHANGE")) continue;
      events.push_back(message.Data.isEmpty() ? message.MessageType
                                              : message.MessageType + u':' + message.Data[0].toString());
    }
    fEvents->Clear();
    return events;
  }
  // Waits (in real time) until the timer made its pass at the present tick or stopped playing. The
  // time-out only ends a test that hangs: a loaded machine may keep the timer's thread from running.
  void AwaitPass(TSilenceAudioSource& iSource) {
    const std::int64_t now = fClock.Ticks();
    const auto end = std::chrono::steady_clock::now() + kTimerTimeout;
    while (iSource.GetIsPlaying() && iSource.GetLastPassTicks() < now) {
      ASSERT_LT(std::chrono::steady_clock::now(), end) << "the timer made no pass";
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
  // Waits (in real time, without the source's lock) until the timer made its pass at the present
  // tick; false when it made none within the time-out.
  bool AwaitLockFreePass(TSilenceAudioSource& iSource) {
    const std::int64_t now = fClock.Ticks();
    const auto end = std::chrono::steady_clock::now() + kTimerTimeout;
    while (iSource.GetLastPassTicks() < now) {
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
  }
  // Starts the source and waits for its first pass.
  void Start(TSilenceAudioSource& iSource) {
    iSource.Start();
    AwaitPass(iSource);
  }
  // Moves the clock by iMilliseconds in 5 ms steps; returns the milliseconds after which the source
  // stopped playing, iMilliseconds when it still plays, or -1 when the timer made no pass. Messages
  // are handled after every step.
  int Run(TSilenceAudioSource& iSource, int iMilliseconds) {
    for (int done = 0; done < iMilliseconds;) {
      if (!iSource.GetIsPlaying()) return done;
      const int step = std::min(5, iMilliseconds - done);
      fClock.Advance(step);
      done += step;
      AwaitPass(iSource);
      if (HasFatalFailure()) return -1;
      EXPECT_TRUE(WaitUntilMessagesIdle());
      if (!iSource.GetIsPlaying()) return done;
    }
    return iMilliseconds;
  }

  std::unique_ptr<TRecordingObserver> fEvents;
};
