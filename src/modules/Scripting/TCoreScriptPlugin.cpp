/*
 * Gives scripts the core functions of the running instance, among them commands, playlists,
 * databases, devices, runtime data and mail. OnCreate adds the units that declare the interface
 * types, and OnCompile declares the functions whose signatures use them, so the units must come
 * first. At run time a script call lands in one of the short methods here, which reach the
 * instance through RunningInstance, or through Playout for playback controls and the cartwall.
 * SelectPlaylist and SelectDatabase leave a selection behind that later calls of
 * CurrentPlaybackControl and CurrentDatabase use.
 */
#include "modules/Scripting/TCoreScriptPlugin.h"

#include "modules/Scripting/CoreScriptFunctions.h"
#include "modules/Scripting/TMixerControl.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Actions/UpcomingItems.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/ShellOpen.h"
#include "Classes/Base/Translate.h"
#include "Classes/Files/IAlbumArtService.h"
#include "Classes/Instance/IDatabase.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Scripting/IScript.h"
#include "Classes/Serial/ISerialPortManager.h"
#include "modules/CoreGUI/ICoreGUIModule.h"
#include "Playlist/ICartwallControl.h"
#include "Playlist/IPlaylist.h"
#include "scriptapi/ActionKindInterfaces.gen.h"
#include "scriptapi/CartwallInterfaces.gen.h"
#include "scriptapi/CoreScriptInterfaces.gen.h"
#include "scriptapi/DatabaseAndDeviceInterfaces.gen.h"
#include "scriptapi/EventAndConfigurationInterfaces.gen.h"
#include "scriptapi/InstanceInterfaces.gen.h"
#include "scriptapi/InterfaceListInterfaces.gen.h"
#include "scriptapi/ItemDataInterfaces.gen.h"
#include "scriptapi/ObjectModelInterfaces.gen.h"
#include "scriptapi/PersistentStorageInterfaces.gen.h"
#include "scriptapi/PlaylistInterfaces.gen.h"
#include "scriptapi/PlaylistItemInterfaces.gen.h"
#include "scriptapi/PlaylistVersionInterfaces.gen.h"
#include "scriptapi/PlayoutInterfaces.gen.h"
#include "scriptapi/SQLInterfaces.gen.h"
#include "scriptapi/StringListInterfaces.gen.h"
#include "scriptapi/TrevalonTypes.gen.h"
#include "scriptapi/XMLInterfaces.gen.h"

#include <QCoreApplication>
#include <QMetaObject>

const TInstanceObjectClass& TCoreScriptPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCoreScriptPlugin, TBaseScriptPlugin>(
      QStringLiteral("TCoreScriptPlugin"), {});
  return info;
}

void TCoreScriptPlugin::OnCreate(const Ref<IScript>& iScript) {
  // Each unit names only what the units before it declare.
  iScript->AddPSPlugin(ScriptUnitInterfaceListInterfaces());
  // A new unit belongs after those whose types it names and before those that name its types.
  iScript->AddPSPlugin(ScriptUnitXMLInterfaces());
  iScript->AddPSPlugin(ScriptUnitSQLInterfaces());
  iScript->AddPSPlugin(ScriptUnitPersistentStorageInterfaces());
  iScript->AddPSPlugin(ScriptUnitTrevalonTypes());
  iScript->AddPSPlugin(ScriptUnitCoreScriptInterfaces());
  iScript->AddPSPlugin(ScriptUnitObjectModelInterfaces());
  iScript->AddPSPlugin(ScriptUnitStringListInterfaces());
  iScript->AddPSPlugin(ScriptUnitPlaylistVersionInterfaces());
  iScript->AddPSPlugin(ScriptUnitItemDataInterfaces());
  iScript->AddPSPlugin(ScriptUnitDatabaseAndDeviceInterfaces());
  iScript->AddPSPlugin(ScriptUnitActionKindInterfaces());
  iScript->AddPSPlugin(ScriptUnitPlaylistItemInterfaces());
  iScript->AddPSPlugin(ScriptUnitPlaylistInterfaces());
  iScript->AddPSPlugin(ScriptUnitPlayoutInterfaces());
  iScript->AddPSPlugin(ScriptUnitEventAndConfigurationInterfaces());
  iScript->AddPSPlugin(ScriptUnitInstanceInterfaces());
  iScript->AddPSPlugin(ScriptUnitCartwallInterfaces());
}

void TCoreScriptPlugin::OnCompile(const Ref<IScript>& iScript) {
  DeclareInstanceFunctions(*iScript);
  DeclareHTTPFunctions(*iScript);
  DeclareCoreFunctions(*iScript);
}

