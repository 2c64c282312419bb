/*
 * Builds the dialogs of the two recorder actions. The start form holds no controls for the
 * recording itself: on load it clones the action's task configuration and embeds that
 * configuration's own form over the clone, and on save it runs the way back. The stop form has a
 * single edit linked to a property by name.
 */
#include "modules/FileRecorder/GUI/TFileRecorderActionConfigForms.h"

#include "modules/FileRecorder/IFileRecorderActions.h"
#include "modules/FileRecorder/IFileRecorderTaskConfig.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/IConfigForm.h"
#include "GUI/Config/TabSheets.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TFileRecorderStartActionConfigForm::FormClassInfo() {
  // Built once, at the first call; the reference stays valid afterwards, so the constructor can
  // pass it to the base class.
  static const auto info = TConfigFormClass::Declare<TFileRecorderStartActionConfigForm, TBaseActionConfigForm>(
      QStringLiteral("TFileRecorderStartActionConfigForm"), {SupportsObjectAttribute<IFileRecorderStartAction>()});
  return info;
}

TFileRecorderStartActionConfigForm::TFileRecorderStartActionConfigForm(QWidget* iOwner, void* iData,
                                                                       const Ref<IInterface>& iObject,
                                                                       const Ref<IInstanceData>& iInstance)
    : TBaseActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  tsRecording = InsertSheet(*pcMain, 0, QStringLiteral("tsRecording"), Translate("Recording"));
  auto* layout = new QVBoxLayout(tsRecording);
  layout->setContentsMargins(0, 0, 0, 0);
}

// Defined here because the header only forward-declares IFileRecorderTaskConfig, which the Ref
// member needs complete when it is released.
TFileRecorderStartActionConfigForm::~TFileRecorderStartActionConfigForm() = default;

void TFileRecorderStartActionConfigForm::DoLoad() {
  TBaseActionConfigForm::DoLoad();
  const Ref<IFileRecorderStartAction> action = Supports<IFileRecorderStartAction>(Object());
  // The embedded form edits this clone, so the action's own configuration does not change before
  // DoSave.
  fTaskConfig = Supports<IFileRecorderTaskConfig>(action->GetTaskConfig()->Clone());
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(Instance(), fTaskConfig);
  // Checked before the delete below, so that the exception leaves an embedded form from an earlier
  // load in place.
  if (!adapter) throw Exception(Translate("No dialog for the recording task"));
  // Null at the first load, where delete does nothing. On a repeated load the old form goes first,
  // which also takes it out of the page's layout; otherwise two forms would stand below each
  // other.
  delete fTaskConfigForm;
  fTaskConfigForm = adapter->CreateEmbeddedConfigForm(tsRecording, Instance(), Data(), fTaskConfig);
  tsRecording->layout()->addWidget(fTaskConfigForm);
}

void TFileRecorderStartActionConfigForm::DoSave() {
  TBaseActionConfigForm::DoSave();
  // The order matters: Save() moves the controls' values into fTaskConfig, and only then does
  // Assign copy them into the action's configuration. The other way round the action would receive
  // the values from before the edit.
  fTaskConfigForm->Save();
  Supports<IFileRecorderStartAction>(Object())->GetTaskConfig()->Assign(fTaskConfig);
}

const TConfigFormClass& TFileRecorderStopActionConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TFileRecorderStopActionConfigForm, TBaseActionConfigForm>(
      QStringLiteral("TFileRecorderStopActionConfigForm"), {SupportsObjectAttribute<IFileRecorderStopAction>()});
  return info;
}

TFileRecorderStopActionConfigForm::TFileRecorderStopActionConfigForm(QWidget* iOwner, void* iData,
                                                                     const Ref<IInterface>& iObject,
                                                                     const Ref<IInstanceData>& iInstance)
    : TBaseActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  tsGeneral = InsertSheet(*pcMain, 0, QStringLiteral("tsGeneral"), Translate("General"));
  auto* settings = new QGroupBox(Translate("Settings"), tsGeneral);
  edRecordingID = new QLineEdit(settings);
  edRecordingID->setObjectName(QStringLiteral("edRecordingID"));
  auto* note = new QLabel(Translate("All recordings with the specified ID will be stopped."), settings);
  note->setEnabled(false);
  auto* rows = new QFormLayout(settings);
  rows->addRow(Translate("Recording ID:"), edRecordingID);
  rows->addRow(QString(), note);
  auto* page = new QVBoxLayout(tsGeneral);
  page->addWidget(settings);
  page->addStretch();
  // This link is the form's only tie to the action's data; there is no DoLoad or DoSave of its
  // own.
  LinkTo(edRecordingID, QStringLiteral("RecordingID"));
}
