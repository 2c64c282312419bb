#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Scripting/TBaseScriptPlugin.h"

#include <QString>

class IAlbumArtService;
class ICartwallControl;
class IComPort;
class IConfiguration;
class IDatabase;
class IFactory;
class IMixer;
class IPlaybackControl;
class IPlaylist;
class IPlaylistItem;
class IStrings;
class IPlayoutInstance;

// The plug-in every engine object creates first: the program's registration units and the core
// script functions. Not registered in the factory; the engine object makes it with its current
// playlist. The functions that need the running instance or the script's selections are its
// methods; those that need neither are declared by CoreScriptFunctions.
class TCoreScriptPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseScriptPlugin::TBaseScriptPlugin;

  // Adds the program's registration units (the engine's own library is always there).
  void OnCreate(const Ref<IScript>& iScript) override;
  // Declares the core script functions.
  void OnCompile(const Ref<IScript>& iScript) override;
  void Finalize() override {}

  // The script functions of the running instance, by their script names.
  void SystemLog(const QString& iMessage);
  void RunScript(const QString& iFilename);
  void ExecuteCommand(const QString& iCommand);
  void ShellExecute(const QString& iProgram, const QString& iParameters);
  void ShellExecuteHidden(const QString& iProgram, const QString& iParameters);
  void SetApplicationTitle(const QString& iValue);
  int PlaylistCount();
  bool SelectPlaylist(int iIndex);
  Ref<IPlaybackControl> Playlist(int iIndex);
  Ref<IInterface> CurrentPlaylist();
  Ref<IPlaybackControl> CurrentPlaybackControl();
  Ref<ICartwallControl> Cartwall();
  int DatabaseCount();
  bool SelectDatabase(int iIndex);
  Ref<IDatabase> Database(int iIndex);
  Ref<IDatabase> CurrentDatabase();
  Ref<IComPort> ComPort(const QString& iPort);
  Ref<IFactory> Factory();
  Ref<IConfiguration> Config();
  TDateTime FakeNow();
  Ref<IInstanceData> InstanceData();
  Ref<IAlbumArtService> AlbumArtService();
  QString GetRuntimeData(const QString& iKey);
  void SetRuntimeData(const QString& iKey, const QString& iValue);
  void ShowMessage(const QString& iMessage);
  void SendMail(const QString& iTo, const QString& iSubject, const QString& iBody);
  // The operating system's mixer devices (TMixerControl): 0 without any.
  int MixerCount();
  Ref<IMixer> Mixer(int iIndex);
  Ref<IPlaylist> GetNextItems(const Ref<IPlaylistItem>& iItem, const TPlaylistItemTypes& iIncludeItemTypes);
  QString HTTPGet(const QString& iURL);
  QString HTTPGetEx(const QString& iURL, const Ref<IStrings>& iCustomHeaders);
  void HTTPGetAsync(const QString& iURL);
  QString HTTPPost(const QString& iURL, const QString& iData);
  void HTTPPostAsync(const QString& iURL, const QString& iData);
  QString HTTPPostRaw(const QString& iURL, const QString& iContentType, const QString& iData);
  void HTTPPostRawAsync(const QString& iURL, const QString& iContentType, const QByteArray& iData);
  QString HTTPPutRaw(const QString& iURL, const QString& iContentType, const QByteArray& iData,
                     const Ref<IStrings>& iCustomHeaders);

private:
  void DeclareInstanceFunctions(IScript& iScript);
  void DeclareHTTPFunctions(IScript& iScript);
  // Starts the program or opens the document; a failure is logged, then raised to the script.
  void StartOrOpen(const QString& iProgram, const QString& iParameters, bool iHidden);
  // The instance; raises when the plug-in has none.
  IInstanceData& RunningInstance();
  // The running instance as a playout instance; raises "Interface not supported" in other front
  // ends.
  IPlayoutInstance& Playout();

  Ref<IPlaybackControl> fSelectedPlaybackControl;
  int fSelectedDatabase = 0;
};
