/*
 * Feeds messages straight to the plugins of compiled notification scripts and checks which event
 * procedures run, and with which arguments. The event procedures write a line to the system log,
 * so the log is the only result the tests read. One script declares many events and the other just
 * two, which shows that a message without a matching procedure passes silently. Compile builds a
 * script on the fixture's playout, and Initialize has to come before it. A second test checks
 * which message types a script asks to receive.
 */
#include "TScriptingPlayoutTest.h"

#include "modules/Scripting/TCoreNotificationScriptPlugin.h"
#include "modules/Scripting/TTrevalonNotificationScript.h"

#include "Playlist/TDummyPlaylistItem.h"
#include "Classes/Objects/TBaseMessage.h"

#include <gtest/gtest.h>

namespace {

// A script with most event procedures, each logging what it was called with.
const char* const kEventsScript = R"(
procedure OnOnAir; begin SystemLog('ONONAIR'); end;
procedure OnOffAir; begin SystemLog('ONOFFAIR'); end;
procedure OnAutomationOn(PlaylistIndex: Integer); begin SystemLog('ONAUTOMATIONON ' + IntToStr(PlaylistIndex)); end;
procedure OnPlayerStart(PlaylistIndex, PlayerIndex: Integer; Item: IPlaylistItem);
begin SystemLog('ONPLAYERSTART ' + IntToStr(PlaylistIndex) + ' ' + IntToStr(PlayerIndex) + ' ' + Item.GetTitle); end;
procedure OnPlayerStop(PlaylistIndex, PlayerIndex: Integer; Duration: TTimeValue; Item: IPlaylistItem);
begin SystemLog('ONPLAYERSTOP ' + FloatToStr(Duration) + ' ' + Item.GetTitle); end;
procedure OnPlayerStateChange(PlaylistIndex, PlayerIndex: Integer; OldState, NewState: TPlayerState;
  Item: IPlaylistItem);
begin
  if (OldState = psLoaded) and (NewState = psPlaying) then SystemLog('ONPLAYERSTATECHANGE loaded playing');
end;
procedure OnPlayerPFLOn(PlaylistIndex, PlayerIndex, PFLCount: Integer);
begin SystemLog('ONPLAYERPFLON ' + IntToStr(PFLCount)); end;
procedure OnCartwallPlayerStart(Index: Integer; CartItem: IAudioCartwallItem; Item: IPlaylistItem);
begin SystemLog('ONCARTWALLPLAYERSTART ' + IntToStr(CartItem.GetIndex)); end;
procedure OnCartwallActivePageChange(OldPage, NewPage: ICartwallPageControl); begin SystemLog('page'); end;
procedure OnItemStart(Item: IPlaylistItem; Region: Integer; OnAir: Boolean; UniqueID: string);
begin
  if OnAir then SystemLog('ONITEMSTART ' + Item.GetTitle + ' ' + IntToStr(Region) + ' ' + UniqueID);
end;
procedure OnItemStop(Item: IPlaylistItem; Region: Integer; OnAir: Boolean; UniqueID: string; Duration: TTimeValue);
begin SystemLog('ONITEMSTOP ' + FloatToStr(Duration)); end;
procedure OnItemCueMarker(Item: IPlaylistItem; Marker: TCuePositionType);
begin if Marker = ptStartNext then SystemLog('ONITEMCUEMARKER start next'); end;
procedure OnItemMetadata(Item: IPlaylistItem; Title: string); begin SystemLog('ONITEMMETADATA ' + Title); end;
procedure OnPlaylistChange(PlaylistIndex: Integer); begin SystemLog('ONPLAYLISTCHANGE ' + IntToStr(PlaylistIndex)); end;
procedure OnSerialData(Port: string; Data: AnsiString); begin SystemLog('ONSERIALDATA ' + Port + ' ' + Data); end;
procedure OnSystemLog(Category: TLogCategory; Text: string);
begin if Category = lcWarning then SystemLog('ONSYSTEMLOG ' + Text); end;
procedure OnExecuteCommand(Command: string); begin SystemLog('ONEXECUTECOMMAND ' + Command); end;
procedure OnRuntimeDataChange(Key, Value: string); begin SystemLog('ONRUNTIMEDATACHANGE ' + Key + '=' + Value); end;
)";

// A script that wants only two events.
const char* const kFewEventsScript = R"(
procedure OnOffAir; begin SystemLog('few ONOFFAIR'); end;
procedure OnPlayerStart(PlaylistIndex, PlayerIndex: Integer; Item: IPlaylistItem);
begin SystemLog('few ONPLAYERSTART'); end;
)";

