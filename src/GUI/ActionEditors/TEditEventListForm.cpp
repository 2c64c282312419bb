/*
 * Builds the scheduler window around one event list, which the form and its list view both hold,
 * so the buttons and the rows work on the same data. Toolbar actions call the ac...Execute
 * methods, which take their targets from the selection in lvEvents and then change the list or a
 * single event directly. Import and export first ask for a name in one of two file dialogs created
 * with the form, then pass it to ImportFile or ExportFile, which turn exceptions into messages.
 * Column widths are loaded in RestorePosition and written back by the destructor.
 */
#include "GUI/ActionEditors/TEditEventListForm.h"

#include "GUI/ActionEditors/TEditEventForm.h"
#include "GUI/ActionEditors/TEventListView.h"
#include "GUI/ColumnState.h"
#include "GUI/FileDialogFilters.h"
#include "GUI/FormAttributes.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TPngImageList.h"

#include "Playlist/IActionList.h"
#include "Playlist/IEventList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceTools.h"

#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kPreferences = QStringLiteral("preferences");
const QString kColumnsSection = QStringLiteral("EditEventListColumns");

// These values pick the toolbar icons by position, so they must keep the order of the
// PNGImageAttribute entries in FormClassInfo: "events_add" is 0 and "events_export" is 5. An image
// inserted in one place only would shift the icons of the buttons after it.
enum TImage { imgAdd, imgDelete, imgEdit, imgRun, imgImport, imgExport };

// The program's own Exception carries its message as a QString, so it is taken as it is; any other
// exception has only what(), whose bytes are read as UTF-8. The cast works on a pointer because
// that yields null on a mismatch instead of throwing.
QString ErrorText(const std::exception& iError) {
  if (const auto* error = dynamic_cast<const Exception*>(&iError)) return error->Message();
  return QString::fromUtf8(iError.what());
}

// Both dialogs come from here and differ only by iSave: loading accepts just a file that exists,
// saving accepts a new name too. The parent owns the result, so nobody deletes it by hand.
QFileDialog* NewEventListDialog(QWidget* iParent, bool iSave, const QString& iName) {
  auto* dialog = new QFileDialog(iParent);
  dialog->setObjectName(iName);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setWindowTitle(iSave ? Translate("Save Event List") : Translate("Load Event List"));
  dialog->setNameFilters(DialogFilterToNameFilters(Translate("Event List") +
                                                   QStringLiteral(" (*.tre)|*.tre|") +
                                                   Translate("All files") + QStringLiteral("|*.*")));
  // Added by Qt when the typed name has no extension: "monday" is saved as "monday.tre".
  dialog->setDefaultSuffix(QStringLiteral("tre"));
  dialog->setAcceptMode(iSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(iSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  return dialog;
}

}  // namespace

const TFormClass& TEditEventListForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TEditEventListForm, TBaseInstanceForm>(
      QStringLiteral("TEditEventListForm"),
      {PreferencesSectionAttribute(QStringLiteral("EditEventList")), PNGImageSizeAttribute(16),
       PNGImageAttribute(QStringLiteral("events_add")), PNGImageAttribute(QStringLiteral("events_delete")),
       PNGImageAttribute(QStringLiteral("events_edit")), PNGImageAttribute(QStringLiteral("events_run")),
       PNGImageAttribute(QStringLiteral("events_import")),
       PNGImageAttribute(QStringLiteral("events_export"))});
  return info;
}

