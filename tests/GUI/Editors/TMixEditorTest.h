#pragma once

#include "GUI/Editors/TMultiWaveformEditor.h"
#include "modules/Audio/TBassAudioModule.h"
#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Files/TDummyPeakAnalyzer.h"
#include "Classes/Instance/TInstanceTest.h"

#include "support/AudioFixtures.h"

#include <QFile>

#include <initializer_list>
#include <utility>

// The instance the mix editor runs in: the core GUI module and the audio engine on the no-audio
// output with its virtual clock, and file items of a real 20-second sine whose markers and
// durations the tests set.
class TMixEditorTest : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    WriteTempFile("config/Trevalon.ini", "");
    CreateInstance({&TCoreModule::ClassInfo(), &TCoreGUIModule::ClassInfo(), &TBassAudioModule::ClassInfo()});
    fInstance->GetConfig()->WriteString("bass", "NoAudio", "VirtualClock", "on");
    fInstance->Initialize();
  }

  Ref<IInstanceData> Instance() const { return Ref<IInstanceData>(fInstance); }

  // A file item of that duration with markers set.
  Ref<IPlaylistItem> Item(const QString& iTitle, TTimeValue iDuration,
                          std::initializer_list<std::pair<TCuePositionType, TTimeValue>> iMarkers = {},
                          TTimeValue iPadding = 0) {
    TAudioFixture fixture;
    fixture.Seconds = 20;
    const QString audio = TempPath("song.wav");
    if (!QFile::exists(audio)) {
      EXPECT_TRUE(QFile::copy(AudioFixturePath(fixture), audio));
    }
    auto item = MakeRef<TFilePlaylistItem>(Instance());
    item->SetFilename(audio);
    item->SetTitle(iTitle);
    item->SetDuration(iDuration);
    for (const auto& [type, position] : iMarkers) item->SetCuePosition(type, position);
    item->SetPadding(iPadding);
    return item;
  }

  Ref<IPlaylist> Playlist(std::initializer_list<Ref<IPlaylistItem>> iItems) {
    const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
    for (const Ref<IPlaylistItem>& item : iItems) playlist->Add(item);
    return playlist;
  }

  // Peaks of silence, complete at once: drawing never waits for an analysis.
  void UseSilentPeaks(TMultiWaveformEditor& ioEditor) {
    ioEditor.SetPeakAnalyzerFactory(
        [this](const Ref<IPlaylistItem>&) { return Ref<IPeakAnalyzer>(MakeRef<TDummyPeakAnalyzer>(Instance())); });
  }
};
