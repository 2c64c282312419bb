/*
 * Exercises cart windows from the outside: what text, colour, icon and progress bar they show, and
 * how clicks, menu actions and remote commands affect them. Start brings up the engine and the
 * skin, then AddCart places a loaded 20-second cart and opens its window. Tests advance playback
 * with Play, let pending work run, and compare captions, colours or grabbed images. That order
 * matters, since a window shows a change only after its events have been processed or its update
 * was called. The layout calculation is tested separately, without a window.
 */
#include "TCartwallTest.h"

#include "ModalAnswer.h"

#include "modules/Cartwall/GUI/CartPlayerDisplay.h"
#include "modules/Cartwall/GUI/TCartPaintBox.h"
#include "modules/Cartwall/GUI/TCartPlayerForm.h"
#include "modules/Cartwall/GUI/TCartwallSkin.h"
#include "modules/Cartwall/TAudioCartwallItem.h"
#include "modules/Cartwall/TCartwallTrigger.h"
#include "modules/Playout/ISourceControl.h"
#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "Playlist/IAudioCartwallItem.h"
#include "Playlist/ICartPlayerControl.h"
#include "Playlist/ICartwallItemList.h"
#include "Playlist/ICartwallTrigger.h"
#include "Playlist/IPlaylistItem.h"

#include "GUI/DrawingTools.h"

#include "Classes/Base/StandardColors.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IRemoteController.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <memory>
#include <vector>

// Cart windows over carts of the test engine's page, on the no-audio output and the test clock.
class CartPlayerWindowGui : public TCartwallTest {
protected:
  // The windows were built on the skin, so they go before it, and both go before the engine and
  // instance under them.
  void TearDown() override {
    fForms.clear();
    fSkin.reset();
    TCartwallTest::TearDown();
  }
  // Must be called before AddCart, which needs both the engine and the skin. The options are set
  // before the skin is created.
  void Start(TCartwallOptions iOptions = {}) {
    StartCartwall();
    fEngine->SetOptions(iOptions);
    fSkin = std::make_unique<TCartwallSkin>(Ref<IInstanceData>(fPlayout));
  }
  // A loaded cart of a 20-second item in the next free cell, with its window.
  TCartPlayerForm& AddCart(const TCartwallItemOptions& iOptions = {}) {
    const Ref<TAudioCartwallItem> cart =
        MakeRef<TAudioCartwallItem>(Ref<IInstanceData>(fPlayout), IndexItem(QStringLiteral("Jingle"), 20));
    cart->SetOptions(iOptions);
    TPoint spot;
    // The search starts at the top left and reports the cell through spot, so repeated calls place
    // carts in different cells and give them different numbers.
    EXPECT_TRUE(fPage->GetFirstFreeSpot({0, 0}, spot));
    cart->SetRect({spot.X, spot.Y, spot.X + 1, spot.Y + 1});
    fPage->GetItems()->Add(cart);
    const Ref<ICartPlayerControl> player = fPage->GetPlayerControlOfItem(cart);
    // Waiting here means the window opens on a loaded cart, and a test may play it at once.
    WaitLoaded(player);
    fForms.push_back(std::make_unique<TCartPlayerForm>(nullptr, *fSkin, player, Ref<ICartwallPageControl>(fPage),
                                                       Ref<ICartwallControl>(fEngine), Ref<IInstanceData>(fPlayout)));
    // A fixed size keeps the point that Shown samples the same in every test.
    fForms.back()->resize(200, 120);
    fForms.back()->show();
    Idle();
    QApplication::processEvents();
    return *fForms.back();
  }
  // The colour the cart shows, sampled in the middle of its window.
  static QColor Shown(TCartPlayerForm& ioForm) {
    // The point lies four pixels from the right edge at half height, for instance (196, 60) in a
    // picture of 200 by 120, where centred text is unlikely to cover the background.
    const QImage picture = ioForm.grab().toImage();
    return picture.pixelColor(picture.width() - 4, picture.height() / 2);
  }
  static TCartTimeFormats Formats() { return {QStringLiteral("hh:n!n:ss"), QStringLiteral("ss"), QStringLiteral("R "), QStringLiteral("/")}; }

