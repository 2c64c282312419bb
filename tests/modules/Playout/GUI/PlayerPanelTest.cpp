/*
 * Checks a player's panel as its user and remote commands meet it: buttons, state and time text,
 * EOF flashing, drops, menus, and the dialogs and cue editors it opens. A test configures and
 * creates the panel, usually loads an item, and then acts through synthetic mouse events, drag
 * sources, menu actions or command strings. Results show only after simulated time has passed with
 * Play, pending notifications have been handled with Idle, or the refresh timer's handler has been
 * called by hand, so the order of these calls matters. The button rules alone are tested as plain
 * functions, without a panel.
 */
#include "TPlayerPanelTest.h"
#include "support/ExternalDrag.h"
#include "support/TTestDragSource.h"

#include "modules/Playout/GUI/PlayerButtonRules.h"
#include "GUI/TPlayerDragPanel.h"
#include "modules/Playout/ISourceControl.h"
#include "modules/Playout/TPlayerControl.h"
#include "GUI/Clipboard.h"
#include "GUI/Editors/ICueEditor.h"
#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "GUI/Editors/TGraphicalCueEditorForm.h"
#include "GUI/Editors/TTextCueEditorForm.h"
#include "GUI/TALButton.h"
#include "GUI/TWaveformDisplay.h"
#include "Playlist/IHookContainerPlaylistItems.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IRemoteController.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

const QString kGui = QStringLiteral("gui");
const QString kSkin = QStringLiteral("skin");
// The section of the one panel under test. Its indices count from zero, whereas remote commands
// count from one and address the same player as "PLAYER 1-1".
const QString kOwnSection = QStringLiteral("Player0_0");

// Sends both events straight to the widget, so handlers have run when this returns. iAt is in the
// widget's own coordinates.
void Press(QWidget& ioWidget, QPoint iAt, Qt::KeyboardModifiers iModifiers = {}) {
  QMouseEvent press(QEvent::MouseButtonPress, iAt, ioWidget.mapToGlobal(iAt), Qt::LeftButton, Qt::LeftButton,
                    iModifiers);
  QApplication::sendEvent(&ioWidget, &press);
  // The button that changed is still the left one, but the set of buttons held is now empty, as Qt
  // reports it for a real release.
  QMouseEvent release(QEvent::MouseButtonRelease, iAt, ioWidget.mapToGlobal(iAt), Qt::LeftButton, Qt::NoButton,
                      iModifiers);
  QApplication::sendEvent(&ioWidget, &release);
}

// Paints the status line, which records where the time text is.
QPoint TimeTextCentre(TBasePlayerForm& ioPanel) {
  ioPanel.StatusLine()->grab();
  // The rectangle is in the status line's coordinates, so the point can be passed to Press only
  // together with that widget.
  return ioPanel.TimeRect().center();
}

}  // namespace

// The buttons of the player's state, PFL and independent PFL, as the panel draws and enables them.
struct TButtonRuleCase {
  TPlayerState State;
  bool PFL;
  // When false, PFL replaces the buttons of the player's state; when true, it is added to them.
  bool Independent;
  TPlayerButtons Active;
  TPlayerButtons Enabled;
};

class PlayerButtonRules : public ::testing::TestWithParam<TButtonRuleCase> {};

TEST_P(PlayerButtonRules, GiveTheActiveAndEnabledButtons) {
  const TButtonRuleCase& c = GetParam();
  TPlayerControlOptions options;
  if (c.Independent) options.Include(poIndependentPFL);
  // Both sets are compared as text so that a failure prints readable values.
  EXPECT_EQ(TPlayerButtons::ToString(PlayerActiveButtons(c.State, c.PFL, options)), TPlayerButtons::ToString(c.Active));
  EXPECT_EQ(TPlayerButtons::ToString(PlayerEnabledButtons(c.State, c.PFL, options)),
            TPlayerButtons::ToString(c.Enabled));
}

constexpr TPlayerButtons kTransport{btnStart, btnStop, btnFadeOut, btnPause};
// Together with kTransport this makes eight buttons, the whole range over which the loops further
// down count.
constexpr TPlayerButtons kIdle = kTransport + TPlayerButtons{btnClose, btnPFL, btnLoop, btnReset};

