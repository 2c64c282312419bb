/*
 * Drives the preview player window and the mix editor window as a user would, by drops, clicks,
 * slider moves and selections. In the player tests a drop loads a source control and starts it,
 * PlayAndServe lets time pass, and timPFLTimer, called by hand, brings the buttons, bar and time
 * text up to date. Closing the player gives the source control up again. The mix editor test hands
 * selections to the window directly and reads back the titles its embedded editor holds, then
 * changes the same settings through the dialog.
 */
#include "TPlayoutScreenObjectTest.h"

#include "modules/CoreGUI/ScreenObjects/TMixEditorToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TMixEditorToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TPFLToolWindowForm.h"
#include "GUI/Editors/TMixEditorForm.h"
#include "TIcyTestServer.h"
#include "support/ExternalDrag.h"

#include "modules/Playout/ISourceControl.h"
#include "GUI/Config/TConfigFormClass.h"
#include "GUI/Config/TGUIEnumSet.h"

#include "Playlist/IContainerPlaylistItem.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IHookContainerPlaylistItems.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IStreamPlaylistItems.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Formats/IConfigValues.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

class PFLWindowsGui : public TPlayoutScreenObjectTest {
protected:
  // The base set-up and the screen objects come first because the device node is added to the
  // configuration of fPlayout; the window is created last, when its PFL device is already
  // declared.
  void SetUp() override {
    TPlayoutScreenObjectTest::SetUp();
    StartScreenObjects();
    // The device the core GUI module declares for the PFL player, falling back to the default PFL.
    fPlayout->GetDeviceConfig()->AddNode(adtPlayback, 4, "PFLScreenObject", "DefaultPFL",
                                         "PFL\\PFL Player Screen Object", IPlaybackDevice::IID, true, true);
    fWindow = Create<TPFLToolWindowForm>("PFLPlayer");
    fWindow->show();
  }
  // Builds a new playlist of 6.5 s items on each call, in the order of the titles. The hook runs
  // from 1 s to 4 s, inside the 6.5 s, so the same items serve the cases with and without Shift.
  Ref<IPlaylist> Items(const QStringList& iTitles) {
    const Ref<IPlaylist> playlist = CreatePlaylist(Ref<IInstanceData>(fPlayout));
    for (const QString& title : iTitles) {
      const Ref<IPlaylistItem> item = IndexItem(title, 6.5);
      // A hook container plays the hooks of its items.
      item->SetCuePosition(ptHookIn, 1);
      item->SetCuePosition(ptHookOut, 4);
      playlist->Add(item);
    }
    return playlist;
  }
  bool Playing() { return fWindow->SourceControl() && fWindow->SourceControl()->IsPlaying(); }

  TPFLToolWindowForm* fWindow = nullptr;
};

TEST_F(PFLWindowsGui, ItemsDraggedFromAViewPlayAsOneItemContainerOrHookContainer) {
  EXPECT_EQ(fWindow->pnlPFLTime->text(), "Drag item here");
  EXPECT_FALSE(fWindow->tbPFLPosition->isEnabled());
  EXPECT_FALSE(fWindow->btnPFLStart->isEnabled());
  struct TCase {
    QStringList Titles;
    Qt::KeyboardModifiers Keys;
    QString Loaded;  // title, "container" or "hook"
  };
  const TCase cases[] = {{{"A"}, {}, "A"},
                         {{"A", "B"}, {}, "container"},
                         {{"A", "B"}, Qt::ShiftModifier, "hook"},
                         {{"A"}, Qt::ShiftModifier, "hook"}};
  // Nothing is closed between the cases, so from the second one on a drop has to replace an item
  // that is still playing.
  for (const TCase& example : cases) {
    SCOPED_TRACE((example.Titles.join(' ') + (example.Keys ? " with Shift" : "")).toStdString());
    const Ref<IPlaylist> items = Items(example.Titles);
    TTestDragSource source(items);
    ASSERT_TRUE(fWindow->AcceptsDrag(&source));
    fWindow->DropFrom(&source, example.Keys);
    const Ref<IPlaylistItem> item = fWindow->SourceControl()->GetItem();
    // The hook interface is asked for first, so an item that supports both interfaces is still
    // named "hook".
    const QString loaded = Supports<IHookContainerPlaylistItem>(item) ? "hook"
                           : Supports<IContainerPlaylistItem>(item)   ? "container"
                                                                      : item->GetTitle();
    EXPECT_EQ(loaded, example.Loaded);
    // The view's items stay its own.
    EXPECT_NE(item.Get(), items->GetItem(0).Get());
    if (const Ref<IContainerPlaylistItem> container = Supports<IContainerPlaylistItem>(item)) {
      EXPECT_EQ(container->GetPlaylist()->GetCount(), example.Titles.size());
    }
    PlayAndServe(300);
    // The buttons are brought in line with the player by the timer, so it runs before they are
    // read.
    fWindow->timPFLTimer();
    EXPECT_TRUE(Playing());
    EXPECT_TRUE(fWindow->btnPFLStart->isChecked());
    EXPECT_FALSE(fWindow->btnPFLPause->isChecked());
  }
  // Nothing playable first, or the window itself, is not taken.
  const Ref<IPlaylist> unplayable = CreatePlaylist(Ref<IInstanceData>(fPlayout));
  unplayable->Add(CreatePlaylistItem(Ref<IInstanceData>(fPlayout), "Dummy"));
  TTestDragSource dummy(unplayable);
  EXPECT_FALSE(fWindow->AcceptsDrag(&dummy));
  EXPECT_FALSE(fWindow->AcceptsDrag(fWindow));
}

