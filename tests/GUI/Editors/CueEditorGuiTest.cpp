#include "GUI/Editors/ICueEditor.h"
#include "GUI/Editors/TCueEditorEditPlaylistItemPageForm.h"
#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "GUI/Editors/TGraphicalCueEditorForm.h"
#include "GUI/Editors/TTextCueEditorForm.h"
#include "GUI/TALButton.h"
#include "GUI/TWaveformDisplay.h"
#include "modules/Audio/TBassAudioModule.h"
#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/TCoreGUIModule.h"
#include "modules/Playout/ISourceControl.h"

#include "Playlist/TCommandPlaylistItem.h"
#include "Playlist/TDummyPlaylistItem.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Playlist/TStreamPlaylistItem.h"

#include "Classes/Base/Exception.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/TInstanceTest.h"

#include "support/AudioFixtures.h"

#include <QFile>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTreeWidget>

#include <memory>

class CueEditorGui : public TInstanceTest {
protected:
  void TearDown() override {
    fDialog.reset();
    TInstanceTest::TearDown();
  }

  // The core GUI module (which registers the cue editors and the cue page) and the audio engine on
  // the no-audio output, whose virtual clock stands still: a preview keeps its position.
  void StartInstance() {
    WriteTempFile("config/Trevalon.ini", "");
    CreateInstance({&TCoreModule::ClassInfo(), &TCoreGUIModule::ClassInfo(), &TBassAudioModule::ClassInfo()});
    fInstance->GetConfig()->WriteString("bass", "NoAudio", "VirtualClock", "on");
    fInstance->Initialize();
  }

