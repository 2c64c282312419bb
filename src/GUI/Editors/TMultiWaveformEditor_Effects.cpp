// File effects on an item whose audio is held in memory (a recorded voice track): the effect's
// settings dialog, then the whole file through the effect under a progress window.
#include "GUI/Editors/TMultiWaveformEditor.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/IConfigForm.h"
#include "GUI/MenuTools.h"
#include "GUI/TProgressForm.h"

#include "modules/Audio/IBassDSPPlugin.h"
#include "modules/Audio/TBassFileDSPPluginList.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Files/IFileData.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/IFactoryClass.h"

#include <QMenu>

// Fills the effects submenu from the file effect classes the factory knows, and runs the chosen
// one over the audio of the lane last right-clicked. A class's index in fEffectClasses serves as
// its menu tag, so ApplyEffect must index the same list the menu was built from. Without an
// instance or a factory the list stays empty, and PreparePopup then hides the submenu.
void TMultiWaveformEditor::BuildEffectsMenu() {
  if (!fInstance || !fInstance->GetFactory()) return;
  fEffectClasses = fInstance->GetFactory()->GetClasses(IBassFileDSPPlugin::IID);
  BuildFactoryClassMenu(*fEffectsMenu, fEffectClasses, [this](int iTag) { ApplyEffect(iTag); });
}

void TMultiWaveformEditor::ApplyEffect(int iTag) {
  const int lane = fPopupHitInfo.ItemIndex;
  // The lane comes from the stored right-press hit, not from the selected lane; a tag or lane out
  // of range ends the call.
  if (iTag < 0 || iTag >= static_cast<int>(fEffectClasses.size()) || lane < 0 ||
      lane >= static_cast<int>(fInfo.size()))
    return;
  const Ref<IFilePlaylistItem> file = fInfo[lane]->Item->AsFile();
  if (!file) return;
  const Ref<IBassFileDSPPlugin> plugin = Supports<IBassFileDSPPlugin>(fEffectClasses[iTag]->CreateInstance(fInstance));
  if (!plugin) return;
  plugin->SetActive(true);
  IConfiguration& config = *fInstance->GetConfig();
  const QString section = QStringLiteral("VT ") + fEffectClasses[iTag]->GetClassID();
  // The settings stored for this effect class go in before the dialog opens. A dialog that fails
  // or is refused ends the method before the write below, so the stored ones stay as they were.
  plugin->SetConfig(config.ReadSectionValues(QStringLiteral("preferences"), section));
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, plugin);
  if (!adapter || !adapter->PreConfigureObject(fInstance, plugin, nullptr) ||
      !ConfigureObjectByAdapter(fInstance, plugin, nullptr))
    return;
  config.WriteSectionValues(QStringLiteral("preferences"), section, plugin->GetConfig());
  const auto effects = MakeRef<TBassFileDSPPluginList>(fInstance);
  effects->Add(plugin);
  const Ref<IProgressIndicator> progress = MakeRef<TProgressFormWrapper>(fInstance, true);
  file->SetRAMFileData(effects->ProcessFile(file->GetRAMFileData(), progress));
  AfterOperation();
  InvalidateItemData(lane);
  if (OnReloadSource) OnReloadSource();
}
