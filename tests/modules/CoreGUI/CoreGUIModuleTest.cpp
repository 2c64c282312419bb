/*
 * Checks what the core GUI module contributes to an instance: pages, dialogs and screen objects in
 * the factory, main windows, item colours, a peak data cache, commands and playback devices. The
 * tests create an instance with this module alone and initialise it. Ini files have to be written
 * before that, as the settings are read at the start. Registrations and commands are checked in
 * their order, so an addition belongs at its own place in the expected list, not at its end.
 */
#include "modules/CoreGUI/TConfigMainWindow.h"
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/Config/IConfigPage.h"
#include "GUI/Config/IToolWindow.h"
#include "GUI/Config/TConfigFormAdapter.h"
#include "GUI/Config/TConfigFormClass.h"
#include "GUI/Config/TConfigPageFormAdapter.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Devices/TAudioDeviceConfig.h"
#include "Classes/Files/IPeakDataService.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IModule.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Objects/TRecordingObserver.h"

class CoreGUIModule : public TInstanceTest {};

TEST_F(CoreGUIModule, RegistersItsPagesTheActionAndMarkerDialogsAndOffersTheConfigurationUtility) {
  CreateInstance({&TCoreGUIModule::ClassInfo()})->Initialize();
  // The pages in the order of the trees, each at its path and whether the control panel shows it.
  struct TPage {
    QString ClassID;
    QString Path;
    bool Runtime;
  };
  // A backslash separates the levels of the tree, doubled here by C++: the first page is "Cue
  // Editor" below "GUI". The flag belongs to the page, not to its branch, so the pages of one
  // branch can differ in it.
  const TPage expected[] = {{"CueEditorConfigPage", "GUI\\Cue Editor", false},
                            {"ItemTypeColorsConfigPage", "GUI\\Item Colors", true},
                            {"AudioDevicesConfigPage", "Audio Devices", true},
                            {"RemotesConfigPage", "Remote Control", true},
                            {"DatabasesConfigPage", "Databases", true},
                            {"StandardActionsConfigPage", "Actions", true},
                            {"RegionsConfigPage", "Regionalization", false},
                            {"SerialPortsConfigPage", "Miscellaneous\\Serial Ports", false},
                            {"PasswordsConfigPage", "Miscellaneous\\Passwords", false},
                            {"SystemLogConfigPage", "Miscellaneous\\System Log", false},
                            {"FileImportConfigPage", "Miscellaneous\\File Import", true},
                            {"FileManagementConfigPage", "Miscellaneous\\File Management", true},
                            {"HookConfigPage", "Miscellaneous\\Hooks", false},
                            {"AudioEditorConfigPage", "Miscellaneous\\Audio Editor", false},
                            {"DefaultDirectoriesConfigPage", "Miscellaneous\\Default Directories", false},
                            {"StandardAttributesConfigPage", "Miscellaneous\\Standard Attributes", true},
                            {"AutoCueConfigPage", "Miscellaneous\\Auto Cue", false},
                            {"NormalizationConfigPage", "Miscellaneous\\Normalization", false},
                            {"SMTPConfigPage", "Miscellaneous\\E-Mail", true},
                            {"FeaturesConfigPage", "Miscellaneous\\Runtime Features", false},
                            {"SettingsConfigPage", "Miscellaneous\\Settings", true},
                            {"OptionsConfigPage", "Miscellaneous\\Options", true},
                            {"DataFoldersConfigPage", "Advanced\\Data Folders", true},
                            {"BackupRestoreConfigPage", "Advanced\\Backup/Restore", false},
                            {"UpgradeConfigPage", "Advanced\\Upgrade", false},
                            {"ModulesConfigPage", "Advanced\\Modules", true}};
  const auto pages = fInstance->GetFactory()->GetClasses(IConfigPageAdapter::IID);
  // Stops the test when the numbers differ, since the loop would otherwise read past the end of
  // the table.
  ASSERT_EQ(pages.size(), std::size(expected));
  for (std::size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i]->GetClassID(), expected[i].ClassID) << i;
    EXPECT_EQ(Supports<IConfigPageAdapter>(pages[i])->GetPath(), expected[i].Path) << i;
    EXPECT_EQ(Supports<IConfigPageAdapter>(pages[i])->IsRuntimeConfigPage(), expected[i].Runtime) << i;
  }
  QStringList dialogs;
  // The name of the dialog is known only to TConfigFormAdapter, so the classes registered under
  // this interface are expected to be of that type.
  for (const Ref<IFactoryClass>& dialog : fInstance->GetFactory()->GetClasses(IConfigFormAdapter::IID))
    dialogs.append(dynamic_cast<TConfigFormAdapter*>(dialog.Get())->DialogClass().Name());
  EXPECT_EQ(dialogs, (QStringList{"TBaseActionConfigForm", "TActionListActionConfigForm", "TBaseFileActionConfigForm",
                                  "TPlaylistActionConfigForm", "TComPortActionConfigForm", "TURLActionConfigForm",
                                  "TStreamActionConfigForm", "TDatabaseActionConfigForm",
                                  "TDatabasePlaylistActionConfigForm", "TBaseDBActionConfigForm",
                                  "TExecuteCommandActionConfigForm",
                                  "TDownloadFileActionConfigForm", "TSendEmailActionConfigForm", "TMixerActionConfigForm",
                                  "TBaseCueDataItemConfigForm", "TTrackCueDataItemConfigForm",
                                  "TActionsCueDataItemConfigForm", "TStandardAttributeConfigForm",
                                  "TPlaylistImportSettingsConfigForm",
                                  "TBaseTextToolWindowConfigForm", "TBaseTimeToolWindowConfigForm",
                                  "TPlayerCountdownToolWindowConfigForm", "TBaseStatusToolWindowConfigForm",
                                  "TStaticTextToolWindowConfigForm", "TCommentViewerToolWindowConfigForm",
                                  "TLEDClockToolWindowConfigForm", "TButtonToolWindowConfigForm",
                                  "TALButtonToolWindowConfigForm", "TImageToolWindowConfigForm",
                                  "TMixEditorToolWindowConfigForm"}));
  // The screen objects in the order of the catalogue.
  QStringList screenObjects;
  for (const Ref<IFactoryClass>& window : fInstance->GetFactory()->GetClasses(IToolWindow::IID))
    screenObjects.append(window->GetClassID());
  EXPECT_EQ(screenObjects, (QStringList{"Time", "LEDClock", "HourCountdown", "PlayerCountdown", "CommentViewer",
                                        "OnAirStatus", "OnAirSwitch", "Button", "ExtendedButton", "StaticText",
                                        "StatusDisplay", "Image", "PFLPlayer", "TalkTimer", "NextEvent",
                                        "EventCountdown", "FixedTimeCountdown", "MixEditor"}));

  QStringList modes;
  // The main windows are not in the factory but among the attributes of the module class, so they
  // can be listed without an instance.
  for (const TAttribute& attribute : TCoreGUIModule::ClassInfo().Attributes())
    if (attribute.Kind == kProvidesMainWindowAttribute) {
      const auto frontEnd = attribute.Value1.value<TProvidedMainWindow>();
      // A mode that is announced without a window class gets a suffix, which makes the comparison
      // below fail with a readable reason.
      modes.append(frontEnd.ID + (frontEnd.WindowClass ? "" : " (not available)"));
      if (frontEnd.WindowClass) {
        EXPECT_TRUE(frontEnd.WindowClass->NeedsDisplay.For({}));
      }
    }
  EXPECT_EQ(modes, (QStringList{"config", "tag"}));
}

