/*
 * Drives the cartwall form and the test engine inside one process and checks what one shows or
 * does after the other has changed. Most tests call Start, put pages and carts into the engine or
 * send a command, and call Settle before they read the form, because the form catches up through
 * queued work. The playout instance and the engine are shared by the test and the form, so either
 * side can be the one that acts. Questions the form asks are modal, so their answers must be
 * queued before the call that raises them.
 */
#include "TCartwallTest.h"

#include "ModalAnswer.h"

#include "modules/Cartwall/GUI/TCartwallForm.h"
#include "modules/Cartwall/GUI/TCartwallPageForm.h"
#include "modules/Cartwall/TAudioCartwallItem.h"
#include "Playlist/ICartwallControl.h"
#include "Playlist/ICartwallItemList.h"
#include "Playlist/ICartwallPageControlList.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/PlaylistFactory.h"

#include "GUI/TWaveformDisplay.h"

#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <QApplication>
#include <QMenu>
#include <QTabBar>

#include <functional>
#include <memory>
#include <vector>

// The cartwall window over the test engine of 4 × 2 cells without pages, on the no-audio output and
// the test clock.
class CartwallWindowGui : public TCartwallTest {
protected:
  // The form goes first: it was built on the engine and the instance, which the base class
  // releases next.
  void TearDown() override {
    fForm.reset();
    TCartwallTest::TearDown();
  }
  // Brings up playout, engine and form in that order, since each is built on the one before. The
  // options are set before the form exists, so it sees them from its construction. The default set
  // holds no coPageCloseConfirmation; tests that need that question pass their own set.
  void Start(TCartwallOptions iOptions = {coSaveConfirmation, coOnAirButton, coPFLButton}) {
    StartPlayout();
    // The grid of 4 × 2 travels through the configuration, which TTestCartwallControl writes
    // before the engine reads it. Setting it later would have no effect.
    fEngine = MakeRef<TTestCartwallControl>(Ref<IInstanceData>(fPlayout), 4, 2);
    fEngine->SetOptions(iOptions);
    // The engine starts with an empty page; the tests make their own.
    while (fEngine->GetPages()->GetCount() > 0) fEngine->DeletePage(0);
    fForm = std::make_unique<TCartwallForm>(nullptr, false, Ref<ICartwallControl>(fEngine),
                                            Ref<IInstanceData>(fPlayout));
    fForm->resize(690, 408);
    fForm->show();
    Settle();
  }
  // Two rounds, because handling Qt events can leave new work for the instance, and that work can
  // post new events in turn. A single round could return with the form half updated.
  void Settle() {
    Idle();
    QApplication::processEvents();
    Idle();
    QApplication::processEvents();
  }
  // A loaded cart of a 20-second item at the cell.
  Ref<ICartwallItem> AddCart(const Ref<ICartwallPageControl>& iPage, int iLeft,
                             const QString& iTitle = "Jingle") {
    // The player belongs to the page, not to the cart, so it can be asked for only after the cart
    // has been added. WaitLoaded polls at most 6000 times 10 ms, about a minute, and returns after
    // a failed load too.
    const Ref<TAudioCartwallItem> cart =
        MakeRef<TAudioCartwallItem>(Ref<IInstanceData>(fPlayout), IndexItem(iTitle, 20));
    // The right and bottom edges lie one past the cell: iLeft 1 gives {1, 0, 2, 1}, the second
    // cell of the top row.
    cart->SetRect({iLeft, 0, iLeft + 1, 1});
    iPage->GetItems()->Add(cart);
    WaitLoaded(iPage->GetPlayerControlOfItem(cart));
    Settle();
    return cart;
  }
  QStringList TabTexts() const {
    QStringList texts;
    for (int i = 0; i < fForm->stPages->count(); ++i) texts.append(fForm->stPages->tabText(i));
    return texts;
  }
  // Sends the text through the remote controller and settles, so the caller can check the result
  // on its next line.
  void Command(const QString& iText) {
    fPlayout->GetRemoteController()->ExecuteCommand(iText);
    Settle();
  }

