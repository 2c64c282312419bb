/*
 * Declares what the GUI module contributes to the program and holds the state its views share.
 * ClassInfo lists the windows, dialogs, pages and editors; Initialize then registers the browsers,
 * reads the item type colours, adds the PFL devices and creates the album art and peak data
 * services. Finalize withdraws both services again. Two locks are in use: fServiceLock guards the
 * service references, while the module's own read and update guards cover the colours.
 */
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "modules/CoreGUI/AlbumArt/TAlbumArtService.h"
#include "modules/CoreGUI/ConfigPages/CoreGUIConfigPages.h"
#include "modules/CoreGUI/ConfigPages/CoreGUIMaintenanceConfigPages.h"
#include "modules/CoreGUI/CoreGUICommands.h"
#include "modules/CoreGUI/Browsers/BrowserRegistration.h"
#include "modules/CoreGUI/Database/DatabaseBrowserRegistration.h"
#include "modules/CoreGUI/PeakData/TPeakDataService.h"
#include "modules/CoreGUI/ScreenObjects/ScreenObjectClasses.h"
#include "modules/CoreGUI/TConfigMainWindow.h"
#include "modules/CoreGUI/TCoreGUINotificationScriptPlugin.h"
#include "modules/CoreGUI/TPlaylistImportSettingsConfigForm.h"
#include "modules/CoreGUI/TRemoteControlConsoleForm.h"
#include "modules/CoreGUI/TTagMainWindow.h"

#include "GUI/ActionEditors/TActionListActionConfigForm.h"
#include "GUI/ActionEditors/TActionsCueDataItemConfigForm.h"
#include "GUI/ActionEditors/TBaseCueDataItemConfigForm.h"
#include "GUI/ActionEditors/TBaseFileActionConfigForm.h"
#include "GUI/ActionEditors/TComPortActionConfigForm.h"
#include "GUI/ActionEditors/TDatabaseActionConfigForm.h"
#include "GUI/ActionEditors/TDatabasePlaylistActionConfigForm.h"
#include "GUI/ActionEditors/TBaseDBActionConfigForm.h"
#include "GUI/ActionEditors/TDownloadFileActionConfigForm.h"
#include "GUI/ActionEditors/TExecuteCommandActionConfigForm.h"
#include "GUI/ActionEditors/TMixerActionConfigForm.h"
#include "GUI/ActionEditors/TPlaylistActionConfigForm.h"
#include "GUI/ActionEditors/TSendEmailActionConfigForm.h"
#include "GUI/ActionEditors/TStreamActionConfigForm.h"
#include "GUI/ActionEditors/TTrackCueDataItemConfigForm.h"
#include "GUI/ActionEditors/TURLActionConfigForm.h"
#include "GUI/Config/IConfigForm.h"
#include "GUI/Config/IConfigPage.h"
#include "GUI/Config/TBaseActionConfigForm.h"
#include "GUI/Config/TUpgradeConfigPageForm.h"
#include "GUI/Editors/ICueEditor.h"
#include "GUI/Editors/IEditPlaylistItemPageAdapter.h"
#include "GUI/Editors/TAttributesEditPlaylistItemPageForm.h"
#include "GUI/Editors/TAutoHookContainerEditPlaylistItemPageForm.h"
#include "GUI/Editors/TContainerEditPlaylistItemPageForm.h"
#include "GUI/Editors/TCueEditorEditPlaylistItemPageForm.h"
#include "GUI/Editors/TFileEditPlaylistItemPageForm.h"
#include "GUI/Editors/TGeneralEditPlaylistItemPageForm.h"
#include "GUI/Editors/TGraphicalCueEditorForm.h"
#include "GUI/Editors/TLiveFeedEditPlaylistItemPageForm.h"
#include "GUI/Editors/TMultiTrackContainerEditPlaylistItemPageForm.h"
#include "GUI/Editors/TNewsContainerEditPlaylistItemPageForm.h"
#include "GUI/Editors/TPlaybackEditPlaylistItemPageForm.h"
#include "GUI/Editors/TRegionContainerEditPlaylistItemPageForm.h"
#include "GUI/Editors/TStandardAttributeConfigForm.h"
#include "GUI/Editors/TStreamEditPlaylistItemPageForm.h"
#include "GUI/Editors/TTextCueEditorForm.h"
#include "GUI/FormAttributes.h"
#include "GUI/IHelperFormAdapter.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/Scripting/INotificationScriptPlugin.h"

