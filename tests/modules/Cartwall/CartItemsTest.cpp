/*
 * Checks carts and their triggers as data, without playing anything: how they are written to XML
 * and read back, which changes they announce, how a list finds them, what assigning copies and how
 * a script calls them. The fixture builds an instance with the core, scripting and cartwall
 * modules, and its helpers make carts around dummy playlist items or read them from XML text.
 * Reading goes through a cart list, so the tests get the cart as its general interface, just as
 * the list hands it out. Change messages arrive through a queue, which has to run empty before
 * they are counted.
 */
#include "Classes/Instance/TInstanceTest.h"

#include "modules/Cartwall/TAudioCartwallItem.h"
#include "modules/Cartwall/TCartwallItemList.h"
#include "modules/Cartwall/GUI/TCartwallModule.h"
#include "modules/Cartwall/TCartwallTrigger.h"
#include "modules/Cartwall/TCartwallTriggerList.h"
#include "modules/Core/TCoreModule.h"
#include "modules/Scripting/GUI/TScriptingModule.h"
#include "modules/Scripting/TTrevalonScript.h"
#include "Playlist/IActionList.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <gtest/gtest.h>

// GoogleTest makes a new fixture object for each test, so SetUp gives each one a fresh instance
// and no cart or setting carries over from another test.
class CartItems : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance({&TCoreModule::ClassInfo(), &TScriptingModule::ClassInfo(), &TCartwallModule::ClassInfo()})
        ->Initialize();
  }
  Ref<IPlaylistItem> Item(const QString& iTitle) {
    const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(fInstance);
    item->SetTitle(iTitle);
    return item;
  }
  // The ID is set by hand so that expected XML and look-ups can name it. The cart keeps its
  // default rectangle, {0, 0, 1, 1}, unless a test moves it.
  Ref<TAudioCartwallItem> Cart(const QString& iID, const QString& iTitle = QStringLiteral("Jingle")) {
    const Ref<TAudioCartwallItem> cart = MakeRef<TAudioCartwallItem>(fInstance, Item(iTitle));
    cart->SetID(iID);
    return cart;
  }
  // The element read back as a list of one cart (the class comes from the factory).
  Ref<ICartwallItem> ReadCart(const QString& iXML) {
    const Ref<TCartwallItemList> list = MakeRef<TCartwallItemList>(fInstance, true);
    list->LoadFromXML(ParseXML(QStringLiteral("<CartwallItems>") + iXML + QStringLiteral("</CartwallItems>")));
    // A wrong count is recorded but does not stop the helper: ASSERT_EQ works only in functions
    // that return void, so GetItem(0) runs either way.
    EXPECT_EQ(list->GetCount(), 1);
    return list->GetItem(0);
  }
  Ref<ISXMLNode> ParseXML(const QString& iXML) {
    return CreateXMLDocFromXML(iXML)->GetDocumentElement();
  }
};

