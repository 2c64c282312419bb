/*
 * Lets the user set up a mixdown, runs it on a worker thread and shows how far it is. Start turns
 * the settings into a TMixdownRender, a second thread pulls the mix through it, and a timer on the
 * main thread polls its position. The worker posts a message when the mix ends or fails; that
 * message, a cancel and the destructor all lead to StopMixdown. A set fRender is the running
 * state, so it has to outlive the pull thread.
 */
#include "modules/Mixdown/GUI/TBassMixdownForm.h"

#include "modules/Mixdown/PlaylistMixdown.h"
#include "modules/Audio/GUI/OutputFileDialog.h"
#include "modules/Audio/GUI/TBassDSPPluginsConfigPageForm.h"
#include "modules/Audio/IBassDSPPluginList.h"
#include "modules/Audio/IFileEncoder.h"
#include "modules/Audio/TBassFileEncoderSettings.h"
#include "modules/Audio/TBassStreamDSPPluginList.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TGUIEnumSet.h"
#include "GUI/FormAttributes.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TCheckListBoxPopupMenu.h"

#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IPlaylistItem.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kPreferences = QStringLiteral("preferences");
const QString kSection = QStringLiteral("Mixdown");
const QString kDSPSectionPrefix = QStringLiteral("MixdownDSPPlugin");
// Posted by the pull thread and matched in DoProcessMessage; it carries one string, empty when the
// mix was completed.
const QString kEndedMessage = QStringLiteral("MIXDOWN_ENDED");
constexpr int kDefaultSampleRate = 44100;
// A region set holds the numbers 0 to 255.
constexpr int kLastRegion = 255;

QListWidget* NewCheckList(QWidget* iParent, const QString& iName) {
  auto* list = new QListWidget(iParent);
  list->setObjectName(iName);
  return list;
}

QString PositionText(double iSeconds) {
  return FormatDuration(QStringLiteral("hh:n!n:ss"), true, iSeconds);
}

}  // namespace

const TFormClass& TBassMixdownForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TBassMixdownForm, TBaseInstanceForm>(QStringLiteral("TBassMixdownForm"),
                                                                                      {});
  return info;
}

TBassMixdownForm::TBassMixdownForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                   const Ref<IPlaylist>& iItems)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance),
      fPlaylist(MixdownTimeline(iInstance, iItems)),
      fTimer(new QTimer(this)) {
  setObjectName(QStringLiteral("BassMixdownForm"));
  setWindowTitle(Translate("Mixdown"));
  fDuration = fPlaylist->GetDuration();
  pcMain = new QTabWidget(this);

  tsOutputFile = new QWidget(pcMain);
  pcMain->addTab(tsOutputFile, Translate("Output File"));
  lblFormat = new QLabel(tsOutputFile);
  lblFormat->setObjectName(QStringLiteral("lblFormat"));
  btnChangeFormat = new QPushButton(Translate("Change..."), tsOutputFile);
  btnChangeFormat->setObjectName(QStringLiteral("btnChangeFormat"));
  edFilename = new QLineEdit(tsOutputFile);
  edFilename->setObjectName(QStringLiteral("edFilename"));
  btnSelectFile = new QPushButton(Translate("Select..."), tsOutputFile);
  btnSelectFile->setObjectName(QStringLiteral("btnSelectFile"));
  edSampleRate = new QLineEdit(QString::number(kDefaultSampleRate), tsOutputFile);
  edSampleRate->setObjectName(QStringLiteral("edSampleRate"));
  // Keeps out signs and letters, but an empty field, 0 or a number too large for an int still gets
  // through; SampleRate() deals with those.
  edSampleRate->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edSampleRate));
  auto* format = new QHBoxLayout;
  format->addWidget(lblFormat, 1);
  format->addWidget(btnChangeFormat);
  auto* file = new QHBoxLayout;
  file->addWidget(edFilename, 1);
  file->addWidget(btnSelectFile);
  auto* output = new QFormLayout(tsOutputFile);
  output->addRow(Translate("Format:"), format);
  output->addRow(Translate("Filename:"), file);
  output->addRow(Translate("Sample rate:"), edSampleRate);

  tsRegions = new QWidget(pcMain);
  pcMain->addTab(tsRegions, Translate("Regions"));
  clbRegions = NewCheckList(tsRegions, QStringLiteral("clbRegions"));
  (new QVBoxLayout(tsRegions))->addWidget(clbRegions);

  tsCueSheet = new QWidget(pcMain);
  pcMain->addTab(tsCueSheet, Translate("Cue Sheet"));
  cbCueSheet = new QCheckBox(Translate("Create a cue sheet file including the following item types"), tsCueSheet);
  cbCueSheet->setObjectName(QStringLiteral("cbCueSheet"));
  clbCueSheetItemTypes = NewCheckList(tsCueSheet, QStringLiteral("clbCueSheetItemTypes"));
  auto* cueSheet = new QVBoxLayout(tsCueSheet);
  cueSheet->addWidget(cbCueSheet);
  cueSheet->addWidget(clbCueSheetItemTypes, 1);

  tsSoundProcessing = new QWidget(pcMain);
  pcMain->addTab(tsSoundProcessing, Translate("Sound Processing"));
  fDSPPluginsConfigPage = TBassDSPPluginsConfigPageForm::Create(tsSoundProcessing, iInstance);
  (new QVBoxLayout(tsSoundProcessing))->addWidget(fDSPPluginsConfigPage);

  gbProgress = new QGroupBox(Translate("Progress"), this);
  lblTitle = new QLabel(gbProgress);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  lblPosition = new QLabel(QStringLiteral("0:00:00"), gbProgress);
  lblPosition->setObjectName(QStringLiteral("lblPosition"));
  pbProgress = new QProgressBar(gbProgress);
  pbProgress->setObjectName(QStringLiteral("pbProgress"));
  pbProgress->setRange(0, kProgressMaximum);
  pbProgress->setValue(0);
  pbProgress->setTextVisible(false);
  auto* progressTop = new QHBoxLayout;
  progressTop->addWidget(lblTitle, 1);
  progressTop->addWidget(lblPosition);
  auto* progress = new QVBoxLayout(gbProgress);
  progress->addLayout(progressTop);
  progress->addWidget(pbProgress);

  btnStart = new QPushButton(Translate("Start"), this);
  btnStart->setObjectName(QStringLiteral("btnStart"));
  btnClose = new QPushButton(Translate("Close"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnStart);
  buttons->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcMain, 1);
  layout->addWidget(gbProgress);
  layout->addLayout(buttons);
  resize(560, 520);

  connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
  connect(btnChangeFormat, &QPushButton::clicked, this, [this] { btnChangeFormatClick(); });
  connect(btnSelectFile, &QPushButton::clicked, this, [this] { btnSelectFileClick(); });
  connect(clbRegions, &QListWidget::itemChanged, this, [this] { ReadListSets(); });
  connect(clbCueSheetItemTypes, &QListWidget::itemChanged, this, [this] { ReadListSets(); });
  fTimer->setInterval(100);
  connect(fTimer, &QTimer::timeout, this, [this] { UpdateProgress(); });
  LoadPreferences();
}

