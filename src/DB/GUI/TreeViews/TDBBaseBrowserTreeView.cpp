/*
 * Provides the model and the nodes that the browser tree is built from. Nodes start without rows;
 * the model claims children for them until a fetch has settled the matter, which lets the view
 * offer expansion before anything was requested. A change of the current index is passed to the
 * descendant first and recorded here afterwards.
 */
#include "DB/GUI/TreeViews/TDBBaseBrowserTreeView.h"

#include "DB/GUI/TreeViews/DBIcons.h"

#include "GUI/TPngImageList.h"

#include "Classes/Base/Translate.h"

#include <QHeaderView>
#include <QStandardItemModel>

namespace {

TDatabaseIcon BrowserIconOf(TDBBrowserNodeType iType) {
  switch (iType) {
    case bnDatabase: return diDatabase;
    case bnFolderRoot: return diFolderRoot;
    case bnAttributeRoot: return diAttributes;
    case bnStorageRoot: return diStorages;
    case bnArtistRoot: return diArtists;
    case bnTypeRoot: return diTypes;
    case bnAdvertising: return diAdvertising;
    case bnEverything: return diEverything;
    default: return diFolder;
  }
}

// Shows the expand button of a node whose children are expected but not yet fetched.
class TDBBrowserModel : public QStandardItemModel {
public:
  using QStandardItemModel::QStandardItemModel;

  // Without this, a node with no rows yet would have no expand button and could never be opened to
  // fetch them. Once Fetched is set, the real rows decide.
  bool hasChildren(const QModelIndex& iParent) const override {
    if (const auto* node = dynamic_cast<const TDBBrowserNode*>(itemFromIndex(iParent));
        node && !node->Fetched && node->Data.ExpectChildren)
      return true;
    return QStandardItemModel::hasChildren(iParent);
  }
};

}  // namespace

TDBBrowserNode::TDBBrowserNode(const TDBBrowserNodeData& iData) : QStandardItem(iData.Caption), Data(iData) {
  setIcon(DBIconImages().Icon(BrowserIconOf(iData.NodeType)));
  setEditable(false);
  setDragEnabled(iData.NodeType == bnFolder);
  // Every node accepts drops at this level; the view's drag handlers decide which targets are
  // really allowed.
  setDropEnabled(true);
}

TDBBaseBrowserTreeView::TDBBaseBrowserTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                               const Ref<IDBConnection>& iDatabase)
    : TDBTreeView(iOwner, iInstance, iDatabase), fModel(new TDBBrowserModel(this)) {
  fModel->setHorizontalHeaderLabels({Translate("Item")});
  setModel(fModel);
  setUniformRowHeights(true);
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  header()->setStretchLastSection(true);
  // Connected after setModel, which gives the view a new selection model.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& iCurrent) {
    TDBBrowserNode* node = NodeOf(iCurrent);
    // While FocusChanged runs, FocusedNodeType and FocusedID still describe the node focused
    // before.
    FocusChanged(node);
    fFocusedNodeType = node ? node->Data.NodeType : 0;
    fFocusedID = node ? node->Data.id : QString();
  });
}

TDBBrowserNode* TDBBaseBrowserTreeView::NodeOf(const QModelIndex& iIndex) const {
  // An invalid index gives null, so callers can pass the index of a removed node and test the
  // result.
  return dynamic_cast<TDBBrowserNode*>(fModel->itemFromIndex(iIndex));
}

TDBBrowserNode* TDBBaseBrowserTreeView::AddNode(TDBBrowserNode* iParent, const TDBBrowserNodeData& iData) {
  auto* node = new TDBBrowserNode(iData);
  if (iParent)
    iParent->appendRow(node);
  else
    fModel->appendRow(node);
  return node;
}