// The colours of the item types are read at the start under the types' names, a value that does not
// read leaves its type without colour; setting them announces a change only when a colour differs.
TEST_F(CoreGUIModule, ItemTypeColoursAreReadAtTheStartAndOnlyARealChangeIsAnnounced) {
  // One value for each way of reading: "#FF0000" is red first and becomes 0x0000FF, as TColor
  // keeps red in the lowest byte; 65280 is a decimal TColor, 0x00FF00; "#XYZ" cannot be read and
  // gives clNone.
  WriteTempFile("config/gui.ini", "[ItemTypeColors]\r\nMusic=#FF0000\r\nCustom3=65280\r\nVoice=#XYZ\r\n");
  const Ref<TInstanceData> instance = CreateInstance({&TCoreGUIModule::ClassInfo()});
  instance->Initialize();
  const Ref<ICoreGUIModule> module = Supports<ICoreGUIModule>(instance->GetModules()->GetItem(0));
  ASSERT_TRUE(module);
  TPlaylistItemTypeColorArray colors = module->GetItemTypeColors();
  EXPECT_EQ(colors[pitMusic], TColor(0x0000FF));
  EXPECT_EQ(colors[pitCustom3], TColor(0x00FF00));
  EXPECT_EQ(colors[pitVoice], clNone);

  TRecordingObserver changes(instance);
  Supports<IObservable>(module)->AddObserver(changes.Handle());
  // Sets exactly what was just read, so no message may follow. The second call differs in one
  // colour and has to give the single message expected below.
  module->SetItemTypeColors(colors);
  colors[pitVoice] = 0xFF0000;
  module->SetItemTypeColors(colors);
  // Messages reach the observer later than the call that caused them, so they are counted only
  // once the queue is idle.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  ASSERT_EQ(changes.MessageTypes(), std::vector<QString>{"CHANGE"});
  // The number is a set of flags, so the one for the colours is masked out and further flags do
  // not disturb the test.
  EXPECT_EQ(changes.Messages()[0].Data.value(0).toUInt() & ICoreGUIModule::kItemTypeColorsChanged,
            ICoreGUIModule::kItemTypeColorsChanged);
  EXPECT_EQ(module->GetItemTypeColors()[pitVoice], TColor(0xFF0000));
  // The observer is a local that is destroyed before the instance, so it is taken off the module's
  // list first.
  Supports<IObservable>(module)->RemoveObserver(changes.Handle());
}

