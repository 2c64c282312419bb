/*
 * Edits the settings of the audio devices reached through JACK, working on copies. FormCreate
 * reads each device into an fConfig entry, in the order of the rows of cbDevice, and
 * cbDeviceChange shows the entry of the chosen row. The controls write into that entry; Save hands
 * all entries to the devices, and SavePermanently stores what the devices report. fShowing is set
 * while code fills the controls, so that handlers do not take shown values for edits. Channel
 * groups are kept as text and shown as ticked stereo pairs where the text allows it.
 */
#include "modules/Audio/GUI/TBassASIOConfigPageForm.h"

#include "modules/Audio/BassConfigKeys.h"
#include "modules/Audio/BassTools.h"
#include "modules/Audio/EBassAudio.h"
#include "modules/Audio/GUI/TDevicePeakmeterPanel.h"
#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "modules/Audio/IBassRecordDevice.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TGUIEnumSet.h"
#include "GUI/MessageDialogs.h"

#include "platform/audio/devices/AudioAsioLibrary.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/InstanceTools.h"
#include "Playlist/IAudioSource.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <jack/jack.h>

namespace {

// A null list gives an empty one, so a device without channel names simply shows no pairs.
QStringList ToStringList(const Ref<IStrings>& iStrings) {
  QStringList list;
  if (iStrings)
    for (int i = 0; i < iStrings->GetCount(); ++i) list.append(iStrings->GetItem(i));
  return list;
}

// The stereo pairs a group text checks: every group two channels 2k and 2k + 1 of an existing pair
// k. False for any other group and for a text that does not read.
bool PairsOfGroups(const QString& iGroups, int iPairCount, std::vector<bool>& oChecked) {
  // An empty text stands for the default, every pair on, so all flags start true; for any other
  // text they start false and the groups below switch them on.
  oChecked.assign(std::size_t(iPairCount), iGroups.isEmpty());
  if (iGroups.isEmpty()) return true;
  // Local, because ParseChannelGroups leaves the groups it read before a failure in its output;
  // they are dropped with this vector.
  TChannelGroups groups;
  try {
    ParseChannelGroups(iGroups, groups);
  } catch (const Exception&) {
    // Not pairs: the text is shown as typed, and the driver reports it when it starts.
    return false;
  }
  for (const std::vector<int>& group : groups) {
    // Channels count from 0 here. "3,4" reads as {2,3}: even start, next channel follows, pair 1.
    // "2,3" reads as {1,2} and fails on the odd start; "5,6" reads as {4,5}, which is pair 2 and
    // fails when there are just two pairs. After a false result oChecked may be partly set, so the
    // caller must not use it.
    if (group.size() != 2 || group[0] % 2 != 0 || group[1] != group[0] + 1 || group[0] / 2 >= iPairCount)
      return false;
    oChecked[std::size_t(group[0] / 2)] = true;
  }
  return true;
}

}  // namespace

// The static is built on the first call and the same object is returned from then on, so the
// reference stays valid.
const TConfigPageFormClass& TBassASIOConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TBassASIOConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TBassASIOConfigPageForm"), {ClassIDAttribute(QStringLiteral("BassASIOConfigPage"))});
  return info;
}

QString TBassASIOConfigPageForm::GetPath() {
  return Translate("Audio Settings") + QStringLiteral("\\ASIO");
}

