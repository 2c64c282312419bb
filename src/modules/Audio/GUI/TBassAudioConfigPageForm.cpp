/*
 * Builds a settings page with two tabs and moves values between its controls and three sources:
 * the audio module, the network stream's settings and the configuration. The constructor only
 * creates controls; FormCreate then fetches the module, fills the controls and starts the load
 * display, so the other methods that use fModule need it to have run. Save pushes the controls
 * into the running engine, and SavePermanently reads the engine back and writes that to the
 * configuration. The default recording format is edited on a copy that reaches the module in Save.
 * A timer drives the load labels from counters kept in fLoads.
 */
#include "modules/Audio/GUI/TBassAudioConfigPageForm.h"

#include "modules/Audio/GUI/AudioPageControls.h"
#include "modules/Audio/AudioLibraryVersions.h"
#include "modules/Audio/BassConfigKeys.h"
#include "modules/Audio/IFileEncoder.h"
#include "modules/Audio/TBassNetworkStream.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/IConfigForm.h"
#include "GUI/MessageDialogs.h"
#include "GUI/Config/TGUIEnumSet.h"

#include "platform/audio/devices/AudioRenderLoad.h"

#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceTools.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The load is shown over at least this long: a single period's mixing says little.
constexpr qint64 kLoadWindowMilliseconds = 1000;

}  // namespace

const TConfigPageFormClass& TBassAudioConfigPageForm::FormClassInfo() {
  // The class description is built on the first call and shared afterwards; the constructor hands
  // the same object to the base class.
  static const auto info = TConfigPageFormClass::Declare<TBassAudioConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TBassAudioConfigPageForm"), {ClassIDAttribute(QStringLiteral("BassAudioConfigPage"))});
  return info;
}

// The backslash separates the levels of the path, so untranslated it reads "Audio
// Settings\General".
QString TBassAudioConfigPageForm::GetPath() {
  return Translate("Audio Settings") + QLatin1Char('\\') + Translate("General");
}

// The tabs and the timer are children of Qt objects belonging to the page, so Qt deletes them with
// it. The timer is set up here but not started: UpdateCPULoad needs the starting counters and the
// running clock that FormCreate provides.
TBassAudioConfigPageForm::TBassAudioConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                   const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance),
      pcMain(new QTabWidget(pnlMain)),
      timUpdate(new QTimer(this)) {
  pcMain->setObjectName(QStringLiteral("pcMain"));
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(pcMain);
  pcMain->addTab(CreateSettingsTab(), Translate("Settings"));
  pcMain->addTab(CreateInfoTab(), Translate("Info"));
  timUpdate->setObjectName(QStringLiteral("timUpdate"));
  // Ticks come far more often than the labels change: UpdateCPULoad returns at once until a full
  // load window has passed, so a new figure appears within about 10 ms of the window's end.
  timUpdate->setInterval(10);
  QObject::connect(timUpdate, &QTimer::timeout, this, [this] { UpdateCPULoad(); });
}

// Creates the controls with their ranges but without values, which FormCreate sets later. The form
// layout has no parent at first; adding it to the tab's layout at the end gives it one.
QWidget* TBassAudioConfigPageForm::CreateSettingsTab() {
  auto* tab = new QWidget(pcMain);
  auto* form = new QFormLayout;
  edBassUpdatePeriod = NewAudioPageSpinBox(tab, "edBassUpdatePeriod", 5, 100);
  edNetworkBuffer = NewAudioPageSpinBox(tab, "edNetworkBuffer", 0, 32767, 100);
  edPreBufferAmount = NewAudioPageSpinBox(tab, "edPreBufferAmount", 0, 32767);
  edNetworkConnectionTimeout = NewAudioPageSpinBox(tab, "edNetworkConnectionTimeout", 0, 32767);
  edNetworkReadTimeout = NewAudioPageSpinBox(tab, "edNetworkReadTimeout", 0, 32767);
  edAsyncFileBuffer = NewAudioPageSpinBox(tab, "edAsyncFileBuffer", 0, 16384, 4);
  edDefaultRecordPrebufferLength = NewAudioPageSpinBox(tab, "edDefaultRecordPrebufferLength", 0, 10000);
  form->addRow(Translate("Update period (ms):"), edBassUpdatePeriod);
  form->addRow(Translate("Network buffer size (ms):"), edNetworkBuffer);
  form->addRow(Translate("Network pre-buffer amount (%):"), edPreBufferAmount);
  form->addRow(Translate("Network connection timeout (seconds):"), edNetworkConnectionTimeout);
  form->addRow(Translate("Network read timeout (seconds):"), edNetworkReadTimeout);
  form->addRow(Translate("Asynchronous file buffer (kB):"), edAsyncFileBuffer);
  form->addRow(Translate("Default recording pre-buffer length (ms):"), edDefaultRecordPrebufferLength);
  // Every file is read ahead by its decoder's own thread, whatever this says; the value is kept
  // for the configuration, not offered.
  edAsyncFileBuffer->setEnabled(false);
  edAsyncFileBuffer->setToolTip(Translate("Has no effect: every file is decoded ahead on a thread of its own."));

  auto* format = new QGroupBox(Translate("Default Recording Format"), tab);
  auto* formatRow = new QHBoxLayout(format);
  edDefaultFileEncoderSettings = new QLineEdit(format);
  edDefaultFileEncoderSettings->setObjectName(QStringLiteral("edDefaultFileEncoderSettings"));
  // The field shows a summary, not text that could be parsed back, so the format is changed
  // through the button's dialog.
  edDefaultFileEncoderSettings->setReadOnly(true);
  btnSelectDefaultEncoderSettings = new QPushButton(QStringLiteral("..."), format);
  btnSelectDefaultEncoderSettings->setObjectName(QStringLiteral("btnSelectDefaultEncoderSettings"));
  formatRow->addWidget(edDefaultFileEncoderSettings, 1);
  formatRow->addWidget(btnSelectDefaultEncoderSettings);
  QObject::connect(btnSelectDefaultEncoderSettings, &QPushButton::clicked, this,
                   [this] { SelectDefaultEncoderSettings(); });

  auto* options = new QGroupBox(Translate("Options"), tab);
  auto* optionsLayout = new QVBoxLayout(options);
  clbOptions = new QListWidget(options);
  clbOptions->setObjectName(QStringLiteral("clbOptions"));
  optionsLayout->addWidget(clbOptions);

  auto* layout = new QVBoxLayout(tab);
  layout->addLayout(form);
  layout->addWidget(format);
  layout->addWidget(options, 1);
  return tab;
}

