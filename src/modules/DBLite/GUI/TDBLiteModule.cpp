/*
 * Describes the local database module to the factory and sets up its listening device. ClassInfo
 * builds one table that ties interfaces to the classes and forms that serve them; code looking
 * for, say, an importer or a configuration dialog finds it through that interface rather than by
 * naming the class. Initialize runs later, on a module object, and adds the database window's
 * playback device to the instance's device configuration. The includes are therefore long: each
 * class or form named in the table must be known here in full.
 */
#include "modules/DBLite/GUI/TDBLiteModule.h"

#include "modules/DBLite/GUI/TDBLiteScriptPlugin.h"

#include "DB/GUI/Config/TDBImportSettingsConfigForm.h"
#include "DB/GUI/Config/TDBLiteConfigForm.h"
#include "DB/GUI/Config/TDBPermissionsConfigForm.h"
#include "DB/GUI/TAdvertisingDBTemplateItemConfigForm.h"
#include "DB/GUI/TBaseDBTemplateItemConfigForm.h"
#include "DB/GUI/TBaseMusicDBTemplateItemConfigForm.h"
#include "DB/GUI/TBaseSubPlaylistDBTemplateItemConfigForm.h"
#include "DB/GUI/TDBMusicBlockConfigItemConfigForm.h"
#include "DB/GUI/TDBTransitionRuleConfigForm.h"
#include "DB/GUI/TDummyDBTemplateItemConfigForm.h"
#include "DB/GUI/TExternalDBTemplateItemConfigForm.h"
#include "DB/GUI/TRandomDBTemplateItemConfigForm.h"
#include "DB/GUI/TRegionContainerDBTemplateItemConfigForm.h"
#include "DB/GUI/TSpecificDBTemplateItemConfigForm.h"
#include "DB/GUI/TSubPlaylistContainerDBTemplateItemConfigForm.h"
#include "DB/GUI/TDBEditPlaylistItemPageForm.h"
#include "DB/GUI/TDBHistoryEditPlaylistItemPageForm.h"
#include "DB/GUI/TDBMainForm.h"
#include "DB/GUI/TDBMainWindow.h"
#include "DB/Exchange/CSVDBExporters.h"
#include "DB/Exchange/CarmenDBImporters.h"
#include "DB/Exchange/GSelectorDBImporters.h"
#include "DB/Exchange/GUI/TLibraryExportDialogs.h"
#include "DB/Exchange/SAM4DBImporters.h"
#include "DB/Exchange/TCSVDBImporter.h"
#include "DB/Exchange/TCustomDBLibraryExporter.h"
#include "DB/Exchange/TDRS2006v3DBImporter.h"
#include "DB/IDBLibraryExporter.h"
#include "DB/IDBLibraryImporter.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "DB/TBaseDummyDBTemplateItem.h"
#include "DB/TBaseMusicDBTemplateItem.h"
#include "DB/TBaseRandomDBTemplateItem.h"
#include "DB/TBaseSubPlaylistDBTemplateItem.h"
#include "DB/TDBGeneratePlaylistsAction.h"
#include "DB/TDBMusicBlockConfigItem.h"
#include "DB/TDBTransitionRule.h"
#include "DB/TExternalDBTemplateItem.h"
#include "DB/TRegionContainerDBTemplateItem.h"
#include "DB/TLibraryItemDBTemplateItem.h"
#include "GUI/ActionEditors/TDBGeneratePlaylistsActionConfigForm.h"
#include "GUI/Config/IConfigForm.h"
#include "GUI/Editors/IEditPlaylistItemPageAdapter.h"
#include "GUI/FormAttributes.h"
#include "GUI/IDatabaseWindowAdapter.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Scripting/IScriptPlugin.h"

