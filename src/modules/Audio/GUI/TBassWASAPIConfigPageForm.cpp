/*
 * Edits the module's WASAPI playback and record devices with one set of controls that both tabs
 * share. The tab picks one of two entry lists and the device box an entry in it; Current() joins
 * the two and is null when nothing is selected. A control's change handler writes into the current
 * entry even when the page itself fills the control, so the selection has to be set before the
 * controls are. The mode decides whether rate and channel count come from the entry or from the
 * device's shared format. Save passes the entries to the devices, and SavePermanently stores what
 * the devices hold.
 */
#include "modules/Audio/GUI/TBassWASAPIConfigPageForm.h"

#include "modules/Audio/GUI/AudioPageControls.h"
#include "modules/Audio/BassConfigKeys.h"
#include "modules/Audio/GUI/TDevicePeakmeterPanel.h"
#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "modules/Audio/IBassRecordDevice.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TGUIEnumSet.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceTools.h"
#include "Playlist/IAudioSource.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

const TConfigPageFormClass& TBassWASAPIConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TBassWASAPIConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TBassWASAPIConfigPageForm"), {ClassIDAttribute(QStringLiteral("BassWASAPIConfigPage"))});
  return info;
}

QString TBassWASAPIConfigPageForm::GetPath() {
  return Translate("Audio Settings") + QStringLiteral("\\WASAPI");
}

// tcMain is a bare tab bar without pages: the widgets below it stay in place and tcMainChange
// refills them. Signals are connected last, so adding the tabs raises no handler and FormCreate
// has to make the first tcMainChange call.
TBassWASAPIConfigPageForm::TBassWASAPIConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                     const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance), tcMain(new QTabBar(pnlMain)) {
  tcMain->setObjectName(QStringLiteral("tcMain"));
  tcMain->addTab(Translate("Playback Devices"));
  tcMain->addTab(Translate("Record Devices"));

  cbDevice = new QComboBox(pnlMain);
  cbDevice->setObjectName(QStringLiteral("cbDevice"));
  btnDeviceInfo = new QPushButton(Translate("Info..."), pnlMain);
  btnDeviceInfo->setObjectName(QStringLiteral("btnDeviceInfo"));
  auto* deviceRow = new QHBoxLayout;
  deviceRow->addWidget(cbDevice, 1);
  deviceRow->addWidget(btnDeviceInfo);

  auto* parameters = new QGroupBox(Translate("Settings"), pnlMain);
  parameters->setObjectName(QStringLiteral("gbDeviceParameters"));
  rbModeShared = new QRadioButton(Translate("shared"), parameters);
  rbModeShared->setObjectName(QStringLiteral("rbModeShared"));
  rbModeExclusive = new QRadioButton(Translate("exclusive"), parameters);
  rbModeExclusive->setObjectName(QStringLiteral("rbModeExclusive"));
  auto* modes = new QHBoxLayout;
  modes->addWidget(rbModeShared);
  modes->addWidget(rbModeExclusive);
  modes->addStretch();
  edSampleRate = NewAudioPageSpinBox(parameters, "edSampleRate", 0, 768000, 1);
  edChannels = NewAudioPageSpinBox(parameters, "edChannels", 0, 64, 2);
  edBufferSize = NewAudioPageSpinBox(parameters, "edBufferSize", 0, 32767, 10, Translate("ms"));
  edUpdatePeriod = NewAudioPageSpinBox(parameters, "edUpdatePeriod", 0, 32767, 100, Translate("ms (0 = default)"));
  auto* form = new QFormLayout(parameters);
  form->addRow(Translate("Mode:"), modes);
  form->addRow(Translate("Sample rate:"), edSampleRate);
  form->addRow(Translate("Channel count:"), edChannels);
  form->addRow(Translate("Buffer size:"), edBufferSize);
  form->addRow(Translate("Update period:"), edUpdatePeriod);

  auto* options = new QGroupBox(Translate("Options"), pnlMain);
  options->setObjectName(QStringLiteral("gbOptions"));
  clbOptions = new QListWidget(options);
  clbOptions->setObjectName(QStringLiteral("clbOptions"));
  (new QVBoxLayout(options))->addWidget(clbOptions);

  pnlPeakmeter = new TDevicePeakmeterPanel(pnlMain, iInstance,
                                           Translate("Peakmeter is only available when the device is active."));
  pnlPeakmeter->setObjectName(QStringLiteral("pnlPeakmeter"));

  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(tcMain);
  layout->addLayout(deviceRow);
  layout->addWidget(parameters);
  layout->addWidget(options, 1);
  layout->addWidget(pnlPeakmeter);

  QObject::connect(tcMain, &QTabBar::currentChanged, this, [this] { tcMainChange(); });
  QObject::connect(cbDevice, &QComboBox::currentIndexChanged, this, [this] { cbDeviceChange(); });
  // clicked is not emitted by setChecked, and it arrives after the checked state has changed, so
  // one handler can serve both buttons by reading that state.
  QObject::connect(rbModeShared, &QRadioButton::clicked, this, [this] { rbModeSharedClick(); });
  QObject::connect(rbModeExclusive, &QRadioButton::clicked, this, [this] { rbModeSharedClick(); });
  QObject::connect(edSampleRate, &QSpinBox::valueChanged, this, [this](int iValue) {
    if (TWASAPIDeviceSettings* entry = Current()) entry->SampleRate = iValue;
  });
  QObject::connect(edChannels, &QSpinBox::valueChanged, this, [this](int iValue) {
    if (TWASAPIDeviceSettings* entry = Current()) entry->Channels = iValue;
  });
  QObject::connect(edBufferSize, &QSpinBox::valueChanged, this, [this](int iValue) {
    if (TWASAPIDeviceSettings* entry = Current()) entry->BufferSize = iValue;
  });
  QObject::connect(edUpdatePeriod, &QSpinBox::valueChanged, this, [this](int iValue) {
    if (TWASAPIDeviceSettings* entry = Current()) entry->UpdatePeriod = iValue;
  });
  QObject::connect(clbOptions, &QListWidget::itemChanged, this, [this] {
    if (TWASAPIDeviceSettings* entry = Current())
      entry->Options = TGUIEnumSet<TWASAPIOptions>::FromCheckListBox(*clbOptions);
  });
}

void TBassWASAPIConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  fModule = GetModule<IBassAudioModule>(Instance(), true);
  const auto settingsOf = [](const Ref<IBassWASAPIPhysicalDevice>& iDevice) {
    return TWASAPIDeviceSettings{iDevice->GetMode(),       iDevice->GetSampleRate(),   iDevice->GetChannels(),
                                 iDevice->GetBufferSize(), iDevice->GetUpdatePeriod(), iDevice->GetOptions(),
                                 iDevice};
  };
  // Both lists are numbered from 0, unlike the playback devices of TBassNativeConfigPageForm. An
  // entry's position must match the item tcMainChange adds to cbDevice for it.
  for (int i = 0; i < fModule->GetWASAPIPhysicalPlaybackDeviceCount(); ++i)
    fSettings[dcPlayback].push_back(settingsOf(fModule->GetWASAPIPhysicalPlaybackDevice(i)));
  for (int i = 0; i < fModule->GetWASAPIPhysicalRecordDeviceCount(); ++i)
    fSettings[dcRecord].push_back(settingsOf(fModule->GetWASAPIPhysicalRecordDevice(i)));
  tcMainChange();
}

// The entry that edits go to, or null when the category is empty or its list is being refilled.
// The pointer aims into a vector that only FormCreate extends, so it stays good while a handler
// uses it.
TBassWASAPIConfigPageForm::TWASAPIDeviceSettings* TBassWASAPIConfigPageForm::Current() {
  std::vector<TWASAPIDeviceSettings>& entries = fSettings[fCurrentDeviceCategory];
  if (fCurrentIndex < 0 || fCurrentIndex >= int(entries.size())) return nullptr;
  return &entries[std::size_t(fCurrentIndex)];
}

void TBassWASAPIConfigPageForm::tcMainChange() {
  // Index 1 is the record tab by the order of the addTab calls; any other index, -1 included,
  // means playback.
  fCurrentDeviceCategory = tcMain->currentIndex() == 1 ? dcRecord : dcPlayback;
  // No entry while the list is refilled: the box's own change reports come before the selection.
  fCurrentIndex = -1;
  // Blocked until the function returns, so clear, addItem and setCurrentIndex do not reach
  // cbDeviceChange; the direct call at the end runs it once, with the list complete.
  const QSignalBlocker blocker(cbDevice);
  cbDevice->clear();
  for (const TWASAPIDeviceSettings& entry : fSettings[fCurrentDeviceCategory])
    cbDevice->addItem(entry.Device->GetDeviceName());
  cbDevice->setCurrentIndex(cbDevice->count() > 0 ? 0 : -1);
  cbDeviceChange();
}

void TBassWASAPIConfigPageForm::SetControlsEnabled(bool iEnabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{btnDeviceInfo, rbModeShared, rbModeExclusive, edSampleRate,
                                                          edChannels, edBufferSize, edUpdatePeriod, clbOptions})
    control->setEnabled(iEnabled);
}

