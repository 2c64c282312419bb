/*
 * Lays out the page of a recording task's settings and moves the values between its controls and
 * the configuration. File names and recording ID are linked to properties by name; input number,
 * duration and format need conversion and are handled in DoLoad and DoSave. The encoder settings
 * are edited on a clone made in DoLoad, so the format methods work on fEncoderSettings and the
 * configuration sees the result only in DoSave.
 */
#include "modules/FileRecorder/GUI/TFileRecorderTaskConfigConfigForm.h"

#include "modules/FileRecorder/IFileRecorderTaskConfig.h"
#include "modules/Audio/GUI/OutputFileDialog.h"
#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/IFileEncoder.h"

#include "GUI/ActionEditors/ActionFormSheets.h"
#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/ConfigFormTools.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceTools.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Inputs are numbered from 1 but combo box rows from 0, so DoLoad subtracts one and DoSave adds
// it.
constexpr int kInputCount = 8;

// A control with a greyed note after it.
QHBoxLayout* NoteRow(QWidget* iControl, const QString& iNote) {
  auto* note = new QLabel(iNote, iControl->parentWidget());
  note->setEnabled(false);
  auto* row = new QHBoxLayout;
  row->addWidget(iControl, 1);
  row->addWidget(note);
  return row;
}

}  // namespace

const TConfigFormClass& TFileRecorderTaskConfigConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TFileRecorderTaskConfigConfigForm, TBaseConfigForm>(
      QStringLiteral("TFileRecorderTaskConfigConfigForm"), {SupportsObjectAttribute<IFileRecorderTaskConfig>()});
  return info;
}

TFileRecorderTaskConfigConfigForm::TFileRecorderTaskConfigConfigForm(QWidget* iOwner, void* iData,
                                                                     const Ref<IInterface>& iObject,
                                                                     const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  pcMain = new QTabWidget(pnlMain);
  tsGeneral = new QWidget(pcMain);
  pcMain->addTab(tsGeneral, Translate("General"));

  gbRecording = new QGroupBox(Translate("Recording Settings"), tsGeneral);
  cbInputNumber = new QComboBox(gbRecording);
  cbInputNumber->setObjectName(QStringLiteral("cbInputNumber"));
  for (int input = 1; input <= kInputCount; ++input)
    cbInputNumber->addItem(FormatText(Translate("File Recorder Input %d"), {input}));
  edDuration = new QLineEdit(gbRecording);
  edDuration->setObjectName(QStringLiteral("edDuration"));
  // Lets through digits or nothing at all, so a sign or a decimal point cannot be typed, while the
  // empty text for "unlimited" remains valid.
  edDuration->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edDuration));
  edRecordingID = new QLineEdit(gbRecording);
  edRecordingID->setObjectName(QStringLiteral("edRecordingID"));
  auto* recording = new QFormLayout(gbRecording);
  recording->addRow(Translate("Audio input:"), cbInputNumber);
  // NewBrowseRow fills in edFilename and btnFilename, so it has to run before the LinkTo and
  // connect calls below that use them. The same goes for the copy's row.
  recording->addRow(Translate("Output filename:"),
                    NewBrowseRow(gbRecording, edFilename, btnFilename, QStringLiteral("edFilename")));
  recording->addRow(Translate("Duration (seconds):"),
                    NoteRow(edDuration, Translate("(empty = unlimited/until stopped)")));
  recording->addRow(Translate("Recording ID:"), NoteRow(edRecordingID, Translate("(optional)")));

  gbFileFormat = new QGroupBox(Translate("File Format"), tsGeneral);
  rbDefaultFormat = new QRadioButton(Translate("Use default file format"), gbFileFormat);
  rbDefaultFormat->setObjectName(QStringLiteral("rbDefaultFormat"));
  rbSpecifyFormat = new QRadioButton(Translate("Specify file format:"), gbFileFormat);
  rbSpecifyFormat->setObjectName(QStringLiteral("rbSpecifyFormat"));
  btnFormat = new QPushButton(QStringLiteral("..."), gbFileFormat);
  btnFormat->setObjectName(QStringLiteral("btnFormat"));
  edFormat = new QLineEdit(gbFileFormat);
  edFormat->setObjectName(QStringLiteral("edFormat"));
  // Only a display of the summary; the format is changed through btnFormat.
  edFormat->setReadOnly(true);
  auto* specify = new QHBoxLayout;
  specify->addWidget(rbSpecifyFormat);
  specify->addWidget(edFormat, 1);
  specify->addWidget(btnFormat);
  auto* format = new QVBoxLayout(gbFileFormat);
  format->addWidget(rbDefaultFormat);
  format->addLayout(specify);

  gbAfterRecording = new QGroupBox(Translate("After Recording"), tsGeneral);
  auto* after = new QFormLayout(gbAfterRecording);
  after->addRow(Translate("Save copy as:"), NewBrowseRow(gbAfterRecording, edCopyFilename, btnCopyFilename,
                                                         QStringLiteral("edCopyFilename")));

  auto* page = new QVBoxLayout(tsGeneral);
  page->addWidget(gbRecording);
  page->addWidget(gbFileFormat);
  page->addWidget(gbAfterRecording);
  page->addStretch();
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);
  resize(520, 420);

  LinkTo(edFilename, QStringLiteral("Filename"));
  LinkTo(edRecordingID, QStringLiteral("RecordingID"));
  LinkTo(edCopyFilename, QStringLiteral("CopyFilename"));
  connect(btnFilename, &QPushButton::clicked, this, [this] { BrowseForFile(*edFilename); });
  connect(btnCopyFilename, &QPushButton::clicked, this, [this] { BrowseForFile(*edCopyFilename); });
  connect(btnFormat, &QPushButton::clicked, this, [this] { btnFormatClick(); });
  // One connection covers both choices: the two radio buttons share a parent and exclude each
  // other, so choosing the default format switches this one off and fires the signal too.
  connect(rbSpecifyFormat, &QRadioButton::toggled, this, [this] { UpdateFormatSummary(); });
}

