/*
 * Lets the user edit the audio module's playback and record devices on two tabs, working on copies
 * until the page is saved. FormCreate reads the devices into two vectors kept in the same order as
 * the device boxes, so a box's current index finds its entry. Choosing a device fills the controls
 * from its entry, and editing a control writes back into that entry, except while fShowing marks a
 * fill. Save passes the entries to the devices. SavePermanently reads the devices, not the
 * entries, when it writes the configuration, so edits need Save first to be stored.
 */
#include "modules/Audio/GUI/TBassNativeConfigPageForm.h"

#include "modules/Audio/GUI/AudioPageControls.h"
#include "modules/Audio/BassConfigKeys.h"
#include "modules/Audio/GUI/TDevicePeakmeterPanel.h"
#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "modules/Audio/IBassRecordDevice.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TGUIEnumSet.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceTools.h"
#include "Playlist/IAudioSource.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Finds a vector entry by a combo box index, or gives null. An empty box reports -1, which is
// refused before the cast to std::size_t could turn it into a huge index; with three entries, 0 to
// 2 pass and 3 gives null. The pointer aims into the vector, so adding entries afterwards can
// leave it dangling.
template <class TEntry>
TEntry* EntryAt(std::vector<TEntry>& iEntries, int iIndex) {
  return iIndex >= 0 && iIndex < int(iEntries.size()) ? &iEntries[std::size_t(iIndex)] : nullptr;
}

}  // namespace

const TConfigPageFormClass& TBassNativeConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TBassNativeConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TBassNativeConfigPageForm"), {ClassIDAttribute(QStringLiteral("BassNativeConfigPage"))});
  return info;
}

// The first part is translated and the rest is fixed text. TBassWASAPIConfigPageForm::GetPath
// starts from the same text, so changing it here alone would give the two pages different first
// levels.
QString TBassNativeConfigPageForm::GetPath() {
  return Translate("Audio Settings") + QStringLiteral("\\DirectSound");
}

// Builds and connects the widgets without any device data, which FormCreate reads later. The
// widgets belong to their Qt parents, so the raw pointers need no delete.
TBassNativeConfigPageForm::TBassNativeConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                     const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  auto* tabs = new QTabWidget(pnlMain);
  tabs->addTab(CreatePlaybackTab(tabs), Translate("Playback Devices"));
  tabs->addTab(CreateRecordTab(tabs), Translate("Record Devices"));
  (new QVBoxLayout(pnlMain))->addWidget(tabs);
}

