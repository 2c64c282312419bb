#include "TCueEditorTest.h"

#include "GUI/Editors/ICueEditor.h"
#include "GUI/Editors/TCueMarkerTreeView.h"
#include "GUI/Editors/TTextCueEditorForm.h"
#include "GUI/TALButton.h"
#include "GUI/TWaveformDisplay.h"
#include "modules/Playout/ISourceControl.h"

#include "Playlist/TCommandPlaylistItem.h"
#include "Playlist/TDummyPlaylistItem.h"
#include "Playlist/TStreamPlaylistItem.h"

#include "Classes/Base/Exception.h"
#include "Classes/Instance/IDatabaseList.h"

#include "TTestDBConnection.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>

using CueEditorGui = TCueEditorTest;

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
    TCueMarkerTreeView& markers = *editor.fAllCueMarkerTreeView;
    markers.Button(ptFadeOut, btSet)->click();
    markers.Button(ptFadeOut, btPlus)->click();
    EXPECT_DOUBLE_EQ(editor.Item()->GetCuePosition(ptFadeOut), 1.51);
    EXPECT_EQ(markers.PositionText(ptFadeOut).toStdString(), "0:01.510");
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

// "FavoriteMarkers" lists the types of the Favorites tab; without any the tab is hidden and "All"
// becomes "Markers", the page shown.
TEST_F(CueEditorGui, TheFavoriteMarkersDecideTheTabs) {
  StartInstance();
  struct TCase {
    const char* Value;
    bool Favorites;
    const char* AllCaption;
    int FavoriteRows;
  };
  const TCase cases[] = {
      {"", false, "Markers", 0},
      {"-", false, "Markers", 0},
      {"All", true, "All", 16},
      {"CueIn, FadeOut,Anchor", true, "All", 3},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Value);
    fInstance->GetConfig()->WriteString("gui", "CueEditor", "FavoriteMarkers", test.Value);
    TTextCueEditorForm editor(nullptr, Ref<IInstanceData>(fInstance));
    QTabWidget& tabs = *editor.pcMain;
    EXPECT_EQ(tabs.isTabVisible(tabs.indexOf(editor.tsFavoriteMarkers)), test.Favorites);
    EXPECT_EQ(tabs.tabText(tabs.indexOf(editor.tsFavoriteMarkers)), "Favorites");
    EXPECT_EQ(tabs.tabText(tabs.indexOf(editor.tsAllMarkers)), test.AllCaption);
    EXPECT_EQ(tabs.tabText(tabs.indexOf(editor.tsOther)), "Other");
    if (!test.Favorites) {
      EXPECT_EQ(tabs.currentWidget(), editor.tsAllMarkers);
    }
    int favoriteRows = 0;
    int allRows = 0;
    for (int row = 0; row < 16; ++row) {
      favoriteRows += editor.fFavoritesCueMarkerTreeView->topLevelItem(row)->isHidden() ? 0 : 1;
      allRows += editor.fAllCueMarkerTreeView->topLevelItem(row)->isHidden() ? 0 : 1;
    }
    EXPECT_EQ(favoriteRows, test.FavoriteRows);
    EXPECT_EQ(allRows, 16);
  }
}

// SET without a player and before any position was chosen (or after the file was let go) keeps
// the marker instead of clearing it.
TEST_F(CueEditorGui, SetBeforeAnyPositionKeepsTheMarker) {
  StartInstance();
  struct TCase {
    const char* Name;
    bool Released;
    bool ByCommand;
  };
  const TCase cases[] = {{"SET button", false, false},
                         {"PFL FADEOUT SET", false, true},
                         {"SET after the file was let go", true, false}};
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    OpenDialog(FileItem({{ptFadeOut, 5}}));
    TGraphicalCueEditorForm& editor = Editor();
    if (test.Released) {
      editor.SetPosition(3);
      editor.ReleaseFile();
    }
    ASSERT_LT(editor.GetPosition(), 0);
    if (test.ByCommand)
      Execute("PFL FADEOUT SET");
    else
      editor.fAllCueMarkerTreeView->Button(ptFadeOut, btSet)->click();
    EXPECT_DOUBLE_EQ(editor.Item()->GetCuePosition(ptFadeOut), 5);
    EXPECT_EQ(editor.fAllCueMarkerTreeView->currentItem(), editor.fAllCueMarkerTreeView->topLevelItem(ptFadeOut));
  }
}

