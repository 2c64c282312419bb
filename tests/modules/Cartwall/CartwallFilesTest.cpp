#include "TPlayoutEngineTest.h"
#include "TTestCartwallControl.h"

#include "modules/Cartwall/TAudioCartwallItem.h"
#include "modules/Cartwall/GUI/TCartwallModule.h"
#include "modules/Cartwall/TCartwallTrigger.h"
#include "Playlist/ICartPlayerControl.h"
#include "Playlist/ICartwallItemList.h"
#include "Playlist/ICartwallPageControlList.h"
#include "Playlist/ICartwallTrigger.h"
#include "Classes/Base/Exception.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QFile>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

// The older format: a first child that is no slot, then one slot whose triggers name slot 1 (its
// own), slot 0 (no cart), a text that is no number, and a type the format does not have.
// Written without indentation, as that format was: every child node counts.
const char kLegacyFile[] =
    R"(<?xml version="1.0" encoding="UTF-8"?><Show><CartWall><Title>Not a slot</Title><CartSlot>)"
    R"(<Stack><PlaylistItem Class="Dummy"><Title>Bell</Title></PlaylistItem></Stack><Triggers>)"
    R"(<Trigger type="START" player="1"/><Trigger type="STOP" player="0"/><Trigger type="FADE" player="x"/>)"
    R"(<Trigger type="JUMP" player="1"/></Triggers></CartSlot></CartWall></Show>)";

}  // namespace