TEST_F(CoreGUIModule, HandsItsOnePeakDataCacheToThePeakAnalysersThroughTheFactory) {
  const Ref<TInstanceData> instance = CreateInstance({&TCoreGUIModule::ClassInfo()});
  instance->Initialize();
  const Ref<TCoreGUIModule> module = Supports<TCoreGUIModule>(instance->GetModules()->GetItem(0));
  ASSERT_TRUE(module);
  const Ref<IPeakDataService> service = module->GetPeakDataService();
  ASSERT_TRUE(service);
  const Ref<IFactory> factory = instance->GetFactory();
  // Both sides are compared as IInterface pointers to prove that it is the same object. Asking
  // twice shows that the factory hands out the module's cache and does not build a new one per
  // request.
  EXPECT_EQ(factory->TryCreateObject(IPeakDataService::IID, 0).Get(), Ref<IInterface>(service).Get());
  EXPECT_EQ(factory->TryCreateObject(IPeakDataService::IID, 0).Get(), Ref<IInterface>(service).Get());
  // Finalize drops the cache but not the registration: the class is still listed, yet creating
  // from it gives an empty reference. Analysers that ask this late have to cope with getting none.
  module->Finalize();
  EXPECT_FALSE(module->GetPeakDataService());
  EXPECT_FALSE(factory->TryCreateObject(IPeakDataService::IID, 0));
  EXPECT_EQ(factory->GetClasses(IPeakDataService::IID).size(), 1u);
}