TEditEventListForm::TEditEventListForm(QWidget* iOwner, const Ref<IEventList>& iEventList,
                                       const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance), fEventList(iEventList) {
  setWindowTitle(Translate("Event Scheduler"));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  resize(681, 421);
  tbEvents = new QToolBar(this);
  tbEvents->setObjectName(QStringLiteral("tbEvents"));
  tbEvents->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  const TPngImageList& images = GetImages(-1);
  // Creates one action, puts it on the toolbar and binds it to a method. Buttons appear in the
  // order of these calls, with the separators added between them.
  const auto newAction = [&](const QString& iName, const QString& iCaption, int iImage,
                             void (TEditEventListForm::*iRun)()) {
    auto* action = new QAction(images.Icon(iImage), iCaption, this);
    action->setObjectName(iName);
    // iRun is captured by value because the connection outlives both this lambda and the
    // constructor.
    connect(action, &QAction::triggered, this, [this, iRun] { (this->*iRun)(); });
    tbEvents->addAction(action);
    return action;
  };
  acAdd = newAction(QStringLiteral("acAdd"), Translate("Add"), imgAdd, &TEditEventListForm::acAddExecute);
  acDelete = newAction(QStringLiteral("acDelete"), Translate("Delete"), imgDelete,
                       &TEditEventListForm::acDeleteExecute);
  tbEvents->addSeparator();
  acEdit =
      newAction(QStringLiteral("acEdit"), Translate("Edit"), imgEdit, &TEditEventListForm::acEditExecute);
  acRun = newAction(QStringLiteral("acRun"), Translate("Run"), imgRun, &TEditEventListForm::acRunExecute);
  tbEvents->addSeparator();
  acImport = newAction(QStringLiteral("acImport"), Translate("Import"), imgImport,
                       &TEditEventListForm::acImportExecute);
  acExport = newAction(QStringLiteral("acExport"), Translate("Export"), imgExport,
                       &TEditEventListForm::acExportExecute);

  pnlList = new QWidget(this);
  pnlList->setObjectName(QStringLiteral("pnlList"));
  lvEvents = new TEventListView(pnlList, Instance());
  lvEvents->setObjectName(QStringLiteral("lvEvents"));
  lvEvents->SetList(fEventList);
  (new QVBoxLayout(pnlList))->addWidget(lvEvents);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tbEvents);
  layout->addWidget(pnlList, 1);
  connect(lvEvents, &QAbstractItemView::doubleClicked, this, [this] { acEditExecute(); });
  // This listens to the selection model the view has now. If the view were given another model
  // later, Qt would install a new selection model and the buttons would no longer follow the
  // selection.
  connect(lvEvents->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { UpdateActions(); });

  odLoadEventList = NewEventListDialog(this, false, QStringLiteral("odLoadEventList"));
  sdSaveEventList = NewEventListDialog(this, true, QStringLiteral("sdSaveEventList"));
  // No selection signal has come yet, so the initial state of the buttons must be set by hand.
  UpdateActions();
}

// The view is still alive here, since Qt deletes child widgets only in the base destructor, after
// this body. The section names must match those in RestorePosition, or the saved widths would not
// be found again.
TEditEventListForm::~TEditEventListForm() {
  SaveColumnState(*Instance()->GetConfig(), kPreferences, kColumnsSection, *lvEvents->header(), {});
}

// Stored column settings are applied after the base class has done its part, on top of the default
// widths that the view's constructor has set.
void TEditEventListForm::RestorePosition() {
  TBaseInstanceForm::RestorePosition();
  LoadColumnState(*Instance()->GetConfig(), kPreferences, kColumnsSection, *lvEvents->header(), {});
}

// Edit, Delete and Run need a selection; the other actions work without one and are left alone.
void TEditEventListForm::UpdateActions() {
  const bool selected = lvEvents->selectionModel()->hasSelection();
  acEdit->setEnabled(selected);
  acDelete->setEnabled(selected);
  acRun->setEnabled(selected);
}

// The new event stays outside the list while it is edited. OK makes the editor write its fields
// into the event before exec returns, so the list receives a finished event; Cancel leaves the
// list untouched.
void TEditEventListForm::acAddExecute() {
  const Ref<IEventListItem> event = CreateEventListItem(Instance());
  TEditEventForm editor(this, Instance());
  editor.SetItem(event);
  if (editor.exec() == QDialog::Accepted) fEventList->Add(event);
}

