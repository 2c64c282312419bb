/*
 * Embeds the database tree in a browser pane and turns keys and double clicks into inserts.
 * FormCreate creates the tree, sends its events through eventFilter and its double clicks to
 * DoubleClicked, and gives the base class the same tree as fVirtualTree. Until then fTreeView is
 * null, which GetSelection and Reload allow for. TDatabaseBrowserForm adds its class information
 * and otherwise inherits its behaviour.
 */
#include "modules/CoreGUI/Database/TDatabaseBrowserForm.h"

#include "modules/CoreGUI/Database/TDatabaseTreeView.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Instance/IDatabase.h"

#include <QKeyEvent>
#include <QVBoxLayout>

const TBrowserFormClass& TBaseDatabaseBrowserForm::FormClassInfo() {
  static const auto info = TBrowserFormClass::Declare<TBaseDatabaseBrowserForm, TBaseVTBrowserForm>(
      QStringLiteral("TBaseDatabaseBrowserForm"), {});
  return info;
}

TBaseDatabaseBrowserForm::TBaseDatabaseBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseDatabaseBrowserForm(FormClassInfo(), iOwner, iInstance) {}

// Derived panes use this constructor so that the base class receives their class information
// instead of this one's.
TBaseDatabaseBrowserForm::TBaseDatabaseBrowserForm(const TBrowserFormClass& iClass, QWidget* iOwner,
                                                   const Ref<IInstanceData>& iInstance)
    : TBaseVTBrowserForm(iClass, iOwner, iInstance) {}

void TBaseDatabaseBrowserForm::FormCreate() {
  TBaseVTBrowserForm::FormCreate();
  fTreeView = new TDatabaseTreeView(this, Instance());
  fTreeView->setObjectName(QStringLiteral("fTreeView"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(fTreeView);
  fTreeView->installEventFilter(this);
  connect(fTreeView, &QAbstractItemView::doubleClicked, this, [this] { DoubleClicked(); });
  fVirtualTree = fTreeView;
  DoLoadSkin();
}

Ref<IPlaylist> TBaseDatabaseBrowserForm::GetSelection() {
  // Before FormCreate has run there is no tree to ask, so a newly created playlist is returned.
  return fTreeView ? fTreeView->GetSelection() : CreatePlaylist(Instance());
}

void TBaseDatabaseBrowserForm::Reload() {
  if (!fTreeView) return;
  const QModelIndex parent = fTreeView->currentIndex().parent();
  // The parent is invalid when no row is current or when the current row is at the top level;
  // nothing is reloaded then.
  if (!parent.isValid()) return;
  fTreeView->collapse(parent);
  fTreeView->expand(parent);
}

void TBaseDatabaseBrowserForm::DoubleClicked() {
  // Without a focused node the record is empty, of no item.
  if (fTreeView->GetDataOfNode(fTreeView->GetFocusedNodeID()).NodeType == kNodeItem) DoInsert(ipAuto);
}

bool TBaseDatabaseBrowserForm::eventFilter(QObject* iWatched, QEvent* iEvent) {
  if (iWatched == fTreeView && iEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(iEvent)->key();
    // Unlike a double click, Enter does not look at the node's type: whatever is selected is
    // inserted. Without a selection the key takes its normal way through the base class.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && fTreeView->selectionModel()->hasSelection()) {
      DoInsert(ipAuto);
      return true;
    }
  }
  return TBaseVTBrowserForm::eventFilter(iWatched, iEvent);
}

const TBrowserFormClass& TDatabaseBrowserForm::FormClassInfo() {
  static const auto info = TBrowserFormClass::Declare<TDatabaseBrowserForm, TBaseDatabaseBrowserForm>(
      QStringLiteral("TDatabaseBrowserForm"),
      {ClassIDAttribute(QStringLiteral("DatabaseBrowser")), ClassDescriptionAttribute(QStringLiteral("Database"))});
  return info;
}

TDatabaseBrowserForm::TDatabaseBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseDatabaseBrowserForm(FormClassInfo(), iOwner, iInstance) {}