// Play after the host dropped the player continues from where the user moved the position since.
TEST_F(CueEditorGui, PlayAfterTheHostDroppedThePlayerStartsFromTheRememberedPosition) {
  StartInstance();
  TEditPlaylistItemForm& dialog = OpenDialog(FileItem());
  TGraphicalCueEditorForm& editor = Editor();
  editor.btnPlayClick();
  ASSERT_TRUE(editor.SourceControl());
  editor.SetSourceControl({});
  editor.SetPosition(7);
  EXPECT_DOUBLE_EQ(editor.GetPosition(), 7);
  editor.btnPlayClick();
  ASSERT_TRUE(editor.SourceControl());
  EXPECT_EQ(editor.SourceControl(), dialog.SourceControl());
  EXPECT_EQ(editor.SourceControl()->GetState(), scsPlaying);
  EXPECT_NEAR(editor.GetPosition(), 7, 0.001);
}

// Loop toggles the player's loop option; the displays show elapsed, remaining and the countdown
// to the next ramp, and nothing without an item.
TEST_F(CueEditorGui, LoopAndTheTimeDisplays) {
  StartInstance();
  OpenDialog(FileItem({{ptRamp1, 5}, {ptRamp2, 9}}));
  TGraphicalCueEditorForm& editor = Editor();
  editor.btnLoopMode->click();
  ASSERT_TRUE(editor.SourceControl());
  EXPECT_TRUE(editor.SourceControl()->GetOptions().Contains(scoLoop));
  EXPECT_TRUE(editor.LoopMode());
  editor.btnLoopMode->click();
  EXPECT_FALSE(editor.SourceControl()->GetOptions().Contains(scoLoop));
  const std::tuple<TTimeValue, const char*, const char*, const char*> cases[] = {
      {2, "00:00:02.000", "00:00:18.000", "03"},
      {6.5, "00:00:06.500", "00:00:13.500", "02"},
      {12, "00:00:12.000", "00:00:08.000", ""},
  };
  for (const auto& [position, elapsed, remain, ramp] : cases) {
    editor.SetPosition(position);
    EXPECT_EQ(editor.lblElapsed->text(), elapsed);
    EXPECT_EQ(editor.lblRemain->text(), remain);
    EXPECT_EQ(editor.lblRamp->text(), ramp) << position;
  }
  editor.SetItem({});
  EXPECT_EQ(editor.lblElapsed->text() + editor.lblRemain->text() + editor.lblRamp->text(), "");
}

