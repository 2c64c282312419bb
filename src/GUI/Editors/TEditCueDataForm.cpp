/*
 * Sets up a list page for an item's cue data and adds an import of track markers to its toolbar.
 * The button and its menu entry both lead to acImportExecute, which picks a file and passes it to
 * ImportFile. There the file is read into a separate list first, and the shown list is changed
 * after that, in one guarded step.
 */
#include "GUI/Editors/TEditCueDataForm.h"

#include "GUI/Editors/TCueDataTreeView.h"
#include "GUI/FileDialogFilters.h"
#include "GUI/MessageDialogs.h"

#include "Playlist/ICueData.h"
#include "Playlist/TCueData.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

const TConfigPageFormClass& TEditCueDataForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TEditCueDataForm, TBaseListConfigPageForm>(
      QStringLiteral("TEditCueDataForm"), {});
  return info;
}

TEditCueDataForm::TEditCueDataForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
    : TBaseListConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance),
      tbImport(new QToolButton(this)),
      mnuImport(new QMenu(tbImport)),
      miImportCueSheet(mnuImport->addAction(Translate("Cue Sheet..."))) {
  acConfigure->setText(Translate("Edit"));
  mnuImport->setDefaultAction(miImportCueSheet);
  tbImport->setText(Translate("Import..."));
  tbImport->setMenu(mnuImport);
  // Splits the button in two: the main part starts the import at once, the arrow opens the menu.
  tbImport->setPopupMode(QToolButton::MenuButtonPopup);
  tbImport->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tbToolbar->addSeparator();
  tbToolbar->addWidget(tbImport);
  connect(tbImport, &QToolButton::clicked, this, ShowingErrors([this] { acImportExecute(); }));
  connect(miImportCueSheet, &QAction::triggered, this, ShowingErrors([this] { acImportExecute(); }));
}

// The classes that can be added and the tree are set before the base method runs, so they are in
// place for it.
void TEditCueDataForm::FormCreate() {
  fAddClasses = Instance()->GetFactory()->GetClasses(IAddableCueDataItem::IID);
  fTreeView = new TCueDataTreeView(this, Instance());
  TBaseListConfigPageForm::FormCreate();
}

void TEditCueDataForm::acImportExecute() {
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("ImportCueSheetDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("cue"));
  dialog.setNameFilters(DialogFilterToNameFilters(Translate("Cue Sheet") + QStringLiteral(" (*.cue)|*.cue|") +
                                                  Translate("Adobe Audition") + QStringLiteral(" (*.csv)|*.csv|") +
                                                  Translate("All Files") + QStringLiteral("|*.*")));
  dialog.setDirectory(GetDefaultDirectory(*Instance()->GetConfig(), ddImportCueSheet, {}));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  ImportFile(dialog.selectedFiles().constFirst());
}

void TEditCueDataForm::ImportFile(const QString& iFilename) {
  // Without cue data there is nothing to import into, and the file is not even opened.
  const Ref<ICueData> shown = Supports<ICueData>(GetList());
  if (!shown) return;
  const Ref<ICueData> imported = MakeRef<TCueData>(Instance());
  if (QFileInfo(iFilename).suffix().toLower() == QLatin1String("csv"))
    imported->LoadFromAuditionCSV(iFilename);
  else
    imported->LoadFromCueSheet(iFilename);

  bool hasTracks = false;
  // One track marker is enough to make the question necessary, so the search ends at the first.
  for (int i = 0; i < shown->GetCount() && !hasTracks; ++i) hasTracks = bool(Supports<ITrackCueDataItem>(shown->GetItem(i)));
  // Asked before the list is opened for the change, so that no other reader waits on the dialog.
  const TModalResult answer = hasTracks ? ConfirmYesNoCancel(Translate("Replace existing track markers?")) : mrNo;
  if (answer == mrCancel) return;
  // Held until the method returns, so removing and appending fall under the same update.
  const TUpdateGuard guard(*shown);
  if (answer == mrYes)
    for (int i = shown->GetCount() - 1; i >= 0; --i)
      if (Supports<ITrackCueDataItem>(shown->GetItem(i))) shown->Delete(i);
  shown->Append(imported, true);
}