// Stopping comes first, so that nothing renders while the settings are written. The plug-in page
// is a child widget, deleted by the base class after this class's members are gone; it gives up
// the list here, while fDSPPlugins still holds it.
TBassMixdownForm::~TBassMixdownForm() {
  StopMixdown(TStopReason::Destroyed);
  SavePreferences();
  fDSPPluginsConfigPage->SetList(nullptr);
}

void TBassMixdownForm::LoadPreferences() {
  const Ref<IConfiguration> config = Instance()->GetConfig();
  const auto settings = MakeRef<TBassFileEncoderSettings>(Instance());
  settings->SetConfig(config->ReadSectionValues(kPreferences, kSection));
  fEncoderSettings = settings;
  lblFormat->setText(fEncoderSettings->GetSummary());
  TByteSet all;
  all.set();
  fIncludedRegions = TextToByteSet(config->ReadString(kPreferences, kSection, QStringLiteral("Regions"), QStringLiteral("0")), all);
  cbCueSheet->setChecked(config->ReadOnOff(kPreferences, kSection, QStringLiteral("CueSheet"), false));
  const QString types = config->ReadString(kPreferences, kSection, QStringLiteral("CueSheetItemTypes"), {});
  // With no types stored the text is empty, which selects all of them instead of none.
  fCueSheetItemTypes = types.isEmpty() ? TPlaylistItemTypes::AllValues() : TPlaylistItemTypes::FromText(types);
  edSampleRate->setText(
      QString::number(config->ReadInteger(kPreferences, kSection, QStringLiteral("Samplerate"), kDefaultSampleRate)));
  const auto plugins = MakeRef<TBassStreamDSPPluginList>(Instance(), true);
  plugins->SetConfig(config->ReadMultiSectionValues(kPreferences, kDSPSectionPrefix));
  plugins->SetActive(true);
  fDSPPlugins = plugins;
  // The page gets the very list that StartMixdown hands to the render and SavePreferences writes
  // back, so nothing has to be copied from the tab.
  fDSPPluginsConfigPage->SetList(fDSPPlugins);

  // ReadListSets reads both lists. Were it called while the regions are filled in, the item types'
  // list would still be empty and would wipe fCueSheetItemTypes before it is shown; the blockers
  // hold the signals back until the function returns.
  const QSignalBlocker regionsQuiet(clbRegions);
  RegionsToCheckListBox(*clbRegions, fIncludedRegions, kLastRegion, *Instance()->GetEffectiveRegionNames(true));
  const QSignalBlocker typesQuiet(clbCueSheetItemTypes);
  TGUIEnumSet<TPlaylistItemTypes>::ToCheckListBox(*clbCueSheetItemTypes, fCueSheetItemTypes);
  EnsureCheckListBoxPopupMenu(*clbCueSheetItemTypes).UpdateInitialState();
  for (QListWidget* list : {clbRegions, clbCueSheetItemTypes})
    EnsureCheckListBoxPopupMenu(*list).OnSelectionChange = [this](TCheckListBoxPopupMenu&) { ReadListSets(); };
}