// Builds the controls first and connects them last, so nothing set up here runs a handler. The
// controls stay without device values until FormCreate reads the devices.
TBassASIOConfigPageForm::TBassASIOConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  auto* main = new QTabWidget(pnlMain);
  auto* tab = new QWidget(main);
  main->addTab(tab, Translate("Device Options"));

  lblIgnored = new QLabel(Translate("The device is currently being ignored. In order to use this device, uncheck "
                                    "\"Ignore this device\" in the options list below, then restart the software."),
                          tab);
  lblIgnored->setObjectName(QStringLiteral("lblIgnored"));
  lblIgnored->setWordWrap(true);
  lblIgnored->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  lblIgnored->hide();
  cbDevice = new QComboBox(tab);
  cbDevice->setObjectName(QStringLiteral("cbDevice"));
  btnDeviceInfo = new QPushButton(Translate("Info..."), tab);
  btnDeviceInfo->setObjectName(QStringLiteral("btnDeviceInfo"));
  btnControlPanel = new QPushButton(Translate("Config..."), tab);
  btnControlPanel->setObjectName(QStringLiteral("btnControlPanel"));
  auto* deviceRow = new QHBoxLayout;
  deviceRow->addWidget(cbDevice, 1);
  deviceRow->addWidget(btnDeviceInfo);
  deviceRow->addWidget(btnControlPanel);

  auto* inner = new QTabWidget(tab);
  auto* general = new QWidget(inner);
  edDeviceSampleRate = new QLineEdit(general);
  edDeviceSampleRate->setObjectName(QStringLiteral("edDeviceSampleRate"));
  edDeviceBufferSize = new QSpinBox(general);
  edDeviceBufferSize->setObjectName(QStringLiteral("edDeviceBufferSize"));
  // setValue clamps to this range. A device reporting 40000 would show 32767, but as the value is
  // set under fShowing, its entry keeps 40000 until the user edits the field.
  edDeviceBufferSize->setRange(0, 32767);
  edDeviceBufferSize->setSingleStep(32);
  edDeviceBufferSize->setSuffix(QLatin1Char(' ') + Translate("samples (0=default)"));
  auto* options = new QGroupBox(Translate("Options"), general);
  clbDeviceOptions = new QListWidget(options);
  clbDeviceOptions->setObjectName(QStringLiteral("clbDeviceOptions"));
  (new QVBoxLayout(options))->addWidget(clbDeviceOptions);
  auto* generalForm = new QFormLayout;
  generalForm->addRow(Translate("Sample rate:"), edDeviceSampleRate);
  generalForm->addRow(Translate("Buffer size:"), edDeviceBufferSize);
  auto* generalLayout = new QVBoxLayout(general);
  generalLayout->addLayout(generalForm);
  generalLayout->addWidget(options, 1);
  inner->addTab(general, Translate("General"));
  // CreateChannelTab returns a page without a parent; addTab takes ownership of it.
  inner->addTab(CreateChannelTab(Outputs, Translate("Make the following stereo pairs available for playback:"),
                                 Translate("Manual configuration of output channel groups:"), "Output"),
                Translate("Outputs"));
  inner->addTab(CreateChannelTab(Inputs, Translate("Make the following stereo pairs available for recording:"),
                                 Translate("Manual configuration of input channel groups:"), "Input"),
                Translate("Inputs"));

  lblVersion = new QLabel(tab);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(lblIgnored);
  layout->addLayout(deviceRow);
  layout->addWidget(inner, 1);
  layout->addWidget(lblVersion);
  (new QVBoxLayout(pnlMain))->addWidget(main);

  QObject::connect(cbDevice, &QComboBox::currentIndexChanged, this, [this] { cbDeviceChange(); });
  QObject::connect(btnDeviceInfo, &QPushButton::clicked, this, [this] { btnDeviceInfoClick(); });
  QObject::connect(btnControlPanel, &QPushButton::clicked, this, [this] { btnControlPanelClick(); });
  // Unlike the other fields, an option takes effect at once: Save runs right here. It passes on
  // all entries, so pending edits of the sample rate, buffer size and groups, also those of other
  // devices, reach the devices with it.
  QObject::connect(clbDeviceOptions, &QListWidget::itemChanged, this, [this] {
    TASIOConfig* entry = Current();
    if (!entry || fShowing) return;
    entry->Options = TGUIEnumSet<TBassASIODeviceOptions>::FromCheckListBox(*clbDeviceOptions);
    Save();
  });
  // Text that is not a whole number is left out, so while the field is empty or half typed the
  // entry keeps the last rate that could be read.
  QObject::connect(edDeviceSampleRate, &QLineEdit::textChanged, this, [this](const QString& iText) {
    bool isNumber = false;
    const int rate = iText.toInt(&isNumber);
    if (TASIOConfig* entry = Current(); entry && isNumber && !fShowing) entry->Samplerate = rate;
  });
  QObject::connect(edDeviceBufferSize, &QSpinBox::valueChanged, this, [this](int iValue) {
    if (TASIOConfig* entry = Current(); entry && !fShowing) entry->BufferSize = iValue;
  });
  for (const auto& side : {std::pair{&Outputs, &TASIOConfig::OutputChannelGroups},
                           std::pair{&Inputs, &TASIOConfig::InputChannelGroups}}) {
    // Named copies, not a structured binding: lambdas capture bindings only since clang 16.
    TChannelControls* const controls = side.first;
    // A pointer to member and not to a string of one entry: the handlers apply it to Current()
    // when the signal comes, so they follow the device chosen at that moment.
    const auto groups = side.second;
    QObject::connect(controls->Pairs, &QListWidget::itemChanged, this,
                     [this, controls, groups] { PairsChanged(*controls, groups); });
    // Going back to stereo pairs rewrites the groups from the ticks, replacing a text typed by
    // hand. clicked stays silent when ShowChannels checks the button itself.
    QObject::connect(controls->Stereo, &QRadioButton::clicked, this,
                     [this, controls, groups] { PairsChanged(*controls, groups); });
    // The text counts only in manual mode; ShowChannels also clears this field when it shows
    // pairs, which must not clear the stored groups.
    QObject::connect(controls->Groups, &QLineEdit::textChanged, this, [this, controls, groups](const QString& iText) {
      if (TASIOConfig* entry = Current(); entry && !fShowing && controls->Manual->isChecked()) entry->*groups = iText;
    });
  }
}

