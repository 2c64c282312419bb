/*
 * Provides what the dialogs of encoder connections share: the tab control, the Regions, Sound
 * Processing and Advanced pages, and the loading and saving of the regions. Derived forms call
 * AddPage in their constructors, which works because the constructor here has already built
 * pcMain. The region list also tells DoSave what to do: when LoadRegions leaves it empty, the
 * connection's regions are not touched. Overrides of DoLoad and DoSave call the versions here
 * before their own steps.
 */
#include "modules/Encoder/GUI/TBaseEncoderConnectionConfigForm.h"

#include "modules/Audio/GUI/TBassDSPPluginsConfigPageForm.h"
#include "modules/Audio/IBassDSPPluginList.h"
#include "modules/Encoder/IBassStreamingEncoder.h"
#include "modules/Encoder/IEncoderConnection.h"
#include "modules/Encoder/IEncoderModule.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/GroupPages.h"
#include "GUI/Config/TGUIEnumSet.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/InstanceTools.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A region set holds the numbers 0 to 255.
constexpr int kMaxExtraRegions = 255;

}  // namespace

const TConfigFormClass& TBaseEncoderConnectionConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBaseEncoderConnectionConfigForm, TBaseConfigForm>(
      QStringLiteral("TBaseEncoderConnectionConfigForm"), {SupportsObjectAttribute<IEncoderConnection>()});
  return info;
}

TBaseEncoderConnectionConfigForm::TBaseEncoderConnectionConfigForm(QWidget* iOwner, void* iData,
                                                                   const Ref<IInterface>& iObject,
                                                                   const Ref<IInstanceData>& iInstance)
    : TBaseEncoderConnectionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

// Derived forms hand in their own class info, which goes on to TBaseConfigForm unchanged.
TBaseEncoderConnectionConfigForm::TBaseEncoderConnectionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner,
                                                                   void* iData, const Ref<IInterface>& iObject,
                                                                   const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("Configure Encoder Connection"));
  resize(520, 560);
  pcMain = new QTabWidget(pnlMain);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);

  tsRegions = new QWidget(pcMain);
  pcMain->addTab(tsRegions, Translate("Regions"));
  lblRegions = new QLabel(Translate("Include the broadcast signal for the following regions:"), tsRegions);
  clbRegions = new QListWidget(tsRegions);
  clbRegions->setObjectName(QStringLiteral("clbRegions"));
  auto* regions = new QVBoxLayout(tsRegions);
  regions->addWidget(lblRegions);
  regions->addWidget(clbRegions, 1);

  tsSoundProcessing = new QWidget(pcMain);
  pcMain->addTab(tsSoundProcessing, Translate("Sound Processing"));
  fDSPPluginsConfigPage = TBassDSPPluginsConfigPageForm::Create(tsSoundProcessing, iInstance);
  (new QVBoxLayout(tsSoundProcessing))->addWidget(fDSPPluginsConfigPage);

  tsAdvanced = new QWidget(pcMain);
  pcMain->addTab(tsAdvanced, Translate("Advanced"));
  new QVBoxLayout(tsAdvanced);
  gbCustomCaption = new QGroupBox(Translate("Custom Caption"), tsAdvanced);
  edCustomCaption = new QLineEdit(gbCustomCaption);
  edCustomCaption->setObjectName(QStringLiteral("edCustomCaption"));
  (new QVBoxLayout(gbCustomCaption))->addWidget(edCustomCaption);
  tsAdvanced->layout()->addWidget(gbCustomCaption);
  // The stretch takes up the free height, so that the caption group keeps to the top of the page.
  static_cast<QVBoxLayout*>(tsAdvanced->layout())->addStretch();
  LinkTo(edCustomCaption, QStringLiteral("CustomCaption"));
}

QWidget* TBaseEncoderConnectionConfigForm::AddPage(const QString& iCaption) {
  // The position passed grows by one with each call, so the added pages stand in the order of the
  // calls.
  return InsertGroupPage(*pcMain, fAddedPages++, iCaption);
}

int TBaseEncoderConnectionConfigForm::ExtraRegionCount() const {
  const Ref<IEncoderModule> module = GetModule<IEncoderModule>(Instance(), false);
  // No module or no encoder counts as no extra regions, which hides the Regions page.
  const Ref<IBassStreamingEncoder> encoder = module ? module->GetEncoder() : Ref<IBassStreamingEncoder>();
  // A larger count is cut to what a region set can number: 300 gives 255.
  return encoder ? std::min(encoder->GetRegionCount(), kMaxExtraRegions) : 0;
}

void TBaseEncoderConnectionConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IEncoderConnection> connection = Supports<IEncoderConnection>(Object());
  fDSPPluginsConfigPage->SetList(connection->GetDSPPlugins());
  LoadRegions();
}

void TBaseEncoderConnectionConfigForm::LoadRegions() {
  const int extraRegions = ExtraRegionCount();
  // The index is looked up from the page, because pages added by derived forms can shift the tab.
  pcMain->setTabVisible(pcMain->indexOf(tsRegions), extraRegions > 0);
  // Cleared before the early return: entries left from an earlier load would make DoSave write
  // regions although the page is hidden.
  clbRegions->clear();
  if (extraRegions == 0) return;
  RegionsToCheckListBox(*clbRegions, Supports<IEncoderConnection>(Object())->GetRegions(), extraRegions,
                        *Instance()->GetEffectiveRegionNames(true));
}

void TBaseEncoderConnectionConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  const Ref<IEncoderConnection> connection = Supports<IEncoderConnection>(Object());
  // An empty list means that there was nothing to choose from, not that every region was unticked,
  // so the stored regions are kept.
  if (clbRegions->count() == 0) return;
  // Regions beyond the list (from a larger region count before) stay as they were.
  connection->SetRegions(RegionsFromCheckListBox(*clbRegions, connection->GetRegions()));
}