// Edits only the first selected event in row order, even when several are selected. The event
// already belongs to the list and the editor writes to it on OK, so the result of exec needs no
// handling. The check for an empty selection matters because a double click gets here without
// passing through the button's enabled state.
void TEditEventListForm::acEditExecute() {
  const std::vector<Ref<IEventListItem>> events = lvEvents->SelectedEvents();
  if (events.empty()) return;
  TEditEventForm editor(this, Instance());
  editor.SetItem(events.front());
  editor.exec();
}

// Unlike Edit and Run, this acts on the whole selection, through the view. The buttons are then
// updated directly, without relying on a selection signal for the removed rows.
void TEditEventListForm::acDeleteExecute() {
  if (!lvEvents->selectionModel()->hasSelection()) return;
  if (ConfirmYesNo(Translate("Delete selected events?"))) lvEvents->DeleteSelected();
  UpdateActions();
}

// Starts the first selected event's actions at once, after a question that names the event.
// Neither its enabled state nor its dates and times are looked at here, so a disabled event can be
// run this way too.
void TEditEventListForm::acRunExecute() {
  const std::vector<Ref<IEventListItem>> events = lvEvents->SelectedEvents();
  if (events.empty()) return;
  const Ref<IEventListItem>& event = events.front();
  if (!ConfirmYesNo(FormatText(Translate("Run event '%s'?"), {event->GetDescription()}), true)) return;
  try {
    // Actions may throw, and Qt does not support exceptions that leave a slot, so a failure has to
    // end in the message below.
    event->GetActions()->Execute(event->GetPlaylist(), 0);
  } catch (const std::exception& error) {
    ShowMessage(FormatText(Translate("Error executing event: %s"), {ErrorText(error)}));
  }
}

// The folder is read from the configuration before each showing, so the dialog does not stay in
// the folder used last. The test for an empty selection guards the call to first(), which needs at
// least one entry.
void TEditEventListForm::acImportExecute() {
  odLoadEventList->setDirectory(GetDefaultDirectory(*Instance()->GetConfig(), ddSchedulerLoadList, {}));
  if (odLoadEventList->exec() != QDialog::Accepted || odLoadEventList->selectedFiles().isEmpty()) return;
  ImportFile(odLoadEventList->selectedFiles().first());
}

// Qt's save dialog asks before it accepts the name of an existing file. ExportFile asks nothing,
// so code that calls it directly has to settle that beforehand.
void TEditEventListForm::acExportExecute() {
  sdSaveEventList->setDirectory(GetDefaultDirectory(*Instance()->GetConfig(), ddSchedulerSaveList, {}));
  if (sdSaveEventList->exec() != QDialog::Accepted || sdSaveEventList->selectedFiles().isEmpty()) return;
  ExportFile(sdSaveEventList->selectedFiles().first());
}

void TEditEventListForm::ImportFile(const QString& iFilename) {
  try {
    // Read into a list of its own first: a file that fails half-way must not leave the station's
    // events half replaced.
    const Ref<IEventList> loaded = Supports<IEventList>(fEventList->CreateEmpty());
    loaded->LoadFromFile(iFilename);
    // Copies the content into the existing list object instead of swapping the object: fEventList
    // is const, and the view was given this same list in the constructor.
    fEventList->Copy(loaded);
  } catch (const std::exception& error) {
    ShowMessage(FormatText(Translate("Error loading event list: %s"), {ErrorText(error)}));
  }
  setWindowTitle(Translate("Event Scheduler"));
}

void TEditEventListForm::ExportFile(const QString& iFilename) {
  try {
    // Saving writes the list as it stands, including changes made in this window, since these are
    // not held back until closing.
    fEventList->SaveToFile(iFilename);
  } catch (const std::exception& error) {
    ShowMessage(FormatText(Translate("Error writing event list: %s"), {ErrorText(error)}));
  }
}