// The colours are indexed by the item type's ordinal, so the array needs a slot for each value
// from 0 up to and including pitCustom3. A length that no longer fits stops the build here instead
// of letting Initialize write past the end.
static_assert(std::tuple_size_v<TPlaylistItemTypeColorArray> == std::size_t(pitCustom3) + 1, "one colour per item type");

namespace {

// The GUI's own pre-fade listening: the cue editor, the PFL player screen object and the mix
// editor each play on a device of their own, which falls back to the default PFL device and, in
// each region, to the region's PFL device.
void AddPFLNodes(IAudioDeviceConfig& ioConfig) {
  // The backslash joins a common "PFL" prefix to each caption, giving for example "PFL\Cue Editor"
  // when nothing is translated.
  const QString pfl = Translate("PFL") + QLatin1Char('\\');
  // The first string is the node's fixed ID and is not translated; only the caption follows the
  // language. Changing an ID would detach the node from whatever refers to it by that ID.
  const std::pair<QString, QString> nodes[] = {
      {QStringLiteral("CueEditor"), Translate("Cue Editor")},
      {QStringLiteral("PFLScreenObject"), Translate("PFL Player Screen Object")},
      {QStringLiteral("MixEditor"), Translate("Mix Editor")}};
  // One guard spans the whole loop, so the three nodes are added within a single update of the
  // device configuration.
  const TUpdateGuard guard(ioConfig);
  for (const auto& [id, caption] : nodes)
    ioConfig.AddNode(adtPlayback, 4, id, QStringLiteral("DefaultPFL"), pfl + caption, IPlaybackDevice::IID, true, true);
}

}  // namespace

