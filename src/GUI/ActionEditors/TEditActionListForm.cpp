/*
 * Extends the list editor page with Load and Save for action list files and with a tree view made
 * for actions. The host creates the form, embeds it in a panel and hands it a list, which is kept
 * both here, for the file commands, and in the base through SetList. The toolbar handlers ask for
 * a filename and pass it to LoadFromFile or SaveToFile, which do the work without any dialog.
 */
#include "GUI/ActionEditors/TEditActionListForm.h"

#include "GUI/ActionEditors/TActionListTreeView.h"
#include "GUI/FileDialogFilters.h"
#include "GUI/FormAttributes.h"
#include "GUI/TPngImageList.h"

#include "Playlist/IAction.h"
#include "Playlist/IActionList.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Tools/FileFilters.h"

#include <QAction>
#include <QFileDialog>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// These positions follow the order of the image attributes in FormClassInfo, load before save;
// reordering the attributes there means changing them here.
constexpr int kLoadImage = 3;
constexpr int kSaveImage = 4;

QFileDialog* NewActionListDialog(QWidget* iParent, bool iSave) {
  auto* dialog = new QFileDialog(iParent);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setWindowTitle(iSave ? Translate("Save Action List") : Translate("Load Action List"));
  dialog->setNameFilters(DialogFilterToNameFilters(GetActionListFileFilter()));
  dialog->setAcceptMode(iSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving must accept names that do not exist yet, while loading insists on an existing file.
  dialog->setFileMode(iSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The suffix is added only to a name typed without one: "morning" becomes "morning.tra".
  if (iSave) dialog->setDefaultSuffix(QStringLiteral("tra"));
  return dialog;
}

}  // namespace

const TConfigPageFormClass& TEditActionListForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TEditActionListForm, TBaseListConfigPageForm>(
      QStringLiteral("TEditActionListForm"),
      {PNGImageSizeAttribute(16), PNGImageAttribute(QStringLiteral("actionlist_load")),
       PNGImageAttribute(QStringLiteral("actionlist_save"))});
  return info;
}

QString TEditActionListForm::GetPath() {
  throw Exception(Translate("Invalid call"));
}

TEditActionListForm* TEditActionListForm::Create(QWidget* iOwner, const Ref<IInstanceData>& iInstance) {
  return static_cast<TEditActionListForm*>(FormClassInfo().CreatePage(iOwner, false, iInstance));
}

TEditActionListForm::TEditActionListForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
    : TBaseListConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance),
      acLoad(new QAction(Translate("Load"), this)),
      acSave(new QAction(Translate("Save"), this)),
      odLoadActionList(NewActionListDialog(this, false)),
      sdSaveActionList(NewActionListDialog(this, true)) {
  acLoad->setObjectName(QStringLiteral("acLoad"));
  acSave->setObjectName(QStringLiteral("acSave"));
  odLoadActionList->setObjectName(QStringLiteral("odLoadActionList"));
  sdSaveActionList->setObjectName(QStringLiteral("sdSaveActionList"));
  tbToolbar->addSeparator();
  tbToolbar->addAction(acLoad);
  tbToolbar->addAction(acSave);
  connect(acLoad, &QAction::triggered, this, [this] { acLoadExecute(); });
  connect(acSave, &QAction::triggered, this, [this] { acSaveExecute(); });
}

void TEditActionListForm::FormCreate() {
  // The add classes and the tree view are set before the base's FormCreate runs, so it finds both
  // in place.
  fAddClasses = Instance()->GetFactory()->GetClasses(IAction::IID);
  fTreeView = new TActionListTreeView(this, Instance());
  const TPngImageList& images = GetImages(-1);
  acLoad->setIcon(images.Icon(kLoadImage));
  acSave->setIcon(images.Icon(kSaveImage));
  TBaseListConfigPageForm::FormCreate();
}

TActionListTreeView* TEditActionListForm::ActionListView() const {
  // The cast holds because FormCreate stores a TActionListTreeView in fTreeView; call this only
  // after that.
  return static_cast<TActionListTreeView*>(fTreeView);
}

void TEditActionListForm::SetActionList(const Ref<IActionList>& iList) {
  fActionList = iList;
  SetList(iList);
}

void TEditActionListForm::EmbedInto(QWidget& ioPanel) {
  setParent(&ioPanel);
  // Makes the form a plain child widget instead of a window of its own.
  setWindowFlags(Qt::Widget);
  if (!ioPanel.layout()) new QVBoxLayout(&ioPanel);
  ioPanel.layout()->addWidget(this);
  // Qt hides a widget when its parent or window flags change, so it has to be shown again, after
  // both steps.
  show();
}

void TEditActionListForm::SetToolbarCaptions(bool iVisible) {
  tbToolbar->setToolButtonStyle(iVisible ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}

void TEditActionListForm::alToolbarUpdate() {
  TBaseListConfigPageForm::alToolbarUpdate();
  const bool hasList = static_cast<bool>(GetList());
  // Loading replaces the list's contents and so needs write access; saving only reads and stays
  // available for a read-only list.
  acLoad->setEnabled(hasList && !ReadOnly());
  acSave->setEnabled(hasList);
}

void TEditActionListForm::acLoadExecute() {
  // The list is tested first, so without one no dialog opens.
  if (!fActionList || odLoadActionList->exec() != QDialog::Accepted ||
      odLoadActionList->selectedFiles().isEmpty())
    return;
  LoadFromFile(odLoadActionList->selectedFiles().first());
}

void TEditActionListForm::acSaveExecute() {
  if (!fActionList || sdSaveActionList->exec() != QDialog::Accepted ||
      sdSaveActionList->selectedFiles().isEmpty())
    return;
  SaveToFile(sdSaveActionList->selectedFiles().first());
}

void TEditActionListForm::LoadFromFile(const QString& iFilename) {
  // The file is read into a separate empty list. If reading throws, the Copy below is not reached
  // and the edited list is untouched. A list must be set, which acLoadExecute checks beforehand.
  const Ref<IActionList> loaded = Supports<IActionList>(fActionList->CreateEmpty());
  loaded->LoadFromFile(iFilename);
  // Copying into the existing object, rather than replacing it, keeps the references held by the
  // base and the host valid.
  fActionList->Copy(loaded);
}

void TEditActionListForm::SaveToFile(const QString& iFilename) {
  fActionList->SaveToFile(iFilename);
}