// Binds script names to methods of this object. Each text is the signature the script sees; the
// C++ compiler does not compare it with the method, so a change of parameters must be made in both
// places.
void TCoreScriptPlugin::DeclareInstanceFunctions(IScript& iScript) {
  const Ref<IInterface> self(this);
  const auto method = [&](TScriptNativeFn iCode, const char* iDeclaration) {
    iScript.AddMethod(self, std::move(iCode), QString::fromLatin1(iDeclaration));
  };
  method(CoreScriptMethod<&TCoreScriptPlugin::SystemLog>(), "procedure SystemLog(iMessage: string);");
  method(CoreScriptMethod<&TCoreScriptPlugin::RunScript>(), "procedure RunScript(iFilename: string);");
  method(CoreScriptMethod<&TCoreScriptPlugin::ExecuteCommand>(), "procedure ExecuteCommand(iCommand: string);");
  method(CoreScriptMethod<&TCoreScriptPlugin::ShellExecute>(),
         "procedure ShellExecute(iProgram, iParameters: string);");
  method(CoreScriptMethod<&TCoreScriptPlugin::ShellExecuteHidden>(),
         "procedure ShellExecuteHidden(iProgram, iParameters: string);");
  method(CoreScriptMethod<&TCoreScriptPlugin::SetApplicationTitle>(),
         "procedure SetApplicationTitle(iValue: string);");
  method(CoreScriptMethod<&TCoreScriptPlugin::PlaylistCount>(), "function PlaylistCount: integer;");
  method(CoreScriptMethod<&TCoreScriptPlugin::SelectPlaylist>(),
         "function SelectPlaylist(iIndex: integer): boolean;");
  method(CoreScriptMethod<&TCoreScriptPlugin::Playlist>(), "function Playlist(iIndex: integer): IPlaybackControl;");
  // A script run for a playlist of its own sees that playlist; any other the selected control.
  if (fCurrentPlaylist)
    method(CoreScriptMethod<&TCoreScriptPlugin::CurrentPlaylist>(), "function CurrentPlaylist: IPlaylist;");
  else
    method(CoreScriptMethod<&TCoreScriptPlugin::CurrentPlaybackControl>(),
           "function CurrentPlaylist: IPlaybackControl;");
  // PlaybackControl is a second script name for the method behind Playlist, so a change there
  // affects both.
  method(CoreScriptMethod<&TCoreScriptPlugin::Playlist>(),
         "function PlaybackControl(iIndex: integer): IPlaybackControl;");
  method(CoreScriptMethod<&TCoreScriptPlugin::CurrentPlaybackControl>(),
         "function CurrentPlaybackControl: IPlaybackControl;");
  method(CoreScriptMethod<&TCoreScriptPlugin::Cartwall>(), "function Cartwall: ICartwallControl;");
  method(CoreScriptMethod<&TCoreScriptPlugin::DatabaseCount>(), "function DatabaseCount: integer;");
  method(CoreScriptMethod<&TCoreScriptPlugin::SelectDatabase>(),
         "function SelectDatabase(iIndex: integer): boolean;");
  method(CoreScriptMethod<&TCoreScriptPlugin::Database>(), "function Database(iIndex: integer): IDatabase;");
  method(CoreScriptMethod<&TCoreScriptPlugin::CurrentDatabase>(), "function CurrentDatabase: IDatabase;");
  method(CoreScriptMethod<&TCoreScriptPlugin::ComPort>(), "function ComPort(iPort: string): IComPort;");
  method(CoreScriptMethod<&TCoreScriptPlugin::Factory>(), "function Factory: IFactory;");
  method(CoreScriptMethod<&TCoreScriptPlugin::Config>(), "function Config: IConfiguration;");
  method(CoreScriptMethod<&TCoreScriptPlugin::FakeNow>(), "function FakeNow: TDateTime;");
  method(CoreScriptMethod<&TCoreScriptPlugin::InstanceData>(), "function Instance: IInstanceData;");
  method(CoreScriptMethod<&TCoreScriptPlugin::AlbumArtService>(),
         "function AlbumArtService: IAlbumArtService;");
  method(CoreScriptMethod<&TCoreScriptPlugin::GetRuntimeData>(), "function GetRuntimeData(iKey: string): string;");
  method(CoreScriptMethod<&TCoreScriptPlugin::SetRuntimeData>(),
         "procedure SetRuntimeData(iKey: string; iValue: string);");
  method(CoreScriptMethod<&TCoreScriptPlugin::ShowMessage>(), "procedure ShowMessage(const iMessage: string);");
  method(CoreScriptMethod<&TCoreScriptPlugin::SendMail>(), "procedure SendMail(iTo, iSubject, iBody: string);");
  method(CoreScriptMethod<&TCoreScriptPlugin::MixerCount>(), "function MixerCount: integer;");
  method(CoreScriptMethod<&TCoreScriptPlugin::Mixer>(), "function Mixer(iIndex: integer): IMixer;");
  method(CoreScriptMethod<&TCoreScriptPlugin::GetNextItems>(),
         "function GetNextItems(iItem: IPlaylistItem; iIncludeItemTypes: TPlaylistItemTypes): IPlaylist;");
}