void TBassWASAPIConfigPageForm::cbDeviceChange() {
  // Set before the controls are filled, because the handlers fired by the fill write to Current().
  fCurrentIndex = cbDevice->currentIndex();
  TWASAPIDeviceSettings* entry = Current();
  SetControlsEnabled(entry != nullptr);
  if (entry) {
    // The controls show the entry; their change handlers store what they show, which is the entry.
    const TWASAPIDeviceSettings shown = *entry;
    (shown.Mode == wmExclusive ? rbModeExclusive : rbModeShared)->setChecked(true);
    // Rate and channel count are left out here, since rbModeSharedClick chooses their source by
    // mode.
    edBufferSize->setValue(shown.BufferSize);
    edUpdatePeriod->setValue(shown.UpdatePeriod);
    // Filling the list can emit itemChanged while it is incomplete, and the handler then
    // overwrites the entry's options; the copy still holds the full set to show.
    TGUIEnumSet<TWASAPIOptions>::ToCheckListBox(*clbOptions, shown.Options);
    Ref<ILevelInfo> levels;
    // Inputs and outputs offer their levels through different interfaces. A device without the
    // fitting one leaves levels empty, and that still replaces the previous device's levels.
    if (fCurrentDeviceCategory == dcRecord) {
      if (const auto access = Supports<IRecordDeviceAccess>(shown.Device)) levels = access->GetRecordLevelInfo(0);
    } else if (const auto access = Supports<IPlaybackDeviceAccess>(shown.Device)) {
      levels = access->GetPlaybackLevelInfo(0);
    }
    pnlPeakmeter->SetLevelInfo(levels);
  } else {
    pnlPeakmeter->SetLevelInfo({});
  }
  // setChecked emits no clicked, so the mode is applied by hand. The call must follow
  // SetControlsEnabled, which enables rate and channels whatever the mode; this disables them
  // again for a shared device.
  rbModeSharedClick();
}

// Applies the chosen mode to the entry and to the rate and channel boxes. Say an exclusive entry
// shows 96000 and the shared rate is 48000: choosing shared sets the box to 48000, and its change
// handler stores 48000 in the entry. Choosing exclusive again then starts from 48000, not 96000.
void TBassWASAPIConfigPageForm::rbModeSharedClick() {
  TWASAPIDeviceSettings* entry = Current();
  const bool exclusive = entry && rbModeExclusive->isChecked();
  edSampleRate->setEnabled(exclusive);
  edChannels->setEnabled(exclusive);
  if (!entry) return;
  if (exclusive) {
    entry->Mode = wmExclusive;
    const int rate = entry->SampleRate;
    const int channels = entry->Channels;
    edSampleRate->setValue(rate);
    edChannels->setValue(channels);
  } else {
    // Shared endpoints run at the server's format; the entry holds it while "shared" is chosen.
    entry->Mode = wmShared;
    edSampleRate->setValue(entry->Device->GetSharedSampleRate());
    edChannels->setValue(entry->Device->GetSharedChannels());
  }
}

// Both categories are saved whichever tab is open, and devices that were not selected get back the
// values read in FormCreate.
void TBassWASAPIConfigPageForm::Save() {
  TBaseConfigPageForm::Save();
  for (const std::vector<TWASAPIDeviceSettings>& entries : fSettings)
    for (const TWASAPIDeviceSettings& entry : entries) {
      entry.Device->SetMode(entry.Mode);
      entry.Device->SetSampleRate(entry.SampleRate);
      entry.Device->SetChannels(entry.Channels);
      entry.Device->SetBufferSize(entry.BufferSize);
      entry.Device->SetUpdatePeriod(entry.UpdatePeriod);
      entry.Device->SetOptions(entry.Options);
    }
}

void TBassWASAPIConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  const Ref<IConfiguration> config = Instance()->GetConfig();
  for (const std::vector<TWASAPIDeviceSettings>& entries : fSettings)
    for (const TWASAPIDeviceSettings& entry : entries) {
      const Ref<IBassWASAPIPhysicalDevice>& device = entry.Device;
      const QString section = device->GetConfigSectionName();
      if (device->GetMode() == wmExclusive) {
        config->WriteString(kBassConfigCategory, section, QStringLiteral("Mode"), QStringLiteral("Exclusive"));
        config->WriteInteger(kBassConfigCategory, section, QStringLiteral("SampleRate"), device->GetSampleRate());
        config->WriteInteger(kBassConfigCategory, section, QStringLiteral("Channels"), device->GetChannels());
      } else {
        config->WriteString(kBassConfigCategory, section, QStringLiteral("Mode"), QStringLiteral("Shared"));
        // Without the deletes, a rate and channel count from an earlier exclusive save would stay
        // in the section beside the Shared mode.
        config->DeleteKey(kBassConfigCategory, section, QStringLiteral("SampleRate"));
        config->DeleteKey(kBassConfigCategory, section, QStringLiteral("Channels"));
      }
      // Written in both modes, as the page lets these be edited for shared devices too.
      config->WriteInteger(kBassConfigCategory, section, QStringLiteral("BufferSize"), device->GetBufferSize());
      config->WriteInteger(kBassConfigCategory, section, QStringLiteral("UpdatePeriod"), device->GetUpdatePeriod());
      TWASAPIOptions::ToConfig(*config, kBassConfigCategory, section, device->GetOptions());
    }
}