  std::unique_ptr<TCartwallForm> fForm;
};

// Each case adds one more page and activates it, so the tab under test is the last one and must
// also be the current one.
TEST_F(CartwallWindowGui, TabsShowTheCaptionElseTheFileNameElseUntitledAndStarChangedNamedPages) {
  Start();
  const QString morning = TempPath(QStringLiteral("Morning.cwp"));
  {
    // This page exists only to leave a file without a caption on disk. It is deleted again so that
    // the cases begin on an empty wall.
    const Ref<ICartwallPageControl> saved = fEngine->AddPage(false);
    saved->SaveToFile(morning);
    fEngine->DeletePage(0);
  }
  const struct {
    const char* Name;
    QString Caption;
    bool FromFile;
    bool Modified;
    QString Expected;
  } cases[] = {
      {"caption", QStringLiteral("Jingles"), false, false, QStringLiteral("Jingles")},
      {"changed caption", QStringLiteral("Jingles"), false, true, QStringLiteral("*Jingles")},
      {"file name", {}, true, false, QStringLiteral("Morning")},
      {"changed file", {}, true, true, QStringLiteral("*Morning")},
      {"untitled", {}, false, false, QStringLiteral("(Untitled)")},
      {"changed untitled", {}, false, true, QStringLiteral("(Untitled)")},
  };
  // SetModified comes last, so the flag has the case's value whatever loading and captioning did
  // to it. The file cases get an empty caption after the load, which makes the tab fall back to
  // the file's name without folder and extension.
  for (const auto& test : cases) {
    const Ref<ICartwallPageControl> page = fEngine->AddPage(true);
    if (test.FromFile) page->LoadFromFile(morning);
    page->SetCaption(test.Caption);
    page->SetModified(test.Modified);
    Settle();
    EXPECT_EQ(fForm->stPages->tabText(fForm->stPages->count() - 1), test.Expected) << test.Name;
    EXPECT_EQ(fForm->stPages->currentIndex(), fForm->stPages->count() - 1) << test.Name;
  }
  EXPECT_EQ(fForm->PageForm()->PageControl(), fEngine->GetActivePage());
}

// Walks one cart through idle, playing and stopped, and checks the tab image and the close button
// at the first two stages.
TEST_F(CartwallWindowGui, APlayingCartMakesItsTabRedAndKeepsThePageFromClosing) {
  Start({coSaveConfirmation, coPageCloseConfirmation});
  const Ref<ICartwallPageControl> page = fEngine->AddPage(true);
  const Ref<ICartwallItem> cart = AddCart(page, 0);
  EXPECT_EQ(fForm->TabImageIndex(0), 0);
  EXPECT_TRUE(fForm->Toolbar().GetButton(ctbClosePage).isEnabled());
  page->GetPlayerControlOfItem(cart)->Play();
  Settle();
  EXPECT_EQ(fForm->TabImageIndex(0), 1);
  // There is no tab 5; an index past the end gives the plain image 0.
  EXPECT_EQ(fForm->TabImageIndex(5), 0);
  EXPECT_FALSE(fForm->Toolbar().GetButton(ctbClosePage).isEnabled());
  // Refused without a question: a question would wait here for ever.
  EXPECT_FALSE(fForm->ClosePage(0));
  EXPECT_EQ(fEngine->GetPages()->GetCount(), 1);
  page->GetPlayerControlOfItem(cart)->Stop();
  Settle();
  // Not modified, with carts, closing: "Close page?" when asked for.
  page->SetModified(false);
  // Queued before ClosePage, which does not return until its dialog has been answered.
  AnswerNextModal([](QWidget* iDialog) {
    EXPECT_EQ(DialogText(iDialog), QStringLiteral("Close page?"));
    ClickButton(iDialog, QStringLiteral("Yes"));
  });
  EXPECT_TRUE(fForm->ClosePage(0));
  Settle();
  EXPECT_EQ(fEngine->GetPages()->GetCount(), 0);
  // With the last page gone there is no page form, so code that uses PageForm has to expect null.
  EXPECT_EQ(fForm->PageForm(), nullptr);
  EXPECT_EQ(fForm->stPages->count(), 0);
}

