#pragma once

#include "GUI/Editors/TCueEditorEditPlaylistItemPageForm.h"
#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "GUI/Editors/TGraphicalCueEditorForm.h"
#include "modules/Audio/TBassAudioModule.h"
#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "Playlist/TFilePlaylistItem.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/TInstanceTest.h"

#include "support/AudioFixtures.h"

#include <QFile>

#include <initializer_list>
#include <memory>
#include <utility>

// The cue editors in the item properties dialog: the core GUI module (which registers the cue
// editors and the cue page) and the audio engine on the no-audio output, whose virtual clock stands
// still, so that a preview keeps its position.
class TCueEditorTest : public TInstanceTest {
protected:
  void TearDown() override {
    fDialog.reset();
    TInstanceTest::TearDown();
  }

  // iFavorites: the "FavoriteMarkers" value of the cue editors (none: the key is not written).
  void StartInstance(const char* iFavorites = nullptr) {
    WriteTempFile("config/Trevalon.ini", "");
    CreateInstance({&TCoreModule::ClassInfo(), &TCoreGUIModule::ClassInfo(), &TBassAudioModule::ClassInfo()});
    fInstance->GetConfig()->WriteString("bass", "NoAudio", "VirtualClock", "on");
    if (iFavorites) fInstance->GetConfig()->WriteString("gui", "CueEditor", "FavoriteMarkers", iFavorites);
    fInstance->Initialize();
  }

  // A file item of a sine of that length (20 seconds unless told otherwise) with the markers set.
  Ref<TFilePlaylistItem> FileItem(std::initializer_list<std::pair<TCuePositionType, TTimeValue>> iMarkers = {},
                                  int iSeconds = 20) {
    TAudioFixture fixture;
    fixture.Seconds = iSeconds;
    const QString audio = TempPath(QString("song%1.wav").arg(iSeconds));
    if (!QFile::exists(audio)) {
      EXPECT_TRUE(QFile::copy(AudioFixturePath(fixture), audio));
    }
    auto item = MakeRef<TFilePlaylistItem>(Ref<IInstanceData>(fInstance));
    item->SetFilename(audio);
    item->SetTitle("Song");
    item->SetDuration(iSeconds);
    for (const auto& [type, position] : iMarkers) item->SetCuePosition(type, position);
    return item;
  }

  TEditPlaylistItemForm& OpenDialog(const Ref<IPlaylistItem>& iItem) {
    fDialog.reset();
    fDialog = std::make_unique<TEditPlaylistItemForm>(nullptr, false, false, false, omDefault, nullptr, iItem,
                                                       Ref<IInstanceData>(fInstance));
    return *fDialog;
  }

  TCueEditorEditPlaylistItemPageForm* CuePage() {
    for (TBaseEditPlaylistItemPageForm* page : fDialog->Pages())
      if (auto* cuePage = dynamic_cast<TCueEditorEditPlaylistItemPageForm*>(page)) return cuePage;
    return nullptr;
  }

  TGraphicalCueEditorForm& Editor() { return *dynamic_cast<TGraphicalCueEditorForm*>(CuePage()->CueEditor()); }

  void Execute(const QString& iCommand) {
    fInstance->GetRemoteController()->ExecuteCommand(iCommand);
    EXPECT_TRUE(WaitUntilMessagesIdle());
  }

  std::unique_ptr<TEditPlaylistItemForm> fDialog;
};