// The pairs show the effect of PFL. A loaded player normally has Stop lit and all eight buttons
// enabled; with PFL only PFL is lit, and Close, PFL and Loop remain. With independent PFL, Stop
// and PFL are both lit and all eight stay enabled. While playing, Close and Reset are off in
// either case, and PFL is enabled only when it is independent.
INSTANTIATE_TEST_SUITE_P(
    States, PlayerButtonRules,
    ::testing::Values(TButtonRuleCase{psEmpty, false, false, {}, {}},
                      TButtonRuleCase{psLoading, false, false, {}, kTransport + TPlayerButtons{btnClose, btnLoop, btnReset}},
                      TButtonRuleCase{psLoaded, false, false, {btnStop}, kIdle},
                      TButtonRuleCase{psLoaded, true, false, {btnPFL}, {btnClose, btnPFL, btnLoop}},
                      TButtonRuleCase{psLoaded, true, true, {btnStop, btnPFL}, kIdle},
                      TButtonRuleCase{psPlaying, false, false, {btnStart}, kTransport + TPlayerButtons{btnLoop}},
                      TButtonRuleCase{psPlaying, true, true, {btnStart, btnPFL}, kTransport + TPlayerButtons{btnPFL, btnLoop}},
                      TButtonRuleCase{psFading, false, false, {btnFadeOut}, kTransport + TPlayerButtons{btnLoop}},
                      TButtonRuleCase{psEOF, true, false, {btnPFL}, {btnClose, btnPFL, btnLoop}},
                      TButtonRuleCase{psError, false, false, {}, {btnClose}},
                      TButtonRuleCase{psPaused, false, false, {btnPause}, kIdle},
                      TButtonRuleCase{psPaused, true, false, {btnPFL}, {btnClose, btnPFL, btnLoop}},
                      TButtonRuleCase{psStopped, false, true, {}, kIdle}));

class PlayerPanelGui : public TPlayerPanelTest {};

TEST_F(PlayerPanelGui, WithoutTheStartButtonPauseIsAtTheRightEdge) {
  CreatePanel([](IConfiguration& ioConfig) { ioConfig.WriteOnOff(kGui, kOwnSection, QStringLiteral("ShowStartButton"), false); });
  // A button switched off in the configuration is not created at all, so Button() gives null;
  // callers that may meet such a panel must check for it.
  EXPECT_EQ(fPanel->Button(btnStart), nullptr);
  int buttons = 0;
  for (int button = 0; button < 8; ++button) buttons += fPanel->Button(TPlayerButton(button)) ? 1 : 0;
  EXPECT_EQ(buttons, 7);
  TALGraphicButton* pause = fPanel->Button(btnPause);
  ASSERT_NE(pause, nullptr);
  // QRect::right() is the last column inside the rectangle, hence the 1 less: in a parent 319
  // pixels wide the rightmost column is 318.
  EXPECT_EQ(pause->geometry().right(), pause->parentWidget()->width() - 1);
  EXPECT_LT(fPanel->Button(btnFadeOut)->geometry().right(), pause->geometry().left());
  EXPECT_EQ(fPanel->Button(btnPFL)->geometry().left(), 0);
}

TEST_F(PlayerPanelGui, ALoadedPlayerShowsItsItemAndButtons) {
  CreatePanel();
  Load(IndexItem("Song", 12));
  EXPECT_EQ(fPanel->TitleText(), "Song");
  // The text is read as a Qt property, so the test does not depend on the label's class. The
  // trailing space belongs to the expected text.
  EXPECT_EQ(fPanel->NamedPart("State")->property("text").toString(), "NEXT ");
  EXPECT_EQ(TPlayerButtons::ToString(fPanel->ActiveButtons()), TPlayerButtons::ToString({btnStop}));
  EXPECT_TRUE(fPanel->Button(btnStart)->isEnabled());
}

// The main window gives each panel a quarter of its width at the height the panels ask for.
TEST_F(PlayerPanelGui, TheStateTextKeepsClearOfTheTimeInANarrowPanel) {
  CreatePanel();
  Load(IndexItem("Song", 70));
  Player().Start();
  Play(500);
  ASSERT_EQ(Player().GetState(), psPlaying);
  for (const int width : {319, 245, 200}) {
    SCOPED_TRACE(width);
    fPanel->resize(width, fPanel->OptimalHeight());
    Layout();
    // The two rectangles are recorded while painting, so after each resize the line has to be
    // painted again before they are read.
    fPanel->StatusLine()->grab();
    ASSERT_GE(fPanel->TimeRect().left(), 0);
    // A negative left edge stands for a state text that is not drawn. That is accepted in this
    // loop, where a narrow panel may lack the room, as long as text that is drawn does not run
    // into the time.
    if (fPanel->StatusRect().left() >= 0) {
      EXPECT_LT(fPanel->StatusRect().right(), fPanel->TimeRect().left());
    }
  }
  // At the full width the state text may not be left out. Without this check a panel that never
  // drew it would pass the loop above.
  fPanel->resize(319, fPanel->OptimalHeight());
  Layout();
  fPanel->StatusLine()->grab();
  EXPECT_GE(fPanel->StatusRect().left(), 0);
}