// Fills oControls with the widgets of one direction and returns their page. The prefix goes into
// the object names: "Output" gives rbOutputChannelsStereo, clbOutputChannels and
// edOutputChannelGroups. Both radio buttons share the page as parent, so Qt lets just one of them
// be checked.
QWidget* TBassASIOConfigPageForm::CreateChannelTab(TChannelControls& oControls, const QString& iStereoCaption,
                                                   const QString& iManualCaption, const char* iPrefix) {
  auto* tab = new QWidget;
  const QString prefix = QLatin1String(iPrefix);
  oControls.Stereo = new QRadioButton(iStereoCaption, tab);
  oControls.Stereo->setObjectName(QStringLiteral("rb%1ChannelsStereo").arg(prefix));
  oControls.Stereo->setChecked(true);
  oControls.Pairs = new QListWidget(tab);
  oControls.Pairs->setObjectName(QStringLiteral("clb%1Channels").arg(prefix));
  oControls.Manual = new QRadioButton(iManualCaption, tab);
  oControls.Manual->setObjectName(QStringLiteral("rb%1ChannelsManual").arg(prefix));
  oControls.Groups = new QLineEdit(tab);
  oControls.Groups->setObjectName(QStringLiteral("ed%1ChannelGroups").arg(prefix));
  oControls.Peakmeter =
      new TDevicePeakmeterPanel(tab, Instance(), Translate("Peakmeter is only available when the device is active."));
  oControls.Peakmeter->setObjectName(QStringLiteral("pnl%1Peakmeter").arg(prefix));
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(oControls.Stereo);
  layout->addWidget(oControls.Pairs, 1);
  layout->addWidget(oControls.Manual);
  layout->addWidget(oControls.Groups);
  layout->addWidget(oControls.Peakmeter);
  return tab;
}

void TBassASIOConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  lblVersion->setText(FormatText(Translate("JACK Version %s"), {QString::fromUtf8(jack_get_version_string())}));
  fShowing = true;
  // Sets up the option list with no option on before any device is read, so it is also set up when
  // there is no device.
  TGUIEnumSet<TBassASIODeviceOptions>::ToCheckListBox(*clbDeviceOptions, {});
  fShowing = false;
  fModule = GetModule<IBassAudioModule>(Instance(), true);
  for (int i = 0; i < fModule->GetASIODeviceCount(); ++i) {
    const Ref<IBassASIOPhysicalDevice> device = fModule->GetASIODevice(i);
    // The values are given by position and must follow the order of the fields of TASIOConfig.
    // Outputs and inputs have the same types, so swapping them would still compile.
    fConfig.push_back({device->IsIgnored(), device->GetOptions(), device->GetSampleRate(), device->GetBufferSize(),
                       ToStringList(device->GetOutputChannelNames()), device->GetOutputChannelGroups(),
                       ToStringList(device->GetInputChannelNames()), device->GetInputChannelGroups(), device});
  }
  // Adding the first item to an empty combo box selects it and would emit currentIndexChanged;
  // with the signals blocked, the device is shown once, by the call at the end.
  const QSignalBlocker blocker(cbDevice);
  for (const TASIOConfig& entry : fConfig) cbDevice->addItem(entry.Device->GetDeviceName());
  cbDevice->setCurrentIndex(fConfig.empty() ? -1 : 0);
  cbDeviceChange();
}

