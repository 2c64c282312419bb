/*
 * Edits the instance's encoder in two stages. The constructor builds the tabs and the option
 * fields, and FormCreate then fetches the encoder, adds the connection and DSP sheets and fills in
 * the values. Save passes the fields to the encoder, and SavePermanently writes what the encoder
 * holds to the configuration, so edited settings get there only if Save has run before it. The
 * region count bypasses the encoder: it is read from the configuration and written back straight
 * from its spin box.
 */
#include "modules/Encoder/GUI/TEncoderConfigPageForm.h"

#include "modules/Encoder/GUI/EncoderPageTools.h"
#include "modules/Encoder/GUI/TEncoderConnectionsConfigPageForm.h"
#include "modules/Encoder/IBassStreamingEncoder.h"
#include "modules/Encoder/IEncoderConnectionList.h"
#include "modules/Audio/GUI/AudioPageControls.h"
#include "modules/Audio/GUI/TBassDSPPluginsConfigPageForm.h"
#include "modules/Audio/IBassDSPPluginList.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TGUIEnumSet.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kCategory = QStringLiteral("encoder");
const QString kGeneralSection = QStringLiteral("General");

}  // namespace

const TConfigPageFormClass& TEncoderConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TEncoderConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TEncoderConfigPageForm"),
      {ClassIDAttribute(QStringLiteral("EncoderConfigPage")), RuntimeConfigPageAttribute(),
       ImplementsInterfaceAttribute<IEncoderConfigPage>()});
  return info;
}

QString TEncoderConfigPageForm::GetPath() {
  return Translate("Encoder");
}

// Builds only what can exist without the encoder. The tabs for connections and sound processing
// stay empty until FormCreate, where fEncoder is set.
TEncoderConfigPageForm::TEncoderConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  pcMain = new QTabWidget(pnlMain);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  tsConnections = new QWidget(pcMain);
  tsOptions = new QWidget(pcMain);
  tsSoundProcessing = new QWidget(pcMain);
  pcMain->addTab(tsConnections, Translate("Connections"));
  pcMain->addTab(tsOptions, Translate("Options"));
  pcMain->addTab(tsSoundProcessing, Translate("Sound Processing"));
  auto* layout = new QVBoxLayout(pnlMain);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pcMain);
  BuildOptionsSheet();
}

TEncoderConfigPageForm::~TEncoderConfigPageForm() = default;

void TEncoderConfigPageForm::BuildOptionsSheet() {
  gbSettings = new QGroupBox(Translate("Settings"), tsOptions);
  // The text is only a starting value, which FormCreate replaces with the encoder's rate.
  edSamplerate = new QLineEdit(QStringLiteral("44100"), gbSettings);
  edSamplerate->setObjectName(QStringLiteral("edSamplerate"));
  udDuckLevel = NewAudioPageSpinBox(gbSettings, "udDuckLevel", -200, 0);
  udDuckSpeed = NewAudioPageSpinBox(gbSettings, "udDuckSpeed", 0, 2000, 50);
  udHighPriorityFadeDuration = NewAudioPageSpinBox(gbSettings, "udHighPriorityFadeDuration", 0, 10000, 50);
  udSilenceLevel = NewAudioPageSpinBox(gbSettings, "udSilenceLevel", -200, 0);
  // The upper limit is the number of active regions at the time the page is built. A larger stored
  // count is cut to it: with 3 active regions a stored 5 shows as 3, and SavePermanently would
  // then write 3.
  udRegionCount = NewAudioPageSpinBox(gbSettings, "udRegionCount", 0, Instance()->GetActiveRegionCount());
  auto* settings = new QFormLayout(gbSettings);
  settings->addRow(Translate("Sample rate:"), edSamplerate);
  settings->addRow(Translate("Ducking level (dB):"), udDuckLevel);
  settings->addRow(Translate("Ducking speed (ms):"), udDuckSpeed);
  settings->addRow(Translate("High priority fade length (ms):"), udHighPriorityFadeDuration);
  settings->addRow(Translate("Silence detection level (dB):"), udSilenceLevel);
  settings->addRow(Translate("Region count:"), udRegionCount);

  gbOptions = new QGroupBox(Translate("Options"), tsOptions);
  clbOptions = new QListWidget(gbOptions);
  clbOptions->setObjectName(QStringLiteral("clbOptions"));
  (new QVBoxLayout(gbOptions))->addWidget(clbOptions);

  auto* sheet = new QVBoxLayout(tsOptions);
  sheet->addWidget(gbSettings);
  // The stretch factor gives the spare height to the option list, while the settings keep their
  // natural size.
  sheet->addWidget(gbOptions, 1);
}

