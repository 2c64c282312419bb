/*
 * Puts a recorder on screen and lets the toolbar and remote commands work it. Clicks and commands
 * both end in the TAircheckRecorder that the window owns, which decides by its state whether a
 * step is allowed; UpdateControls then reads that state back into the buttons, the meter and the
 * file name. A timer refreshes only the file name and duration. Code that changes the recorder's
 * state by way of Recorder() therefore has to call UpdateControls itself.
 */
#include "modules/AircheckRecorder/GUI/TAircheckRecorderToolWindowForm.h"

#include "modules/AircheckRecorder/TAircheckRecorder.h"
#include "modules/Audio/GUI/OutputFileDialog.h"
#include "modules/Audio/GUI/TPeakmeter.h"
#include "modules/Audio/IFileEncoder.h"

#include "GUI/MessageDialogs.h"

#include "Playlist/IAudioSource.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Tools/TextTemplates.h"

#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kToolbarHeight = 26;
constexpr int kMeterHeight = 26;
// In milliseconds, as QTimer counts.
constexpr int kUpdateInterval = 1000;

}  // namespace

const TFormClass& TAircheckRecorderToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TAircheckRecorderToolWindowForm, TBaseToolWindowForm>(
      QStringLiteral("TAircheckRecorderToolWindowForm"),
      {ClassIDAttribute(QStringLiteral("AircheckRecorder")), ClassDescriptionAttribute(QStringLiteral("Aircheck recorder"))});
  return info;
}

// The recorder made here is not told to Listen: its commands arrive through DoExecuteCommand, from
// the window's own queue.
TAircheckRecorderToolWindowForm::TAircheckRecorderToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseToolWindowForm(FormClassInfo(), iOwner, iInstance),
      pnlToolbar(new QWidget(pnlMain)),
      fPeakmeter(new TPeakmeter(pnlMain, iInstance)),
      pnlFilename(new QLabel(pnlMain)),
      tmrUpdate(new QTimer(this)),
      fRecorder(MakeRef<TAircheckRecorder>(iInstance)) {
  pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
  pnlToolbar->setFixedHeight(kToolbarHeight);
  fPeakmeter->setObjectName(QStringLiteral("fPeakmeter"));
  fPeakmeter->setFixedHeight(kMeterHeight);
  pnlFilename->setObjectName(QStringLiteral("pnlFilename"));
  pnlFilename->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(pnlToolbar);
  layout->addWidget(fPeakmeter);
  layout->addWidget(pnlFilename);

  // Has to exist before UpdateControls at the end of the constructor, which sets the state of its
  // buttons.
  fToolbar = std::make_unique<TAircheckRecorderToolbar>(*pnlToolbar);
  fToolbar->OnButtonClick = [this](auto&, TAircheckRecorderToolbarButton iButton, Qt::KeyboardModifiers) {
    ToolbarButtonClick(iButton);
  };
  tmrUpdate->setInterval(kUpdateInterval);
  QObject::connect(tmrUpdate, &QTimer::timeout, this, [this] { UpdateFilenamePanel(); });
  tmrUpdate->start();
  SetRemoteID(QStringLiteral("AIRCHECK"));
  UpdateControls();
}

TAircheckRecorderToolWindowForm::~TAircheckRecorderToolWindowForm() {
  // The meter is a child widget and is deleted only after this class's members, so it has to let
  // go of the recording here, before the recorder closes it.
  fPeakmeter->SetLevelInfo(nullptr);
  // Pauses first when recording: the file is complete when the window is gone.
  fRecorder->CloseRecording();
}

TToolWindowCapabilities TAircheckRecorderToolWindowForm::GetCapabilities() const {
  TToolWindowCapabilities capabilities = TBaseToolWindowForm::GetCapabilities();
  capabilities.Include(twcExecuteCommand);
  return capabilities;
}

int TAircheckRecorderToolWindowForm::GetPreferredHeight() {
  // The layout has no margins, so with a label 16 high and a border of 1 this is 26 + 2 + 26 + 2 +
  // 16 = 72, plus 2 for the borders: 74.
  return pnlMain->layout()->sizeHint().height() + 2 * fBorderWidth;
}