// The entry of the chosen device, or null when none is chosen. The row number is used directly as
// the index into fConfig, so sorting or filtering the combo box would edit the wrong device. The
// pointer goes into the vector and must not be kept across a change of its size.
TBassASIOConfigPageForm::TASIOConfig* TBassASIOConfigPageForm::Current() {
  const int index = cbDevice->currentIndex();
  return index >= 0 && index < int(fConfig.size()) ? &fConfig[std::size_t(index)] : nullptr;
}

void TBassASIOConfigPageForm::cbDeviceChange() {
  TASIOConfig* entry = Current();
  for (QWidget* control : std::initializer_list<QWidget*>{btnDeviceInfo, btnControlPanel, edDeviceSampleRate,
                                                          edDeviceBufferSize, clbDeviceOptions})
    control->setEnabled(entry != nullptr);
  if (!entry) return;
  fShowing = true;
  // IsIgnored was read when the page was created, so changing the option in the list does not move
  // this notice.
  lblIgnored->setVisible(entry->IsIgnored);
  edDeviceSampleRate->setText(QString::number(entry->Samplerate));
  edDeviceBufferSize->setValue(entry->BufferSize);
  TGUIEnumSet<TBassASIODeviceOptions>::ToCheckListBox(*clbDeviceOptions, entry->Options);
  ShowChannels(Outputs, entry->OutputChannelNames, entry->OutputChannelGroups);
  ShowChannels(Inputs, entry->InputChannelNames, entry->InputChannelGroups);
  fShowing = false;
  // A device that does not offer the interface gives its meter an empty level info, which also
  // takes away the one of the device shown before.
  const auto playback = Supports<IPlaybackDeviceAccess>(entry->Device);
  Outputs.Peakmeter->SetLevelInfo(playback ? playback->GetPlaybackLevelInfo(0) : Ref<ILevelInfo>());
  const auto record = Supports<IRecordDeviceAccess>(entry->Device);
  Inputs.Peakmeter->SetLevelInfo(record ? record->GetRecordLevelInfo(1) : Ref<ILevelInfo>());
}

// Must run with fShowing set: rebuilding the rows emits itemChanged, and PairsChanged would then
// overwrite the groups from a half-filled list.
void TBassASIOConfigPageForm::ShowChannels(TChannelControls& ioControls, const QStringList& iNames,
                                           const QString& iGroups) {
  ioControls.Pairs->clear();
  // A last channel without a partner gets no row: five names give two pairs, and the fifth channel
  // can be named in the manual text only.
  const int pairCount = int(iNames.size()) / 2;
  for (int pair = 0; pair < pairCount; ++pair) {
    auto* item = new QListWidgetItem(FormatText(QStringLiteral("%s + %s"), {iNames[2 * pair], iNames[2 * pair + 1]}),
                                     ioControls.Pairs);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  }
  std::vector<bool> checked;
  // Decides the mode. "1,2;3,4" ticks the first two pairs, and "-" has no groups, so it shows as
  // pairs with none ticked; a text such as "2,3" goes to the manual field with all pairs unticked.
  const bool pairs = PairsOfGroups(iGroups, pairCount, checked);
  for (int pair = 0; pair < pairCount; ++pair)
    ioControls.Pairs->item(pair)->setCheckState(pairs && checked[std::size_t(pair)] ? Qt::Checked : Qt::Unchecked);
  (pairs ? ioControls.Stereo : ioControls.Manual)->setChecked(true);
  ioControls.Groups->setText(pairs ? QString() : iGroups);
}