TEST_F(PFLWindowsGui, OneFileFromAFileManagerIsImportedAndPlaysAndTwoAreRefused) {
  const QString first = IndexItem("A", 6.5)->AsFile()->GetFilename();
  const QString second = IndexItem("B", 4)->AsFile()->GetFilename();
  QMimeData two;
  two.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
  EXPECT_FALSE(DropFromOutside(*fWindow, two, QPoint(4, 4)));
  EXPECT_FALSE(fWindow->SourceControl());
  QMimeData one;
  one.setUrls({QUrl::fromLocalFile(first)});
  ASSERT_TRUE(DropFromOutside(*fWindow, one, QPoint(4, 4)));
  ASSERT_TRUE(fWindow->SourceControl());
  const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(fWindow->SourceControl()->GetItem());
  ASSERT_TRUE(file);
  EXPECT_EQ(file->GetFilename(), first);
  PlayAndServe(1200);
  fWindow->timPFLTimer();
  EXPECT_TRUE(Playing());
  // The second number is the time left, not the length: 1.2 s played shows as 1, and 6.5 - 1.2 =
  // 5.3 s as 5.
  EXPECT_EQ(fWindow->pnlPFLTime->text(), "0:00:01 / 0:00:05");
  fWindow->btnPFLPause->click();
  EXPECT_FALSE(Playing());
  EXPECT_TRUE(fWindow->btnPFLPause->isChecked());
  fWindow->btnPFLClose->click();
  EXPECT_FALSE(fWindow->SourceControl());
  EXPECT_EQ(fWindow->pnlPFLTime->text(), "Drag item here");
  EXPECT_EQ(fWindow->tbPFLPosition->value(), 0);
}

TEST_F(PFLWindowsGui, TheBarSeeksToWholeSecondsAndItsLastPositionCountsAsTheEnd) {
  TTestDragSource source(Items({"A"}));
  fWindow->DropFrom(&source, {});
  ASSERT_TRUE(fWindow->SourceControl());
  const TTimeValue duration = fWindow->SourceControl()->GetDuration();
  ASSERT_DOUBLE_EQ(duration, 6.5);
  struct TCase {
    // Bar positions are thousandths of the duration: 500 means 0.5 * 6.5 = 3.25 s, cut to 3. 1001
    // lies past the last thousandth and gives the same 6 as 1000.
    int Bar;
    TTimeValue Position;
  };
  // 6.5 s: a tenth is 0.65 s, half 3.25 s, the whole 6.5 s; each taken to its whole seconds.
  for (const TCase example : {TCase{100, 0}, TCase{500, 3}, TCase{1000, 6}, TCase{1001, 6}}) {
    SCOPED_TRACE(example.Bar);
    // Pausing first gives the check below its meaning: playing again can only come from the seek.
    fWindow->btnPFLPause->click();
    // A slider signals only a changed value. If the bar already stands at the example's position,
    // it is moved to 0 first and the next line does the seek; otherwise this line seeks and the
    // next one changes nothing.
    fWindow->tbPFLPosition->setValue(example.Bar == fWindow->tbPFLPosition->value() ? 0 : example.Bar);
    fWindow->tbPFLPosition->setValue(example.Bar);
    EXPECT_DOUBLE_EQ(fWindow->SourceControl()->GetPosition(), example.Position);
    EXPECT_TRUE(Playing());
  }
  // The timer's moves of the bar seek nothing.
  fWindow->btnPFLPause->click();
  // 3.25 of 6.5 s is bar position 500. Were the timer's move taken as a seek, the position would
  // be cut to 3.
  fWindow->SourceControl()->SetPosition(3.25);
  fWindow->timPFLTimer();
  EXPECT_EQ(fWindow->tbPFLPosition->value(), 500);
  EXPECT_DOUBLE_EQ(fWindow->SourceControl()->GetPosition(), 3.25);
}