// To offer a new kind of template item, importer, exporter or dialog, add an entry with the
// interface under which it is looked up. Classes go in through ProvidesClassAttribute with their
// ClassInfo, forms through ProvidesFormAttribute with their FormClassInfo. The closing number is
// the entry's priority: the main window and the single-file connection have 99, the other entries
// 0. The 99 of the connection is tied to the 100 that the server connections use in the DBPro
// module with dialogs, which puts those ahead of it; change one only with the other in mind.
const TInstanceObjectClass& TDBLiteModule::ClassInfo() {
  // Built on the first call and kept for the life of the program; C++ makes this initialization
  // happen once even when several threads arrive together. Building it calls the ClassInfo or
  // FormClassInfo of each listed class, so none of those may call back into this function while it
  // runs. Template items and their dialogs are not paired one to one: fourteen item classes are
  // listed against ten template item forms, one of which belongs to the advertising module. A new
  // item class may thus need no form of its own, but check that an existing one accepts it.
  static const auto info = TInstanceObjectClass::Declare<TDBLiteModule, TModule>(
      QStringLiteral("TDBLiteModule"),
      {ClassIDAttribute(QStringLiteral("DBLite")),
       ClassDescriptionAttribute(QStringLiteral("TrevalonDB (local mode)")),
       ProvidesMainWindowAttribute(QStringLiteral("db"), &TDBMainWindow::WindowClassInfo(), 99),
       ProvidesClassAttribute(IDatabase::IID, TDBConnectionLite::ClassInfo(), 99),
       ProvidesClassAttribute(IDBTemplateItem::IID, TRandomDBTemplateItem::ClassInfo(), 0),
       ProvidesClassAttribute(IDBTemplateItem::IID, TRandomFillDBTemplateItem::ClassInfo(), 0),
       ProvidesClassAttribute(IDBTemplateItem::IID, TSpecificDBTemplateItem::ClassInfo(), 0),
       ProvidesClassAttribute(IDBTemplateItem::IID, TExternalDBTemplateItem::ClassInfo(), 0),
       ProvidesClassAttribute(IDBTemplateItem::IID, TMusicOneSongDBTemplateItem::ClassInfo(), 0),
       ProvidesClassAttribute(IDBTemplateItem::IID, TMusicBlockDBTemplateItem::ClassInfo(), 0),
       ProvidesClassAttribute(IDBTemplateItem::IID, TMusicFillDBTemplateItem::ClassInfo(), 0),
       ProvidesClassAttribute(IDBTemplateItem::IID, TDummyDBTemplateItem::ClassInfo(), 0),
       ProvidesClassAttribute(IDBTemplateItem::IID, TStartOfHourDBTemplateItem::ClassInfo(), 0),
       ProvidesClassAttribute(IDBTemplateItem::IID, TEndOfHourDBTemplateItem::ClassInfo(), 0),
       ProvidesClassAttribute(IDBTemplateItem::IID, TRegionContainerDBTemplateItem::ClassInfo(), 0),
       ProvidesClassAttribute(IDBTemplateItem::IID, TSubPlaylistContainerDBTemplateItem::ClassInfo(), 0),
       ProvidesClassAttribute(IDBTemplateItem::IID, TNextFromSubPlaylistDBTemplateItem::ClassInfo(), 0),
       ProvidesClassAttribute(IDBTemplateItem::IID, TAllFromSubPlaylistDBTemplateItem::ClassInfo(), 0),
       ProvidesClassAttribute(IDBMusicBlockConfigItem::IID, TDBMusicBlockConfigItem::ClassInfo(), 0),
       ProvidesClassAttribute(IDBTransitionRule::IID, TDBTransitionRule::ClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TDBGeneratePlaylistsAction::ClassInfo(), 0),
       ProvidesClassAttribute(IScriptPlugin::IID, TDBLiteScriptPlugin::ClassInfo(), 0),
       // The library's import and export formats, with the dialogs their exports ask.
       ProvidesClassAttribute(IDBLibraryImporter::IID, TCSVDBImporter::ClassInfo(), 0),
       ProvidesClassAttribute(IDBLibraryImporter::IID, TSAM4DBImporter::ClassInfo(), 0),
       ProvidesClassAttribute(IDBLibraryImporter::IID, TSAM4NewDBImporter::ClassInfo(), 0),
       ProvidesClassAttribute(IDBLibraryImporter::IID, TCarmenDigitalDBImporter::ClassInfo(), 0),
       ProvidesClassAttribute(IDBLibraryImporter::IID, TCarmenJinglesDBImporter::ClassInfo(), 0),
       ProvidesClassAttribute(IDBLibraryImporter::IID, TGSelectorDBImporter::ClassInfo(), 0),
       ProvidesClassAttribute(IDBLibraryImporter::IID, TGSelectorLinkDBImporter::ClassInfo(), 0),
       ProvidesClassAttribute(IDBLibraryImporter::IID, TDRS2006v3DBImporter::ClassInfo(), 0),
       ProvidesClassAttribute(IDBLibraryExporter::IID, TCSVDBExporter::ClassInfo(), 0),
       ProvidesClassAttribute(IDBLibraryExporter::IID, TCSVNoIDsDBExporter::ClassInfo(), 0),
       ProvidesClassAttribute(IDBLibraryExporter::IID, TCSVZeroPadDBExporter::ClassInfo(), 0),
       ProvidesClassAttribute(IDBLibraryExporter::IID, TCustomDBLibraryExporter::ClassInfo(), 0),
       ProvidesClassAttribute(ILibraryExportDialogs::IID, TLibraryExportDialogs::ClassInfo(), 0),
       ProvidesFormAttribute(IDatabaseWindowAdapter::IID, TDBMainForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TDBGeneratePlaylistsActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TDBLiteConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseDBTemplateItemConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TRandomDBTemplateItemConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TSpecificDBTemplateItemConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TExternalDBTemplateItemConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TDummyDBTemplateItemConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseMusicDBTemplateItemConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TDBMusicBlockConfigItemConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TRegionContainerDBTemplateItemConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseSubPlaylistDBTemplateItemConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TSubPlaylistContainerDBTemplateItemConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TDBTransitionRuleConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TDBPermissionsConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TDBImportSettingsConfigForm::FormClassInfo(), 0),
       // The advertising module has no dialogs of its own; its kind of position is edited here.
       ProvidesFormAttribute(IConfigFormAdapter::IID, TAdvertisingDBTemplateItemConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IEditPlaylistItemPageAdapter::IID, TDBEditPlaylistItemPageForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IEditPlaylistItemPageAdapter::IID, TDBHistoryEditPlaylistItemPageForm::FormClassInfo(),
                             0)});
  // Callers get a reference to the one shared object, so it can be kept and need not be copied or
  // freed.
  return info;
}

// An instance without a device configuration is accepted: the node is then left out and the module
// still initializes. The names "TrevalonDB" and "DefaultPFL" are fixed identifiers and must stay
// untranslated, since the first names this device and the second the one it falls back to. Only
// the caption is translated, and in two parts, so that the group and the window each use their own
// entry; the backslash between them separates the levels, giving "PFL\Database Window" where the
// texts are left in English.
void TDBLiteModule::Initialize() {
  // The base class goes first, so that the module's own setup builds on an initialized TModule.
  TModule::Initialize();
  // The database window listens on a device of its own, which falls back to the default PFL device.
  if (const Ref<IAudioDeviceConfig> devices = Instance()->GetDeviceConfig())
    devices->AddNode(adtPlayback, 4, QStringLiteral("TrevalonDB"), QStringLiteral("DefaultPFL"),
                     Translate("PFL") + QStringLiteral("\\") + Translate("Database Window"), IPlaybackDevice::IID, true,
                     true);
}