// The record is built on the first call and shared by later ones. The order of its entries matters
// as well as their numbers: the eleven item property pages of priority 0 are shown last registered
// first, so TAutoHookContainerEditPlaylistItemPageForm comes before
// TGeneralEditPlaylistItemPageForm. The three attribute lists at the end are produced by their own
// functions, so a new configuration page or screen object class is added there and not here.
const TInstanceObjectClass& TCoreGUIModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCoreGUIModule, TModule>(
      QStringLiteral("TCoreGUIModule"),
      WithFamilies(
      {ClassIDAttribute(QStringLiteral("CoreGUI")), ClassDescriptionAttribute(QStringLiteral("Core GUI")),
       ProvidesMainWindowAttribute(QStringLiteral("config"), &TConfigMainWindow::WindowClassInfo(), 0),
       ProvidesMainWindowAttribute(QStringLiteral("tag"), &TTagMainWindow::WindowClassInfo(), 0),
       ProvidesClassAttribute(INotificationScriptPlugin::IID, TCoreGUINotificationScriptPlugin::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigPageAdapter::IID, TUpgradeConfigPageForm::FormClassInfo(), -12),
       // The dialog of every action that has none of its own, the dialogs of the action kinds and
       // of the cue markers.
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TActionListActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseFileActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TPlaylistActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TComPortActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TURLActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TStreamActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TDatabaseActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TDatabasePlaylistActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseDBActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TExecuteCommandActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TDownloadFileActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TSendEmailActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TMixerActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseCueDataItemConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TTrackCueDataItemConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TActionsCueDataItemConfigForm::FormClassInfo(), 0),
       // The dialog of one standard attribute, which the standard attribute lists configure with.
       ProvidesFormAttribute(IConfigFormAdapter::IID, TStandardAttributeConfigForm::FormClassInfo(), 0),
       // The dialog of every playlist import settings object.
       ProvidesFormAttribute(IConfigFormAdapter::IID, TPlaylistImportSettingsConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(kHelperWindowClasses, TRemoteControlConsoleForm::FormClassInfo(), 0),
       // The pages of the item properties dialog; the dialog orders them by class priority, and
       // among equal priorities the one registered later first.
       ProvidesFormAttribute(IEditPlaylistItemPageAdapter::IID, TGeneralEditPlaylistItemPageForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IEditPlaylistItemPageAdapter::IID, TAttributesEditPlaylistItemPageForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IEditPlaylistItemPageAdapter::IID, TFileEditPlaylistItemPageForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IEditPlaylistItemPageAdapter::IID, TPlaybackEditPlaylistItemPageForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IEditPlaylistItemPageAdapter::IID, TLiveFeedEditPlaylistItemPageForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IEditPlaylistItemPageAdapter::IID, TStreamEditPlaylistItemPageForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IEditPlaylistItemPageAdapter::IID, TContainerEditPlaylistItemPageForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IEditPlaylistItemPageAdapter::IID,
                             TMultiTrackContainerEditPlaylistItemPageForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IEditPlaylistItemPageAdapter::IID, TNewsContainerEditPlaylistItemPageForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IEditPlaylistItemPageAdapter::IID, TRegionContainerEditPlaylistItemPageForm::FormClassInfo(),
                             0),
       ProvidesFormAttribute(IEditPlaylistItemPageAdapter::IID,
                             TAutoHookContainerEditPlaylistItemPageForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IEditPlaylistItemPageAdapter::IID, TCueEditorEditPlaylistItemPageForm::FormClassInfo(), 100),
       // The cue page and a player's PFL show the one of highest class priority: the waveform.
       ProvidesFormAttribute(ICueEditor::IID, TGraphicalCueEditorForm::FormClassInfo(), 1),
       ProvidesFormAttribute(ICueEditor::IID, TTextCueEditorForm::FormClassInfo(), 0)},
      {
          CoreGUIConfigPageAttributes(),
          CoreGUIMaintenanceConfigPageAttributes(),
          ScreenObjectClassAttributes(),
      }));
  return info;
}

// The steps run from registration to publication: the services are complete before the factory or
// the getters can hand them out. The base class goes first, and Finalize mirrors this by calling
// it last.
void TCoreGUIModule::Initialize() {
  TModule::Initialize();
  RegisterBrowserClasses(*Instance()->GetFactory(), RegisterDatabaseBrowserClasses);
  {
    // Keys are the item types' names without "pit" ("Music", "Custom3").
    IConfiguration& config = *Instance()->GetConfig();
    // The block ends the guard before the device nodes and services are set up, so the module is
    // not held during that work.
    const TUpdateGuard guard(*this);
    // Each type's ordinal is its index in the array. A type without a stored colour gets clNone,
    // so every slot read here is overwritten, also on a repeated Initialize.
    for (int type = 0; type < TEnum<TPlaylistItemType>::Count(); ++type)
      fItemTypeColors[std::size_t(type)] =
          config.ReadColor(QStringLiteral("gui"), QStringLiteral("ItemTypeColors"),
                           TEnum<TPlaylistItemType>::ToKey(TPlaylistItemType(type)), clNone);
  }
  // An instance may have no device configuration; the PFL nodes are then left out and the rest of
  // the start goes on.
  if (const Ref<IAudioDeviceConfig> devices = Instance()->GetDeviceConfig()) AddPFLNodes(*devices);
  // Both services are built into local references first, so that their constructors run without
  // fServiceLock held.
  const Ref<IAlbumArtService> albumArt = MakeRef<TAlbumArtService>(Instance());
  const Ref<IPeakDataService> peakData = MakeRef<TPeakDataService>(Instance());
  // The peak analysers of the audio engine find the one service through the factory.
  if (!fPeakDataClass) {
    // The record outlives Finalize, which only empties it. A second Initialize therefore finds it
    // set, skips the registration and merely puts the new service in, so the factory does not get
    // a second entry.
    fPeakDataClass = MakeRef<TSharedObjectClass>(TPeakDataService::ClassInfo());
    Instance()->GetFactory()->RegisterClass(IPeakDataService::IID, fPeakDataClass, 0);
  }
  // From here on the factory's record leads to the new service. It is the same object that
  // GetPeakDataService returns, so the analysers and the waveforms share one cache.
  fPeakDataClass->SetObject(peakData);
  // Held only for the two assignments, because the getters may be called from other threads at the
  // same moment.
  const std::lock_guard guard(fServiceLock);
  fAlbumArtService = albumArt;
  fPeakDataService = peakData;
}