QWidget* TBassAudioConfigPageForm::CreateInfoTab() {
  auto* tab = new QWidget(pcMain);
  lbInfo = new QListWidget(tab);
  lbInfo->setObjectName(QStringLiteral("lbInfo"));
  auto* load = new QGroupBox(Translate("CPU Load"), tab);
  auto* loadForm = new QFormLayout(load);
  // Creates one row and registers its label in fLoads together with the sound systems whose mixing
  // time it adds up. UpdateCPULoad walks fLoads, so a further row needs just another call here.
  const auto addLoad = [&](const char* iCaption, const char* iName, QStringList iSystems) {
    auto* label = new QLabel(load);
    label->setObjectName(QLatin1String(iName));
    loadForm->addRow(Translate(iCaption), label);
    fLoads.push_back({label, std::move(iSystems)});
    return label;
  };
  // Two systems share this label, so its percentage is the sum of both mixing times.
  lblCPULoad = addLoad("General/ALSA:", "lblCPULoad", {QStringLiteral("ALSA"), QStringLiteral("NOAUDIO")});
  lblCPULoadWASAPI = addLoad("PulseAudio:", "lblCPULoadWASAPI", {QStringLiteral("PulseAudio")});
  lblCPULoadASIO = addLoad("JACK:", "lblCPULoadASIO", {QStringLiteral("JACK")});
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(lbInfo, 1);
  layout->addWidget(load);
  return tab;
}

// Loads the page from the running engine, apart from the file buffer, which comes from the
// configuration. The load display is started last, once its starting counters are taken.
void TBassAudioConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  fModule = GetModule<IBassAudioModule>(Instance(), true);
  const TNetworkStreamSettings network = TBassNetworkStream::Settings();
  edBassUpdatePeriod->setValue(fModule->GetUpdatePeriod());
  edNetworkBuffer->setValue(network.BufferMilliseconds);
  edPreBufferAmount->setValue(network.PreBufferPercent);
  // The settings hold milliseconds and the page shows whole seconds, the fraction being dropped:
  // 5500 shows as 5, which Save turns into 5000.
  edNetworkConnectionTimeout->setValue(network.ConnectionTimeout / 1000);
  // A timeout longer than the field can show is displayed as the field's maximum.
  edNetworkReadTimeout->setValue(std::min(network.ReadTimeout / 1000, edNetworkReadTimeout->maximum()));
  const Ref<IConfiguration> config = Instance()->GetConfig();
  // The configuration holds bytes and the field shows kB: the default 65536 gives 64. The clamp
  // keeps a negative or oversized entry within the field's range.
  edAsyncFileBuffer->setValue(std::clamp(
      config->ReadInteger(kBassConfigCategory, kBassGeneralSection, QStringLiteral("AsyncFileBuffer"), 65536) / 1024,
      0, edAsyncFileBuffer->maximum()));
  edDefaultRecordPrebufferLength->setValue(fModule->GetDefaultRecordingPrebufferLength());
  TGUIEnumSet<TBassOptions>::ToCheckListBox(*clbOptions, fModule->GetOptions());
  // The clone lets the dialog change the format without touching the module's own object before
  // Save.
  fDefaultEncoderSettings = InterfaceCast<IBassFileEncoderSettings>(fModule->GetDefaultFileEncoderSettings()->Clone());
  edDefaultFileEncoderSettings->setText(fDefaultEncoderSettings->GetSummary());
  FillInfo();
  for (TLoadReading& reading : fLoads) {
    // The counters are cumulative, so their present sum is the baseline. Without it the first
    // figure would also count the mixing done before the page was opened.
    for (const QString& system : reading.Systems) reading.Nanoseconds += AudioRenderNanoseconds(system);
    reading.Label->setText(QStringLiteral("0.00%"));
  }
  fLoadClock.start();
  timUpdate->start();
}

