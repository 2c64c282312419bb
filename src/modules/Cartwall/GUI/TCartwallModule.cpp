/*
 * Registers the cartwall's classes and forms under the interfaces they serve, and keeps the
 * instance's audio device tree in step with the number of players. Initialize turns the configured
 * grid into a player count and hands it to RecreateDeviceConfig, which replaces the cartwall's
 * whole part of the tree. The nodes form fallback chains by ID: a player's node falls back to the
 * cartwall's general node of the same kind, and that one to "Default". CreateCartwallControl makes
 * the engine only if the configuration has not switched it off.
 */
#include "modules/Cartwall/GUI/TCartwallModule.h"

#include "modules/Cartwall/GUI/TAudioCartwallItemConfigForm.h"
#include "modules/Cartwall/GUI/TCartwallColorsConfigPageForm.h"
#include "modules/Cartwall/GUI/TCartwallFavoritesConfigPageForm.h"
#include "modules/Cartwall/GUI/TCartwallForm.h"
#include "modules/Cartwall/GUI/TCartwallGeneralConfigPageForm.h"
#include "modules/Cartwall/GUI/TCartwallOptionsConfigPageForm.h"
#include "modules/Cartwall/GUI/TCartwallPageEditPlaylistItemPageForm.h"
#include "modules/Cartwall/GUI/TCartwallTriggerConfigForm.h"

#include "modules/Cartwall/CartwallCommands.h"
#include "Classes/Instance/IVTCartwallModule.h"
#include "modules/Cartwall/TAudioCartwallItem.h"
#include "modules/Cartwall/TCartwallControl.h"
#include "modules/Cartwall/TCartwallPageControl.h"
#include "modules/Cartwall/TCartwallTrigger.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/Config/IConfigPage.h"
#include "GUI/Editors/IEditPlaylistItemPageAdapter.h"
#include "GUI/FormAttributes.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/ModuleAttributes.h"

#include <limits>

namespace {

// A logical device of the cartwall: its ID, the node it falls back to, its place in the device
// tree, its priority.
struct TCartwallNode {
  // Each ID made here begins with "Cartwall", which is how RecreateDeviceConfig finds the old
  // nodes; a node named otherwise would survive a rebuild.
  QString ID;
  // "Default" for the general nodes, the ID of a general node for the others. RecreateDeviceConfig
  // adds a general node before the nodes that name it here.
  QString DefaultID;
  // Translated captions from the outermost level inwards. AddCartwallNode joins them with
  // backslashes, so "Cartwall", "Player 2" and "PFL device" become one path of three levels. The
  // ID is not translated and stays the same in every language.
  QStringList Path;
  int Priority;
};

void AddCartwallNode(IAudioDeviceConfig& ioConfig, const TCartwallNode& iNode) {
  // Only the cartwall's own PFL node takes the regions' PFL devices; the players' nodes follow it.
  ioConfig.AddNode(adtPlayback, iNode.Priority, iNode.ID, iNode.DefaultID, iNode.Path.join(u'\\'), IPlaybackDevice::IID,
                   true, iNode.ID == QLatin1String("Cartwall_PFL"));
}

}  // namespace

const TInstanceObjectClass& TCartwallModule::ClassInfo() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for its callers.
  static const auto info = TInstanceObjectClass::Declare<TCartwallModule, TModule>(
      QStringLiteral("TCartwallModule"),
      {ClassIDAttribute(QStringLiteral("Cartwall")), ClassDescriptionAttribute(QStringLiteral("Cartwall")),
       ProvidesClassAttribute(ICartwallItem::IID, TAudioCartwallItem::ClassInfo(), 0),
       ProvidesClassAttribute(ICartwallPageControl::IID, TCartwallPageControl::ClassInfo(), 0),
       ProvidesClassAttribute(ICartwallTrigger::IID, TCartwallTrigger::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigPageAdapter::IID, TCartwallGeneralConfigPageForm::FormClassInfo(), 190),
       ProvidesFormAttribute(IConfigPageAdapter::IID, TCartwallOptionsConfigPageForm::FormClassInfo(), 189),
       ProvidesFormAttribute(IConfigPageAdapter::IID, TCartwallColorsConfigPageForm::FormClassInfo(), 188),
       ProvidesFormAttribute(IConfigPageAdapter::IID, TCartwallFavoritesConfigPageForm::FormClassInfo(), 187),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseCartwallItemConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TAudioCartwallItemConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TCartwallTriggerConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IEditPlaylistItemPageAdapter::IID, TCartwallPageEditPlaylistItemPageForm::FormClassInfo(), 0),
       ProvidesFormAttribute(ICartwallFormAdapter::IID, TCartwallForm::FormClassInfo(), 0)});
  return info;
}