  // A file item of a 20-second sine.
  Ref<TFilePlaylistItem> FileItem() {
    TAudioFixture fixture;
    fixture.Seconds = 20;
    const QString audio = TempPath("song.wav");
    if (!QFile::exists(audio)) {
      EXPECT_TRUE(QFile::copy(AudioFixturePath(fixture), audio));
    }
    auto item = MakeRef<TFilePlaylistItem>(Ref<IInstanceData>(fInstance));
    item->SetFilename(audio);
    item->SetTitle("Song");
    item->SetDuration(20);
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

TEST_F(CueEditorGui, OnlyCueableItemsGetTheCueEditorTabLastWithTheWaveformEditorOnTheClone) {
  StartInstance();
  const Ref<IInstanceData> instance(fInstance);
  const std::pair<Ref<IPlaylistItem>, bool> cases[] = {
      {FileItem(), true},
      {MakeRef<TStreamPlaylistItem>(instance), true},
      {MakeRef<TCommandPlaylistItem>(instance), false},
      {MakeRef<TDummyPlaylistItem>(instance), false},
  };
  for (const auto& [item, cueable] : cases) {
    SCOPED_TRACE(item->GetSummary().toStdString());
    TEditPlaylistItemForm& dialog = OpenDialog(item);
    QStringList visible;
    for (int i = 0; i < dialog.pcMain->count(); ++i)
      if (dialog.pcMain->isTabVisible(i)) visible.append(dialog.pcMain->tabText(i));
    EXPECT_EQ(visible.contains("Cue Editor"), cueable) << visible.join(',').toStdString();
    ASSERT_NE(CuePage(), nullptr);
    EXPECT_EQ(dialog.pcMain->tabText(dialog.pcMain->count() - 1), "Cue Editor");
    // Of the two registered editors the page embeds the one of higher class priority.
    ASSERT_NE(dynamic_cast<TGraphicalCueEditorForm*>(CuePage()->CueEditor()), nullptr);
    if (item->GetTitle() == "Song") {
      EXPECT_NE(Editor().Item(), item);
      EXPECT_EQ(Editor().Item()->GetTitle(), "Song");
      EXPECT_EQ(Editor().fWaveformDisplay->Item(), Editor().Item());
    }
  }
}

// The zoom commands reach the waveform editor inside the dialog; only they, as written.
TEST_F(CueEditorGui, ZoomCommandsReachTheEditorInsideTheDialog) {
  StartInstance();
  OpenDialog(FileItem());
  TWaveformDisplay& waveform = *Editor().fWaveformDisplay;
  waveform.resize(400, 100);
  const std::pair<const char*, int> steps[] = {
      {"CUEEDITOR ZOOM IN", 2},      {"CUEEDITOR ZOOM IN", 4},       {"CUEEDITOR ZOOM OUT", 2},
      {"cueeditor zoom in", 2},      {"CUEEDITOR ZOOM IN", 4},       {"CUEEDITOR ZOOM OUT FULL", 1},
      {"CUEEDITOR ZOOM OUT", 1},
  };
  for (const auto& [command, level] : steps) {
    Execute(QString::fromLatin1(command));
    EXPECT_EQ(waveform.ZoomLevel(), level) << command;
  }
  Editor().btnZoomIn->click();
  EXPECT_EQ(waveform.ZoomLevel(), 2);
  Editor().btnZoomOutFull->click();
  EXPECT_EQ(waveform.ZoomLevel(), 1);
}

// A marker set in the editor goes into the dialog's clone; the item has it after OK, not after
// Cancel.
TEST_F(CueEditorGui, AMarkerMovedInTheEditorReachesTheItemOnlyWithOK) {
  StartInstance();
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    const Ref<TFilePlaylistItem> item = FileItem();
    TEditPlaylistItemForm& dialog = OpenDialog(item);
    TGraphicalCueEditorForm& editor = Editor();
    // Without a player the editor keeps the position for the player to come.
    editor.SetPosition(1.5);
    editor.SelectCueMarker(ptFadeOut);
    editor.btnMarkerSet->click();
    editor.btnMarkerPlus->click();
    EXPECT_DOUBLE_EQ(editor.Item()->GetCuePosition(ptFadeOut), 1.51);
    EXPECT_EQ(editor.lvMarkers->topLevelItem(ptFadeOut)->text(1), "00:00:01.510");
    EXPECT_LE(item->GetCuePosition(ptFadeOut), 0);
    (ok ? dialog.btnOk : dialog.btnCancel)->click();
    if (ok)
      EXPECT_DOUBLE_EQ(item->GetCuePosition(ptFadeOut), 1.51);
    else
      EXPECT_LE(item->GetCuePosition(ptFadeOut), 0);
  }
}

// The editor plays on the dialog's preview player, which it asks for on its first use, and answers
// the PFL commands: exact upper-case words only.
TEST_F(CueEditorGui, TheEditorPlaysOnTheDialogsPlayerAndFollowsThePFLCommands) {
  StartInstance();
  TEditPlaylistItemForm& dialog = OpenDialog(FileItem());
  TGraphicalCueEditorForm& editor = Editor();
  ASSERT_FALSE(dialog.SourceControl());
  editor.SetPosition(2);
  editor.btnPlayClick();
  ASSERT_TRUE(dialog.SourceControl());
  EXPECT_EQ(editor.SourceControl(), dialog.SourceControl());
  EXPECT_EQ(dialog.SourceControl()->GetState(), scsPlaying);
  // The position kept before there was a player is where it started.
  EXPECT_DOUBLE_EQ(editor.GetPosition(), 2);

  struct TCase {
    const char* Command;
    TTimeValue Position;
    TTimeValue CueIn;
  };
  const TCase cases[] = {
      {"PFL JUMP 1500", 3.5, 0},   {"PFL CUEIN SET", 3.5, 3.5},   {"PFL JUMP -20000", 0, 3.5},
      {"pfl cuein set", 0, 3.5},   {"PFL cuein SET", 0, 3.5},     {"PFL CUEIN PLUS", 0, 3.51},
      {"PFL CUEIN TEST", 3.51, 3.51}, {"PFL CUEIN JUMBLE", 3.51, 3.51}, {"PFL CUEIN DELETE", 3.51, 0},
  };
  for (const TCase& test : cases) {
    Execute(QString::fromLatin1(test.Command));
    EXPECT_NEAR(editor.GetPosition(), test.Position, 0.001) << test.Command;
    EXPECT_NEAR(std::max<TTimeValue>(editor.Item()->GetCuePosition(ptCueIn), 0), test.CueIn, 0.001) << test.Command;
  }
  Execute("PFL PAUSE");
  EXPECT_EQ(dialog.SourceControl()->GetState(), scsPaused);
  Execute("PFL PLAY/PAUSE");
  EXPECT_EQ(dialog.SourceControl()->GetState(), scsPlaying);
}

// A cue page whose host connected no player request raises when its editor wants to play.
TEST_F(CueEditorGui, APageWithoutPlayerRequestSaysSo) {
  StartInstance();
  TCueEditorEditPlaylistItemPageForm page(nullptr, Ref<IInstanceData>(fInstance));
  const Ref<IPlaylistItem> item = FileItem();
  page.LoadItem(item, nullptr, nullptr, item);
  ASSERT_NE(page.CueEditor(), nullptr);
  try {
    page.CueEditor()->btnPlayClick();
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "WantSourceControl not set");
  }
}

// The list editor's track bar moves the position in whole seconds, 1001 counting as 1000; without
// an item it is off at 0, and a player of zero duration leaves it where it is.
TEST_F(CueEditorGui, TheTextEditorsTrackBarSeeksInWholeSeconds) {
  StartInstance();
  TTextCueEditorForm editor(nullptr, Ref<IInstanceData>(fInstance));
  EXPECT_FALSE(editor.tbPlaybackPosition->isEnabled());
  EXPECT_EQ(editor.tbPlaybackPosition->maximum(), 1001);
  const Ref<IPlaylistItem> item = FileItem();
  editor.SetItem(item);
  ASSERT_TRUE(editor.tbPlaybackPosition->isEnabled());
  const std::pair<int, TTimeValue> cases[] = {{500, 10}, {999, 19}, {1001, 20}, {26, 0}, {75, 1}};
  for (const auto& [value, position] : cases) {
    editor.tbPlaybackPosition->setValue(value);
    EXPECT_DOUBLE_EQ(editor.GetPosition(), position) << value;
  }
  editor.SetItem({});
  EXPECT_FALSE(editor.tbPlaybackPosition->isEnabled());
  EXPECT_EQ(editor.tbPlaybackPosition->value(), 0);
}