  std::unique_ptr<TCartwallSkin> fSkin;
  // The windows are held by pointer, so the references AddCart returns stay valid when a later
  // cart makes the vector grow.
  std::vector<std::unique_ptr<TCartPlayerForm>> fForms;
};

namespace {

// Sends the press alone, so that a test can look at the cart before the button is released.
void PressLeft(QWidget& ioWidget) {
  const QPoint at(ioWidget.width() / 2, ioWidget.height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, at, ioWidget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(&ioWidget, &press);
}

// The button state is empty because it describes the buttons still held after the event.
void ReleaseLeft(QWidget& ioWidget) {
  const QPoint at(ioWidget.width() / 2, ioWidget.height() / 2);
  QMouseEvent release(QEvent::MouseButtonRelease, at, ioWidget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(&ioWidget, &release);
}

}  // namespace

// The areas get a quarter of the height but no less than the fonts need. With the bar off, 100
// gives 25, and at 80 a quarter would be 20 but 24 is kept. At 200 the bar takes its share first,
// so the result is 47 and not 50.
TEST(CartPlayerLayoutGui, TheAreasTakeTheirFontsHeightsAndAQuarterOfWhatTheBarLeaves) {
  const struct {
    const char* Name;
    int Height;
    bool ProgressBar, Numbered;
    TCartPlayerLayout Expected;
  } cases[] = {
      {"fonts of 16, 13 and 16 pixels", 100, true, true, {true, 24, 24}},
      {"without numbering", 100, true, false, {true, 0, 24}},
      {"no room for the bar", 80, true, true, {false, 24, 24}},
      {"bar switched off", 100, false, true, {false, 25, 25}},
      {"tall", 200, true, true, {true, 47, 47}},
  };
  for (const auto& test : cases) {
    const TCartPlayerLayout layout = CartPlayerLayout(test.Height, 16, 13, 16, test.ProgressBar, test.Numbered);
    EXPECT_EQ(layout.ProgressBarVisible, test.Expected.ProgressBarVisible) << test.Name;
    EXPECT_EQ(layout.IndexHeight, test.Expected.IndexHeight) << test.Name;
    EXPECT_EQ(layout.TimeHeight, test.Expected.TimeHeight) << test.Name;
  }
}

// At rest the looping cart shows only its time; "LOOP" appears once it plays. "TRIGGER" follows
// from the cart having a trigger, and "NEXT" from the flag passed to CartTimeText.
TEST_F(CartPlayerWindowGui, TheTimeTextShowsWhatIsLeftWithTriggerNextAndLoopInFront) {
  Start();
  TCartPlayerForm& form = AddCart({cioLoop});
  const Ref<ICartPlayerControl> player = form.PlayerControl();
  EXPECT_EQ(form.Captions()[2], "0:20");
  player->Play();
  // After 7.6 of 20 seconds 12.4 are left, shown as 0:12.
  Play(7600);
  EXPECT_EQ(CartTimeText(*player, {}, false, Formats()), "LOOP 0:12");
  const Ref<ICartwallItem> cart = player->GetItem();
  cart->GetTriggers()->Add(MakeRef<TCartwallTrigger>(Ref<IInstanceData>(fPlayout)));
  EXPECT_EQ(CartTimeText(*player, {}, true, Formats()), "TRIGGER NEXT LOOP 0:12");
}

TEST_F(CartPlayerWindowGui, WithRampsShownAStoppedCartShowsItsTimeAndAPlayingOneItsRamp) {
  Start({coShowRamp});
  TCartPlayerForm& form = AddCart();
  const Ref<ICartPlayerControl> player = form.PlayerControl();
  // The ramp ends at 10 seconds, so after 4 seconds of play 6 are left and the text is "R 06"
  // instead of the remaining time.
  player->GetItem()->GetPlaylistItem()->SetCuePosition(ptRamp1, 10);
  EXPECT_EQ(CartTimeText(*player, {coShowRamp}, false, Formats()), "0:20");
  player->Play();
  Play(4000);
  EXPECT_EQ(CartTimeText(*player, {coShowRamp}, false, Formats()), "R 06");
  // The option for idle carts makes no difference while the cart plays.
  EXPECT_EQ(CartTimeText(*player, {coShowRamp, coShowRampWhenIdle}, false, Formats()), "R 06");
}

// A cart at rest shows what the control of the cartwall's mode would play: in PFL and voice tracking
// as on air, its full time with the prefixes and the bar of its item; once played and stopped in a
// mode, the loop that play set is named too.
TEST_F(CartPlayerWindowGui, AStoppedCartShowsItsTimePrefixesAndBarInEveryMode) {
  Start();
  TCartPlayerForm& form = AddCart({cioLoop});
  const Ref<ICartPlayerControl> player = form.PlayerControl();
  const Ref<ICartwallItem> cart = player->GetItem();
  cart->GetTriggers()->Add(MakeRef<TCartwallTrigger>(Ref<IInstanceData>(fPlayout)));
  // Being first in the page's sequence is what makes the window say "NEXT".
  fPage->SetSequence(MakeRef<TStringsAdapter>()->Add(cart->GetID()));
  const auto settle = [this] {
    Idle();
    QApplication::processEvents();
  };
  settle();
  const auto bar = [&form] { return form.pbProgressBar->grab().toImage(); };
  ASSERT_TRUE(form.pbProgressBar->isVisible());
  // Without a control to show, the bar would be its idle frame, filled with the idle colour.
  const QImage onAir = bar();
  EXPECT_NE(onAir.pixelColor(onAir.width() / 2, onAir.height() / 2), ToQColor(fSkin->ProgressBarColors.Idle));

  // On air comes last although the cart starts in that mode, so it is also checked after a return
  // from the other modes.
  for (const TCartwallOnAirMode mode : {oamPFL, oamVT, oamOnAir}) {
    SCOPED_TRACE(TEnum<TCartwallOnAirMode>::ToKey(mode).toStdString());
    fEngine->SetOnAirModeEx(mode, true);
    settle();
    ASSERT_EQ(player->GetState(), psStopped);
    EXPECT_TRUE(player->GetCurrentSourceControl());
    // "LOOP" is missing again at the start of each pass because the cart has not yet been played
    // in that mode; the play below brings it back.
    EXPECT_EQ(form.Captions()[2], "TRIGGER NEXT 0:20");
    // The whole image is compared, so a stopped cart must draw exactly the same bar in each mode
    // and again after a play.
    EXPECT_EQ(bar(), onAir);
    player->Play();
    Play(5000);
    player->Stop();
    settle();
    EXPECT_EQ(form.Captions()[2], "TRIGGER NEXT LOOP 0:20");
    EXPECT_EQ(bar(), onAir);
  }
}

// Grey is the idle colour and red the playing one. With coAutoOnAir a play in the off-air mode
// must still end up playing and red, not in the look of a cartwall that is off.
TEST_F(CartPlayerWindowGui, FixedModeColoursByStateAndAnOffCartwallThatSwitchesOnLooksOn) {
  Start({coAutoOnAir});
  TCartPlayerForm& form = AddCart();
  EXPECT_EQ(Shown(form), QColor(192, 192, 192));
  fEngine->SetOnAirMode(oamOffAir);
  Idle();
  QApplication::processEvents();
  form.PlayerControl()->Play();
  Play(100);
  QApplication::processEvents();
  EXPECT_EQ(form.PlayerControl()->GetState(), psPlaying);
  EXPECT_EQ(Shown(form), QColor(231, 76, 60));
}

TEST_F(CartPlayerWindowGui, DuringTheEOFWarningTheCartFlashesEveryHalfSecondOfPlay) {
  Start({coFlashEOFWarning});
  TCartPlayerForm& form = AddCart();
  form.PlayerControl()->Play();
  // The warning starts 10 seconds before the end of the 20 seconds.
  Play(9000);
  form.UpdateTimeText();
  // At 9 seconds 11 are left, one more than the warning needs, so the steady playing colour is
  // expected.
  EXPECT_EQ(form.BackgroundColor(), RGBToColor(231, 76, 60)) << "before the warning";
  // Moves to 10.25 seconds, a quarter second into the warning. The samples at 10.25, 10.75, 11.25
  // and 11.75 then fall in the middle of the half-second phases, away from the moments where the
  // colour changes.
  Play(1250);
  QList<TColor> seen;
  for (int step = 0; step < 4; ++step) {
    // The flashing colour is worked out in this update, so it is called before each reading.
    form.UpdateTimeText();
    seen.append(form.BackgroundColor());
    Play(500);
  }
  const TColor idle = RGBToColor(192, 192, 192), active = RGBToColor(231, 76, 60);
  EXPECT_EQ(seen, (QList<TColor>{idle, active, idle, active}));
}

TEST_F(CartPlayerWindowGui, APressFiresTheCartUnlessItemsAreDraggedWhenTheReleaseDoes) {
  Start();
  TCartPlayerForm& form = AddCart();
  PressLeft(*form.pbTitle);
  Idle();
  EXPECT_EQ(form.PlayerControl()->GetState(), psPlaying);
  form.PlayerControl()->Stop();
  // From here a press could be the start of a drag, so it must not fire the cart; the release
  // without a move does.
  fEngine->SetOptions({coDragItems});
  Idle();
  PressLeft(*form.pbTitle);
  Idle();
  EXPECT_EQ(form.PlayerControl()->GetState(), psStopped);
  ReleaseLeft(*form.pbTitle);
  Idle();
  EXPECT_EQ(form.PlayerControl()->GetState(), psPlaying);
}

TEST_F(CartPlayerWindowGui, TheNumberAndTheTitleWithTheArtistUnderIt) {
  Start({coShowArtist});
  TCartPlayerForm& form = AddCart();
  form.PlayerControl()->GetItem()->GetPlaylistItem()->SetArtist("Band");
  Idle();
  QApplication::processEvents();
  EXPECT_EQ(form.Captions()[0], "1");
  // A carriage return separates the title from the artist within one caption.
  EXPECT_EQ(form.Captions()[1], "Jingle\rBand");
}

TEST_F(CartPlayerWindowGui, AnIconShowsInPlaceOfTheTitleUntilItIsRemoved) {
  Start({coShowIcons});
  QImage picture(40, 20, QImage::Format_ARGB32);
  // An alpha of 100 makes the picture translucent, which the check for less than 255 relies on
  // after scaling.
  picture.fill(QColor(0, 128, 255, 100));
  // Named in capitals: still read as PNG, keeping its transparency.
  const QString file = TempPath("Logo.PNG");
  ASSERT_TRUE(picture.save(file, "PNG"));
  TCartPlayerForm& form = AddCart();
  const Ref<IPlaylistItem> item = form.PlayerControl()->GetItem()->GetPlaylistItem();
  const QImage icon = LoadCartIcon(Ref<IInstanceData>(fPlayout), item, 10);
  EXPECT_TRUE(icon.isNull()) << "no icon named yet";
  item->SetIconFilename(file);
  const QImage scaled = LoadCartIcon(Ref<IInstanceData>(fPlayout), item, 10);
  ASSERT_FALSE(scaled.isNull());
  // Scaling to a height of 10 keeps the proportions, so 40 by 20 becomes 20 by 10.
  EXPECT_EQ(scaled.size(), QSize(20, 10));
  EXPECT_TRUE(scaled.hasAlphaChannel());
  EXPECT_LT(scaled.pixelColor(5, 5).alpha(), 255);
  Idle();
  QApplication::processEvents();
  // Grabbing makes the title box paint at once, so IconShown reflects the current item; the same
  // is done after the icon is removed.
  form.pbTitle->grab();
  EXPECT_TRUE(form.IconShown());
  item->SetIconFilename({});
  Idle();
  QApplication::processEvents();
  form.pbTitle->grab();
  EXPECT_FALSE(form.IconShown());
}

// The cart's item in the item properties dialog: "PFL" previews it, from ten seconds before its end
// while the cart is on air; "Item Properties..." edits it in a modal dialog on the page used last.
TEST_F(CartPlayerWindowGui, PFLPreviewsTheCartsItemAndItemPropertiesEditsIt) {
  Start();
  TCartPlayerForm& form = AddCart();
  const Ref<IPlaylistItem> item = form.PlayerControl()->GetItem()->GetPlaylistItem();
  // The cart at rest is checked first, because the second pass starts it and leaves it playing.
  for (const bool onAir : {false, true}) {
    if (onAir) {
      form.PlayerControl()->Play();
      Play(100);
      ASSERT_EQ(form.PlayerControl()->GetState(), psPlaying);
    }
    form.ShowItemPFL(false);
    ASSERT_EQ(OpenEditPlaylistItemDialogs().size(), 1u) << onAir;
    TEditPlaylistItemForm& dialog = *OpenEditPlaylistItemDialogs().front();
    EXPECT_TRUE(dialog.Item() == item);
    EXPECT_FALSE(dialog.isModal());
    ASSERT_TRUE(dialog.SourceControl()) << onAir;
    // For the playing cart the preview starts at 20 - 10 = 10 seconds, otherwise at the beginning.
    EXPECT_NEAR(dialog.SourceControl()->GetPosition(), onAir ? 10.0 : 0.0, 0.5) << onAir;
    // The test closes the dialog itself by deleting it; otherwise the next pass would find more
    // than the one it expects.
    delete &dialog;
  }

  bool modal = false;
  // The answer is prepared before the call because a modal dialog blocks until it is closed. If
  // none appears, modal stays false and the test fails.
  AnswerNextModal([&](QWidget* iDialog) {
    auto* dialog = dynamic_cast<TEditPlaylistItemForm*>(iDialog);
    // The missing source control tells this dialog from the preview opened above, which has one.
    modal = dialog && dialog->isModal() && dialog->Item() == item && !dialog->SourceControl();
    ClickButton(iDialog, QStringLiteral("Cancel"));
  });
  form.ShowItemProperties();
  EXPECT_TRUE(modal);
  EXPECT_TRUE(OpenEditPlaylistItemDialogs().empty());
}

// "CARTWALL <cart> EXTRAPFL …" names a cart by its number, "CARTWALL SELECTED EXTRAPFL …" every
// selected cart; OFF and a second ON/OFF close the dialog again.
TEST_F(CartPlayerWindowGui, TheExtraPFLCommandsOpenAndCloseTheDialogOfTheCartsTheyName) {
  Start();
  TCartPlayerForm& first = AddCart();
  TCartPlayerForm& second = AddCart();
  const Ref<IPlaylistItem> firstItem = first.PlayerControl()->GetItem()->GetPlaylistItem();
  const Ref<IPlaylistItem> secondItem = second.PlayerControl()->GetItem()->GetPlaylistItem();
  first.PlayerControl()->GetItem()->SetSelected(true);
  // The steps build on each other, with Open listing the items whose dialogs remain afterwards.
  // "CARTWALL 3" names no cart, as there are only two, so the dialog opened one step earlier
  // stays. ON/OFF closes an open dialog and opens a closed one.
  const struct {
    const char* Command;
    std::vector<Ref<IPlaylistItem>> Open;
  } steps[] = {
      {"CARTWALL 2 EXTRAPFL ON", {secondItem}},
      {"CARTWALL 2 EXTRAPFL ON/OFF", {}},
      {"CARTWALL SELECTED EXTRAPFL ON", {firstItem}},
      {"CARTWALL 3 EXTRAPFL ON", {firstItem}},
      {"CARTWALL SELECTED EXTRAPFL OFF", {}},
      {"CARTWALL 1 EXTRAPFL ON/OFF", {firstItem}},
      {"CARTWALL 1 EXTRAPFL OFF", {}},
  };
  for (const auto& step : steps) {
    fPlayout->GetRemoteController()->ExecuteCommand(QString::fromUtf8(step.Command));
    Idle();
    QApplication::processEvents();
    std::vector<Ref<IPlaylistItem>> open;
    for (TEditPlaylistItemForm* dialog : OpenEditPlaylistItemDialogs()) open.push_back(dialog->Item());
    EXPECT_TRUE(open == step.Open) << step.Command << ": " << open.size() << " open";
  }
}