TEST_F(PlayerPanelGui, AClickOnTheTimeOfALoadedPlayerShowsTheNextModeAtOnce) {
  CreatePanel();
  Load(IndexItem("Song", 12));
  // Reads the property anew on each call, since the text has to be compared before and after the
  // click.
  const auto timeText = [&] { return fPanel->NamedPart("Time")->property("text").toString(); };
  EXPECT_TRUE(timeText().startsWith(u'-')) << timeText().toStdString();
  // Taken before the click. No timer handler or Play follows, so a different picture afterwards
  // can only come from the click itself.
  const QImage before = fPanel->StatusLine()->grab().toImage();
  Press(*fPanel->StatusLine(), TimeTextCentre(*fPanel));
  EXPECT_EQ(fPanel->DisplayMode(), dmElapsed);
  EXPECT_TRUE(timeText().startsWith(u'+')) << timeText().toStdString();
  EXPECT_NE(fPanel->StatusLine()->grab().toImage(), before);
}

// In an XML layout the time has a label of its own, which takes the presses the status line does.
TEST_F(PlayerPanelGui, TheTimeLabelOfALayoutChangesTheTimesMode) {
  CreatePanel([&](IConfiguration& ioConfig) {
    ioConfig.WriteString(kSkin, kOwnSection, QStringLiteral("XMLLayout"), TempPath(QStringLiteral("panel.xml")));
    QFile file(TempPath(QStringLiteral("panel.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<Panel Height=\"60\"><Object Name=\"Title\" Align=\"Top\"/><Object Name=\"Time\" Align=\"Client\"/></Panel>");
  });
  ASSERT_TRUE(fPanel->CustomLayout());
  Load(IndexItem("Song", 12));
  QWidget& time = *fPanel->NamedPart(QStringLiteral("Time"));
  ASSERT_TRUE(time.isVisible());
  Press(time, time.rect().center());
  EXPECT_EQ(fPanel->DisplayMode(), dmElapsed);
  // For the second of two quick presses Qt delivers a double-click event instead of another press.
  // The label has to take it as a press too, or a fast second click would be lost; here it moves
  // the mode on from dmElapsed to dmBacktime.
  QMouseEvent doubleClick(QEvent::MouseButtonDblClick, time.rect().center(), time.mapToGlobal(time.rect().center()),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&time, &doubleClick);
  EXPECT_EQ(fPanel->DisplayMode(), dmBacktime);
}

// A left click on the time runs the click command; with Shift held it changes the time's mode.
struct TClickCase {
  Qt::KeyboardModifiers Modifiers;
  TPlayerState State;
  TPlayerDisplayMode Mode;
};

class PlayerPanelClickGui : public TPlayerPanelTest, public ::testing::WithParamInterface<TClickCase> {};

TEST_P(PlayerPanelClickGui, OnTheTime) {
  CreatePanel([](IConfiguration& ioConfig) {
    ioConfig.WriteString(kGui, kOwnSection, QStringLiteral("ClickCommand"), QStringLiteral("StartStop"));
  });
  Load(IndexItem("Song", 12));
  Press(*fPanel->StatusLine(), TimeTextCentre(*fPanel), GetParam().Modifiers);
  // Gives the command time to take effect; in the Shift case it gives a wrongly started player
  // time to show up.
  Play(100);
  EXPECT_EQ(Player().GetState(), GetParam().State);
  EXPECT_EQ(fPanel->DisplayMode(), GetParam().Mode);
}

// Each row also checks that the other effect stays away: the plain click starts the player and
// leaves the mode at dmRemain, and the click with Shift changes the mode and leaves the player
// loaded.
INSTANTIATE_TEST_SUITE_P(Modifiers, PlayerPanelClickGui,
                         ::testing::Values(TClickCase{Qt::NoModifier, psPlaying, dmRemain},
                                           TClickCase{Qt::ShiftModifier, psLoaded, dmElapsed}));

TEST_F(PlayerPanelGui, TheBackgroundFlashesEveryHalfSecondOfTheEOFWarning) {
  CreatePanel([](IConfiguration& ioConfig) {
    // Written only to be overridden: white would show that the general section had won over the
    // player's own. The flash colour, in contrast, is set in the general section alone and must be
    // taken from there.
    ioConfig.WriteColor(kSkin, QStringLiteral("Player"), QStringLiteral("PlayingColor"), clWhite);
    ioConfig.WriteColor(kSkin, kOwnSection, QStringLiteral("PlayingColor"), clLime);
    ioConfig.WriteColor(kSkin, QStringLiteral("Player"), QStringLiteral("FlashEOFColor"), clBlue);
    ioConfig.WriteInteger(QStringLiteral("Trevalon"), kOwnSection, QStringLiteral("EOFWarning"), 10);
  });
  // The player's own section overrides the general one.
  EXPECT_EQ(fPanel->StateColor(psPlaying), clLime);
  Load(IndexItem("Song", 12));
  Player().Start();
  // The warning of 10 s starts 2 s into the 12 s item.
  const struct {
    int Until;
    // Each time lies in the middle of a half second, 250 ms from the nearest change, so small
    // timing differences do not matter. At 2250 ms the first flash of 2000 to 2500 is on, and at
    // 2750 ms it is off again.
    TColor Color;
  } steps[] = {{1250, clLime}, {2250, clBlue}, {2750, clLime}, {3250, clBlue}, {3750, clLime}};
  int played = 0;
  for (const auto& step : steps) {
    // Play takes a duration while the steps hold absolute times, so only the difference is played:
    // 1250 first, then 1000, then 500 each.
    Play(step.Until - played);
    played = step.Until;
    // Calls the refresh directly so that the colour is worked out at exactly this position and not
    // at some earlier tick.
    fPanel->timUpdateTimer();
    EXPECT_EQ(fPanel->PanelColor(), step.Color) << "at " << step.Until << " ms";
  }
}

TEST_F(PlayerPanelGui, AutomationDisablesEveryButtonUntilItIsSwitchedOff) {
  CreatePanel();
  Load(IndexItem("Song", 12));
  EXPECT_FALSE(fPanel->EnabledButtons().IsEmpty());
  Control().SetAutomation(true);
  // The panel learns of the change through a notification, which has to be handled before its
  // buttons are checked.
  Idle();
  EXPECT_TRUE(fPanel->EnabledButtons().IsEmpty());
  // The buttons exist but are disabled. With the default configuration all eight are present, so
  // none of the pointers is null.
  for (int button = 0; button < 8; ++button) EXPECT_FALSE(fPanel->Button(TPlayerButton(button))->isEnabled());
  Control().SetAutomation(false);
  Idle();
  EXPECT_TRUE(fPanel->Button(btnStart)->isEnabled());
}

// Several dropped items become one container, with Shift one hook container.
struct TDropCase {
  Qt::KeyboardModifiers Modifiers;
  bool Hook;
};

class PlayerPanelDropGui : public TPlayerPanelTest, public ::testing::WithParamInterface<TDropCase> {};

TEST_P(PlayerPanelDropGui, ThreeItems) {
  CreatePanel();
  const Ref<IPlaylist> dragged = CreatePlaylist(Ref<IInstanceData>(fPlayout));
  for (const char* title : {"A", "B", "C"}) dragged->Add(IndexItem(title, 2));
  TTestDragSource source(dragged);
  ASSERT_TRUE(fPanel->AcceptsDrag(&source));
  fPanel->DropFrom(&source, GetParam().Modifiers);
  Play(100);
  // A hook container also answers to this interface, so the check holds for both cases; only the
  // next but one tells them apart.
  const Ref<IContainerPlaylistItem> container = Supports<IContainerPlaylistItem>(Player().GetItem());
  ASSERT_TRUE(container);
  EXPECT_EQ(bool(Supports<IHookContainerPlaylistItem>(container)), GetParam().Hook);
  EXPECT_EQ(container->GetPlaylist()->GetCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Modifiers, PlayerPanelDropGui,
                         ::testing::Values(TDropCase{Qt::NoModifier, false}, TDropCase{Qt::ShiftModifier, true}));

// Counts the paint events of a widget.
class TPaintCounter : public QObject {
public:
  // The filter goes on the widget itself, so paint events of its child widgets are not counted.
  explicit TPaintCounter(QWidget& ioWidget) { ioWidget.installEventFilter(this); }
  int Paints = 0;

protected:
  bool eventFilter(QObject*, QEvent* iEvent) override {
    if (iEvent->type() == QEvent::Paint) ++Paints;
    // False passes the event on, so the widget still paints as usual while being counted.
    return false;
  }
};

// The refresh repaints the status line only when its time or state text changed (the time shows
// whole seconds), the progress bar at every tick.
TEST_F(PlayerPanelGui, TheRefreshRepaintsTheStatusLineOnlyWhenItsTextChanges) {
  CreatePanel();
  // Far from its end: no EOF warning colours change the line meanwhile.
  Load(IndexItem("Song", 30));
  Player().Start();
  // Starts 50 ms past a full second. The ten steps of 100 ms then end at 2050 ms and cross just
  // one second boundary, at 2000, which is why a single repaint of the status line is expected.
  Play(1050);
  fPanel->timUpdateTimer();
  // Clears paints still waiting from loading and starting before the counters are installed;
  // otherwise they would be counted as well.
  QApplication::processEvents();
  TPaintCounter status(*fPanel->NamedPart("Status"));
  TPaintCounter bar(*fPanel->NamedPart("ProgressBar"));
  for (int tick = 0; tick < 10; ++tick) {
    Play(100);
    fPanel->timUpdateTimer();
    // Has to run in every round: Qt merges repeated update requests into one paint event, so ten
    // ticks without it could count as a single paint of the bar.
    QApplication::processEvents();
  }
  EXPECT_EQ(bar.Paints, 10);
  EXPECT_EQ(status.Paints, 1);
}

// Playlists of another instance dropped onto the panel or its waveform, and what is refused.
TEST_F(PlayerPanelGui, DropsFromOutsideTheProgramLoadThePlayerOrSayWhyNot) {
  CreatePanel();
  // Builds what another instance would offer: the playlist as XML in UTF-8, under the MIME type
  // that belongs to the registered clipboard format name.
  const auto playlistData = [&](const QStringList& iTitles) {
    const Ref<IPlaylist> playlist = CreatePlaylist(Ref<IInstanceData>(fPlayout));
    for (const QString& title : iTitles) playlist->Add(IndexItem(title, 2));
    auto data = std::make_unique<QMimeData>();
    data->setData(ClipboardFormatMimeType(RegisterClipboardFormatName("Trevalon Playlist")),
                  playlist->GetXML(false).toUtf8());
    return data;
  };
  struct TCase {
    const char* Name;
    QStringList Titles;
    bool OntoWaveform;
    Qt::KeyboardModifiers Keys;
    QString Loaded;  // title of the item loaded, or "hook" / "container"
  };
  const TCase cases[] = {
      {"one item", {"A"}, false, {}, "A"},
      {"three items", {"A", "B", "C"}, false, {}, "container"},
      {"three items with Shift onto the waveform", {"A", "B", "C"}, true, Qt::ShiftModifier, "hook"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto data = playlistData(c.Titles);
    // The cast gives both branches the common type QWidget, without which the conditional could
    // not yield one reference.
    QWidget& target = c.OntoWaveform ? static_cast<QWidget&>(*fPanel->WaveformDisplay()) : *fPanel;
    ASSERT_TRUE(DropFromOutside(target, *data, QPoint(4, 4), c.Keys));
    Play(100);
    // The cases share one panel, so from the second on the drop also has to replace the item
    // loaded by the case before.
    const Ref<IPlaylistItem> item = Player().GetItem();
    ASSERT_TRUE(item);
    // The hook interface is asked for first because a hook container also counts as a container;
    // the other way round, it would be reported as "container".
    const QString loaded = Supports<IHookContainerPlaylistItem>(item) ? "hook"
                           : Supports<IContainerPlaylistItem>(item)   ? "container"
                                                                      : item->GetTitle();
    EXPECT_EQ(loaded, c.Loaded);
  }
  QMimeData text;
  text.setText("A");
  // Plain text is refused, and the refusal must be the last thing logged so that the user can see
  // the reason.
  EXPECT_FALSE(DropFromOutside(*fPanel, text, QPoint(4, 4)));
  EXPECT_EQ(LogLines().last(), "Warning:Cannot drop here: it holds neither a playlist nor files");
}

TEST_F(PlayerPanelGui, ThePlayersDragPanelGivesItsItem) {
  CreatePanel();
  TPlayerDragPanel& drag = *fPanel->DragPanel();
  // An empty player has nothing to drag, so no format is offered until an item is loaded.
  EXPECT_FALSE(drag.HasDragData(IPlaylist::IID));
  const Ref<IPlaylistItem> item = IndexItem("Song", 2);
  Load(item);
  ASSERT_TRUE(drag.HasDragData(IPlaylist::IID));
  const Ref<IPlaylist> playlist = Supports<IPlaylist>(drag.GetDragData(IPlaylist::IID));
  ASSERT_EQ(playlist->GetCount(), 1);
  // The single item is handed out wrapped in a playlist, the form in which the drop targets take
  // it.
  EXPECT_EQ(playlist->GetItem(0), item);
  // Asking for an interface other than the one offered throws instead of returning null.
  EXPECT_THROW(drag.GetDragData(IPlaylistItem::IID), Exception);
  // The panel's own item is not dropped back onto it.
  EXPECT_FALSE(fPanel->AcceptsDrag(&drag));
}

// Text commands addressed to the player change the panel's options; others are ignored.
struct TCommandCase {
  const char* Command;
  TPlayerOptions Options;
  // The complete expected sets are given, not just the change, so a command that also altered
  // something else would fail.
  TProgressBarOptions ProgressBarOptions;
};

class PlayerPanelCommandGui : public TPlayerPanelTest, public ::testing::WithParamInterface<TCommandCase> {};

constexpr TPlayerOptions kDefaultOptions{poTruncateTime, poCueEditor, poFlashEOFWarning, poShowRamp, poCueMode,
                                         poVolumeSlider};
constexpr TProgressBarOptions kDefaultBar{pboEnabled, pboRamp, pboSplit};

TEST_P(PlayerPanelCommandGui, ChangesTheOptions) {
  CreatePanel();
  int appearanceChanges = 0;
  // Counts calls so that the test can tell whether a command announced a change at all.
  fPanel->OnAppearanceChanged = [&] { ++appearanceChanges; };
  fPlayout->GetRemoteController()->ExecuteCommand(QString::fromUtf8(GetParam().Command));
  // Without this the command might not have reached the panel yet, and the ignored commands would
  // pass for the wrong reason.
  Idle();
  EXPECT_EQ(TPlayerOptions::ToString(fPanel->Options()), TPlayerOptions::ToString(GetParam().Options));
  EXPECT_EQ(TProgressBarOptions::ToString(fPanel->ProgressBarOptions()),
            TProgressBarOptions::ToString(GetParam().ProgressBarOptions));
  const bool changed = fPanel->Options() != kDefaultOptions || fPanel->ProgressBarOptions() != kDefaultBar;
  // Only whether a notification came is checked, not how many. An unknown option or a command for
  // another player must not cause one.
  EXPECT_EQ(appearanceChanges > 0, changed);
}

// "ON/OFF" toggles, so it switches ItemColor on, which is off by default, and Split off, which is
// on. The lower-case "showramp" shows that case does not matter in option names.
INSTANTIATE_TEST_SUITE_P(
    Commands, PlayerPanelCommandGui,
    ::testing::Values(TCommandCase{"PLAYER 1-1 GUIOPTION showramp OFF", kDefaultOptions - TPlayerOptions{poShowRamp}, kDefaultBar},
                      TCommandCase{"PLAYER 1-1 GUIOPTION Dragging ON", kDefaultOptions + TPlayerOptions{poDragging}, kDefaultBar},
                      TCommandCase{"PLAYER 1-1 GUIOPTION ItemColor ON/OFF", kDefaultOptions + TPlayerOptions{poItemColor},
                                   kDefaultBar},
                      TCommandCase{"PLAYER 1-1 PROGRESSBAR Split ON/OFF", kDefaultOptions, kDefaultBar - TProgressBarOptions{pboSplit}},
                      TCommandCase{"PLAYER 1-1 PROGRESSBAR AutoHide ON", kDefaultOptions,
                                   kDefaultBar + TProgressBarOptions{pboAutoHide}},
                      TCommandCase{"PLAYER 1-1 GUIOPTION NoSuchOption ON", kDefaultOptions, kDefaultBar},
                      TCommandCase{"PLAYER 1-2 GUIOPTION ShowRamp OFF", kDefaultOptions, kDefaultBar}));

// The option menus of the context menu: "Peakmeter" and "Item Types" always, the others with the
// runtime feature; a click changes the panel's options.
class PlayerPanelMenuGui : public TPlayerPanelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PlayerPanelMenuGui, OffersTheOptionMenusTheFeaturesAllow) {
  const bool runtimeOptions = GetParam();
  // The instance reads its features when it is made.
  WriteTempFile("config/Trevalon.ini",
                runtimeOptions ? "[EnabledFeatures]\r\n" : "[EnabledFeatures]\r\nRuntimePlayerOptions=off\r\n");
  CreatePanel();
  QMenu& popup = fPanel->PopupMenu();
  // The entries are brought up to date in response to this signal. It is emitted by hand because
  // the menu is never really opened here.
  emit popup.aboutToShow();
  QStringList shown;
  QMenu* guiOptions = nullptr;
  for (QAction* action : popup.actions()) {
    if (action->isSeparator()) {
      shown.append(QStringLiteral("-"));
    } else if (action->isVisible()) {
      shown.append(action->text());
      // Kept while collecting the texts; it stays null when the entry is not visible, which is
      // right for the case without the feature.
      if (action->text() == "GUI Options") guiOptions = action->menu();
    }
  }
  EXPECT_EQ(shown.join(','), runtimeOptions ? "PFL,-,Options,GUI Options,Progress Bar,Waveform,Peakmeter,-,Item Types,-,Properties"
                                            : "PFL,-,Peakmeter,-,Item Types,-,Properties");
  if (!runtimeOptions) return;
  ASSERT_NE(guiOptions, nullptr);
  EXPECT_EQ(guiOptions->actions().size(), 12);
  for (QAction* item : guiOptions->actions())
    if (item->text() == "Show ramp") {
      EXPECT_TRUE(item->isChecked());
      // Does what a click does on a checkable entry: the check mark is flipped, and the option has
      // to follow it.
      item->trigger();
    }
  EXPECT_FALSE(fPanel->Options().Contains(poShowRamp));
}

INSTANTIATE_TEST_SUITE_P(RuntimePlayerOptions, PlayerPanelMenuGui, ::testing::Bool());

// The player's item in the item properties dialog: "PFL" and "EXTRAPFL ON" preview it (from ten
// seconds before its end while it is on air), "Properties" edits it without a preview; commands for
// another player and a player without an item open nothing.
struct TItemDialogCase {
  const char* Action;  // a command, or the object name of a context menu entry
  bool Loaded;
  bool OnAir;
  bool Opened;
  // Whether the dialog has a source control of its own, that is, whether it plays the item and
  // does not merely edit it.
  bool Previewing;
};

class PlayerPanelItemDialogGui : public TPlayerPanelTest, public ::testing::WithParamInterface<TItemDialogCase> {};

TEST_P(PlayerPanelItemDialogGui, OpensTheDialogForThePlayersItem) {
  const TItemDialogCase& c = GetParam();
  CreatePanel();
  const Ref<IPlaylistItem> item = IndexItem("Song", 12);
  if (c.Loaded) Load(item);
  if (c.OnAir) {
    Player().Start();
    Play(100);
    ASSERT_EQ(Player().GetState(), psPlaying);
  }
  const QString action = QString::fromUtf8(c.Action);
  // Object names of menu entries start with "mi" and the commands with "PLAYER", so the prefix is
  // enough to choose the route.
  if (action.startsWith(QLatin1String("mi"))) {
    QMenu& popup = fPanel->PopupMenu();
    emit popup.aboutToShow();
    QAction* entry = popup.findChild<QAction*>(action);
    ASSERT_NE(entry, nullptr);
    // Both entries need an item and must be disabled without one. The entry is triggered all the
    // same, and then nothing may open.
    EXPECT_EQ(entry->isEnabled(), c.Loaded);
    entry->trigger();
  } else {
    fPlayout->GetRemoteController()->ExecuteCommand(action);
    Idle();
  }
  // The size is asserted, not merely expected, because front() on an empty list further down would
  // be undefined.
  ASSERT_EQ(OpenEditPlaylistItemDialogs().size(), c.Opened ? 1u : 0u) << c.Action;
  if (!c.Opened) return;
  TEditPlaylistItemForm& dialog = *OpenEditPlaylistItemDialogs().front();
  EXPECT_TRUE(dialog.Item() == item);
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(bool(dialog.SourceControl()), c.Previewing) << c.Action;
  if (c.Previewing) {
    // On air the preview starts ten seconds before the end, for the 12 second item at 12 - 10 =
    // 2.0; otherwise it starts at 0. The tolerance of 0.5 allows for the time the preview has
    // already run.
    EXPECT_NEAR(dialog.SourceControl()->GetPosition(), c.OnAir ? 2.0 : 0.0, 0.5) << c.Action;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Actions, PlayerPanelItemDialogGui,
    ::testing::Values(TItemDialogCase{"PLAYER 1-1 EXTRAPFL ON", true, false, true, true},
                      TItemDialogCase{"PLAYER 1-1 EXTRAPFL ON", true, true, true, true},
                      TItemDialogCase{"PLAYER 1-1 EXTRAPFL ON/OFF", true, false, true, true},
                      TItemDialogCase{"PLAYER 1-1 EXTRAPFL ON", false, false, false, false},
                      TItemDialogCase{"PLAYER 1-2 EXTRAPFL ON", true, false, false, false},
                      TItemDialogCase{"miPFL", true, true, true, true},
                      TItemDialogCase{"miProperties", true, false, true, false},
                      TItemDialogCase{"miProperties", false, false, false, false}));

// "EXTRAPFL OFF" and a second "ON/OFF" close the dialog of the player's item.
TEST_F(PlayerPanelGui, TheExtraPFLCommandsCloseTheItemsDialogAgain) {
  CreatePanel();
  Load(IndexItem("Song", 12));
  // Each round opens the dialog again, since the command before has closed it. The assertion in
  // between makes sure there is something to close.
  for (const char* close : {"PLAYER 1-1 EXTRAPFL OFF", "PLAYER 1-1 EXTRAPFL ON/OFF"}) {
    fPlayout->GetRemoteController()->ExecuteCommand("PLAYER 1-1 EXTRAPFL ON");
    Idle();
    ASSERT_EQ(OpenEditPlaylistItemDialogs().size(), 1u);
    fPlayout->GetRemoteController()->ExecuteCommand(close);
    Idle();
    EXPECT_TRUE(OpenEditPlaylistItemDialogs().empty()) << close;
  }
}

// With the panel's option a PFL opens the cue editor of highest class priority on the player's item
// and PFL player; closing it ends the PFL, whose end frees it. Without an editor installed the log
// says why none opens.
struct TCueEditorCase {
  bool Option;
  bool Installed;
};

class PlayerPanelCueEditorGui : public TPlayerPanelTest, public ::testing::WithParamInterface<TCueEditorCase> {};

TEST_P(PlayerPanelCueEditorGui, APFLOpensTheCueEditorWithTheOption) {
  const bool option = GetParam().Option, installed = GetParam().Installed;
  const QString missing = QStringLiteral("Warning:No cue editor is installed");
  CreatePanel([&](IConfiguration& ioConfig) { ioConfig.WriteOnOff(kGui, kOwnSection, QStringLiteral("CueEditor"), option); });
  // The editors must be registered before PFL is switched on, because the panel looks for one at
  // that moment.
  if (installed) {
    const Ref<IFactory> factory = fPlayout->GetFactory();
    factory->RegisterClass(ICueEditor::IID, TTextCueEditorForm::FormClassInfo().CreateAdapter(), 0);
    // Priority 1 against 0 for the text editor, so the graphical one must be chosen although it
    // was registered later.
    factory->RegisterClass(ICueEditor::IID, TGraphicalCueEditorForm::FormClassInfo().CreateAdapter(), 1);
  }
  Load(IndexItem("Song", 12));
  Player().SetPFL(true);
  Play(100);
  ASSERT_TRUE(Player().GetPFL());
  // The warning is due only when an editor was wanted and none was found; with the option off its
  // absence is no reason to log.
  EXPECT_EQ(LogLines().count(missing), option && !installed ? 1 : 0);
  // The form classes have no meta-object of their own: the search by class finds every form, so it
  // keeps to the panel's own windows (the editor's pages are the editor's).
  const QList<TBaseCueEditorForm*> editors = fPanel->findChildren<TBaseCueEditorForm*>(Qt::FindDirectChildrenOnly);
  if (!option || !installed) {
    EXPECT_TRUE(editors.empty());
    return;
  }
  ASSERT_EQ(editors.size(), 1);
  TBaseCueEditorForm* editor = editors.front();
  EXPECT_NE(dynamic_cast<TGraphicalCueEditorForm*>(editor), nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_TRUE(editor->windowTitle().startsWith("PFL Graphical cue editor - Song")) << editor->windowTitle().toStdString();
  EXPECT_EQ(editor->Item(), Player().GetItem());
  // The editor works on the PFL player's source, not on one of its own, so it ends together with
  // the PFL.
  EXPECT_EQ(editor->SourceControl(), Player().GetPFLSourceControl());

  // Closing only asks for the PFL to end. The time played next lets that happen, and the editor is
  // released as a consequence.
  editor->close();
  Play(100);
  EXPECT_FALSE(Player().GetPFL());
  // Objects given to deleteLater() are destroyed only when their deferred delete event is
  // delivered, which the test has to force here. After this line the editor pointer must no longer
  // be used.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(fPanel->findChildren<TBaseCueEditorForm*>(Qt::FindDirectChildrenOnly).empty());
}

INSTANTIATE_TEST_SUITE_P(Option, PlayerPanelCueEditorGui,
                         ::testing::Values(TCueEditorCase{true, true}, TCueEditorCase{false, true},
                                           TCueEditorCase{true, false}));