QWidget* TBassNativeConfigPageForm::CreatePlaybackTab(QWidget* iParent) {
  auto* tab = new QWidget(iParent);
  cbPlaybackDevice = new QComboBox(tab);
  cbPlaybackDevice->setObjectName(QStringLiteral("cbPlaybackDevice"));
  btnPlaybackDeviceInfo = new QPushButton(Translate("Info..."), tab);
  btnPlaybackDeviceInfo->setObjectName(QStringLiteral("btnPlaybackDeviceInfo"));
  auto* deviceRow = new QHBoxLayout;
  deviceRow->addWidget(cbPlaybackDevice, 1);
  deviceRow->addWidget(btnPlaybackDeviceInfo);

  auto* settings = new QGroupBox(Translate("Settings"), tab);
  edPlaybackDeviceSampleRate = NewAudioPageSpinBox(settings, "edPlaybackDeviceSampleRate", 0, 768000, 1);
  edPlaybackDeviceBufferSize = NewAudioPageSpinBox(settings, "edPlaybackDeviceBufferSize", 0, 32767, 10, Translate("ms"));
  edPlaybackDeviceMixerBufferSize =
      NewAudioPageSpinBox(settings, "edPlaybackDeviceMixerBufferSize", 0, 32767, 10, Translate("ms"));
  cbMode = new QComboBox(settings);
  cbMode->setObjectName(QStringLiteral("cbMode"));
  // Items go in by ordinal, so an item's index is the mode's ordinal: the cbMode handler turns the
  // index back with FromOrd, and cbPlaybackDeviceChange selects with ToOrd. Sorting or skipping
  // modes here would break both.
  for (int mode = 0; mode < TEnum<TBassNativePlaybackDeviceMode>::Count(); ++mode)
    cbMode->addItem(TEnum<TBassNativePlaybackDeviceMode>::ToCaption(TEnum<TBassNativePlaybackDeviceMode>::FromOrd(mode)));
  auto* form = new QFormLayout(settings);
  form->addRow(Translate("Sample rate:"), edPlaybackDeviceSampleRate);
  form->addRow(Translate("Hardware buffer size:"), edPlaybackDeviceBufferSize);
  form->addRow(Translate("Mixer buffer size:"), edPlaybackDeviceMixerBufferSize);
  form->addRow(Translate("Mode:"), cbMode);

  auto* options = new QGroupBox(Translate("Options"), tab);
  clbPlaybackDeviceOptions = new QListWidget(options);
  clbPlaybackDeviceOptions->setObjectName(QStringLiteral("clbPlaybackDeviceOptions"));
  (new QVBoxLayout(options))->addWidget(clbPlaybackDeviceOptions);
  pnlPlaybackPeakmeter = new TDevicePeakmeterPanel(
      tab, Instance(), Translate("Peakmeter is only available when the device is active in software mixing mode."));
  pnlPlaybackPeakmeter->setObjectName(QStringLiteral("pnlPlaybackPeakmeter"));

  auto* layout = new QVBoxLayout(tab);
  layout->addLayout(deviceRow);
  layout->addWidget(settings);
  layout->addWidget(options, 1);
  layout->addWidget(pnlPlaybackPeakmeter);

  QObject::connect(cbPlaybackDevice, &QComboBox::currentIndexChanged, this, [this] { cbPlaybackDeviceChange(); });
  QObject::connect(btnPlaybackDeviceInfo, &QPushButton::clicked, this, [this] { btnPlaybackDeviceInfoClick(); });
  // Stores the value only when a device is selected and the change did not come from
  // cbPlaybackDeviceChange filling the box. A device value outside the box's range is shown
  // clamped, yet the entry keeps the original until the user edits it.
  QObject::connect(edPlaybackDeviceSampleRate, &QSpinBox::valueChanged, this, [this](int iValue) {
    if (TPlaybackDeviceInfo* entry = CurrentOutput(); entry && !fShowing) entry->Samplerate = iValue;
  });
  QObject::connect(edPlaybackDeviceBufferSize, &QSpinBox::valueChanged, this, [this](int iValue) {
    if (TPlaybackDeviceInfo* entry = CurrentOutput(); entry && !fShowing) entry->BufferSize = iValue;
  });
  QObject::connect(edPlaybackDeviceMixerBufferSize, &QSpinBox::valueChanged, this, [this](int iValue) {
    if (TPlaybackDeviceInfo* entry = CurrentOutput(); entry && !fShowing) entry->MixerBufferSize = iValue;
  });
  QObject::connect(cbMode, &QComboBox::currentIndexChanged, this, [this](int iIndex) {
    if (TPlaybackDeviceInfo* entry = CurrentOutput(); entry && !fShowing && iIndex >= 0)
      entry->Mode = TEnum<TBassNativePlaybackDeviceMode>::FromOrd(iIndex);
  });
  // The whole set is read back from the list whenever one item changes, so reading a partly filled
  // list would lose options; fShowing keeps that from happening during a fill.
  QObject::connect(clbPlaybackDeviceOptions, &QListWidget::itemChanged, this, [this] {
    if (TPlaybackDeviceInfo* entry = CurrentOutput(); entry && !fShowing)
      entry->Options = TGUIEnumSet<TBassNativePlaybackDeviceOptions>::FromCheckListBox(*clbPlaybackDeviceOptions);
  });
  return tab;
}

QWidget* TBassNativeConfigPageForm::CreateRecordTab(QWidget* iParent) {
  auto* tab = new QWidget(iParent);
  cbRecordDevice = new QComboBox(tab);
  cbRecordDevice->setObjectName(QStringLiteral("cbRecordDevice"));
  auto* settings = new QGroupBox(Translate("Settings"), tab);
  edRecordDeviceSampleRate = NewAudioPageSpinBox(settings, "edRecordDeviceSampleRate", 0, 768000, 1);
  (new QFormLayout(settings))->addRow(Translate("Sample rate:"), edRecordDeviceSampleRate);
  auto* options = new QGroupBox(Translate("Options"), tab);
  clbRecordDeviceOptions = new QListWidget(options);
  clbRecordDeviceOptions->setObjectName(QStringLiteral("clbRecordDeviceOptions"));
  (new QVBoxLayout(options))->addWidget(clbRecordDeviceOptions);
  pnlRecordPeakmeter =
      new TDevicePeakmeterPanel(tab, Instance(), Translate("Peakmeter is only available when the device is active."));
  pnlRecordPeakmeter->setObjectName(QStringLiteral("pnlRecordPeakmeter"));

  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(cbRecordDevice);
  layout->addWidget(settings);
  layout->addWidget(options, 1);
  layout->addWidget(pnlRecordPeakmeter);

  QObject::connect(cbRecordDevice, &QComboBox::currentIndexChanged, this, [this] { cbRecordDeviceChange(); });
  QObject::connect(edRecordDeviceSampleRate, &QSpinBox::valueChanged, this, [this](int iValue) {
    if (TRecordDeviceInfo* entry = CurrentInput(); entry && !fShowing) entry->Samplerate = iValue;
  });
  QObject::connect(clbRecordDeviceOptions, &QListWidget::itemChanged, this, [this] {
    if (TRecordDeviceInfo* entry = CurrentInput(); entry && !fShowing)
      entry->Options = TGUIEnumSet<TBassNativeRecordDeviceOptions>::FromCheckListBox(*clbRecordDeviceOptions);
  });
  return tab;
}

void TBassNativeConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  fModule = GetModule<IBassAudioModule>(Instance(), true);
  // Playback devices are numbered from 1, record devices from 0: with two outputs the calls ask
  // for 1 and 2, which become entries 0 and 1, the indices of their box items.
  for (int i = 1; i <= fModule->GetPlaybackDeviceCount(); ++i) {
    const Ref<IBassNativePhysicalPlaybackDevice> device = fModule->GetPlaybackDevice(i);
    // The values go to the struct's members by position. The two buffer sizes are both int, so
    // swapping them would still compile. TRecordDeviceInfo has the rate before the options,
    // TPlaybackDeviceInfo after them.
    fPlaybackDevices.push_back({device->GetMode(), device->GetOptions(), device->GetSampleRate(),
                                device->GetBufferSize(), device->GetMixerBufferSize(), device});
  }
  for (int i = 0; i < fModule->GetRecordDeviceCount(); ++i) {
    const Ref<IBassNativeRecordDevice> device = fModule->GetRecordDevice(i);
    fRecordDevices.push_back({device->GetSampleRate(), device->GetOptions(), device});
  }
  {
    // Adding the first item to an empty combo box selects it and emits currentIndexChanged. With
    // signals blocked, the change handlers wait until both boxes are complete.
    const QSignalBlocker playback(cbPlaybackDevice);
    const QSignalBlocker record(cbRecordDevice);
    for (const TPlaybackDeviceInfo& entry : fPlaybackDevices) cbPlaybackDevice->addItem(entry.Device->GetDeviceName());
    for (const TRecordDeviceInfo& entry : fRecordDevices) cbRecordDevice->addItem(entry.Device->GetDeviceName());
    cbPlaybackDevice->setCurrentIndex(fPlaybackDevices.empty() ? -1 : 0);
    cbRecordDevice->setCurrentIndex(fRecordDevices.empty() ? -1 : 0);
  }
  // The blocked boxes reported no selection, so the first fill is called directly. With no device,
  // these calls are what disables the controls.
  cbPlaybackDeviceChange();
  cbRecordDeviceChange();
}

TBassNativeConfigPageForm::TPlaybackDeviceInfo* TBassNativeConfigPageForm::CurrentOutput() {
  return EntryAt(fPlaybackDevices, cbPlaybackDevice->currentIndex());
}

TBassNativeConfigPageForm::TRecordDeviceInfo* TBassNativeConfigPageForm::CurrentInput() {
  return EntryAt(fRecordDevices, cbRecordDevice->currentIndex());
}

// Shows the selected output's entry, or disables the controls when there is none. Edits to the
// device shown before are already in its entry, so switching loses nothing.
void TBassNativeConfigPageForm::cbPlaybackDeviceChange() {
  TPlaybackDeviceInfo* entry = CurrentOutput();
  for (QWidget* control :
       std::initializer_list<QWidget*>{btnPlaybackDeviceInfo, edPlaybackDeviceSampleRate, edPlaybackDeviceBufferSize,
                                       edPlaybackDeviceMixerBufferSize, cbMode, clbPlaybackDeviceOptions})
    control->setEnabled(entry != nullptr);
  Ref<ILevelInfo> levels;
  if (entry) {
    // Until the flag is reset, setValue and the list fill may emit change signals; it keeps their
    // handlers from writing half-shown state into the entry that is being read.
    fShowing = true;
    edPlaybackDeviceSampleRate->setValue(entry->Samplerate);
    edPlaybackDeviceBufferSize->setValue(entry->BufferSize);
    edPlaybackDeviceMixerBufferSize->setValue(entry->MixerBufferSize);
    cbMode->setCurrentIndex(TEnum<TBassNativePlaybackDeviceMode>::ToOrd(entry->Mode));
    TGUIEnumSet<TBassNativePlaybackDeviceOptions>::ToCheckListBox(*clbPlaybackDeviceOptions, entry->Options);
    fShowing = false;
    // Only a running software mixer has a meter.
    if (const auto access = Supports<IPlaybackDeviceAccess>(entry->Device)) levels = access->GetPlaybackLevelInfo(0);
  }
  // Called with or without an entry, so that the levels of the device shown before are replaced
  // even when the new one offers none.
  pnlPlaybackPeakmeter->SetLevelInfo(levels);
}

