/*
 * Lets the user edit one recorder window's file format, audio input, output folder and name
 * template. DoLoad fills the fields from the recorder of the window being configured and takes a
 * copy of its encoder settings; the format button edits that copy, and DoSave writes the fields
 * and the copy back. Until DoSave runs, the recorder keeps its old values. If the form being
 * configured is not a TAircheckRecorderToolWindowForm, loading and saving stop after the base's
 * part.
 */
#include "modules/AircheckRecorder/GUI/TAircheckRecorderToolWindowConfigForm.h"

#include "modules/AircheckRecorder/GUI/TAircheckRecorderToolWindowForm.h"
#include "modules/AircheckRecorder/TAircheckRecorder.h"
#include "modules/Audio/IFileEncoder.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TabSheets.h"
#include "GUI/FolderDialog.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Serialization/ISerializable.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Has to agree with the range 1 to 8 that TAircheckRecorder::SetInputNumber clamps to: a ninth
// entry would be offered here but saved as input 8.
constexpr int kInputCount = 8;

}  // namespace

const TConfigFormClass& TAircheckRecorderToolWindowConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TAircheckRecorderToolWindowConfigForm, TBaseToolWindowConfigForm>(
          QStringLiteral("TAircheckRecorderToolWindowConfigForm"),
          {SupportsToolWindowAttribute(TAircheckRecorderToolWindowForm::FormClassInfo())});
  return info;
}

TAircheckRecorderToolWindowConfigForm::TAircheckRecorderToolWindowConfigForm(QWidget* iOwner, void* iData,
                                                                             const Ref<IInterface>& iObject,
                                                                             const Ref<IInstanceData>& iInstance)
    : TBaseToolWindowConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  // Position 0 puts this page first, ahead of any the base has made.
  tsGeneral = InsertSheet(*pcMain, 0, QStringLiteral("tsGeneral"), Translate("General"));

  gbFileFormat = new QGroupBox(Translate("File Format"), tsGeneral);
  gbFileFormat->setObjectName(QStringLiteral("gbFileFormat"));
  lblFileFormat = new QLabel(gbFileFormat);
  lblFileFormat->setObjectName(QStringLiteral("lblFileFormat"));
  btnChangeFormat = new QPushButton(Translate("Change..."), gbFileFormat);
  btnChangeFormat->setObjectName(QStringLiteral("btnChangeFormat"));
  connect(btnChangeFormat, &QPushButton::clicked, this, [this] { btnChangeFormatClick(); });
  auto* format = new QHBoxLayout(gbFileFormat);
  format->addWidget(lblFileFormat, 1);
  format->addWidget(btnChangeFormat);

  gbAudioSettings = new QGroupBox(Translate("Audio Settings"), tsGeneral);
  gbAudioSettings->setObjectName(QStringLiteral("gbAudioSettings"));
  cbInput = new QComboBox(gbAudioSettings);
  cbInput->setObjectName(QStringLiteral("cbInput"));
  // Entries are added in number order from 1, so the list index is the input number less one;
  // DoLoad and DoSave both count on that.
  for (int input = 1; input <= kInputCount; ++input)
    cbInput->addItem(FormatText(Translate("Aircheck Input %d"), {input}));
  (new QFormLayout(gbAudioSettings))->addRow(Translate("Audio input:"), cbInput);

  gbFilename = new QGroupBox(Translate("Filename"), tsGeneral);
  gbFilename->setObjectName(QStringLiteral("gbFilename"));
  edDefaultFolder = new QLineEdit(gbFilename);
  edDefaultFolder->setObjectName(QStringLiteral("edDefaultFolder"));
  btnBrowse = new QPushButton(QStringLiteral("..."), gbFilename);
  btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
  connect(btnBrowse, &QPushButton::clicked, this, [this] { BrowseForFolder(this, *edDefaultFolder); });
  auto* folder = new QHBoxLayout;
  folder->addWidget(edDefaultFolder, 1);
  folder->addWidget(btnBrowse);
  edFilenameFormat = new QLineEdit(gbFilename);
  edFilenameFormat->setObjectName(QStringLiteral("edFilenameFormat"));
  // The extension is taken from the encoder settings when a name is built: with an mp3 format the
  // template "show" gives show.mp3, while "show.mp3" would give show.mp3.mp3.
  auto* extensionNote = new QLabel(Translate("(extension will be added automatically)"), gbFilename);
  extensionNote->setEnabled(false);
  auto* filenameRows = new QFormLayout(gbFilename);
  filenameRows->addRow(Translate("Output folder:"), folder);
  filenameRows->addRow(Translate("Filename format:"), edFilenameFormat);
  filenameRows->addRow(QString(), extensionNote);

  auto* sheet = new QVBoxLayout(tsGeneral);
  sheet->addWidget(gbFileFormat);
  sheet->addWidget(gbAudioSettings);
  sheet->addWidget(gbFilename);
  sheet->addStretch(1);
}

// Defined here because the header only forward-declares IFileEncoderSettings, and releasing
// fEncoderSettings needs the full type.
TAircheckRecorderToolWindowConfigForm::~TAircheckRecorderToolWindowConfigForm() = default;

void TAircheckRecorderToolWindowConfigForm::FormCreate() {
  TBaseToolWindowConfigForm::FormCreate();
  // In place of the base's caption, the window's kind.
  setWindowTitle(Translate("Configure Aircheck Recorder"));
}

void TAircheckRecorderToolWindowConfigForm::DoLoad() {
  TBaseToolWindowConfigForm::DoLoad();
  const auto* window = dynamic_cast<TAircheckRecorderToolWindowForm*>(fForm);
  if (!window) return;
  const Ref<TAircheckRecorder>& recorder = window->Recorder();
  // A clone, so that changes made through the format button do not reach the recorder before
  // DoSave.
  fEncoderSettings = Supports<IFileEncoderSettings>(recorder->GetEncoderSettings()->Clone());
  lblFileFormat->setText(fEncoderSettings->GetSummary());
  // Input 3 selects index 2; the clamp keeps the selection on an existing entry.
  cbInput->setCurrentIndex(std::clamp(recorder->GetInputNumber() - 1, 0, cbInput->count() - 1));
  edDefaultFolder->setText(recorder->GetDefaultFolder());
  edFilenameFormat->setText(recorder->GetFilenameFormat());
}

void TAircheckRecorderToolWindowConfigForm::DoSave() {
  TBaseToolWindowConfigForm::DoSave();
  const auto* window = dynamic_cast<TAircheckRecorderToolWindowForm*>(fForm);
  if (!window) return;
  const Ref<TAircheckRecorder>& recorder = window->Recorder();
  // The way back from index to number: index 2 is saved as input 3. The recorder uses the number
  // at its next open, so a file already open stays on its input.
  recorder->SetInputNumber(cbInput->currentIndex() + 1);
  // Copies the values into the recorder's own settings object, which it keeps for life; the
  // dialog's copy stays separate.
  recorder->GetEncoderSettings()->Assign(fEncoderSettings);
  recorder->SetDefaultFolder(edDefaultFolder->text());
  recorder->SetFilenameFormat(edFilenameFormat->text());
}

// Works on the copy made by DoLoad, so DoLoad has to come first. The label is rewritten only when
// the format dialog reports a change by returning true.
void TAircheckRecorderToolWindowConfigForm::btnChangeFormatClick() {
  if (ConfigureObjectByAdapter(Instance(), fEncoderSettings, nullptr))
    lblFileFormat->setText(fEncoderSettings->GetSummary());
}