void TCartwallModule::Initialize() {
  TModule::Initialize();
  const Ref<IConfiguration> config = Instance()->GetConfig();
  // Without configured values the grid is 3 by 1, which gives three numbered players.
  const qint64 width = config->ReadInteger(kInstanceCategory, kCartwallSection, QStringLiteral("PlayerCountX"), 3);
  const qint64 height = config->ReadInteger(kInstanceCategory, kCartwallSection, QStringLiteral("PlayerCountY"), 1);
  // Multiplied in 64 bits so that the check below sees the true product: 50000 by 50000 gives
  // 2500000000, above the int limit of 2147483647, and raises the error instead of wrapping round
  // in the cast.
  const qint64 count = width * height;
  if (count > std::numeric_limits<int>::max() || count < std::numeric_limits<int>::min())
    throw ERangeError(FormatText(Translate("The cartwall of %s by %s positions is too large"),
                                 {QString::number(width), QString::number(height)}));
  RecreateDeviceConfig(int(count));
}

Ref<IStrings> TCartwallModule::GetCommandList() {
  return CartwallCommandList();
}

void TCartwallModule::RecreateDeviceConfig(int iPlayerCount) {
  const Ref<IAudioDeviceConfig> config = Instance()->GetDeviceConfig();
  // An instance without a device configuration has no tree to fill, so nothing is done.
  if (!config) return;
  const QString cartwall = Translate("Cartwall"), onAir = Translate("ON AIR device"), pfl = Translate("PFL device"),
                voiceTracking = Translate("Voice Tracking"), withoutNumber = Translate("Player without number");
  const auto player = [](int iNumber) { return FormatText(Translate("Player %d"), {iNumber}); };
  // Builds the untranslated ID of a player's node: number 2 with "_PFL" gives "Cartwall_2_PFL".
  const auto position = [](int iNumber, const char* iSuffix) {
    return FormatText(QStringLiteral("Cartwall_%d"), {iNumber}) + QLatin1String(iSuffix);
  };
  const Ref<IInstanceData> instance = Instance();
  const bool voiceTrackingCartwall = bool(GetModule<IVTCartwallModule>(instance, false));
  // Lives until the function returns, by the early return as well, so the removal and all
  // additions fall under one guard.
  TUpdateGuard guard(*config);
  // Removing by prefix also takes nodes the new count no longer covers: going from 6 players to 3
  // drops those of players 4 to 6. The voice tracking nodes go too and come back only if that
  // module is present.
  config->DeleteNodesByPrefix(adtPlayback, QStringLiteral("Cartwall"));
  AddCartwallNode(*config, {QStringLiteral("Cartwall_OnAir"), QStringLiteral("Default"), {cartwall, onAir}, 2});
  AddCartwallNode(*config, {QStringLiteral("Cartwall_PFL"), QStringLiteral("Default"), {cartwall, pfl}, 2});
  // Players count from 1, because 0 stands for the player without number below. A count of zero or
  // less skips the loop and leaves just the general nodes and those of number 0.
  for (int n = 1; n <= iPlayerCount; ++n) {
    AddCartwallNode(*config, {position(n, "_OnAir"), QStringLiteral("Cartwall_OnAir"), {cartwall, player(n), onAir}, 2});
    AddCartwallNode(*config, {position(n, "_PFL"), QStringLiteral("Cartwall_PFL"), {cartwall, player(n), pfl}, 2});
  }
  AddCartwallNode(*config, {QStringLiteral("Cartwall_0_OnAir"), QStringLiteral("Cartwall_OnAir"),
                            {cartwall, withoutNumber, onAir}, 2});
  AddCartwallNode(*config, {QStringLiteral("Cartwall_0_PFL"), QStringLiteral("Cartwall_PFL"),
                            {cartwall, withoutNumber, pfl}, 2});
  if (!voiceTrackingCartwall) return;
  // Voice tracking needs one node per player, not an on-air and PFL pair. The path starts with the
  // voice tracking caption, so these nodes are listed under that branch although their IDs carry
  // the cartwall's prefix.
  AddCartwallNode(*config, {QStringLiteral("Cartwall_VT"), QStringLiteral("Default"), {voiceTracking, cartwall}, 8});
  for (int n = 1; n <= iPlayerCount; ++n)
    AddCartwallNode(*config, {position(n, "_VT"), QStringLiteral("Cartwall_VT"), {voiceTracking, cartwall, player(n)}, 8});
  AddCartwallNode(*config, {QStringLiteral("Cartwall_0_VT"), QStringLiteral("Cartwall_VT"),
                            {voiceTracking, cartwall, withoutNumber}, 8});
}

Ref<IUpdateObject> TCartwallModule::CreateCartwallControl() {
  // A missing "Enabled" entry counts as on. When it is off the result is null, which callers have
  // to expect.
  if (!Instance()->GetConfig()->ReadOnOff(kInstanceCategory, kCartwallSection, QStringLiteral("Enabled"), true))
    return nullptr;
  return MakeRef<TCartwallControl>(Instance());
}
