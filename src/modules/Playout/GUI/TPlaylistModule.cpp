/*
 * Describes the playlist playout to the application and lists the text commands it adds. ClassInfo
 * ties the module's name to what it provides: a REST plugin, configuration pages, two main windows
 * and the log interface forms. GetCommandList extends the base module's list with patterns for
 * automation, playlists and players.
 */
#include "modules/Playout/GUI/TPlaylistModule.h"

#include "modules/Playout/GUI/TGUIConfigPageForm.h"
#include "modules/Playout/GUI/TGlobalProgressBarConfigPageForm.h"
#include "modules/Playout/GUI/TPlayoutMainWindow.h"
#include "modules/Playout/GUI/TScreenObjectsConfigPageForm.h"
#include "modules/Playout/TPlaylistReadRESTPlugin.h"
#include "modules/Playout/TPlayoutSelfTestMainWindow.h"
#include "modules/REST/IRESTPlugin.h"
#include "LogInterfaces/GUI/LogInterfaceFormClasses.h"
#include "modules/CoreGUI/Browsers/TBrowserConfigPageForm.h"
#include "GUI/Config/IConfigPage.h"
#include "GUI/FormAttributes.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/ModuleAttributes.h"

// The description is built on the first call and kept in a function-local static, so every caller
// gets a reference to the same object.
const TInstanceObjectClass& TPlaylistModule::ClassInfo() {
  // The self-test front end has a priority below every choice without a mode: it runs only when
  // asked for by name.
  static const auto info = TInstanceObjectClass::Declare<TPlaylistModule, TModule>(
      QStringLiteral("TPlaylistModule"),
      WithFamilies({ClassIDAttribute(QStringLiteral("Playlist")), ClassDescriptionAttribute(QStringLiteral("Playout with playlist")),
       ProvidesClassAttribute(IRESTPlugin::IID, TPlaylistReadRESTPlugin::ClassInfo(), 0),
       // What the station's window shows around its playlists; the window takes them when it is
       // next made.
       ProvidesFormAttribute(IConfigPageAdapter::IID, TGUIConfigPageForm::FormClassInfo(), 180),
       ProvidesFormAttribute(IConfigPageAdapter::IID, TScreenObjectsConfigPageForm::FormClassInfo(), 176),
       ProvidesFormAttribute(IConfigPageAdapter::IID, TGlobalProgressBarConfigPageForm::FormClassInfo(), 177),
       ProvidesFormAttribute(IConfigPageAdapter::IID, TBrowserConfigPageForm::FormClassInfo(), 175),
       ProvidesMainWindowAttribute(QStringLiteral("playout"), &TPlayoutMainWindow::WindowClassInfo(), 100),
       ProvidesMainWindowAttribute(QStringLiteral("selftest"), &TPlayoutSelfTestMainWindow::WindowClassInfo(), -1)},
                   {LogInterfaceFormAttributes()}));
  return info;
}

// Adds to the list that TModule returns, so the base commands stay in it. The placeholders %d and
// %s are not filled in here: the entries are patterns such as "AUTOMATION %d PLAY" or "PLAYLIST %d
// LOAD %s".
Ref<IStrings> TPlaylistModule::GetCommandList() {
  const Ref<IStrings> commands = TModule::GetCommandList();
  for (const char* argument : {"ON", "OFF", "ON/OFF", "PLAY", "NEXT", "FORCENEXT", "STOP", "BREAK"})
    commands->Add(QStringLiteral("AUTOMATION %d ") + QString::fromLatin1(argument));
  for (const char* command : {"NEXT", "SWAP %d %d", "OPTION %s ON", "OPTION %s OFF", "OPTION %s ON/OFF", "CHECK",
                              "LOAD %s", "INSERT %s", "APPEND %s", "ADDFILE %s", "INSERTFILE %s"})
    commands->Add(QStringLiteral("PLAYLIST %d ") + QString::fromLatin1(command));
  // Walks the enum values from pcStart to pcClose, both included, so that range must have no gaps
  // and GetPlayerCommandName is asked for each value in it. A command placed outside the range
  // would not be listed.
  for (int command = int(pcStart); command <= int(pcClose); ++command)
    commands->Add(QStringLiteral("ALL PLAYERS ") + GetPlayerCommandName(static_cast<TPlayerCommand>(command)));
  return commands;
}
