#include "TScriptingPlayoutTest.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

// A whole script that writes lines to the system log, and those lines.
struct TInstanceScriptSnippet {
  const char* Name;
  const char* Script;
  const char* Output;  // the lines joined with "|"
};

inline void PrintTo(const TInstanceScriptSnippet& iSnippet, std::ostream* oStream) {
  *oStream << iSnippet.Name;
}

namespace {

class InstanceScriptApi : public TScriptingPlayoutTest, public testing::WithParamInterface<TInstanceScriptSnippet> {
protected:
  void SetUp() override {
    TScriptingPlayoutTest::SetUp();
    Initialize();
  }
};

TEST_P(InstanceScriptApi, GivesItsLines) {
  EXPECT_EQ(RunScriptLines(QString::fromUtf8(GetParam().Script)), GetParam().Output);
}

// Configuration: values with defaults given at the call, the last of several sections that holds a
// key, a section as value set, numbered sections as a list of value sets, which is also an
// interface list; fonts, which scripts have nothing to fill with, are not available.
INSTANTIATE_TEST_SUITE_P(
    Configuration, InstanceScriptApi,
    testing::Values(
        TInstanceScriptSnippet{"ValuesWithDefaults", R"(
var C: IConfiguration;
begin
  C := Config;
  C.WriteString('scripttest', 'One', 'Name', 'first');
  C.WriteInteger('scripttest', 'Two', 'Name', 42);
  C.WriteOnOff('scripttest', 'Two', 'Flag', True);
  C.WriteFloat('scripttest', 'Two', 'Gain', 0.5);
  SystemLog(C.ReadString('scripttest', 'One', 'Name', '-') + ' ' + C.ReadString('scripttest', 'One', 'Missing', 'default'));
  SystemLog(C.ReadStringEx('scripttest', ['One', 'Two'], 'Name', '-') + ' ' + C.ReadStringEx('scripttest', ['Two', 'One'], 'Name', '-'));
  SystemLog(IntToStr(C.ReadInteger('scripttest', 'One', 'Name', 7)) + ' ' + BoolToStr(C.ReadOnOff('scripttest', 'Two', 'Flag', False), True) +
    ' ' + FloatToStr(C.ReadFloat('scripttest', 'Two', 'Gain', 1)));
  SystemLog(C.GetSections('scripttest').GetText);
  C.EraseSection('scripttest', 'One');
  SystemLog(BoolToStr(C.SectionExists('scripttest', 'One'), True) + ' ' + BoolToStr(C.SectionExists('scripttest', 'Two'), True));
end.)",
                               "first default|42 first|7 True 0.5|One\r\nTwo\r\n|False True"},
        TInstanceScriptSnippet{"SectionsAsValueSets", R"(
var C: IConfiguration; V: IConfigValues; L: IConfigValuesList; i: Integer;
begin
  C := Config;
  C.WriteString('scripttest', 'Out0', 'Host', 'a.example');
  C.WriteString('scripttest', 'Out1', 'Host', 'b.example');
  C.WriteInteger('scripttest', 'Out1', 'Port', 8000);
  V := C.ReadSectionValues('scripttest', 'Out1');
  SystemLog(V.ReadString('Host', '-') + ':' + IntToStr(V.ReadInteger('Port', 0)) + ' ' + IntToStr(V.ReadInteger('Missing', 5)));
  L := C.ReadMultiSectionValues('scripttest', 'Out');
  for i := 0 to L.GetCount - 1 do SystemLog(L.GetItem(i).ReadString('Host', '-'));
  if Supports(L.First, IConfigValues) then SystemLog('first is a value set');
end.)",
                               "b.example:8000 5|a.example|b.example|first is a value set"},
        TInstanceScriptSnippet{"FontsAreNotAvailable", R"(
var F: TFont;
begin
  F := TFont.Create;
  try
    Config.ReadFont('scripttest', 'One', 'Title', F);
  except
    on E: Exception do SystemLog(E.Message);
  end;
  F.Free;
end.)",
                               "'IConfiguration.ReadFont' is not available"}));