// The GUI's commands follow the playout configuration: the editors' first, then per playlist its
// own, its view options and progress bar switches and its players', then the browser's.
TEST_F(CoreGUIModule, TheCommandListNamesTheCommandsOfEveryConfiguredPlaylistAndPlayerInOrder) {
  struct TCase {
    const char* Name;
    QByteArray Settings;
    int Count;
    std::vector<std::pair<int, QString>> Entries;
  };
  // The counts come from fixed blocks: 14 commands of the editors, 119 per playlist (11 own, 96
  // for view options, 12 for the progress bar), 55 per player (4, 39 and 12) and 19 of the
  // browser. Two playlists of two players give 14 + 2 * (119 + 2 * 55) + 19 = 491, and none gives
  // 14 + 19 = 33. The listed entries mark the edges of the blocks, so a new command shifts the
  // indexes behind it. In the last case PlaylistCount is missing, which gives one playlist.
  const TCase cases[] = {
      {"two playlists of two players",
       "[General]\r\nPlaylistCount=2\r\n[Playlist0]\r\nPlayerCount=2\r\n[Playlist1]\r\nPlayerCount=2\r\n",
       491,
       {{0, "CUEEDITOR ZOOM IN"},
        {13, "MIXEDITOR CANCEL"},
        {14, "PLAYLIST 1 LOAD"},
        {24, "PLAYLIST 1 MIXEDITOR NEXT"},
        {25, "PLAYLIST 1 GUIOPTION SaveConfirmation ON"},
        {120, "PLAYLIST 1 GUIOPTION AutoRecycle ON/OFF"},
        {121, "PLAYLIST 1 PROGRESSBAR Enabled ON"},
        {132, "PLAYLIST 1 PROGRESSBAR NearestRamp ON/OFF"},
        {133, "PLAYER 1-1 LOAD"},
        {136, "PLAYER 1-1 EXTRAPFL ON/OFF"},
        {137, "PLAYER 1-1 GUIOPTION TruncateTime ON"},
        {175, "PLAYER 1-1 GUIOPTION TransparentButtons ON/OFF"},
        {176, "PLAYER 1-1 PROGRESSBAR Enabled ON"},
        {187, "PLAYER 1-1 PROGRESSBAR NearestRamp ON/OFF"},
        {188, "PLAYER 1-2 LOAD"},
        {243, "PLAYLIST 2 LOAD"},
        {471, "PLAYER 2-2 PROGRESSBAR NearestRamp ON/OFF"},
        {472, "BROWSER FOCUS"},
        {484, "BROWSER SHOW/HIDE"},
        {490, "BROWSER INSERT BOTTOM"}}},
      {"no playlists", "[General]\r\nPlaylistCount=0\r\n", 33, {{13, "MIXEDITOR CANCEL"}, {14, "BROWSER FOCUS"}}},
      {"a playlist without players",
       "[Playlist0]\r\nPlayerCount=0\r\n",
       14 + 119 + 19,
       {{132, "PLAYLIST 1 PROGRESSBAR NearestRamp ON/OFF"}, {133, "BROWSER FOCUS"}}},
  };
  for (const TCase& testCase : cases) {
    // Overwrites the file of the former case; the new instance created next reads it at its start.
    WriteTempFile("config/Trevalon.ini", testCase.Settings);
    const Ref<TInstanceData> instance = CreateInstance({&TCoreGUIModule::ClassInfo()});
    instance->Initialize();
    // The list comes as one text with CR LF between the commands; empty parts are dropped so that
    // a line end at the close does not count as a command.
    const QStringList commands =
        instance->GetModules()->GetItem(0)->GetCommandList()->GetText().split("\r\n", Qt::SkipEmptyParts);
    // The entries below are read by index, so a wrong count has to stop the test first.
    ASSERT_EQ(commands.size(), testCase.Count) << testCase.Name;
    for (const auto& [index, command] : testCase.Entries) EXPECT_EQ(commands[index], command) << testCase.Name;
    // AutoHide is a progress bar option that can stand in the configuration, but no command may be
    // offered for it.
    EXPECT_FALSE(commands.join('\n').contains("AutoHide")) << testCase.Name;
    // The instance's list, which the command editors show, holds them.
    EXPECT_GE(instance->GetCommandList()->IndexOf(commands.last()), 0) << testCase.Name;
  }
}

// The editors and the PFL player screen object play on logical devices of their own, which fall
// back to the default PFL device and, in a region, to the region's PFL device.
TEST_F(CoreGUIModule, ThePFLDevicesOfTheEditorsAreInTheDeviceConfiguration) {
  // One active region is enough to show the rule: each device appears once plain and once more for
  // the region.
  WriteTempFile("config/Trevalon.ini", "[Regions]\r\nActiveCount=1\r\nItem1=North\r\n");
  const Ref<TInstanceData> instance = CreateInstance({&TCoreGUIModule::ClassInfo()});
  instance->Initialize();
  auto* config = dynamic_cast<TAudioDeviceConfig*>(instance->GetDeviceConfig().Get());
  ASSERT_TRUE(config);
  QStringList nodes;
  // Kept in a variable because the loop runs over the nodes inside it.
  const TDeviceTypeInfo playback = config->GetTypeDeviceInfo(adtPlayback);
  for (const auto& [id, node] : playback.Nodes.Nodes())
    if (node.Node.Priority == 4)
      nodes << id + '>' + node.Node.DefaultID + ' ' + node.Node.ReadablePath +
                   (node.Node.FilterGUID == IPlaybackDevice::IID ? "" : " (not a playback device)");
  EXPECT_EQ(nodes, (QStringList{"CueEditor>DefaultPFL PFL\\Cue Editor",
                                "CueEditor_Region1>DefaultPFL_Region1 PFL\\Cue Editor\\North",
                                "MixEditor>DefaultPFL PFL\\Mix Editor",
                                "MixEditor_Region1>DefaultPFL_Region1 PFL\\Mix Editor\\North",
                                "PFLScreenObject>DefaultPFL PFL\\PFL Player Screen Object",
                                "PFLScreenObject_Region1>DefaultPFL_Region1 PFL\\PFL Player Screen Object\\North"}));
}