void TBassMixdownForm::SavePreferences() {
  const Ref<IConfiguration> config = Instance()->GetConfig();
  // The encoder's values go in first: the dialog's own keys below are written to the same section
  // and have the last word.
  config->WriteSectionValues(kPreferences, kSection, Supports<IBassFileEncoderSettings>(fEncoderSettings)->GetEmbeddedConfig());
  config->WriteString(kPreferences, kSection, QStringLiteral("Regions"), ByteSetToText(fIncludedRegions));
  config->WriteOnOff(kPreferences, kSection, QStringLiteral("CueSheet"), cbCueSheet->isChecked());
  config->WriteString(kPreferences, kSection, QStringLiteral("CueSheetItemTypes"),
                      TPlaylistItemTypes::ToText(fCueSheetItemTypes));
  config->WriteMultiSectionValues(kPreferences, kDSPSectionPrefix, fDSPPlugins->GetConfig());
  // The rate in effect, not the text: an empty field is stored as 44100.
  config->WriteInteger(kPreferences, kSection, QStringLiteral("Samplerate"), SampleRate());
}

// Reads both lists whichever one changed, so it may run only once both are filled.
void TBassMixdownForm::ReadListSets() {
  // The list holds every region.
  fIncludedRegions = RegionsFromCheckListBox(*clbRegions, {});
  fCueSheetItemTypes = TGUIEnumSet<TPlaylistItemTypes>::FromCheckListBox(*clbCueSheetItemTypes);
}

// Turns the field into a usable rate: "48000" gives 48000, while "", "0" and "99999999999" (more
// than an int holds, so toInt reports failure) give 44100.
int TBassMixdownForm::SampleRate() const {
  bool valid = false;
  const int rate = edSampleRate->text().toInt(&valid);
  return valid && rate > 0 ? rate : kDefaultSampleRate;
}

// On a false return neither label nor name changes. Otherwise the file name follows the new
// format's extension.
void TBassMixdownForm::btnChangeFormatClick() {
  if (!ConfigureObjectByAdapter(Instance(), fEncoderSettings, nullptr)) return;
  lblFormat->setText(fEncoderSettings->GetSummary());
  edFilename->setText(WithExtension(edFilename->text(), fEncoderSettings->GetExtension()));
}

void TBassMixdownForm::btnSelectFileClick() {
  QString filename = edFilename->text();
  if (SelectOutputFile(this, fEncoderSettings->GetExtension(), {}, filename)) edFilename->setText(filename);
}

void TBassMixdownForm::btnStartClick() {
  if (!Running()) {
    StartMixdown();
    return;
  }
  StopMixdown(TStopReason::Canceled);
  // After StopMixdown, which leaves the bar full.
  pbProgress->setValue(0);
  ShowMessage(Translate("Mixdown was canceled."));
}