TEST_F(PFLWindowsGui, AStreamDisablesTheBarAndTheEndButton) {
  const Ref<IStreamPlaylistItem> stream =
      Supports<IStreamPlaylistItem>(CreatePlaylistItem(Ref<IInstanceData>(fPlayout), "InfiniteStream"));
  ASSERT_TRUE(stream);
  // An audio file of 2 s supplies the bytes that the test server sends, so the stream has real
  // sound to open.
  QFile audio(IndexItem("A", 2)->AsFile()->GetFilename());
  ASSERT_TRUE(audio.open(QIODevice::ReadOnly));
  TIcyTestServer server(audio.readAll(), [](int) { return QByteArray(); });
  stream->SetURL(QString::fromLatin1(server.URL("/stream")));
  const Ref<IPlaylist> items = CreatePlaylist(Ref<IInstanceData>(fPlayout));
  items->Add(stream);
  TTestDragSource source(items);
  fWindow->DropFrom(&source, {});
  ASSERT_TRUE(fWindow->SourceControl()) << LogLines().join('\n').toStdString();
  fWindow->timPFLTimer();
  EXPECT_FALSE(fWindow->tbPFLPosition->isEnabled());
  EXPECT_FALSE(fWindow->btnPFLEndMon->isEnabled());
  EXPECT_TRUE(fWindow->btnPFLClose->isEnabled());
  EXPECT_EQ(fWindow->pnlPFLTime->text(), "---");
}

TEST_F(PFLWindowsGui, TheMixEditorWindowFollowsTheSelectionAndKeepsItsSettings) {
  auto* window = Create<TMixEditorToolWindowForm>("MixEditor", {"AutoZoom=off", "ItemCount=3"});
  // FollowSelection is on although its key was not given, so a missing key leaves it on; AutoZoom
  // is off as asked.
  EXPECT_EQ(window->Options(), TMixEditorToolWindowOptions{metwoFollowSelection});
  EXPECT_EQ(window->ItemCount(), 3);
  EXPECT_TRUE(window->fMixEditor->EmbeddedMode());
  EXPECT_FALSE(window->fMixEditor->Toolbar().IsVisible(tbOK));
  const Ref<IPlaylist> parent = Items({"A", "B", "C", "D"});
  const auto titles = [&] {
    QStringList shown;
    const Ref<IPlaylist> playlist = window->fMixEditor->Playlist();
    for (int i = 0; i < playlist->GetCount(); ++i) shown << playlist->GetItem(i)->GetTitle();
    return shown.join(',');
  };
  const struct {
    QList<int> Selected;
    QString Shown;
  } cases[] = {
      // One item: it and the items after it, up to the item count.
      {{0}, "A,B,C"},
      {{2}, "C,D"},
      // Several: exactly those, whatever the count.
      {{0, 1, 3}, "A,B,D"},
      {{}, ""},
  };
  for (const auto& example : cases) {
    const Ref<IPlaylist> selection = CreatePlaylist(Ref<IInstanceData>(fPlayout));
    for (const int index : example.Selected) selection->Add(parent->GetItem(index));
    window->PlaylistItemsSelected(parent, selection);
    // With {2} and a count of 3 only C and D are left in the parent, so two titles show and
    // nothing wraps round.
    EXPECT_EQ(titles(), example.Shown);
  }
  // The last case left the editor empty. With FollowSelection cleared, selecting all four items
  // must keep it empty.
  window->SetOptions({});
  window->PlaylistItemsSelected(parent, parent);
  EXPECT_EQ(titles(), "") << "not following, a selection changes nothing";
  // 5 differs from the configured 3, so the dialog is shown to load the window's present value.
  window->SetItemCount(5);
  const std::unique_ptr<TBaseConfigForm> dialog(
      TMixEditorToolWindowConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, fWindows.back(), fPlayout));
  auto& mixDialog = static_cast<TMixEditorToolWindowConfigForm&>(*dialog);
  EXPECT_EQ(mixDialog.udItemCount->value(), 5);
  EXPECT_EQ(mixDialog.clbOptions->count(), 2);
  mixDialog.udItemCount->setValue(2);
  TGUIEnumSet<TMixEditorToolWindowOptions>::ToCheckListBox(*mixDialog.clbOptions, TMixEditorToolWindowOptions::AllValues());
  dialog->btnOkClick();
  EXPECT_EQ(window->ItemCount(), 2);
  EXPECT_EQ(window->Options(), TMixEditorToolWindowOptions::AllValues());
  const Ref<IConfigValues> stored = window->GetConfig();
  // The fallbacks false and 0 differ from the expected values, so a missing key fails.
  EXPECT_TRUE(stored->ReadOnOff("AutoZoom", false));
  EXPECT_EQ(stored->ReadInteger("ItemCount", 0), 2);
}
