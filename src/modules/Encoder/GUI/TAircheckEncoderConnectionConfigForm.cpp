/*
 * Edits a connection that records to files. The constructor builds the controls, DoLoad fills them
 * from the connection and DoSave writes them back, each after the base form has done its own part.
 * The file format takes a longer path: DoLoad clones the connection's encoder settings, the format
 * dialog changes the clone, and DoSave assigns it to the connection's settings. DoLoad therefore
 * has to run before the format button is used or the form is saved.
 */
#include "modules/Encoder/GUI/TAircheckEncoderConnectionConfigForm.h"

#include "modules/Encoder/ILocalEncoderConnections.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/GroupPages.h"
#include "GUI/FolderDialog.h"

#include "Classes/Base/Translate.h"
#include "Classes/Serialization/ISerializable.h"
#include "Playlist/IFileEncoder.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

const TConfigFormClass& TAircheckEncoderConnectionConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TAircheckEncoderConnectionConfigForm, TBaseEncoderConnectionConfigForm>(
          QStringLiteral("TAircheckEncoderConnectionConfigForm"), {SupportsObjectAttribute<IAircheckEncoderConnection>()});
  return info;
}

TAircheckEncoderConnectionConfigForm::TAircheckEncoderConnectionConfigForm(QWidget* iOwner, void* iData,
                                                                           const Ref<IInterface>& iObject,
                                                                           const Ref<IInstanceData>& iInstance)
    : TBaseEncoderConnectionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  // Replaces the general title that the base constructor has set.
  setWindowTitle(Translate("Configure Aircheck"));
  tsGeneral = AddPage(Translate("General"));

  QFormLayout* filenameRows = nullptr;
  gbFilename = AddPageGroup(tsGeneral, Translate("Filename"), filenameRows);
  edDirectory = new QLineEdit(gbFilename);
  edDirectory->setObjectName(QStringLiteral("edDirectory"));
  btnBrowse = new QPushButton(QStringLiteral("..."), gbFilename);
  btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
  connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowseClick(); });
  auto* directory = new QHBoxLayout;
  directory->addWidget(edDirectory, 1);
  directory->addWidget(btnBrowse);
  filenameRows->addRow(Translate("Output folder:"), directory);
  edFilenameFormat = new QLineEdit(gbFilename);
  edFilenameFormat->setObjectName(QStringLiteral("edFilenameFormat"));
  filenameRows->addRow(Translate("Filename format:"), edFilenameFormat);
  auto* extensionNote = new QLabel(Translate("(extension will be added automatically)"), gbFilename);
  // A disabled label is drawn greyed, which sets the note apart from the field names.
  extensionNote->setEnabled(false);
  filenameRows->addRow(QString(), extensionNote);

  QFormLayout* formatRows = nullptr;
  gbFileFormat = AddPageGroup(tsGeneral, Translate("File Format"), formatRows);
  lblFileFormat = new QLabel(gbFileFormat);
  lblFileFormat->setObjectName(QStringLiteral("lblFileFormat"));
  btnChangeFormat = new QPushButton(Translate("Change..."), gbFileFormat);
  btnChangeFormat->setObjectName(QStringLiteral("btnChangeFormat"));
  connect(btnChangeFormat, &QPushButton::clicked, this, [this] { btnChangeFormatClick(); });
  auto* format = new QHBoxLayout;
  format->addWidget(lblFileFormat, 1);
  format->addWidget(btnChangeFormat);
  formatRows->addRow(format);

  QFormLayout* settingsRows = nullptr;
  gbSettings = AddPageGroup(tsGeneral, Translate("Settings"), settingsRows);
  udSplitDuration = new QSpinBox(gbSettings);
  udSplitDuration->setObjectName(QStringLiteral("udSplitDuration"));
  // QSpinBox clamps values to its range: a stored duration of 5000 shows as 3600, and saving then
  // writes 3600. The upper limit equals 60 hours.
  udSplitDuration->setRange(0, 3600);
  settingsRows->addRow(Translate("Number of minutes after which a new file is started (0=disable):"),
                       udSplitDuration);
}

// Defined here and not in the header, which only forward-declares IFileEncoderSettings, the type
// that fEncoderSettings refers to.
TAircheckEncoderConnectionConfigForm::~TAircheckEncoderConnectionConfigForm() = default;

void TAircheckEncoderConnectionConfigForm::DoLoad() {
  TBaseEncoderConnectionConfigForm::DoLoad();
  // Used without a null check: the form class is declared for objects that support
  // IAircheckEncoderConnection, so the form must be opened on one.
  const Ref<IAircheckEncoderConnection> connection = Supports<IAircheckEncoderConnection>(Object());
  edDirectory->setText(connection->GetDirectory());
  edFilenameFormat->setText(connection->GetFilenameFormat());
  udSplitDuration->setValue(connection->GetSplitDuration());
  // Each load makes a new clone, so format changes not yet saved are dropped when the form loads
  // again.
  fEncoderSettings = Supports<IFileEncoderSettings>(connection->GetEncoderSettings()->Clone());
  lblFileFormat->setText(fEncoderSettings->GetSummary());
}

void TAircheckEncoderConnectionConfigForm::DoSave() {
  TBaseEncoderConnectionConfigForm::DoSave();
  const Ref<IAircheckEncoderConnection> connection = Supports<IAircheckEncoderConnection>(Object());
  connection->SetDirectory(edDirectory->text());
  connection->SetFilenameFormat(edFilenameFormat->text());
  connection->SetSplitDuration(udSplitDuration->value());
  // The connection keeps its own settings object and is assigned the clone's settings, so the two
  // objects stay separate after a save.
  connection->GetEncoderSettings()->Assign(fEncoderSettings);
}

void TAircheckEncoderConnectionConfigForm::btnBrowseClick() {
  BrowseForFolder(this, *edDirectory);
}

void TAircheckEncoderConnectionConfigForm::btnChangeFormatClick() {
  // The summary is renewed only when the dialog reports success. The label then shows the clone's
  // format, which the connection does not have until DoSave.
  if (ConfigureObjectByAdapter(Instance(), fEncoderSettings, nullptr))
    lblFileFormat->setText(fEncoderSettings->GetSummary());
}