Ref<IConfigValues> TAircheckRecorderToolWindowForm::GetConfig() {
  const Ref<IConfigValues> values = TBaseToolWindowForm::GetConfig();
  values->AddStrings(fRecorder->GetConfig());
  return values;
}

// The base and the recorder read their keys from the same set of values, just as GetConfig merges
// both into one.
void TAircheckRecorderToolWindowForm::SetConfig(const Ref<IConfigValues>& iConfig) {
  TBaseToolWindowForm::SetConfig(iConfig);
  fRecorder->SetConfig(iConfig);
}

void TAircheckRecorderToolWindowForm::DoExecuteCommand(const QString& iCommand) {
  // The window's queue has nobody to show an error to: a scheduled OPEN that fails is logged.
  fRecorder->ExecuteCommandLogged(iCommand);
  // Needed after a failed or refused command too, since the logged call does not tell whether the
  // state changed.
  UpdateControls();
}

void TAircheckRecorderToolWindowForm::ToolbarButtonClick(TAircheckRecorderToolbarButton iButton) {
  switch (iButton) {
    case artbRecord:
      fRecorder->StartRecording();
      break;
    case artbPause:
      fRecorder->PauseRecording();
      break;
    case artbOpen:
      OpenInteractively();
      break;
    case artbClose:
      fRecorder->CloseRecording();
      break;
  }
  UpdateControls();
}

void TAircheckRecorderToolWindowForm::OpenInteractively() {
  // Checked before the dialog, so that nobody is asked for a file that the recorder would then
  // refuse to open.
  if (fRecorder->GetState() != asNotInitialized) return;
  const QString extension = fRecorder->GetEncoderSettings()->GetExtension();
  TTemplateInputs inputs;
  inputs.Value = Instance()->FakeNow();
  const QString suggested = ExpandTextTemplate(fRecorder->GetFilenameFormat(), Instance(), nullptr, inputs);
  // This is only the suggestion; the dialog may replace it. With the name 20240131-120000 and the
  // extension mp3 it reads 20240131-120000.mp3.
  QString filename = suggested + QLatin1Char('.') + extension;
  if (!SelectOutputFile(this, extension, fRecorder->GetDefaultFolder(), filename)) return;
  try {
    // The chosen name is expanded as a template once more in there, so time codes typed into the
    // dialog take effect. If the call throws, the state is still asNotInitialized and Open can be
    // tried again.
    fRecorder->SetupMixerAndRecording(filename);
  } catch (const std::exception& error) {
    ShowException(error);
  }
}

void TAircheckRecorderToolWindowForm::UpdateControls() {
  const TAircheckState state = fRecorder->GetState();
  fToolbar->SetEnabled(artbRecord, state == asPaused);
  fToolbar->SetEnabled(artbPause, state == asActive);
  fToolbar->SetEnabled(artbOpen, state == asNotInitialized);
  // Close is offered only while paused, so a user pauses first; CloseRecording itself would also
  // accept a running recording and pause it.
  fToolbar->SetEnabled(artbClose, state == asPaused);
  fToolbar->SetActive(artbRecord, state == asActive);
  fToolbar->SetActive(artbPause, state == asPaused);
  // After a close this hands the meter an empty reference, which replaces the finished recording.
  fPeakmeter->SetLevelInfo(fRecorder->GetLevelInfo());
  fPeakmeter->SetMuted(state != asActive);
  UpdateFilenamePanel();
}

void TAircheckRecorderToolWindowForm::UpdateFilenamePanel() {
  const QString filename = fRecorder->GetCurrentFilename();
  // Name and state are read under separate locks, so a file may open or close in between. Testing
  // both clears the panel in either case: closed meanwhile gives asNotInitialized, opened
  // meanwhile gives an empty name.
  if (fRecorder->GetState() == asNotInitialized || filename.isEmpty()) {
    pnlFilename->clear();
    return;
  }
  const QString duration = FormatDuration(QStringLiteral("hh:n!n:ss"), true, fRecorder->GetRecordedDuration());
  pnlFilename->setText(FormatText(QStringLiteral("(%s) %s"), {duration, QFileInfo(filename).fileName()}));
}