TFileRecorderTaskConfigConfigForm::~TFileRecorderTaskConfigConfigForm() = default;

void TFileRecorderTaskConfigConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IFileRecorderTaskConfig> config = Supports<IFileRecorderTaskConfig>(Object());
  // Clamped so that a stored number outside the list still selects a row: 3 gives row 2, 0 gives
  // row 0, and 12 gives row 7, the last of the eight.
  cbInputNumber->setCurrentIndex(std::clamp(config->GetInputNumber() - 1, 0, cbInputNumber->count() - 1));
  const int duration = config->GetDuration();
  // A duration of 0 means no limit and is shown as an empty field, matching the note beside it.
  edDuration->setText(duration == 0 ? QString() : QString::number(duration));
  // Must be set before the radio buttons, whose toggled signal reads it through
  // UpdateFormatSummary().
  fEncoderSettings = Supports<IFileEncoderSettings>(config->GetEncoderSettings()->Clone());
  (config->GetEncoderSettingsOverride() ? rbSpecifyFormat : rbDefaultFormat)->setChecked(true);
  // Needed besides the signal: if the button already has the loaded state, toggled does not fire,
  // and the summary would still be that of the previous settings.
  UpdateFormatSummary();
}

void TFileRecorderTaskConfigConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  const Ref<IFileRecorderTaskConfig> config = Supports<IFileRecorderTaskConfig>(Object());
  config->SetInputNumber(cbInputNumber->currentIndex() + 1);
  bool valid = false;
  // The counterpart of DoLoad: an empty field does not convert, valid becomes false, and 0 is
  // stored. A number too large for an int ends the same way; "90" is stored as 90.
  const int duration = edDuration->text().toInt(&valid);
  config->SetDuration(valid ? duration : 0);
  config->SetEncoderSettingsOverride(rbSpecifyFormat->isChecked());
  // Written back even when the default format is chosen. The override flag alone decides which
  // format applies, so a format set up earlier is still there when the user returns to it.
  config->GetEncoderSettings()->Assign(fEncoderSettings);
}

Ref<IFileEncoderSettings> TFileRecorderTaskConfigConfigForm::CurrentSettings() const {
  if (rbSpecifyFormat->isChecked()) return fEncoderSettings;
  return GetBassAudioModule(Instance())->GetDefaultFileEncoderSettings();
}

void TFileRecorderTaskConfigConfigForm::UpdateFormatSummary() {
  // Blank for the default format, and also before the first DoLoad, while fEncoderSettings is
  // still null.
  edFormat->setText(rbSpecifyFormat->isChecked() && fEncoderSettings ? fEncoderSettings->GetSummary() : QString());
}

void TFileRecorderTaskConfigConfigForm::BrowseForFile(QLineEdit& ioEdit) {
  // SelectOutputFile gets the current name and replaces it in this local variable; the edit is
  // touched only when the call reports success.
  QString filename = ioEdit.text();
  if (SelectOutputFile(this, CurrentSettings()->GetExtension(),
                       GetDefaultDirectory(*Instance()->GetConfig(), ddFileRecorder, {}), filename))
    ioEdit.setText(filename);
}

void TFileRecorderTaskConfigConfigForm::btnFormatClick() {
  // The dialog works directly on fEncoderSettings. On Cancel the file names and the chosen radio
  // button stay as they are.
  if (!ConfigureObjectByAdapter(Instance(), fEncoderSettings, nullptr)) return;
  const QString extension = fEncoderSettings->GetExtension();
  edFilename->setText(WithExtension(edFilename->text(), extension));
  edCopyFilename->setText(WithExtension(edCopyFilename->text(), extension));
  rbSpecifyFormat->setChecked(true);
  // If "Specify file format:" was already chosen, setChecked changes nothing and sends no signal,
  // so the summary of the newly edited format has to be refreshed here.
  UpdateFormatSummary();
}