// Withdraws the services in the reverse direction: first from the factory, then from the getters,
// and last the base class is finalised. A caller that already holds a reference keeps its service
// alive beyond this.
void TCoreGUIModule::Finalize() {
  // These locals take over the module's references and let go of them when the method returns. If
  // they are the last ones, the services are destroyed after the lock is released and after
  // TModule::Finalize, so a destructor never runs under fServiceLock.
  Ref<IAlbumArtService> albumArt;
  Ref<IPeakDataService> peakData;
  // The record itself stays registered and is filled again by the next Initialize. It is null if
  // Initialize never got as far as creating it.
  if (fPeakDataClass) fPeakDataClass->SetObject(nullptr);
  {
    const std::lock_guard guard(fServiceLock);
    albumArt = std::move(fAlbumArtService);
    peakData = std::move(fPeakDataService);
  }
  TModule::Finalize();
}

// Built anew on each call from the playout configuration of that moment; nothing is cached here.
Ref<IStrings> TCoreGUIModule::GetCommandList() {
  return CoreGUICommandList(Instance()->GetPlayoutConfig());
}

// Returns a counted reference copied under the lock, so the service cannot vanish between the
// lookup and its use. Before Initialize has stored one the result is null, and callers have to
// allow for that.
Ref<IAlbumArtService> TCoreGUIModule::GetAlbumArtService() {
  const std::lock_guard guard(fServiceLock);
  return fAlbumArtService;
}

// Gives the colours their value before Initialize has run. It is the same clNone that Initialize
// falls back to, so a type without a stored colour and a module not yet initialised look alike to
// the views.
TPlaylistItemTypeColorArray TCoreGUIModule::NoItemTypeColors() {
  TPlaylistItemTypeColorArray colors;
  colors.fill(clNone);
  return colors;
}

// The array is copied while the read guard is held, so a caller sees either the old set or the new
// one, not a mixture, and may keep or alter its copy freely.
TPlaylistItemTypeColorArray TCoreGUIModule::GetItemTypeColors() {
  const TReadGuard guard(*this);
  return fItemTypeColors;
}

void TCoreGUIModule::SetItemTypeColors(const TPlaylistItemTypeColorArray& iColors) {
  const TUpdateGuard guard(*this);
  // The comparison is made under the same guard as the assignment, so no other change can slip in
  // between. Setting equal colours ends here and reports no change.
  if (iColors == fItemTypeColors) return;
  fItemTypeColors = iColors;
  // Reported while the update guard is still held, as part of the same update as the new colours.
  // This method itself writes nothing to the configuration.
  AddChanged(kItemTypeColorsChanged);
}

// The in-process route to the peak data, with the same locking and the same null result before
// Initialize as GetAlbumArtService.
Ref<IPeakDataService> TCoreGUIModule::GetPeakDataService() {
  const std::lock_guard guard(fServiceLock);
  return fPeakDataService;
}