// The export buttons: the file tag and the side file only for a plain file, the database only for
// one that may update items; the panel shows only when the host asks for it.
TEST_F(CueEditorGui, ExportButtonsFollowTheItem) {
  StartInstance();
  const Ref<IInstanceData> instance(fInstance);
  const Ref<TTestDBConnection> writable = MakeRef<TTestDBConnection>(fInstance, TDBCapabilities{});
  fInstance->GetDatabases()->Add(writable);
  writable->SetActiveSync();
  const Ref<TTestDBConnection> readOnly = MakeRef<TTestDBConnection>(fInstance, TDBCapabilities{});
  readOnly->SetDatabaseID("archive");
  fInstance->GetDatabases()->Add(readOnly);
  ASSERT_TRUE(writable->GetCapabilities().Contains(dcUpdateItem));
  ASSERT_FALSE(readOnly->GetCapabilities().Contains(dcUpdateItem));

  const auto fromDatabase = [&](const Ref<IDatabase>& iDatabase) {
    const Ref<TFilePlaylistItem> item = FileItem();
    item->SetDatabase(iDatabase->GetUniqueID());
    return Ref<IPlaylistItem>(item);
  };
  const auto inMemory = [&] {
    const Ref<TFilePlaylistItem> item = FileItem();
    item->SetFilename("ram:clip.wav");
    return Ref<IPlaylistItem>(item);
  };
  struct TCase {
    const char* Name;
    Ref<IPlaylistItem> Item;
    bool File;
    bool Database;
  };
  const TCase cases[] = {
      {"file", FileItem(), true, false},
      {"stream", MakeRef<TStreamPlaylistItem>(instance), false, false},
      {"audio in memory", inMemory(), false, false},
      {"file of a database that may update items", fromDatabase(writable), true, true},
      {"file of a database that may not", fromDatabase(readOnly), true, false},
      {"no item", {}, false, false},
  };
  TTextCueEditorForm editor(nullptr, instance);
  EXPECT_FALSE(editor.ExportButtons());
  editor.SetExportButtons(true);
  EXPECT_TRUE(editor.ExportButtons());
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    editor.SetItem(test.Item);
    EXPECT_EQ(editor.btnExportTag->isEnabled(), test.File);
    EXPECT_EQ(editor.btnExportTMD->isEnabled(), test.File);
    EXPECT_EQ(editor.btnExportDatabase->isEnabled(), test.Database);
    EXPECT_FALSE(editor.btnExportTag->isHidden());
  }
  // The side file gets the item with its markers, the database the item.
  const Ref<TFilePlaylistItem> file = FileItem({{ptFadeOut, 12}});
  editor.SetItem(file);
  editor.btnExportTMDClick();
  QFile tmd(file->GetFilename() + ".tmd");
  ASSERT_TRUE(tmd.open(QIODevice::ReadOnly));
  EXPECT_TRUE(tmd.readAll().contains("FadeOut"));
  // (A stream: a file would have to lie in one of the database's storages.)
  const Ref<TStreamPlaylistItem> stored = MakeRef<TStreamPlaylistItem>(instance);
  stored->SetDatabase(writable->GetUniqueID());
  stored->SetDatabaseID("17");
  editor.SetItem(stored);
  writable->Backend->Answer("PUT", "/items/17", R"({"Class":"Stream","ID":"17"})");
  writable->Backend->TakeRequests();
  editor.btnExportDatabaseClick();
  EXPECT_TRUE(writable->Backend->TakeRequests().join('\n').contains("PUT /items/17"));
  editor.SetItem({});
  fInstance->GetDatabases()->Remove(writable);
  fInstance->GetDatabases()->Remove(readOnly);
}

// The window's caption names the item after the base caption.
TEST_F(CueEditorGui, TheCaptionNamesTheItem) {
  StartInstance();
  TTextCueEditorForm editor(nullptr, Ref<IInstanceData>(fInstance));
  editor.SetBaseCaption("Cue Editor");
  EXPECT_EQ(editor.windowTitle(), "Cue Editor");
  const Ref<TFilePlaylistItem> item = FileItem();
  item->SetArtist("Band");
  editor.SetItem(item);
  EXPECT_EQ(editor.windowTitle(), "Cue Editor - Song - Band");
  EXPECT_EQ(editor.BaseCaption(), "Cue Editor");
}

// The height the user gives the top panel is the next editor's.
TEST_F(CueEditorGui, TheTopPanelKeepsTheHeightTheUserGaveIt) {
  StartInstance();
  const Ref<IInstanceData> instance(fInstance);
  const auto topHeight = [&] { return fInstance->GetConfig()->ReadInteger("preferences", "CueEditor", "TopPanelHeight", -1); };
  {
    TGraphicalCueEditorForm editor(nullptr, instance);
    editor.resize(800, 700);
    editor.show();
    EXPECT_EQ(editor.pnlTop->height(), 141);
  }
  EXPECT_EQ(topHeight(), -1) << "not moved, not written";
  {
    TGraphicalCueEditorForm editor(nullptr, instance);
    editor.resize(800, 700);
    editor.show();
    QSplitterHandle& handle = *editor.splMain->handle(1);
    const QPoint from = handle.rect().center();
    for (const auto& [type, y] : {std::pair{QEvent::MouseButtonPress, from.y()}, {QEvent::MouseMove, from.y() + 109},
                                  {QEvent::MouseButtonRelease, from.y() + 109}}) {
      const QPointF at(from.x(), y);
      QMouseEvent event(type, at, handle.mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
      QApplication::sendEvent(&handle, &event);
    }
    EXPECT_EQ(editor.pnlTop->height(), 250);
  }
  EXPECT_EQ(topHeight(), 250);
  TGraphicalCueEditorForm editor(nullptr, instance);
  editor.resize(800, 700);
  editor.show();
  EXPECT_EQ(editor.pnlTop->height(), 250);
}
