/*
 * Edits the iTunes library's file, path substitution and playlist pattern, and previews the
 * pattern. The text boxes are copied by hand: DoLoad() reads the values through IiTunesDatabase
 * and DoSave() writes them back, so a new setting needs a line in both. The preview is made from
 * the pattern's text box and not from the database, so it follows typing that is not saved yet.
 */
#include "modules/MiscDatabases/GUI/TiTunesDatabaseConfigForm.h"

#include "modules/MiscDatabases/IiTunesDatabase.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/GroupPages.h"
#include "GUI/FileDialogFilters.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Tools/TextTemplates.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

const TConfigFormClass& TiTunesDatabaseConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TiTunesDatabaseConfigForm, TBaseDatabaseConfigForm>(
      QStringLiteral("TiTunesDatabaseConfigForm"), {SupportsObjectAttribute<IiTunesDatabase>()});
  return info;
}

TiTunesDatabaseConfigForm::TiTunesDatabaseConfigForm(QWidget* iOwner, void* iData,
                                                     const Ref<IInterface>& iObject,
                                                     const Ref<IInstanceData>& iInstance)
    : TBaseDatabaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  tsSettings = AddPage(Translate("Settings"));
  tsSettings->setObjectName(QStringLiteral("tsSettings"));
  QHBoxLayout* row = nullptr;
  gbFilename = AddPageGroup(tsSettings, Translate("iTunes Music Library.xml File"), row);
  edFilename = new QLineEdit(gbFilename);
  edFilename->setObjectName(QStringLiteral("edFilename"));
  btnSelectFile = new QPushButton(QStringLiteral("..."), gbFilename);
  btnSelectFile->setObjectName(QStringLiteral("btnSelectFile"));
  // Without this, Enter in one of the text boxes could press the button and open the file dialog.
  btnSelectFile->setAutoDefault(false);
  connect(btnSelectFile, &QPushButton::clicked, this, [this] { btnSelectFileClick(); });
  row->addWidget(edFilename);
  row->addWidget(btnSelectFile);

  QFormLayout* rows = nullptr;
  gbSubstitution = AddPageGroup(tsSettings, Translate("Path Substitution"), rows);
  edSubstPathFrom = new QLineEdit(gbSubstitution);
  edSubstPathFrom->setObjectName(QStringLiteral("edSubstPathFrom"));
  edSubstPathTo = new QLineEdit(gbSubstitution);
  edSubstPathTo->setObjectName(QStringLiteral("edSubstPathTo"));
  rows->addRow(Translate("Replace..."), edSubstPathFrom);
  rows->addRow(Translate("With..."), edSubstPathTo);

  QFormLayout* patternRows = nullptr;
  gbPlaylistPattern = AddPageGroup(tsSettings, Translate("Hourly Playlist Pattern"), patternRows);
  edPlaylistPattern = new QLineEdit(gbPlaylistPattern);
  edPlaylistPattern->setObjectName(QStringLiteral("edPlaylistPattern"));
  lblSample = new QLabel(gbPlaylistPattern);
  lblSample->setObjectName(QStringLiteral("lblSample"));
  patternRows->addRow(edPlaylistPattern);
  patternRows->addRow(Translate("Resolves to:"), lblSample);
  // The signal fires for typing and for setText() alike, so lblSample has to exist before the
  // pattern's text first changes.
  connect(edPlaylistPattern, &QLineEdit::textChanged, this, [this] { UpdateSample(); });
}

void TiTunesDatabaseConfigForm::DoLoad() {
  TBaseDatabaseConfigForm::DoLoad();
  // An object without the interface leaves the text boxes as they are; DoSave() skips it the same
  // way.
  if (const auto database = Supports<IiTunesDatabase>(Object())) {
    edFilename->setText(database->GetFilename());
    edSubstPathFrom->setText(database->GetSubstPathFrom());
    edSubstPathTo->setText(database->GetSubstPathTo());
    edPlaylistPattern->setText(database->GetPlaylistPattern());
  }
  // setText() emits textChanged only if the text differs, so an empty pattern in a new form would
  // not fill the sample. This call covers that case.
  UpdateSample();
}

void TiTunesDatabaseConfigForm::DoSave() {
  TBaseDatabaseConfigForm::DoSave();
  if (const auto database = Supports<IiTunesDatabase>(Object())) {
    // The texts go over as typed, with no trimming and no check here that the file exists.
    database->SetFilename(edFilename->text());
    database->SetSubstPathFrom(edSubstPathFrom->text());
    database->SetSubstPathTo(edSubstPathTo->text());
    database->SetPlaylistPattern(edPlaylistPattern->text());
  }
}

void TiTunesDatabaseConfigForm::UpdateSample() {
  TTemplateInputs inputs;
  // The time is taken once per call, so the sample stands still until the pattern changes or the
  // form is loaded again.
  inputs.Value = Instance()->FakeNow();
  lblSample->setText(ExpandTextTemplate(edPlaylistPattern->text(), Instance(), {}, inputs));
}

void TiTunesDatabaseConfigForm::btnSelectFileClick() {
  QFileDialog dialog(this, Translate("Select File"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // The filter text is a row of caption and pattern pairs split by "|": "*.xml" for the XML files,
  // "*.*" for all files. Qt wants a list of name filters instead, hence the conversion.
  dialog.setNameFilters(DialogFilterToNameFilters(Translate("XML Files (*.xml)|*.xml|All Files|*.*")));
  // A file already entered is preselected; with an empty text box the dialog opens at its own
  // default.
  if (!edFilename->text().isEmpty()) dialog.selectFile(edFilename->text());
  // Cancelling keeps the old path. An accepted file changes just the text box, and the database
  // gets it in DoSave().
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    edFilename->setText(dialog.selectedFiles().constFirst());
}