// Turns the ticked rows into the group text of the current entry. In manual mode the ticks are
// ignored, so they cannot replace the typed text.
void TBassASIOConfigPageForm::PairsChanged(TChannelControls& iControls, QString TASIOConfig::*iGroups) {
  TASIOConfig* entry = Current();
  if (!entry || fShowing || !iControls.Stereo->isChecked()) return;
  // Channels count from 1 in the text: with the first and third of three pairs ticked, the result
  // is "1,2;5,6", which PairsOfGroups reads back to the same ticks. A device without pairs has 0
  // of 0 ticked and gets the empty default, not "-".
  QStringList checked;
  const int count = iControls.Pairs->count();
  for (int pair = 0; pair < count; ++pair)
    if (iControls.Pairs->item(pair)->checkState() == Qt::Checked)
      checked.append(QStringLiteral("%1,%2").arg(2 * pair + 1).arg(2 * pair + 2));
  // Every pair is the default; none is "-".
  entry->*iGroups = checked.size() == count ? QString() : checked.isEmpty() ? QStringLiteral("-") : checked.join(u';');
}

void TBassASIOConfigPageForm::btnDeviceInfoClick() {
  TASIOConfig* entry = Current();
  if (!entry) return;
  QStringList lines;
  try {
    // The device is held just while its data is read. When this call throws, the reason is shown
    // and FreeDevice is not called, as there is no successful InitDevice to match.
    entry->Device->InitDevice();
  } catch (const EBassAudio& error) {
    ShowMessage(error.Message());
    return;
  }
  TAudioAsioInfo info;
  AudioAsioGetInfo(entry->Device->GetDeviceIndex(), info);
  // Comes before the message box, so the device is not kept initialized while the user reads; the
  // text needs only the local info.
  entry->Device->FreeDevice();
  // The server's period is its only buffer length: the smallest, the largest and the default.
  lines << FormatText(Translate("Device name: %s"), {info.Name})
        << FormatText(Translate("Outputs: %d"), {int(info.OutputNames.size())})
        << FormatText(Translate("Inputs: %d"), {int(info.InputNames.size())})
        << FormatText(Translate("Minimum buffer length: %d samples"), {info.BufferLength})
        << FormatText(Translate("Maximum buffer length: %d samples"), {info.BufferLength})
        << FormatText(Translate("Default buffer length: %d samples"), {info.BufferLength});
  ShowMessage(lines.join(u'\n'));
}

void TBassASIOConfigPageForm::btnControlPanelClick() {
  if (!Current()) return;
  // A JACK server is set up by the program that starts it; there is no driver panel to open.
  ShowMessage(FormatText(Translate("Error opening control panel: %s"),
                         {Translate("the JACK server has no control panel; set it up where it is started")}));
}

// Passes on every entry, not just the one shown, since the user may have edited several devices
// before saving.
void TBassASIOConfigPageForm::Save() {
  TBaseConfigPageForm::Save();
  for (const TASIOConfig& entry : fConfig) {
    entry.Device->SetSampleRate(entry.Samplerate);
    entry.Device->SetBufferSize(entry.BufferSize);
    entry.Device->SetOptions(entry.Options);
    entry.Device->SetOutputChannelGroups(entry.OutputChannelGroups);
    entry.Device->SetInputChannelGroups(entry.InputChannelGroups);
  }
}

// Takes the values from the devices and not from fConfig, so an edit that Save has not passed on
// yet is not stored.
void TBassASIOConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  const Ref<IConfiguration> config = Instance()->GetConfig();
  for (std::size_t i = 0; i < fConfig.size(); ++i) {
    const Ref<IBassASIOPhysicalDevice>& device = fConfig[i].Device;
    // The number is the device's index in the module, as FormCreate filled fConfig in that order
    // from 0: the second device is stored under "ASIO Device 1".
    const QString section = FormatText(QStringLiteral("ASIO Device %d"), {int(i)});
    config->WriteInteger(kBassConfigCategory, section, QStringLiteral("Samplerate"), device->GetSampleRate());
    config->WriteInteger(kBassConfigCategory, section, QStringLiteral("BufferSize"), device->GetBufferSize());
    TBassASIODeviceOptions::ToConfig(*config, kBassConfigCategory, section, device->GetOptions());
    config->WriteString(kBassConfigCategory, section, QStringLiteral("OutputChannelGroups"),
                        device->GetOutputChannelGroups());
    config->WriteString(kBassConfigCategory, section, QStringLiteral("InputChannelGroups"),
                        device->GetInputChannelGroups());
  }
}