class CartwallFiles : public TPlayoutEngineTest {
protected:
  void TearDown() override {
    fEngine = {};
    TPlayoutEngineTest::TearDown();
  }
  void StartEngine() {
    StartPlayout();
    // Page files name their carts and triggers by the class IDs the module registers.
    MakeRef<TCartwallModule>(Ref<IInstanceData>(fPlayout))->Initialize();
    fEngine = MakeRef<TTestCartwallControl>(Ref<IInstanceData>(fPlayout), 3, 2);
  }
  // Two carts on the page: {A} at (0,0) as it comes, {B} at (1,1) over two columns, fading on a
  // stop, starting {A} when it starts; the sequence A, B.
  void FillPage(const Ref<ICartwallPageControl>& iPage) {
    const Ref<TAudioCartwallItem> a =
        MakeRef<TAudioCartwallItem>(Ref<IInstanceData>(fPlayout), IndexItem(QStringLiteral("A"), 2));
    a->SetID(QStringLiteral("{A}"));
    const Ref<TAudioCartwallItem> b =
        MakeRef<TAudioCartwallItem>(Ref<IInstanceData>(fPlayout), IndexItem(QStringLiteral("B"), 2));
    b->SetID(QStringLiteral("{B}"));
    b->SetRect({1, 1, 3, 2});
    b->SetOptions({cioFadeOnStopCommand});
    const Ref<TCartwallTrigger> trigger = MakeRef<TCartwallTrigger>(Ref<IInstanceData>(fPlayout));
    trigger->SetOtherItem(QStringLiteral("{A}"));
    b->GetTriggers()->Add(trigger);
    iPage->GetItems()->Add(a);
    iPage->GetItems()->Add(b);
    iPage->SetSequence(MakeRef<TStringsAdapter>()->Add(QStringLiteral("{A}"))->Add(QStringLiteral("{B}")));
    WaitLoaded(iPage);
  }
  void WaitLoaded(const Ref<ICartwallPageControl>& iPage) {
    for (int c = 0; c < iPage->GetItems()->GetCount(); ++c) {
      const Ref<ICartPlayerControl> player = iPage->GetPlayerControl(c);
      for (int i = 0; player && i < 6000 && player->GetState() == psLoading; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Idle();
  }
  QString Content(const QString& iPath) {
    QFile file(iPath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
  }

  Ref<TTestCartwallControl> fEngine;
};

// A saved page reads back as it was, not modified; what equals its default is not written.
TEST_F(CartwallFiles, PageRoundTrip) {
  StartEngine();
  const Ref<ICartwallPageControl> page = fEngine->GetActivePage();
  FillPage(page);
  const QString path = TempPath(QStringLiteral("Jingles.cwp"));
  page->SaveToFile(path);
  EXPECT_FALSE(page->GetModified());
  const QString saved = Content(path);
  EXPECT_TRUE(saved.contains(QStringLiteral("<CartwallItem Class=\"Audio\" ID=\"{A}\">\n"))) << saved.toStdString();
  EXPECT_TRUE(saved.contains(QStringLiteral("<CartwallTrigger OtherItem=\"{A}\"/>"))) << saved.toStdString();

  const Ref<ICartwallPageControl> loaded = fEngine->AddPage(false);
  loaded->LoadFromFile(path);
  WaitLoaded(loaded);
  EXPECT_FALSE(loaded->GetModified());
  EXPECT_EQ(loaded->GetFilename(), path);
  EXPECT_EQ(loaded->GetXML(), page->GetXML());
  const Ref<ICartwallItem> b = loaded->GetItems()->FindByUniqueID(QStringLiteral("{B}"));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetRect(), (TRect{1, 1, 3, 2}));
  EXPECT_EQ(b->GetTriggers()->GetItem(0)->GetOtherItem(), QStringLiteral("{A}"));
  EXPECT_EQ(loaded->GetSequence()->GetCount(), 2);
  loaded->SaveToFile(TempPath(QStringLiteral("again.cwp")));
  EXPECT_EQ(Content(TempPath(QStringLiteral("again.cwp"))), saved);
}

// A file naming an unknown kind of cart half-way changes nothing: the page keeps its carts, its
// file and its unmodified state, so that saving it keeps the good file.
TEST_F(CartwallFiles, AnUnknownCartChangesNothing) {
  StartEngine();
  const Ref<ICartwallPageControl> page = fEngine->GetActivePage();
  FillPage(page);
  const QString good = TempPath(QStringLiteral("good.cwp"));
  page->SaveToFile(good);
  const QString before = page->GetXML();
  QString broken = Content(good);
  broken.replace(QStringLiteral("<CartwallItem Class=\"Audio\" ID=\"{B}\""),
                 QStringLiteral("<CartwallItem Class=\"Video\" ID=\"{B}\""));
  const QString bad = WriteTempFile(QStringLiteral("bad.cwp"), broken.toUtf8());
  EXPECT_THROW(page->LoadFromFile(bad), Exception);
  Idle();
  EXPECT_EQ(page->GetXML(), before);
  EXPECT_EQ(page->GetFilename(), good);
  EXPECT_FALSE(page->GetModified());
}

// The older format: slots numbered over every child, triggers pointed at the carts their slots
// made; the caption is the file's name, and there is no file name to save over.
TEST_F(CartwallFiles, LegacyFile) {
  StartEngine();
  const Ref<ICartwallPageControl> page = fEngine->GetActivePage();
  page->LoadFromFile(WriteTempFile(QStringLiteral("Jingles.trc"), kLegacyFile));
  WaitLoaded(page);
  EXPECT_EQ(page->GetCaption(), QStringLiteral("Jingles"));
  EXPECT_TRUE(page->GetFilename().isEmpty());
  EXPECT_FALSE(page->GetModified());
  ASSERT_EQ(page->GetItems()->GetCount(), 1);
  const Ref<ICartwallItem> cart = page->GetItems()->GetItem(0);
  EXPECT_EQ(cart->GetRect(), (TRect{0, 0, 1, 1}));
  EXPECT_EQ(cart->GetCaption(), QStringLiteral("Bell"));
  const Ref<ICartwallTriggerList> triggers = cart->GetTriggers();
  ASSERT_EQ(triggers->GetCount(), 3);
  const std::pair<TCartwallTriggerAction, QString> expected[] = {
      {taStartItem, cart->GetID()}, {taStopItem, QString()}, {taFadeOutItem, QStringLiteral("x")}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(triggers->GetItem(i)->GetCondition(), tcOnStart);
    EXPECT_EQ(triggers->GetItem(i)->GetAction(), expected[i].first) << i;
    EXPECT_EQ(triggers->GetItem(i)->GetOtherItem(), expected[i].second) << i;
  }
}

// Presets hold the saved pages only; loading one opens every page it names, a missing one as an
// empty page without a file name.
TEST_F(CartwallFiles, Presets) {
  StartEngine();
  FillPage(fEngine->GetActivePage());
  const QString first = TempPath(QStringLiteral("first.cwp"));
  fEngine->GetActivePage()->SaveToFile(first);
  fEngine->AddPage(false);
  const Ref<ICartwallPageControl> third = fEngine->AddPage(false);
  const QString gone = TempPath(QStringLiteral("gone.cwp"));
  third->SaveToFile(gone);
  const QString preset = TempPath(QStringLiteral("default.cwpx"));
  fEngine->SavePageListToFile(preset);
  EXPECT_EQ(Content(preset).count(QStringLiteral("<CartwallPage Filename=")), 2);
  ASSERT_TRUE(QFile::remove(gone));

  fEngine->LoadPageListFromFile(preset);
  const Ref<ICartwallPageControlList> pages = fEngine->GetPages();
  ASSERT_EQ(pages->GetCount(), 2);
  WaitLoaded(pages->GetItem(0));
  EXPECT_EQ(fEngine->GetActivePageIndex(), 0);
  EXPECT_EQ(pages->GetItem(0)->GetItems()->GetCount(), 2);
  EXPECT_EQ(pages->GetItem(0)->GetFilename(), first);
  EXPECT_EQ(pages->GetItem(1)->GetItems()->GetCount(), 0);
  EXPECT_TRUE(pages->GetItem(1)->GetFilename().isEmpty());
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(pages->GetItem(i)->GetModified()) << i;
  EXPECT_TRUE(LogLines().join(u'\n').contains(QStringLiteral("Error loading cartwall page ") + gone));

  fEngine->LoadPageListFromFile(WriteTempFile(QStringLiteral("empty.cwpx"), "<CartwallPages/>"));
  EXPECT_EQ(pages->GetCount(), 0);
  EXPECT_EQ(fEngine->GetActivePageIndex(), -1);
}

// While a cart plays or fades out, a preset is refused whole: closing the pages would cut the cart off.
TEST_F(CartwallFiles, APresetWaitsUntilNothingSounds) {
  StartEngine();
  FillPage(fEngine->GetActivePage());
  const Ref<ICartwallPageControl> page = fEngine->GetActivePage();
  const QString other = WriteTempFile(QStringLiteral("other.cwpx"), "<CartwallPages/>");
  for (const TPlayerState state : {psPlaying, psFading}) {
    SCOPED_TRACE(static_cast<int>(state));
    const Ref<ICartPlayerControl> player = page->GetPlayerControl(0);
    player->Play();
    if (state == psFading) player->FadeOut();
    Idle();
    ASSERT_EQ(player->GetState(), state);
    EXPECT_THROW(fEngine->LoadPageListFromFile(other), EMessage);
    EXPECT_EQ(fEngine->GetPages()->GetCount(), 1);
    EXPECT_EQ(fEngine->GetActivePage(), page);
    EXPECT_EQ(player->GetState(), state);
    player->Stop();
    Idle();
  }
  fEngine->LoadPageListFromFile(other);
  EXPECT_EQ(fEngine->GetPages()->GetCount(), 0);
}