class NotificationEvents : public TScriptingPlayoutTest {
protected:
  // Turns a text of bare procedures into a compiled script. The caller owns the result and must
  // keep it alive for as long as its plugins are given messages.
  std::unique_ptr<TTrevalonNotificationScript> Compile(const char* iText) {
    auto script = std::make_unique<TTrevalonNotificationScript>(Ref<IInstanceData>(fPlayout), 0);
    script->Script() = QString::fromUtf8(iText).split(QLatin1Char('\n'));
    // The event texts hold only procedures, so this last line supplies the empty main block that
    // ends a script.
    script->Script().append(QStringLiteral(" begin end."));
    script->Compile();
    return script;
  }
};

// One message type can lead to different procedures depending on its data: INSTANCE_ONAIRCHANGE
// calls OnOnAir for true and OnOffAir for false. When the procedure chosen that way is not
// declared, nothing runs. The script that has only OnOffAir therefore stays silent on going on
// air, rather than falling back to the procedure it does have.
TEST_F(NotificationEvents, AMessageCallsTheProcedureOfTheFirstRowThatApplies) {
  Initialize();
  const auto events = Compile(kEventsScript);
  const auto few = Compile(kFewEventsScript);
  auto item = MakeRef<TDummyPlaylistItem>(Ref<IInstanceData>(fPlayout));
  item->SetTitle(QStringLiteral("Jingle"));
  // A QVariant keeps the exact type it was given, so the item is wrapped as a Ref to its base
  // interface and not to TDummyPlaylistItem. A receiver asking for another Ref type would get an
  // empty one unless a conversion is registered.
  const QVariant itemData = QVariant::fromValue(Ref<IBasePlaylistItem>(item));
  // PLAYLIST_CHANGE names its source by object ID alone. The ID is read from the live playback
  // control, and the handler has to turn it back into index 1 for OnPlaylistChange.
  const std::int64_t control1 = fPlayout->Controls[1]->GetObjectID();

  // Data holds the message's values in the order the handler reads them, and Sender matters just
  // to the PLAYLIST_CHANGE rows. An empty Expected means that no procedure may log anything.
  struct TCase {
    const char* Name;
    bool FewEvents;  // the script with ONOFFAIR and ONPLAYERSTART only
    QString MessageType;
    QVariantList Data;
    std::int64_t Sender;
    QStringList Expected;
  };
  // For PLAYERCONTROL_START the first value is the kind of start: 0 is ordinary, 1 is PFL and 2 is
  // an error check, and just the ordinary one reaches the script. So {0, 1, 2, itemData} logs
  // "ONPLAYERSTART 1 2 Jingle", the leading 0 being dropped. The PFL row uses the small script
  // because that one declares OnPlayerStart too, so its silence comes from the kind of start and
  // not from a missing procedure. For PLAYLIST_CHANGE, 1u from a control's ID calls the procedure,
  // while 2u or the foreign ID 4242 does not.
  const TCase cases[] = {
      {"going on air", false, "INSTANCE_ONAIRCHANGE", {true, "console"}, 0, {"ONONAIR"}},
      {"going off air", false, "INSTANCE_ONAIRCHANGE", {false, "console"}, 0, {"ONOFFAIR"}},
      {"only ONOFFAIR declared, going on air", true, "INSTANCE_ONAIRCHANGE", {true, ""}, 0, {}},
      {"only ONOFFAIR declared, going off air",
       true,
       "INSTANCE_ONAIRCHANGE",
       {false, ""},
       0,
       {"few ONOFFAIR"}},
      {"automation on", false, "PLAYBACKCONTROL_AUTOMATIONON", {1}, 0, {"ONAUTOMATIONON 1"}},
      {"automation off without the procedure", false, "PLAYBACKCONTROL_AUTOMATIONOFF", {1}, 0, {}},
      {"ordinary player start",
       false,
       "PLAYERCONTROL_START",
       {0, 1, 2, itemData},
       0,
       {"ONPLAYERSTART 1 2 Jingle"}},
      {"PFL player start", true, "PLAYERCONTROL_START", {1, 1, 2, itemData}, 0, {}},
      {"error-check player start", false, "PLAYERCONTROL_START", {2, 1, 2, itemData}, 0, {}},
      {"player stop",
       false,
       "PLAYERCONTROL_STOP",
       {0, 0, 1, 12.5, itemData},
       0,
       {"ONPLAYERSTOP 12.5 Jingle"}},
      {"player states",
       false,
       "PLAYERCONTROL_STATECHANGE",
       {0, 0, 1, int(psLoaded), int(psPlaying), itemData},
       0,
       {"ONPLAYERSTATECHANGE loaded playing"}},
      {"PFL of a player", false, "PLAYERCONTROL_PFLON", {0, 0, 1}, 0, {"ONPLAYERPFLON 0"}},
      {"item start", false, "ITEM_START", {itemData, 2u, true, "u-7"}, 0, {"ONITEMSTART Jingle 2 u-7"}},
      {"item stop", false, "ITEM_STOP", {itemData, 2u, true, "u-7", 3.25}, 0, {"ONITEMSTOP 3.25"}},
      {"cue marker",
       false,
       "ONAIRSOURCECONTROL_MARKER",
       {itemData, int(ptStartNext)},
       0,
       {"ONITEMCUEMARKER start next"}},
      {"current title", false, "ITEM_CURRENTTITLE", {itemData, 0u, "Live"}, 0, {"ONITEMMETADATA Live"}},
      {"change of a playback control's list",
       false,
       "PLAYLIST_CHANGE",
       {1u},
       control1,
       {"ONPLAYLISTCHANGE 1"}},
      {"change of its items only", false, "PLAYLIST_CHANGE", {2u}, control1, {}},
      {"change of another playlist", false, "PLAYLIST_CHANGE", {1u}, 4242, {}},
      {"serial data", false, "COMPORT_DATA", {"COM2", QByteArray("GPI 1")}, 0, {"ONSERIALDATA COM2 GPI 1"}},
      {"system log",
       false,
       "LOGGER_SYSTEMLOG",
       {uint(lcWarning), "disk full", false},
       0,
       {"ONSYSTEMLOG disk full"}},
      {"command", false, "EXECUTE", {"PLAYER 1-1 START"}, 0, {"ONEXECUTECOMMAND PLAYER 1-1 START"}},
      {"runtime data",
       false,
       "RUNTIMEDATA_CHANGE",
       {"show", "Morning"},
       0,
       {"ONRUNTIMEDATACHANGE show=Morning"}},
      {"cart start without a cart", false, "CARTPLAYERCONTROL_START", {QVariant()}, 0, {}},
      {"timer of no EnableTimer", false, "TIMER", {1}, 0, {}},
  };
  // Both scripts stay compiled throughout, but a message goes just to the one its row selects.
  for (const TCase& testCase : cases) {
    TTrevalonNotificationScript& script = testCase.FewEvents ? *few : *events;
    // Every plugin of the script gets a message object of its own, so a row also fails if two
    // plugins answer the same message.
    for (const Ref<INotificationScriptPlugin>& plugin : script.NotificationScriptPlugins())
      plugin->ProcessMessage(MakeRef<TBaseMessage>(testCase.MessageType, testCase.Data, testCase.Sender));
    // ScriptLines has to be read once per row: it yields the lines logged since the last read, so
    // rows do not see each other's output.
    EXPECT_EQ(ScriptLines(), testCase.Expected) << testCase.Name;
  }
}