// The class factory: objects by class ID, the classes of a kind, fresh lists, items and events.
INSTANTIATE_TEST_SUITE_P(
    Factory, InstanceScriptApi,
    testing::Values(
        TInstanceScriptSnippet{"ObjectsByClassID", R"(
var I: IPlaylistItem; Classes: IInterfaceList;
begin
  I := Factory.CreateObjectByClassID(IID_IPlaylistItem, 'Break') as IPlaylistItem;
  SystemLog(I.GetTitle + ' ' + IntToStr(Ord(I.GetItemType)));
  Classes := Factory.GetClasses(IID_IPlaylistItem);
  if Classes.GetCount > 5 then SystemLog((Classes.Get(0) as IFactoryClass).GetClassID);
  try
    Factory.CreateObjectByClassID(IID_IPlaylistItem, 'NoSuchClass');
  except
    on E: Exception do SystemLog(E.Message);
  end;
end.)",
                               "BREAK 24|Break|Invalid class ID: NoSuchClass"},
        TInstanceScriptSnippet{"FreshListsAndItems", R"(
var S: IStrings; P: IPlaylist; E: IEventList; Ev: IEventListItem;
begin
  S := Factory.CreateStrings;
  S.Add('a').Add('b');
  SystemLog(IntToStr(S.GetCount));
  P := Factory.CreatePlaylist;
  P.Add(Factory.CreateBreakPlaylistItem);
  P.Add(Factory.CreatePlaylistItemFromXMLString('<PlaylistItem Class="Dummy"><Title>From XML</Title></PlaylistItem>'));
  SystemLog(IntToStr(P.GetCount) + ' ' + P.GetItem(1).GetTitle);
  E := Factory.CreateEventList;
  Ev := Factory.CreateEventListItem;
  Ev.SetDescription('Top of the hour');
  Ev.SetMinute('0');
  Ev.GetActions;
  E.Add(Ev);
  SystemLog(IntToStr(E.GetCount) + ' ' + E.GetItem(0).GetDescription + ' ' + E.GetItem(0).GetMinute);
  Factory.RegisterAudioFileExtension('xyz');
  SystemLog(BoolToStr(Factory.IsAudioFile('/music/x.xyz'), True) + ' ' + BoolToStr(Factory.IsAudioFile('/music/x.txt'), True));
end.)",
                               "2|2 From XML|1 Top of the hour 0|True False"}));

// The running instance: the playout instance carries all of the instance's methods, the way to the
// configuration, the logger, the modules and the remote controller.
INSTANTIATE_TEST_SUITE_P(
    Instance, InstanceScriptApi,
    testing::Values(
        TInstanceScriptSnippet{"ThePlayoutInheritsTheInstance", R"(
var I: IInstanceData; P: IPlayoutInstance; M: IModule;
begin
  I := Instance;
  P := I as IPlayoutInstance;
  M := P.GetModules.GetItem(0);
  SystemLog(IntToStr(P.GetPlaybackControlCount) + ' controls, ' + IntToStr(P.GetModules.GetCount) + ' modules, ' +
    BoolToStr(M.IsHidden, True));
  P.SetRuntimeData('Show', 'Morning');
  P.GetConfig.WriteString('scripttest', 'Section', 'Key', 'reached through the playout');
  SystemLog(I.GetRuntimeData('Show') + ' ' + I.GetConfig.ReadString('scripttest', 'Section', 'Key', '-'));
  P.GetLogger.SystemLog(lcInfo, 'through the logger', False);
  if Supports(P.GetFactory.CreatePlaylist, IID_IPlaylist) then SystemLog('a playlist from the inherited factory');
end.)",
                               "2 controls, 2 modules, False|Morning reached through the playout|through the logger|"
                               "a playlist from the inherited factory"}));

// A command reaches the modules as a remote would send it.
TEST_F(InstanceScriptApi, TheRemoteControllerTakesOneCommand) {
  TTrevalonScript script(Ref<IInstanceData>(fPlayout), nullptr);
  script.Script() = QStringList{QStringLiteral("begin Instance.GetRemoteController.ExecuteCommand('STOPSCRIPT ALL'); end.")};
  script.Compile();
  script.Execute();
  EXPECT_TRUE(PlayoutLog().contains(QStringLiteral("Warning:STOPSCRIPT: no script is running")));
}

// Every interface of the listing's core units has its IID_ constant, and a query by it reaches the
// object's own interfaces: those the playout instance has. (The audio engine's units come with the
// audio module, which this instance does not load.)
TEST_F(InstanceScriptApi, AScriptQueriesEveryListedInterfaceByItsConstant) {
  QFile listing(QStringLiteral(TREVALON_LISTING_FILE));
  ASSERT_TRUE(listing.open(QIODevice::ReadOnly));
  static const QRegularExpression kListed(QStringLiteral(R"(^\s*(I\w+) = interface\(\w+\)\s*$)"),
                                          QRegularExpression::MultilineOption);
  QString text = QStringLiteral("var Found: string;\nbegin\n");
  int listed = 0;
  QString core = QString::fromUtf8(listing.readAll());
  core.truncate(core.indexOf(QLatin1String("{ The audio engine's units")));
  for (auto heading = kListed.globalMatch(core); heading.hasNext(); ++listed)
    text += QStringLiteral("  if Supports(Instance, IID_%1) then Found := Found + ' %1';\n").arg(heading.next().captured(1));
  text += QStringLiteral("  SystemLog(Found);\nend.");
  EXPECT_GT(listed, 0);
  EXPECT_EQ(RunScriptLines(text), " IObservable IInstanceData IPlayoutInstance");
}

}  // namespace