// Turns a missing instance into an exception, so that the methods below can use the result without
// a test of their own.
IInstanceData& TCoreScriptPlugin::RunningInstance() {
  IInstanceData* instance = Instance().Get();
  if (!instance) throw Exception(QStringLiteral("No running instance"));
  return *instance;
}

// Playback controls and the cartwall belong to a playout, and the cast finds out at run time
// whether the instance is one. If not, the helper has to raise, since the pointer is dereferenced
// right after it.
IPlayoutInstance& TCoreScriptPlugin::Playout() {
  auto* playout = dynamic_cast<IPlayoutInstance*>(&RunningInstance());
  if (!playout) ScriptInterfaceNotSupported();
  return *playout;
}

int TCoreScriptPlugin::MixerCount() {
  return static_cast<int>(TMixerControl::DeviceNames().size());
}

// Makes a new object on each call, so two calls with the same index give two controls.
Ref<IMixer> TCoreScriptPlugin::Mixer(int iIndex) {
  return MakeRef<TMixerControl>(iIndex);
}

// Without a logger the message is dropped and the script goes on; without an instance the call
// raises.
void TCoreScriptPlugin::SystemLog(const QString& iMessage) {
  if (const Ref<ILogger> logger = RunningInstance().GetLogger()) logger->SystemLog(lcInfo, iMessage, false);
}

void TCoreScriptPlugin::RunScript(const QString& iFilename) {
  RunScriptFile(Ref<IInstanceData>(&RunningInstance()), iFilename, {});
}

void TCoreScriptPlugin::ExecuteCommand(const QString& iCommand) {
  RunningInstance().GetRemoteController()->ExecuteCommand(iCommand);
}

void TCoreScriptPlugin::ShellExecute(const QString& iProgram, const QString& iParameters) {
  StartOrOpen(iProgram, iParameters, false);
}

void TCoreScriptPlugin::ShellExecuteHidden(const QString& iProgram, const QString& iParameters) {
  StartOrOpen(iProgram, iParameters, true);
}

// Serves both ShellExecute forms, which differ in iHidden alone. A failure is logged and then
// raised again, so it appears in the system log even if the script handles the exception.
void TCoreScriptPlugin::StartOrOpen(const QString& iProgram, const QString& iParameters, bool iHidden) {
  try {
    ShellExecuteWithShow(iProgram, iParameters, iHidden);
  } catch (const Exception& error) {
    if (const Ref<ILogger> logger = RunningInstance().GetLogger()) logger->SystemLog(lcError, error.Message(), false);
    // The bare throw passes on the original exception with its own type, where throwing error by
    // name would copy it as a plain Exception.
    throw;
  }
}

void TCoreScriptPlugin::SetApplicationTitle(const QString& iValue) {
  // The title belongs to the GUI application object and changes on its thread; a headless front
  // end has no title to set.
  QCoreApplication* application = QCoreApplication::instance();
  // The pointer is null when no application object exists. Testing the class by name also accepts
  // classes derived from QGuiApplication and needs no header of Qt's GUI module.
  if (!application || !application->inherits("QGuiApplication")) return;
  // The script continues before the title has changed. The lambda holds its own copy of the text,
  // because the caller's string may be gone when it runs; the application as context object makes
  // Qt run it on the application's thread.
  QMetaObject::invokeMethod(
      application, [application, iValue] { application->setProperty("applicationDisplayName", iValue); },
      Qt::QueuedConnection);
}

int TCoreScriptPlugin::PlaylistCount() {
  return Playout().GetPlaybackControlCount();
}

// With two playback controls, index 1 is selected, while 2 returns false and keeps the earlier
// selection.
bool TCoreScriptPlugin::SelectPlaylist(int iIndex) {
  // Only the count is compared: a negative index reaches the playout, which raises.
  if (iIndex >= Playout().GetPlaybackControlCount()) return false;
  // Stores the control itself and not its index. If the lookup raises, the assignment does not
  // happen and the former selection stays.
  fSelectedPlaybackControl = Playout().GetPlaybackControl(iIndex);
  return true;
}