// Edits the page's copy of the format and refreshes the summary only when the dialog reports
// success. Without an adapter for the settings object, the user is told where the format can be
// set instead.
void TBassAudioConfigPageForm::SelectDefaultEncoderSettings() {
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(Instance(), fDefaultEncoderSettings);
  if (!adapter) {
    ShowMessage(Translate("No dialog for recording formats is installed; the format can be set in "
                          "section \"DefaultFileFormat\" of the configuration."));
    return;
  }
  if (adapter->ConfigureObject(Instance(), fDefaultEncoderSettings, nullptr))
    edDefaultFileEncoderSettings->setText(fDefaultEncoderSettings->GetSummary());
}

// Appends one row per library and does not clear the list first, so a second call would show the
// rows twice.
void TBassAudioConfigPageForm::FillInfo() {
  for (const TAudioLibraryVersion& library : AudioLibraryVersions())
    lbInfo->addItem(FormatText(Translate("%s Version %s"), {library.Library, library.Version}));
}

// Turns the growth of the mixing counters since the last display into a percentage of the time
// elapsed. The measured time is used rather than the nominal window, because a busy main thread
// can deliver the tick late.
void TBassAudioConfigPageForm::UpdateCPULoad() {
  const qint64 elapsed = fLoadClock.elapsed();
  if (elapsed < kLoadWindowMilliseconds) return;
  fLoadClock.restart();
  for (TLoadReading& reading : fLoads) {
    std::int64_t now = 0;
    for (const QString& system : reading.Systems) now += AudioRenderNanoseconds(system);
    // Nanoseconds of mixing are divided by elapsed milliseconds times 1e6, which is also
    // nanoseconds. With 25,000,000 ns mixed in 1000 ms this gives 0.025, shown as "2.50%".
    const double percent = double(now - reading.Nanoseconds) / (double(elapsed) * 1e6) * 100.0;
    // The current sum becomes the baseline of the next window, matching the clock restarted above.
    reading.Nanoseconds = now;
    // Two decimals with "." whatever the locale.
    reading.Label->setText(QString::number(percent, 'f', 2) + QLatin1Char('%'));
  }
}

void TBassAudioConfigPageForm::Save() {
  TBaseConfigPageForm::Save();
  fModule->SetUpdatePeriod(edBassUpdatePeriod->value());
  // Starts from the current settings and overwrites the four fields the page edits, so that
  // anything else in the structure keeps its value.
  TNetworkStreamSettings network = TBassNetworkStream::Settings();
  network.BufferMilliseconds = edNetworkBuffer->value();
  network.PreBufferPercent = edPreBufferAmount->value();
  // Seconds go back to milliseconds; the field's maximum of 32767 gives 32,767,000, which still
  // fits an int.
  network.ConnectionTimeout = edNetworkConnectionTimeout->value() * 1000;
  network.ReadTimeout = edNetworkReadTimeout->value() * 1000;
  TBassNetworkStream::SetSettings(network);
  fModule->SetDefaultRecordingPrebufferLength(edDefaultRecordPrebufferLength->value());
  fModule->SetOptions(TGUIEnumSet<TBassOptions>::FromCheckListBox(*clbOptions));
  // Copies the content into the module's existing object instead of replacing it, so the page's
  // copy stays separate and can be edited further after a Save.
  fModule->GetDefaultFileEncoderSettings()->Assign(fDefaultEncoderSettings);
}

void TBassAudioConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  // The running engine's values: the page's reach the files only through Save.
  const Ref<IConfiguration> config = Instance()->GetConfig();
  // Timeouts are written as the engine holds them, in milliseconds, without the page's rounding to
  // seconds unless Save has applied it.
  const TNetworkStreamSettings network = TBassNetworkStream::Settings();
  const auto write = [&config](const char* iKey, int iValue) {
    config->WriteInteger(kBassConfigCategory, kBassGeneralSection, QLatin1String(iKey), iValue);
  };
  write("UpdatePeriod", fModule->GetUpdatePeriod());
  write("NetworkBuffer", network.BufferMilliseconds);
  write("NetworkPreBuffer", network.PreBufferPercent);
  write("NetworkConnectionTimeout", network.ConnectionTimeout);
  // A negative read timeout is stored as 0.
  write("NetworkReadTimeout", std::max(network.ReadTimeout, 0));
  write("DefaultRecordingPrebufferLength", fModule->GetDefaultRecordingPrebufferLength());
  // The options and the recording format go to sections of their own, apart from the single
  // numbers above.
  TBassOptions::ToConfig(*config, kBassConfigCategory, kBassOptionsSection, fModule->GetOptions());
  config->WriteSectionValues(kBassConfigCategory, kBassDefaultFileFormatSection,
                             fModule->GetDefaultFileEncoderSettings()->GetConfig());
}