// The stored forms leave every default out.
TEST_F(CartItems, WriteLeavesDefaultsOut) {
  const Ref<TAudioCartwallItem> plain = Cart(QStringLiteral("{A}"));
  const Ref<TCartwallTrigger> trigger = MakeRef<TCartwallTrigger>(fInstance);
  const Ref<TAudioCartwallItem> full = Cart(QStringLiteral("{B}"));
  // The four numbers are left, top, right and bottom, while the XML stores a size: Width is 3 - 1
  // = 2 and Height is 5 - 2 = 3.
  full->SetRect({1, 2, 3, 5});
  full->SetOptions(TCartwallItemOptions{cioLoop, cioNoIcon});
  const Ref<TCartwallTrigger> stopAll = MakeRef<TCartwallTrigger>(fInstance);
  stopAll->SetCondition(tcOnStop);
  stopAll->SetAction(taStopAllOnThisPage);
  stopAll->SetOtherItem(QStringLiteral("{A}"));
  full->GetTriggers()->Add(stopAll);
  // Left open after the class, because the tests compare only the start of the cart's XML and
  // leave the rest of the item's element unchecked.
  const QString item = QStringLiteral("<PlaylistItem Class=\"Dummy\"");

  const QString plainXML = plain->GetXML();
  EXPECT_TRUE(plainXML.startsWith(QStringLiteral("<CartwallItem Class=\"Audio\" ID=\"{A}\">") + item)) << plainXML.toStdString();
  // The single child is the playlist item, so neither an empty Options nor an empty Triggers
  // element is written.
  EXPECT_EQ(ParseXML(plainXML)->GetChildNodes()->GetCount(), 1);
  EXPECT_EQ(trigger->GetXML(), QStringLiteral("<CartwallTrigger/>"));

  const QString fullXML = full->GetXML();
  EXPECT_TRUE(fullXML.startsWith(
      QStringLiteral("<CartwallItem Class=\"Audio\" ID=\"{B}\" Left=\"1\" Top=\"2\" Width=\"2\" Height=\"3\">"
                     "<Options><Option Name=\"Loop\" Value=\"on\"/><Option Name=\"NoIcon\" Value=\"on\"/></Options>"
                     "<Triggers><CartwallTrigger Condition=\"OnStop\" Action=\"StopAllOnThisPage\" OtherItem=\"{A}\"/>"
                     "</Triggers>") + item))
      << fullXML.toStdString();
  // Read back, the cart writes the same again.
  EXPECT_EQ(ReadCart(fullXML)->GetXML(), fullXML);
}

// What a stored cart reads as, case by case.
TEST_F(CartItems, ReadTable) {
  // The rows fill these fields by position, so a field inserted in the middle shifts the values of
  // every row.
  struct TCase {
    const char* Name;
    const char* XML;
    // Right and bottom lie one past the last cell: Left="2" with no width stored reads as {2, 0,
    // 3, 1}, one cell wide.
    TRect Rect;
    int Triggers;
    const char* Caption;
    // Condition and Action are compared only when Triggers is not 0; in the other rows they are
    // mere fillers.
    TCartwallTriggerCondition Condition;
    TCartwallTriggerAction Action;
  };
  const TCase cases[] = {
      {"bare element: one cell at (0,0), no triggers, no item", "<CartwallItem Class=\"Audio\"/>", {0, 0, 1, 1}, 0,
       "", tcOnStart, taStartItem},
      {"the last item wins",
       "<CartwallItem Class=\"Audio\" Left=\"2\"><PlaylistItem Class=\"Dummy\"><Title>First</Title>"
       "</PlaylistItem><PlaylistItem Class=\"Dummy\"><Title>Last</Title></PlaylistItem></CartwallItem>",
       {2, 0, 3, 1}, 0, "Last", tcOnStart, taStartItem},
      {"texts that are no key read as the defaults, any class as a trigger",
       "<CartwallItem Class=\"Audio\"><Triggers><CartwallTrigger Class=\"Whatever\" Condition=\"Sometimes\" "
       "Action=\"Dance\"/></Triggers></CartwallItem>",
       {0, 0, 1, 1}, 1, "", tcOnStart, taStartItem},
      {"keys in any letter case",
       "<CartwallItem Class=\"Audio\"><Triggers><CartwallTrigger Condition=\"onstartnext\" "
       "Action=\"FADEOUTITEM\"/></Triggers></CartwallItem>",
       {0, 0, 1, 1}, 1, "", tcOnStartNext, taFadeOutItem},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    const Ref<ICartwallItem> cart = ReadCart(QString::fromUtf8(test.XML));
    EXPECT_EQ(cart->GetRect(), test.Rect);
    EXPECT_EQ(cart->GetCaption(), QString::fromUtf8(test.Caption));
    // Must be an ASSERT, since GetItem(0) below relies on the count. A failure ends the whole
    // test, including the rows still to come.
    ASSERT_EQ(cart->GetTriggers()->GetCount(), test.Triggers);
    if (test.Triggers == 0) continue;
    EXPECT_EQ(cart->GetTriggers()->GetItem(0)->GetCondition(), test.Condition);
    EXPECT_EQ(cart->GetTriggers()->GetItem(0)->GetAction(), test.Action);
  }
}

