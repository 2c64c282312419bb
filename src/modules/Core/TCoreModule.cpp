/*
 * Declares the core module together with the playlist, action and database classes, adds the live
 * feed inputs to the audio device configuration, and runs standard action lists by kind. The
 * classes are gathered once, at the first call of ClassInfo; the inputs need the instance's
 * configuration and so are added in Initialize.
 */
#include "modules/Core/TCoreModule.h"

#include "Actions/ActionClasses.h"
#include "DB/DatabaseModelClasses.h"
#include "Playlist/IActionList.h"
#include "Playlist/PlaylistModelClasses.h"
#include "Playlist/StandardActionListFiles.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Instance/ModuleAttributes.h"

namespace {

TAttributeList CoreModuleAttributes() {
  TAttributeList attributes = {ClassIDAttribute(QStringLiteral("Core")),
                               ClassDescriptionAttribute(QStringLiteral("Core Module"))};
  for (TAttributeList provided :
       {PlaylistModelClassAttributes(), ActionClassAttributes(), DatabaseModelClassAttributes()})
    attributes.insert(attributes.end(), provided.begin(), provided.end());
  return attributes;
}

}  // namespace

const TInstanceObjectClass& TCoreModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCoreModule, TModule>(QStringLiteral("TCoreModule"),
                                                                               CoreModuleAttributes());
  return info;
}

void TCoreModule::Initialize() {
  TModule::Initialize();
  const Ref<IAudioDeviceConfig> config = Instance()->GetDeviceConfig();
  // Without a device configuration the module still starts, just without live feed inputs.
  if (!config) return;
  constexpr int kLiveFeedInputs = 8;
  // Inputs count from 1. Input 3 gets the fixed name "LiveFeed_Input3", the same in every
  // language, and a translated label whose parts are joined by a backslash.
  for (int input = 1; input <= kLiveFeedInputs; ++input)
    config->AddNode(
        adtRecording, 10, FormatText(QStringLiteral("LiveFeed_Input%d"), {input}), kNoAudioDeviceID,
        Translate("Live Feed") + QLatin1Char('\\') + FormatText(Translate("Live Feed Input %d"), {input}),
        IRecordDevice::IID, false, false);
}

void TCoreModule::RunStandardActionList(TStandardActionList iKind, int iDefaultPlaylist) {
  LoadStandardActionList(Instance(), iKind)->Execute(iDefaultPlaylist, 0);
}