// Puts the hook tabs first and the input tabs after them, the order from which tcDSPChange works
// out the chosen chain. Called from FormCreate once fEncoder is set.
void TEncoderConfigPageForm::BuildSoundProcessingSheet() {
  tcDSP = new QTabBar(tsSoundProcessing);
  tcDSP->setObjectName(QStringLiteral("tcDSP"));
  tcDSP->setExpanding(false);
  for (int hook = 0; hook < fDSPHookCount; ++hook)
    tcDSP->addTab(TEnum<TEncoderDSPHook>::ToCaption(TEnum<TEncoderDSPHook>::FromOrd(hook)));
  for (int input = 0; input < kEncoderInputCount; ++input)
    tcDSP->addTab(TEnum<TEncoderInput>::ToCaption(TEnum<TEncoderInput>::FromOrd(input)));
  fDSPPluginsConfigPage = TBassDSPPluginsConfigPageForm::Create(tsSoundProcessing, Instance());
  auto* sheet = new QVBoxLayout(tsSoundProcessing);
  sheet->addWidget(tcDSP);
  sheet->addWidget(fDSPPluginsConfigPage, 1);
  // Connected after the tabs are added, since adding the first tab already changes the current
  // index. FormCreate therefore calls tcDSPChange itself for the first display.
  connect(tcDSP, &QTabBar::currentChanged, this, [this] { tcDSPChange(); });
}

void TEncoderConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  // Must precede everything below: the field values and the first DSP list are read from this
  // reference.
  fEncoder = InstanceEncoder(Instance());

  // CreatePage returns a more general type. The cast holds because the class info used here is
  // that of TEncoderConnectionsConfigPageForm itself.
  fConnectionsConfigPage = static_cast<TEncoderConnectionsConfigPageForm*>(
      TEncoderConnectionsConfigPageForm::FormClassInfo().CreatePage(tsConnections, Runtime(), Instance()));
  auto* connections = new QVBoxLayout(tsConnections);
  connections->addWidget(fConnectionsConfigPage);
  BuildSoundProcessingSheet();

  edSamplerate->setText(QString::number(fEncoder->GetSamplerate()));
  udDuckLevel->setValue(fEncoder->GetDuckLevel());
  udDuckSpeed->setValue(fEncoder->GetDuckSpeed());
  udHighPriorityFadeDuration->setValue(fEncoder->GetHighPriorityFadeDuration());
  udSilenceLevel->setValue(fEncoder->GetSilenceLevel());
  // Read from the configuration, with 0 when no value is stored, because the page does not keep
  // this setting in the encoder.
  udRegionCount->setValue(Instance()->GetConfig()->ReadInteger(kCategory, kGeneralSection,
                                                               QStringLiteral("RegionCount"), 0));
  TGUIEnumSet<TEncoderOptions>::ToCheckListBox(*clbOptions, fEncoder->GetOptions());
  // Shows the chain of the tab selected at the start, for which no signal has arrived.
  tcDSPChange();
}

// Turns the tab index into a hook or an input. With one hook, tab 0 is hook 0 and tab 3 is input 3
// - 1 = 2. A change to the tab order in BuildSoundProcessingSheet has to be matched here.
void TEncoderConfigPageForm::tcDSPChange() {
  const int index = tcDSP->currentIndex();
  fDSPPluginsConfigPage->SetList(
      index < fDSPHookCount ? fEncoder->GetDSPPlugins(TEnum<TEncoderDSPHook>::FromOrd(index))
                            : fEncoder->GetInputDSPPlugins(TEnum<TEncoderInput>::FromOrd(index - fDSPHookCount)));
}