// A cart announces real changes only, also those of its triggers and of its item; it shares its
// lock with them.
TEST_F(CartItems, ChangesAndLocks) {
  const Ref<TAudioCartwallItem> cart = Cart(QStringLiteral("{A}"));
  TRecordingObserver observer(fInstance);
  cart->AddObserver(observer.Handle());
  // Waits for the queue to empty, returns the change bits of each cart message since the previous
  // call and clears the record. Each check therefore sees only what happened after the one before
  // it.
  const auto changes = [&] {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    std::vector<std::uint32_t> bits;
    for (const TRecordedMessage& message : observer.Messages())
      if (message.MessageType == kCartwallItemChange) bits.push_back(message.Data[0].toUInt());
    observer.Clear();
    return bits;
  };
  // SetRect is expected to announce one change even when given the rectangle the cart already has,
  // unlike the two setters that follow.
  cart->SetRect(cart->GetRect());
  EXPECT_EQ(changes().size(), 1u);
  // A new cart has no options and its left edge at 0, so both calls set what is already there.
  cart->SetOptions({});
  cart->SetLeft(0);
  EXPECT_TRUE(changes().empty());
  cart->SetIndex(3);
  EXPECT_EQ(changes(), std::vector<std::uint32_t>{TBaseCartwallItem::kChangedIndex});

  const Ref<TCartwallTrigger> trigger = MakeRef<TCartwallTrigger>(fInstance);
  cart->GetTriggers()->Add(trigger);
  EXPECT_FALSE(changes().empty());
  // A new trigger's action is taStartItem, so taNothing is a real change.
  trigger->SetAction(taNothing);
  EXPECT_FALSE(changes().empty());
  cart->GetPlaylistItem()->SetTitle(QStringLiteral("Other"));
  const std::vector<std::uint32_t> itemChange = changes();
  ASSERT_EQ(itemChange.size(), 1u);
  // Tests the one bit with a mask, so the message may carry further bits as well.
  EXPECT_TRUE(itemChange[0] & TBaseCartwallItem::kChangedPlaylistItem);
  EXPECT_EQ(cart->GetCaption(), QStringLiteral("Other"));

  const Ref<TCartwallItemList> list = MakeRef<TCartwallItemList>(fInstance, true);
  list->Add(cart);
  // Looks at the deepest level, the actions inside a trigger inside the cart, to show that joining
  // the list hands its lock all the way down. The cast to a reference throws if the object is of
  // another type.
  EXPECT_EQ(dynamic_cast<TBaseMutexInstanceObject&>(*trigger->GetAdditionalActions()).Mutex(), list->Mutex());
  // The observer is destroyed before the cart, being declared after it, so it is taken off while
  // both still exist.
  cart->RemoveObserver(observer.Handle());
}

// IDs are compared exactly; numbers find the first cart with them.
TEST_F(CartItems, LookUps) {
  const Ref<TCartwallItemList> list = MakeRef<TCartwallItemList>(fInstance, true);
  const Ref<TAudioCartwallItem> a = Cart(QStringLiteral("{abc}")), b = Cart(QStringLiteral("{B}")),
                                c = Cart(QStringLiteral("{abc}"));
  // The list accepts two carts with the same ID; a search for "{abc}" then gives index 0, the
  // first of them.
  for (const auto& cart : {a, b, c}) list->Add(cart);
  b->SetIndex(2);
  c->SetIndex(2);
  EXPECT_EQ(list->IndexOfUniqueID(QStringLiteral("{abc}")), 0);
  EXPECT_EQ(list->IndexOfUniqueID(QStringLiteral("{ABC}")), -1);
  EXPECT_EQ(list->FindByUniqueID(QStringLiteral("{ABC}")), nullptr);
  // Both b and c have number 2, and b comes first in the list.
  EXPECT_EQ(list->FindByIndex(2), Ref<ICartwallItem>(b));
  EXPECT_EQ(list->FindByIndex(7), nullptr);
  EXPECT_EQ(list->GetOtherItems(b)->GetCount(), 2);
  // A cart that is not in the list excludes nothing, so all three come back, against two for b.
  EXPECT_EQ(list->GetOtherItems(Cart(QStringLiteral("{X}")))->GetCount(), 3);
  EXPECT_EQ(MakeRef<TBaseCartwallItem>(fInstance)->GetCaption(), QStringLiteral("?"));
}