// The counterpart of the test above: the page again holds a cart and is unmodified, but
// coSaveConfirmation is left out. The close confirmation alone raises no question.
TEST_F(CartwallWindowGui, WithoutSaveConfirmationClosingAPageWithCartsAsksNothing) {
  Start({coPageCloseConfirmation});
  const Ref<ICartwallPageControl> page = fEngine->AddPage(true);
  AddCart(page, 0);
  page->SetModified(false);
  EXPECT_TRUE(fForm->ClosePage(0));
  EXPECT_EQ(fEngine->GetPages()->GetCount(), 0);
}

// Three modified pages, but only two questions: No moves on to the next page, Cancel ends the
// round and makes SaveConfirmation return false.
TEST_F(CartwallWindowGui, TheSaveConfirmationStopsAtTheFirstCancel) {
  Start();
  for (const char* caption : {"One", "Two", "Three"}) {
    const Ref<ICartwallPageControl> page = fEngine->AddPage(false);
    page->SetCaption(QLatin1String(caption));
    page->SetModified(true);
  }
  Settle();
  QStringList asked;
  // Makes a handler that notes the question and presses the given button. The button name is
  // captured by value because the handler runs after this call has returned; the list is captured
  // by reference so all handlers fill the same one.
  const auto answer = [&asked](const QString& iButton) {
    return [&asked, iButton](QWidget* iDialog) {
      asked.append(DialogText(iDialog));
      ClickButton(iDialog, iButton);
    };
  };
  // The second answer is queued from inside the first, since the second dialog opens only once the
  // first is closed.
  AnswerNextModal([&](QWidget* iDialog) {
    answer(QStringLiteral("No"))(iDialog);
    AnswerNextModal(answer(QStringLiteral("Cancel")));
  });
  EXPECT_FALSE(fForm->SaveConfirmation());
  EXPECT_EQ(asked, QStringList(2, QStringLiteral("Cartwall page has been modified. Save it?")));
  // Neither No nor Cancel removes a page; the confirmation only asks.
  EXPECT_EQ(fEngine->GetPages()->GetCount(), 3);
}