// Cue sheet if wanted, then render, then thread; the buttons and the timer change last, so an
// exception from the first two leaves the dialog idle and ready for another start.
void TBassMixdownForm::StartMixdown() {
  if (edFilename->text().isEmpty()) {
    ShowMessage(Translate("Please select an output file first."));
    return;
  }
  // The name the encoder would give the file: the cue sheet, written first, names the audio file.
  QString filename = edFilename->text();
  // With the extension wav, "mix" becomes "mix.wav" and its cue sheet "mix.wav.cue"; "mix.old" has
  // a suffix already and stays as it is.
  if (QFileInfo(filename).suffix().isEmpty()) filename += QLatin1Char('.') + fEncoderSettings->GetExtension();
  try {
    if (cbCueSheet->isChecked())
      fPlaylist->CreateCueSheet(filename, 0, fIncludedRegions, fCueSheetItemTypes)->SaveToFile(filename + QStringLiteral(".cue"));
    TMixdownSetup setup;
    setup.SampleRate = SampleRate();
    setup.Channels = 2;
    setup.IncludedRegions = fIncludedRegions;
    setup.Settings = fEncoderSettings;
    setup.DSPPlugins = fDSPPlugins;
    // Called from the multiplexer's message handling, so the label is not touched directly: the
    // title travels by value in a queued call, which runs on the label's own thread and is dropped
    // if the label is deleted first. A null item clears the title.
    setup.OnItemStarted = [this](TBassStreamMultiplexer&, const Ref<IPlaylistItem>& iItem, std::uint8_t) {
      const QString title = iItem ? iItem->GetTitle() : QString();
      QMetaObject::invokeMethod(lblTitle, [label = lblTitle, title] { label->setText(title); }, Qt::QueuedConnection);
    };
    fRender = std::make_unique<TMixdownRender>(Instance(), fPlaylist, setup, filename);
  } catch (const std::exception& error) {
    fRender.reset();
    ShowException(error);
    return;
  }
  // Has to happen before the thread exists: after an earlier run the flag is still set, and Pull
  // would return false on its first pass without mixing anything.
  fStopPulling = false;
  // The worker reaches fRender through this, without owning it, so the render may only be freed
  // after the thread. An exception must not leave the thread function; it is turned into a text
  // instead.
  fPullThread = std::make_unique<TSimpleThread>(false, QStringLiteral("Mixdown PullThread"), [this] {
    QString error;
    bool ended = false;
    try {
      ended = fRender->Pull(fStopPulling);
    } catch (const std::exception& failure) {
      error = QString::fromUtf8(failure.what());
    }
    // Three outcomes: the mix ended (ended true, no text), it failed (a text), or it was stopped
    // (neither). The stopped case stays silent, because StopMixdown is then already at work on the
    // main thread.
    if (ended || !error.isEmpty())
      MessageQueue().EnqueueMessage(MakeRef<TBaseMessage>(kEndedMessage, QVariantList{error}, 0));
  });
  btnStart->setText(Translate("Stop"));
  btnClose->setEnabled(false);
  fTimer->start();
}

// The one way out of a run. With no render it does nothing, so the destructor may call it after a
// run that is over.
void TBassMixdownForm::StopMixdown(TStopReason iReason) {
  if (!fRender) return;
  // The order is binding: the flag makes Pull return before its next block, dropping the thread
  // relies on that return, and only afterwards may the render that Pull works on be freed.
  fStopPulling = true;
  fPullThread.reset();
  fTimer->stop();
  // A last reading while the render still exists; it leaves the final position in the label. The
  // bar is then set full, as the position may fall just short of the duration.
  UpdateProgress();
  pbProgress->setValue(kProgressMaximum);
  // Stops the encoder (the file keeps what was encoded), frees the multiplexer, detaches the chain
  // and frees the mix.
  fRender.reset();
  if (iReason == TStopReason::Destroyed) return;
  btnStart->setText(Translate("Start"));
  // Enabled before setFocus, which has no effect on a disabled button. As the default button it
  // makes Enter close the dialog instead of starting again.
  btnClose->setEnabled(true);
  btnClose->setDefault(true);
  btnClose->setFocus();
}

// At 50 s of a 200 s time line the bar stands at 10000 * 0.25 = 2500. The clamp holds it at 10000
// if the position runs past the duration.
void TBassMixdownForm::UpdateProgress() {
  if (!fRender) return;
  const double position = fRender->Position();
  // A time line of zero-length items has no length to divide by: it is all done at once.
  pbProgress->setValue(fDuration > 0 ? int(kProgressMaximum * std::clamp(position / fDuration, 0.0, 1.0))
                                     : kProgressMaximum);
  lblPosition->setText(PositionText(position));
}

void TBassMixdownForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseInstanceForm::DoProcessMessage(iMessage);
  // An end message can still be queued when the user cancels; by the time it is handled fRender is
  // empty, and the user is not told twice.
  if (iMessage->GetMessageType() != kEndedMessage || !fRender) return;
  StopMixdown(TStopReason::Ended);
  const QString error = iMessage->GetDataCount() > 0 ? iMessage->GetData(0).toString() : QString();
  if (error.isEmpty())
    ShowMessage(Translate("Mixdown completed successfully."));
  else
    ShowMessage(error);
}

void TBassMixdownForm::reject() {
  // Escape and "Close" alike: not while the mixdown runs.
  if (!Running()) TBaseInstanceForm::reject();
}

// The window's own close button arrives here; ignoring the event keeps the dialog open.
void TBassMixdownForm::closeEvent(QCloseEvent* iEvent) {
  if (Running())
    iEvent->ignore();
  else
    TBaseInstanceForm::closeEvent(iEvent);
}