// Assigning copies the item's content into the receiving cart's own item, or clones it into a cart
// that has none.
TEST_F(CartItems, AssignCopiesTheItem) {
  const Ref<TAudioCartwallItem> source = Cart(QStringLiteral("{S}"), QStringLiteral("Source"));
  source->SetOptions(TCartwallItemOptions{cioLoop});
  const Ref<TAudioCartwallItem> target = Cart(QStringLiteral("{T}"), QStringLiteral("Target"));
  // Held from before the assignment, to prove that the same item object stays and only its content
  // changes.
  const Ref<IPlaylistItem> targetItem = target->GetPlaylistItem();
  target->Assign(source);
  EXPECT_EQ(target->GetPlaylistItem(), targetItem);
  EXPECT_EQ(targetItem->GetTitle(), QStringLiteral("Source"));
  EXPECT_EQ(target->GetOptions(), TCartwallItemOptions{cioLoop});

  const Ref<TAudioCartwallItem> empty = MakeRef<TAudioCartwallItem>(fInstance);
  empty->Assign(source);
  // Needed before the next check, which a null item would pass too, as it also differs from the
  // source's item.
  ASSERT_TRUE(empty->GetPlaylistItem());
  EXPECT_NE(empty->GetPlaylistItem(), source->GetPlaylistItem());
  EXPECT_EQ(empty->GetCaption(), QStringLiteral("Source"));
}

// Scripts reach a cart through the generated glue: its own methods, the grid's rectangle as a
// record and the item of an audio cart.
TEST_F(CartItems, ScriptsCallTheCartsMethods) {
  TTrevalonScript script(fInstance, nullptr);
  // The text starts with a line break, so the script's first line is empty and Describe stands on
  // the second.
  script.Script() = QStringLiteral(R"(
function Describe(Cart: IAudioCartwallItem): string;
var R: TRect;
begin
  Cart.SetLeft(2);
  Cart.SetOptions([cioLoop]);
  R := Cart.GetRect;
  Result := Cart.GetCaption + '/' + IntToStr(R.Left) + '-' + IntToStr(R.Right) + '/' + Cart.GetID;
  if cioLoop in Cart.GetOptions then Result := Result + '/loop';
  Result := Result + '/' + Cart.GetPlaylistItem.GetTitle;
end;
begin end.
)").split(QLatin1Char('\n'));
  script.Compile();
  const TScriptMethod describe = script.GetProcMethod(QStringLiteral("Describe"));
  // Ends the test before the call if the compiled script has no such function.
  ASSERT_TRUE(describe);
  const Ref<TAudioCartwallItem> cart = Cart(QStringLiteral("{A}"));
  // SetLeft(2) moves the cart from {0, 0, 1, 1} to {2, 0, 3, 1} and keeps its width, hence "2-3".
  // The first "Jingle" is the cart's caption, the last its item's title.
  EXPECT_EQ(describe.Call({TScriptValue::Interface(Ref<IAudioCartwallItem>(cart).Get())}).AsString(),
            QStringLiteral("Jingle/2-3/{A}/loop/Jingle"));
  // Shows that the script worked on this very cart and not on a copy.
  EXPECT_EQ(cart->GetLeft(), 2);
}