TEST_F(CartwallWindowGui, TheToolbarFollowsTheMode) {
  Start();
  const Ref<ICartwallPageControl> page = fEngine->AddPage(true);
  const Ref<ICartwallItem> first = AddCart(page, 0), second = AddCart(page, 1);
  // The page has a sequence in every case, so the differences in NextEnabled come from the mode
  // alone.
  const Ref<IStrings> sequence = MakeRef<TStringsAdapter>();
  sequence->Add(first->GetID());
  sequence->Add(second->GetID());
  page->SetSequence(sequence);
  const struct {
    TCartwallOnAirMode Mode;
    QString OnCaption;
    bool OnActive, OnEnabled, PFLActive, PFLEnabled, NextEnabled;
  } cases[] = {
      {oamOnAir, QStringLiteral("ON"), true, true, false, true, true},
      {oamOffAir, QStringLiteral("ON"), false, true, false, true, false},
      {oamPFL, QStringLiteral("ON"), false, true, true, true, true},
      {oamVT, QStringLiteral("VT"), true, false, false, false, false},
  };
  // The VT row is the odd one: the ON button changes its text to VT and looks active, yet it, PFL
  // and Next are all disabled.
  for (const auto& test : cases) {
    fEngine->SetOnAirModeEx(test.Mode, true);
    Settle();
    const auto& toolbar = fForm->Toolbar();
    const QString mode = TEnum<TCartwallOnAirMode>::ToKey(test.Mode);
    EXPECT_EQ(toolbar.GetButton(ctbOnAir).text(), test.OnCaption) << mode.toStdString();
    EXPECT_EQ(toolbar.IsActive(ctbOnAir), test.OnActive) << mode.toStdString();
    EXPECT_EQ(toolbar.GetButton(ctbOnAir).isEnabled(), test.OnEnabled) << mode.toStdString();
    EXPECT_EQ(toolbar.IsActive(ctbPFL), test.PFLActive) << mode.toStdString();
    EXPECT_EQ(toolbar.GetButton(ctbPFL).isEnabled(), test.PFLEnabled) << mode.toStdString();
    EXPECT_EQ(toolbar.GetButton(ctbNext).isEnabled(), test.NextEnabled) << mode.toStdString();
  }
  // The colour button is there only in design mode, usable with a selected cart.
  EXPECT_FALSE(fForm->Toolbar().IsVisible(ctbColor));
  fForm->ToolbarButtonClick(ctbDesignMode);
  EXPECT_TRUE(fForm->DesignMode());
  EXPECT_TRUE(fForm->Toolbar().IsVisible(ctbColor));
  EXPECT_FALSE(fForm->Toolbar().GetButton(ctbColor).isEnabled());
  // Selecting a cart is the only change between the two colour button checks, so it is what
  // enables the button.
  fForm->PageForm()->SelectItemInfo(fForm->PageForm()->Items()[0].get());
  EXPECT_TRUE(fForm->Toolbar().GetButton(ctbColor).isEnabled());
  EXPECT_TRUE(fForm->PageForm()->DesignMode());
}

// Leaving PFL depends on the button: ON leads to on air, PFL to off air. VT stays as it is with
// both.
TEST_F(CartwallWindowGui, OnAndPFLClicksCycleTheModes) {
  Start();
  const struct {
    TCartwallOnAirMode From;
    TCartwallToolbarButtons Button;
    TCartwallOnAirMode To;
  } cases[] = {
      {oamOnAir, ctbOnAir, oamOffAir}, {oamOffAir, ctbOnAir, oamOnAir}, {oamPFL, ctbOnAir, oamOnAir},
      {oamVT, ctbOnAir, oamVT},        {oamPFL, ctbPFL, oamOffAir},     {oamOnAir, ctbPFL, oamPFL},
      {oamOffAir, ctbPFL, oamPFL},     {oamVT, ctbPFL, oamVT},
  };
  for (const auto& test : cases) {
    fEngine->SetOnAirModeEx(test.From, true);
    // Calls the handler directly, so a disabled button does not stop the click. The VT cases
    // therefore show that the handler itself refuses to change the mode.
    fForm->ToolbarButtonClick(test.Button);
    EXPECT_EQ(fEngine->GetOnAirMode(), test.To)
        << TEnum<TCartwallOnAirMode>::ToKey(test.From).toStdString() << " "
        << TEnum<TCartwallToolbarButtons>::ToKey(test.Button).toStdString();
  }
}

// Builds engine and form itself because Start is fixed to two rows. The tab font is set before
// ResizeVertically, as its height goes into the sum and the platform's default would vary.
TEST_F(CartwallWindowGui, FourRowsAndATabFontOfEightPointsMakeAHeightOf455) {
  StartPlayout();
  fEngine = MakeRef<TTestCartwallControl>(Ref<IInstanceData>(fPlayout), 3, 4);
  fForm = std::make_unique<TCartwallForm>(nullptr, false, Ref<ICartwallControl>(fEngine),
                                          Ref<IInstanceData>(fPlayout));
  QFont font = fForm->stPages->font();
  font.setPointSize(8);
  fForm->stPages->setFont(font);
  fForm->ResizeVertically();
  EXPECT_EQ(fForm->contentsRect().height(), 455);
}