void TBassNativeConfigPageForm::cbRecordDeviceChange() {
  TRecordDeviceInfo* entry = CurrentInput();
  edRecordDeviceSampleRate->setEnabled(entry != nullptr);
  clbRecordDeviceOptions->setEnabled(entry != nullptr);
  Ref<ILevelInfo> levels;
  if (entry) {
    fShowing = true;
    edRecordDeviceSampleRate->setValue(entry->Samplerate);
    TGUIEnumSet<TBassNativeRecordDeviceOptions>::ToCheckListBox(*clbRecordDeviceOptions, entry->Options);
    fShowing = false;
    if (const auto access = Supports<IRecordDeviceAccess>(entry->Device)) levels = access->GetRecordLevelInfo(0);
  }
  pnlRecordPeakmeter->SetLevelInfo(levels);
}

// The text comes from the device, not from its entry, so edits that Save has not yet handed over
// do not appear in it.
void TBassNativeConfigPageForm::btnPlaybackDeviceInfoClick() {
  TPlaybackDeviceInfo* entry = CurrentOutput();
  if (!entry) return;
  // ALSA reports no capabilities of the kind other sound systems list (emulation, rate ranges,
  // speaker layouts); what the output is set to run at says what it will do.
  ShowMessage(FormatText(Translate("ALSA device: %s"), {entry->Device->GetDeviceName()}) + QLatin1Char('\n') +
              entry->Device->GetSummary());
}

// Hands over every entry, not just the selected one, since several devices may have been edited
// before saving. Untouched entries give back the values read in FormCreate.
void TBassNativeConfigPageForm::Save() {
  TBaseConfigPageForm::Save();
  for (const TPlaybackDeviceInfo& entry : fPlaybackDevices) {
    entry.Device->SetMode(entry.Mode);
    entry.Device->SetSampleRate(entry.Samplerate);
    entry.Device->SetBufferSize(entry.BufferSize);
    entry.Device->SetMixerBufferSize(entry.MixerBufferSize);
    entry.Device->SetOptions(entry.Options);
  }
  for (const TRecordDeviceInfo& entry : fRecordDevices) {
    entry.Device->SetSampleRate(entry.Samplerate);
    entry.Device->SetOptions(entry.Options);
  }
}

// The values come from the devices' getters, so if a setter adjusted a value in Save, the adjusted
// one is stored.
void TBassNativeConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  const Ref<IConfiguration> config = Instance()->GetConfig();
  for (const TPlaybackDeviceInfo& entry : fPlaybackDevices) {
    const Ref<IBassNativePhysicalPlaybackDevice>& device = entry.Device;
    // The section follows the device's own index, not its place in the vector: index 2 gives
    // "Device 2".
    const QString section = FormatText(QStringLiteral("Device %d"), {device->GetDeviceIndex()});
    config->WriteString(kBassConfigCategory, section, QStringLiteral("Mode"),
                        TEnum<TBassNativePlaybackDeviceMode>::ToKey(device->GetMode()));
    config->WriteInteger(kBassConfigCategory, section, QStringLiteral("Samplerate"), device->GetSampleRate());
    config->WriteInteger(kBassConfigCategory, section, QStringLiteral("BufferSize"), device->GetBufferSize());
    config->WriteInteger(kBassConfigCategory, section, QStringLiteral("MixerBufferSize"), device->GetMixerBufferSize());
    TBassNativePlaybackDeviceOptions::ToConfig(*config, kBassConfigCategory, section, device->GetOptions());
  }
  for (std::size_t i = 0; i < fRecordDevices.size(); ++i) {
    const Ref<IBassNativeRecordDevice>& device = fRecordDevices[i].Device;
    // Record sections are numbered by the entry's position, which is the index FormCreate passed
    // to GetRecordDevice, so the first input is "Record Device 0".
    const QString section = FormatText(QStringLiteral("Record Device %d"), {int(i)});
    config->WriteInteger(kBassConfigCategory, section, QStringLiteral("Samplerate"), device->GetSampleRate());
    // The page has no control for the channel count; the device's own value is written.
    config->WriteInteger(kBassConfigCategory, section, QStringLiteral("Channels"), device->GetChannels());
    TBassNativeRecordDeviceOptions::ToConfig(*config, kBassConfigCategory, section, device->GetOptions());
  }
}
