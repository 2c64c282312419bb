/*
 * Builds the dialog for an output file format and links its controls by name to properties of the
 * settings object. The chosen format drives the rest: UpdateControls enables the fields that apply
 * to it, after loading and on each change of the selection. CanSave refuses a custom format
 * without a file extension. Both compare the combo box index directly with the format enumeration,
 * so the order of the items matters.
 */
#include "modules/Audio/GUI/TBassFileEncoderSettingsConfigForm.h"

#include "modules/Audio/FileFormatCaptions.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/TEnum.h"
#include "Playlist/IFileEncoder.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TBassFileEncoderSettingsConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBassFileEncoderSettingsConfigForm, TBaseConfigForm>(
      QStringLiteral("TBassFileEncoderSettingsConfigForm"), {SupportsObjectAttribute<IFileEncoderSettings>()});
  return info;
}

// Delegates to the constructor below with this class's own description; the other one accepts a
// different description for the same dialog.
TBassFileEncoderSettingsConfigForm::TBassFileEncoderSettingsConfigForm(QWidget* iOwner, void* iData,
                                                                       const Ref<IInterface>& iObject,
                                                                       const Ref<IInstanceData>& iInstance)
    : TBassFileEncoderSettingsConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

TBassFileEncoderSettingsConfigForm::TBassFileEncoderSettingsConfigForm(const TConfigFormClass& iClass,
                                                                       QWidget* iOwner, void* iData,
                                                                       const Ref<IInterface>& iObject,
                                                                       const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("Configure Output File Format"));
  pcMain = new QTabWidget(pnlMain);
  auto* general = new QWidget(pcMain);
  pcMain->addTab(general, Translate("General"));

  gbFileFormat = new QGroupBox(Translate("File Format"), general);
  cbAudioFormat = new QComboBox(gbFileFormat);
  cbAudioFormat->setObjectName(QStringLiteral("cbAudioFormat"));
  // Captions are added in ordinal order, so an item's index equals its enumeration value. Sorting
  // or skipping items here would break UpdateControls and CanSave.
  for (int format = 0; format < TEnum<TEncoderFileFormat>::Count(); ++format)
    cbAudioFormat->addItem(FileFormatCaption(TEnum<TEncoderFileFormat>::FromOrd(format)));
  (new QVBoxLayout(gbFileFormat))->addWidget(cbAudioFormat);

  gbOptions = new QGroupBox(Translate("Options"), general);
  cbBitrate = new QComboBox(gbOptions);
  cbBitrate->setObjectName(QStringLiteral("cbBitrate"));
  // The listed rates are suggestions; being editable, the box also accepts a typed rate.
  cbBitrate->setEditable(true);
  for (const int rate : {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320})
    cbBitrate->addItem(QString::number(rate));
  cbBitrate->setCurrentText(QStringLiteral("128"));
  cbMode = new QComboBox(gbOptions);
  cbMode->setObjectName(QStringLiteral("cbMode"));
  // As with the formats, the index of an item is the ordinal of its mode.
  for (int mode = 0; mode < TEnum<TEncoderStereoMode>::Count(); ++mode)
    cbMode->addItem(TEnum<TEncoderStereoMode>::ToCaption(TEnum<TEncoderStereoMode>::FromOrd(mode)));
  edEncoderOptions = new QLineEdit(gbOptions);
  edEncoderOptions->setObjectName(QStringLiteral("edEncoderOptions"));
  edFileExtension = new QLineEdit(gbOptions);
  edFileExtension->setObjectName(QStringLiteral("edFileExtension"));
  auto* note = new QLabel(Translate("required for custom format, empty = default"), gbOptions);
  note->setEnabled(false);
  auto* options = new QFormLayout(gbOptions);
  options->addRow(Translate("Bit rate:"), cbBitrate);
  options->addRow(Translate("Mode:"), cbMode);
  options->addRow(Translate("Encoder options:"), edEncoderOptions);
  options->addRow(Translate("File extension:"), edFileExtension);
  options->addRow(QString(), note);

  auto* page = new QVBoxLayout(general);
  page->addWidget(gbFileFormat);
  page->addWidget(gbOptions);
  page->addStretch();
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);
  resize(420, 330);

  // The strings are property names of the settings object and have to match them exactly.
  LinkTo(cbAudioFormat, QStringLiteral("AudioFormat"));
  LinkTo(cbBitrate, QStringLiteral("Bitrate"));
  LinkTo(cbMode, QStringLiteral("Mode"));
  LinkTo(edEncoderOptions, QStringLiteral("EncoderOptions"));
  LinkTo(edFileExtension, QStringLiteral("FileExtension"));
  // Connected after the box is filled, because adding the first item already changes the current
  // index and would call UpdateControls during construction.
  connect(cbAudioFormat, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
}

// The explicit update is needed because the signal fires only when the index changes: loading the
// format that is already selected would leave the fields in their old state.
void TBassFileEncoderSettingsConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  UpdateControls();
}

void TBassFileEncoderSettingsConfigForm::UpdateControls() {
  const int format = cbAudioFormat->currentIndex();
  // Relies on the lossy formats lying side by side in the enumeration from effMP3 to effOpus; a
  // format inserted between them counts as lossy too. Other formats get no bit rate, and of those
  // the custom one alone keeps the encoder options.
  const bool lossy = format >= effMP3 && format <= effOpus;
  cbBitrate->setEnabled(lossy);
  edEncoderOptions->setEnabled(lossy || format == effCustom);
}

// Blanks do not count as an extension, so "  " is refused like an empty field. When there is no
// objection, ioCanSave is left untouched rather than set to true, which preserves a refusal made
// earlier.
void TBassFileEncoderSettingsConfigForm::CanSave(bool& ioCanSave) {
  if (cbAudioFormat->currentIndex() != effCustom || !edFileExtension->text().trimmed().isEmpty()) return;
  ShowMessage(Translate("A file extension is required for the custom format."));
  // Puts the cursor where the missing entry belongs.
  edFileExtension->setFocus();
  ioCanSave = false;
}