TEST_F(CartwallWindowGui, TheOptionsMenuLeavesTheOnAndPFLButtonOptionsAlone) {
  Start({coOnAirButton, coLogging});
  // popup returns at once, unlike exec, so the test can read the menu while it is open.
  fForm->poPopup->popup(QPoint(0, 0));
  QApplication::processEvents();
  QMenu* options = nullptr;
  for (QAction* action : fForm->poPopup->actions())
    if (action->menu() && action->text() == QStringLiteral("Options")) options = action->menu();
  ASSERT_NE(options, nullptr);
  QStringList captions;
  for (QAction* action : options->actions()) captions.append(action->text());
  EXPECT_FALSE(captions.contains(QStringLiteral("Show ON button in toolbar")));
  EXPECT_EQ(captions.size(), 20);
  for (QAction* action : options->actions())
    if (action->text() == QStringLiteral("Show artist")) action->trigger();
  fForm->poPopup->hide();
  // The two options set at the start survive although one of them has no entry in the menu; the
  // click adds its own option and drops none.
  const TCartwallOptions expected{coOnAirButton, coLogging, coShowArtist};
  EXPECT_EQ(fEngine->GetOptions(), expected);
}

// The earlier cart plays on the page in the background and the later one on the active page.
TEST_F(CartwallWindowGui, TheWaveformShowsTheCartStartedLastOnAnyPage) {
  Start();
  const Ref<ICartwallPageControl> first = fEngine->AddPage(true), second = fEngine->AddPage(false);
  const Ref<ICartwallItem> early = AddCart(second, 0, QStringLiteral("Early"));
  const Ref<ICartwallItem> late = AddCart(first, 0, QStringLiteral("Late"));
  second->GetPlayerControlOfItem(early)->Play();
  // Lets playout run on between the two starts, so that one of them is clearly the later.
  Play(200);
  first->GetPlayerControlOfItem(late)->Play();
  Settle();
  ASSERT_TRUE(fForm->CurrentItem());
  EXPECT_EQ(Ref<ICartwallItem>(fForm->CurrentItem()), late);
  EXPECT_EQ(fForm->WaveformDisplay().Item()->GetTitle(), QStringLiteral("Late"));
}

TEST_F(CartwallWindowGui, LoadCommandsOpenOnlyTheirKindOfFile) {
  Start();
  const QString jingles = TempPath(QStringLiteral("Jingles.cwp"));
  {
    const Ref<ICartwallPageControl> saved = fEngine->AddPage(false);
    saved->SaveToFile(jingles);
    fEngine->DeletePage(0);
    Settle();
  }
  // The content has a page's root element, so only the file's name can be the reason for refusing
  // it.
  const QString other = WriteTempFile(QStringLiteral("notes.txt"), "<CartwallPage/>");
  Command(QStringLiteral("CARTWALL LOAD PAGE ") + jingles);
  EXPECT_EQ(TabTexts(), QStringList{QStringLiteral("Jingles")});
  fEngine->AddPage(true);
  Settle();
  // The same file again only brings its tab to the front.
  Command(QStringLiteral("CARTWALL LOAD PAGE ") + jingles);
  EXPECT_EQ(TabTexts(), (QStringList{QStringLiteral("Jingles"), QStringLiteral("(Untitled)")}));
  EXPECT_EQ(fForm->stPages->currentIndex(), 0);
  Command(QStringLiteral("CARTWALL LOAD PAGE ") + other);
  Command(QStringLiteral("CARTWALL LOAD PRESET ") + jingles);
  Command(QStringLiteral("CARTWALL LOAD PAGE ") + TempPath(QStringLiteral("missing.cwp")));
  // Two pages were open and the missing file adds the third, since its name has the right ending.
  // The two refused commands add none.
  EXPECT_EQ(fEngine->GetPages()->GetCount(), 3);
  const QStringList log = LogLines();
  EXPECT_TRUE(log.contains(QStringLiteral("Warning:CARTWALL LOAD PAGE ignored: ") + other +
                           QStringLiteral(" is no cartwall file of that kind")))
      << log.join('\n').toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("Warning:CARTWALL LOAD PRESET ignored: ") + jingles +
                           QStringLiteral(" is no cartwall file of that kind")))
      << log.join('\n').toStdString();
}