Ref<IPlaybackControl> TCoreScriptPlugin::Playlist(int iIndex) {
  return Playout().GetPlaybackControl(iIndex);
}

// Scripts reach this only if fCurrentPlaylist was set when the functions were declared; otherwise
// the script name CurrentPlaylist leads to CurrentPlaybackControl. The declaration text gives the
// plain interface its script type IPlaylist.
Ref<IInterface> TCoreScriptPlugin::CurrentPlaylist() {
  return fCurrentPlaylist;
}

// Control 0 stands in while nothing is selected, so a script need not call SelectPlaylist first.
Ref<IPlaybackControl> TCoreScriptPlugin::CurrentPlaybackControl() {
  return fSelectedPlaybackControl ? fSelectedPlaybackControl : Playout().GetPlaybackControl(0);
}

Ref<ICartwallControl> TCoreScriptPlugin::Cartwall() {
  return Supports<ICartwallControl>(Playout().GetCartwallControl());
}

// Since a missing list counts as 0, SelectDatabase returns false there for index 0 and above.
int TCoreScriptPlugin::DatabaseCount() {
  // A front end without databases has no list of them.
  const Ref<IDatabaseList> databases = RunningInstance().GetDatabases();
  return databases ? databases->GetCount() : 0;
}

bool TCoreScriptPlugin::SelectDatabase(int iIndex) {
  // Only the count is compared: a negative index is kept, and CurrentDatabase raises for it.
  if (iIndex >= DatabaseCount()) return false;
  // Keeps a number, unlike SelectPlaylist: the database is looked up again at each use, so after a
  // change of the list the same index can lead to another database.
  fSelectedDatabase = iIndex;
  return true;
}

// A missing list is reported as an index error: Database(0) then raises "List index out of bounds
// (0)" or its translation.
Ref<IDatabase> TCoreScriptPlugin::Database(int iIndex) {
  const Ref<IDatabaseList> databases = RunningInstance().GetDatabases();
  if (!databases) throw ERangeError(FormatText(Translate("List index out of bounds (%d)"), {iIndex}));
  return databases->GetItem(iIndex);
}

// Going through Database means that an instance without databases raises here too and does not
// return an empty reference.
Ref<IDatabase> TCoreScriptPlugin::CurrentDatabase() {
  return Database(fSelectedDatabase);
}

Ref<IComPort> TCoreScriptPlugin::ComPort(const QString& iPort) {
  return RunningInstance().GetSerialPortManager()->GetPort(iPort);
}

Ref<IFactory> TCoreScriptPlugin::Factory() {
  return RunningInstance().GetFactory();
}

Ref<IConfiguration> TCoreScriptPlugin::Config() {
  return RunningInstance().GetConfig();
}

TDateTime TCoreScriptPlugin::FakeNow() {
  return RunningInstance().FakeNow();
}

Ref<IInstanceData> TCoreScriptPlugin::InstanceData() {
  return Ref<IInstanceData>(&RunningInstance());
}

Ref<IAlbumArtService> TCoreScriptPlugin::AlbumArtService() {
  return GetModule<ICoreGUIModule>(Ref<IInstanceData>(&RunningInstance()), true)->GetAlbumArtService();
}

// Reading and writing runtime data both go to the instance on each call; no copy is kept here that
// could fall out of date.
QString TCoreScriptPlugin::GetRuntimeData(const QString& iKey) {
  return RunningInstance().GetRuntimeData(iKey);
}

void TCoreScriptPlugin::SetRuntimeData(const QString& iKey, const QString& iValue) {
  RunningInstance().SetRuntimeData(iKey, iValue);
}

// The text is appended as it is, so ShowMessage('Ready') runs the command "SHOWMESSAGE Ready" and
// fails in the same ways as ExecuteCommand.
void TCoreScriptPlugin::ShowMessage(const QString& iMessage) {
  // Whatever owns the command shows the text; a script has no window of its own.
  ExecuteCommand(QStringLiteral("SHOWMESSAGE ") + iMessage);
}

void TCoreScriptPlugin::SendMail(const QString& iTo, const QString& iSubject, const QString& iBody) {
  SendEmail(Ref<IInstanceData>(&RunningInstance()), iTo, iSubject, iBody);
}

// Item and types are handed on unchanged; the selection made with SelectPlaylist is not passed and
// plays no part.
Ref<IPlaylist> TCoreScriptPlugin::GetNextItems(const Ref<IPlaylistItem>& iItem,
                                               const TPlaylistItemTypes& iIncludeItemTypes) {
  return BuildUpcomingItemsPlaylist(Ref<IInstanceData>(&RunningInstance()), iItem, iIncludeItemTypes);
}
