#pragma once

// What the playout's GUI benchmarks share: a running playout on the no-audio output's virtual
// clock, whose items play a minute's tone, stepped in virtual time.

#include "BenchWav.h"

#include "modules/Audio/TBassAudioModule.h"
#include "modules/Audio/TBassNoAudioMixer.h"
#include "modules/Core/TCoreModule.h"
#include "modules/Playout/GUI/TPlaylistModule.h"
#include "modules/Playout/TPlayoutInstance.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/TClock.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Objects/TMessageActivity.h"
#include "platform/audio/AudioLibrary.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <functional>

// A playout in a temporary root folder with its playback device on the no-audio output, which
// plays on the test clock. iConfigure writes the configuration before the playout starts.
struct TBenchPlayout {
  static constexpr std::uint32_t kToneRate = 44100;

  QTemporaryDir Folder;
  QString ToneFile;
  TTestClock Clock{EncodeDateTime(2024, 1, 15, 11, 0, 0)};
  TClockScope ClockScope{Clock};
  Ref<TPlayoutInstance> Playout;
  Ref<TBassNoAudioMixer> NoAudio;

  explicit TBenchPlayout(const std::function<void(IConfiguration&)>& iConfigure = {}) {
    QDir().mkpath(Folder.path() + QStringLiteral("/config"));
    ToneFile = Folder.path() + QStringLiteral("/tone.wav");
    WriteToneWav(ToneFile, kToneRate, 60);
    TInstanceArguments arguments;
    arguments.RootFolder = Folder.path();
    arguments.ModuleClasses = {&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo(),
                               &TPlaylistModule::ClassInfo()};
    Playout = TPlayoutInstance::Create(arguments);
    IConfiguration& config = *Playout->GetConfig();
    config.WriteString(QStringLiteral("bass"), QStringLiteral("NoAudio"), QStringLiteral("VirtualClock"),
                       QStringLiteral("on"));
    if (iConfigure) iConfigure(config);
    Playout->Initialize();
    Playout->GetDeviceConfig()->SetSingleAssignment(adtPlayback, QStringLiteral("Default"), kNoAudioDeviceID);
    NoAudio = Supports<TBassAudioModule>(GetBassAudioModule(Ref<IInstanceData>(Playout)))->NoAudioMixer();
    Playout->InitializePlayout();
  }
  // What shows the playout goes first (in the derived fixture's destructor).
  ~TBenchPlayout() {
    WaitUntilMessagesIdle();
    NoAudio = nullptr;
    Playout->Finalize();
  }
  TBenchPlayout(const TBenchPlayout&) = delete;
  TBenchPlayout& operator=(const TBenchPlayout&) = delete;

  // An item of a minute's tone titled "Tone <iNumber>".
  Ref<IFilePlaylistItem> ToneItem(int iNumber) {
    const Ref<IFilePlaylistItem> item =
        InterfaceCast<IFilePlaylistItem>(CreatePlaylistItem(Ref<IInstanceData>(Playout), QStringLiteral("File")));
    item->SetFilename(ToneFile);
    item->SetDuration(60);
    item->SetTitle(QStringLiteral("Tone %1").arg(iNumber));
    return item;
  }
  // Plays iMilliseconds in steps of 10 ms, every message handled after each, then lets the window
  // system paint.
  void Step(int iMilliseconds) {
    for (int done = 0; done < iMilliseconds; done += 10) {
      Clock.Advance(10);
      NoAudio->Pump();
      AudioSyncPumpDrain();
      WaitUntilMessagesIdle();
    }
    QApplication::processEvents();
  }
};