TEST_F(CartwallWindowGui, ShowAndHideCommandsAndDroppedItems) {
  Start();
  Command(QStringLiteral("CARTWALL HIDE"));
  EXPECT_FALSE(fForm->isVisible());
  Command(QStringLiteral("CARTWALL SHOW/HIDE"));
  EXPECT_TRUE(fForm->isVisible());
  Command(QStringLiteral("CARTWALL SHOW/HIDE"));
  EXPECT_FALSE(fForm->isVisible());
  Command(QStringLiteral("CARTWALL SHOW"));
  EXPECT_TRUE(fForm->isVisible());
  // Two files and a page item dropped: the page opens, the files fill one new page.
  const QString jingles = TempPath(QStringLiteral("Jingles.cwp"));
  {
    const Ref<ICartwallPageControl> saved = fEngine->AddPage(false);
    saved->SaveToFile(jingles);
    fEngine->DeletePage(0);
    Settle();
  }
  const Ref<IPlaylist> dropped = CreatePlaylist(Ref<IInstanceData>(fPlayout));
  // The factory hands out a general playlist item; the file name can be set only through the page
  // item's own interface.
  const Ref<ICartwallPagePlaylistItem> pageItem = Supports<ICartwallPagePlaylistItem>(
      CreatePlaylistItem(Ref<IInstanceData>(fPlayout), QStringLiteral("CartwallPage")));
  pageItem->SetFilename(jingles);
  // The page item lies between the two files to show that it does not split them over two pages.
  dropped->Add(IndexItem(QStringLiteral("One"), 1));
  dropped->Add(pageItem);
  dropped->Add(IndexItem(QStringLiteral("Two"), 1));
  fForm->DropItems(dropped);
  Settle();
  // The opened page comes first and the new page with both files second, which is also the active
  // one. The assertion guards the item lookups that follow.
  ASSERT_EQ(fEngine->GetPages()->GetCount(), 2);
  EXPECT_EQ(fEngine->GetPages()->GetItem(0)->GetFilename(), jingles);
  EXPECT_EQ(fEngine->GetPages()->GetItem(1)->GetItems()->GetCount(), 2);
  EXPECT_EQ(fEngine->GetActivePageIndex(), 1);
}

// Background scripts hear when the window is shown or hidden, once per change, whoever changed it.
TEST_F(CartwallWindowGui, ShowingAndHidingTheWindowIsAnnouncedOncePerChange) {
  Start();
  // Subscribed after Start, so the first showing of the window is not counted.
  TRecordingObserver announcements{Ref<IInstanceData>(fPlayout)};
  for (const char* type : {"CARTWALL_SHOW", "CARTWALL_HIDE"})
    fPlayout->GetMessageDispatcher()->SubscribeToMessage(announcements.Handle(), type);
  struct TStep {
    std::function<void()> Do;
    std::vector<QString> Announced;
  };
  // The steps build on each other: the second finds the window already hidden and must announce
  // nothing. The last two bypass the commands and act on the form itself.
  const TStep steps[] = {
      {[&] { Command("CARTWALL HIDE"); }, {"CARTWALL_HIDE"}},
      {[&] { Command("CARTWALL HIDE"); }, {}},
      {[&] { Command("CARTWALL SHOW/HIDE"); }, {"CARTWALL_SHOW"}},
      {[&] { fForm->hide(); }, {"CARTWALL_HIDE"}},
      {[&] { fForm->show(); }, {"CARTWALL_SHOW"}},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    // Cleared before each step, so the list holds the announcements of that step alone.
    announcements.Clear();
    steps[i].Do();
    Settle();
    EXPECT_EQ(announcements.MessageTypes(), steps[i].Announced);
  }
}