// Uses the script with two procedures on purpose: the subscription is the same full list however
// few events a script declares.
TEST_F(NotificationEvents, TheCorePluginComesFirstAndSubscribesTheInstancesMessages) {
  Initialize();
  const auto script = Compile(kFewEventsScript);
  // Stops the test here if there are no plugins, since front() on an empty container is undefined.
  ASSERT_FALSE(script->NotificationScriptPlugins().empty());
  // The cast gives null for a plugin of another class, so this checks the type of the first plugin
  // and not merely that there is one.
  EXPECT_TRUE(
      dynamic_cast<TCoreNotificationScriptPlugin*>(script->NotificationScriptPlugins().front().Get()));
  const Ref<IStrings> messages = script->SubscribedMessages();
  // The exact count catches a type added or lost that the samples below do not name. Change it
  // together with the list of subscribed messages.
  EXPECT_EQ(messages->GetCount(), 30);
  for (const char* type : {"ITEM_START", "PLAYLIST_CHANGE", "LOGGER_SYSTEMLOG", "ONAIRSOURCECONTROL_MARKER"})
    EXPECT_TRUE(messages->Contains(QLatin1String(type))) << type;
  // TIMER is handled when it is delivered, as in the table above, but is not part of this
  // subscription.
  EXPECT_FALSE(messages->Contains(QStringLiteral("TIMER")));
}

}  // namespace