void TEncoderConfigPageForm::Save() {
  TBaseConfigPageForm::Save();
  // Lives until the method ends, so all the setters below run under one guard.
  TUpdateGuard guard(*fEncoder);
  fEncoder->SetOptions(TGUIEnumSet<TEncoderOptions>::FromCheckListBox(*clbOptions));
  // A rate of no samples would leave the encoder without a mixer at its next start.
  bool isNumber = false;
  // Text that is empty, not a number or too large for an int leaves isNumber false. Together with
  // the test for a positive value this keeps the encoder's current rate: " 48000 " sets 48000,
  // while "abc", "0" and "-1" change nothing. The field itself keeps the text as typed.
  const int samplerate = edSamplerate->text().trimmed().toInt(&isNumber);
  fEncoder->SetSamplerate(isNumber && samplerate > 0 ? samplerate : fEncoder->GetSamplerate());
  fEncoder->SetDuckLevel(udDuckLevel->value());
  fEncoder->SetDuckSpeed(udDuckSpeed->value());
  fEncoder->SetSilenceLevel(udSilenceLevel->value());
  fEncoder->SetHighPriorityFadeDuration(udHighPriorityFadeDuration->value());
}

// Writes the settings from the encoder's getters rather than from the fields, so what is stored is
// what the encoder accepted. The connections and DSP chains are also taken from the encoder's own
// lists.
void TEncoderConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  const Ref<IConfiguration> config = Instance()->GetConfig();
  TUpdateGuard guard(*fEncoder);
  config->WriteMultiSectionValues(kCategory, QStringLiteral("Connection"), fEncoder->GetConnections()->GetConfig());
  // Shared by the integer settings, which all go to the section "General". The keys must be plain
  // Latin-1 text.
  const auto writeGeneral = [&config](const char* iKey, int iValue) {
    config->WriteInteger(kCategory, kGeneralSection, QString::fromLatin1(iKey), iValue);
  };
  writeGeneral("Samplerate", fEncoder->GetSamplerate());
  writeGeneral("DuckLevel", fEncoder->GetDuckLevel());
  writeGeneral("DuckSpeed", fEncoder->GetDuckSpeed());
  writeGeneral("SilenceLevel", fEncoder->GetSilenceLevel());
  writeGeneral("HighPriorityFadeDuration", fEncoder->GetHighPriorityFadeDuration());
  // The one value taken from its field, since Save does not hand it to the encoder. The key must
  // match the one FormCreate reads.
  writeGeneral("RegionCount", udRegionCount->value());
  TEncoderOptions::ToConfig(*config, kCategory, QStringLiteral("Options"), fEncoder->GetOptions());
  for (int input = 0; input < kEncoderInputCount; ++input) {
    const TEncoderInput value = TEnum<TEncoderInput>::FromOrd(input);
    // Each input has sections of its own, named by its key plus a suffix. The hooks below use a
    // different suffix, so an input and a hook that shared the key "X" would still be kept apart
    // as "XInputDSPPlugin" and "XDSPPlugin".
    config->WriteMultiSectionValues(kCategory, TEnum<TEncoderInput>::ToKey(value) + QStringLiteral("InputDSPPlugin"),
                                    fEncoder->GetInputDSPPlugins(value)->GetConfig());
  }
  for (int hook = 0; hook < fDSPHookCount; ++hook) {
    const TEncoderDSPHook value = TEnum<TEncoderDSPHook>::FromOrd(hook);
    config->WriteMultiSectionValues(kCategory, TEnum<TEncoderDSPHook>::ToKey(value) + QStringLiteral("DSPPlugin"),
                                    fEncoder->GetDSPPlugins(value)->GetConfig());
  }
}
