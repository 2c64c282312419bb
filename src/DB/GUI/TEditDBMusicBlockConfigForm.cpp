/*
 * Builds the page that edits the entries of a music block. FormCreate installs the tree view and
 * publishes the connection and the view's folder list to the entry dialogs, then lets the base
 * class finish the page. During a drag the view decides from the drag source whether it is
 * accepted; a drop is turned into a target row and a side of it, which the view's DropFolder
 * receives.
 */
#include "DB/GUI/TEditDBMusicBlockConfigForm.h"

#include "DB/GUI/TDBMusicBlockTreeView.h"
#include "DB/IDBMusicTemplate.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Instance/IFactory.h"

#include <QDragMoveEvent>
#include <QDropEvent>

const TConfigPageFormClass& TEditDBMusicBlockConfigForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TEditDBMusicBlockConfigForm, TBaseListConfigPageForm>(
      QStringLiteral("TEditDBMusicBlockConfigForm"), {});
  return info;
}

TEditDBMusicBlockConfigForm* TEditDBMusicBlockConfigForm::Create(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                                 const Ref<IDBConnection>& iDatabase) {
  return Created(new TEditDBMusicBlockConfigForm(iOwner, iInstance, iDatabase));
}

TEditDBMusicBlockConfigForm::TEditDBMusicBlockConfigForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                         const Ref<IDBConnection>& iDatabase)
    : TBaseListConfigPageForm(FormClassInfo(), iOwner, true, iInstance), fDatabase(iDatabase) {
  setObjectName(QStringLiteral("EditDBMusicBlockConfigForm"));
}

TDBMusicBlockTreeView* TEditDBMusicBlockConfigForm::BlockView() const {
  // The cast is unchecked and relies on FormCreate having put a TDBMusicBlockTreeView into
  // fTreeView.
  return static_cast<TDBMusicBlockTreeView*>(fTreeView);
}

void TEditDBMusicBlockConfigForm::FormCreate() {
  fAddClasses = Instance()->GetFactory()->GetClasses(IDBMusicBlockConfigItem::IID);
  auto* view = new TDBMusicBlockTreeView(this, Instance(), fDatabase);
  fTreeView = view;
  fEditData.Database = fDatabase;
  fEditData.Folders = view->Folders();
  SetConfigData(&fEditData);
  // Runs last, so that the base class finds the addable classes, the view and the config data
  // already set.
  TBaseListConfigPageForm::FormCreate();
}

bool TEditDBMusicBlockConfigForm::TreeDragOver(QDragMoveEvent& iEvent) {
  return BlockView()->AcceptsFolderDrag(iEvent.source());
}

void TEditDBMusicBlockConfigForm::TreeDragDrop(QDropEvent& iEvent) {
  if (!BlockView()->AcceptsFolderDrag(iEvent.source())) return;
  const QPoint position = iEvent.position().toPoint();
  const QModelIndex index = fTreeView->indexAt(position);
  TListTreeNode* target = fTreeView->Model().NodeOf(index);
  TDropMode mode = dmNowhere;
  // For a row 20 pixels high starting at y = 40, center() gives 49: a drop at 48 goes above the
  // row, one at 49 below it.
  if (target) mode = position.y() >= fTreeView->visualRect(index).center().y() ? dmBelow : dmAbove;
  BlockView()->DropFolder(target, mode);
  iEvent.acceptProposedAction();
}
