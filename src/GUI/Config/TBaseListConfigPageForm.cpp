/*
 * Runs a page that edits a list of objects through a toolbar and a tree view. The derived page
 * supplies the view and the classes that may be added, then FormCreate places the view, connects
 * its signals and builds the Add menu. Adding creates an instance of a class and passes it to
 * AddItem, which lets the object's dialog decide whether it enters the list. Changes of rows,
 * focus and selection lead to alToolbarUpdate, which enables or disables the three actions. Menu
 * items refer to fAddClasses by index, so UpdateAddMenu must run again whenever that vector
 * changes.
 */
#include "GUI/Config/TBaseListConfigPageForm.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TBaseListTreeView.h"
#include "GUI/TPngImageList.h"
#include "GUI/TSerializableListTreeView.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Lists/IBaseList.h"
#include "Classes/Objects/IFactoryClass.h"

#include <QAction>
#include <QDragMoveEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Ampersands shown literally in menu captions.
QString LiteralMenuCaption(QString iText) {
  // The parameter is a copy, so the caller's string stays as it was. "Sound & Light" becomes
  // "Sound && Light"; with a single ampersand Qt would take it as a shortcut mark and not show it.
  return iText.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// These indexes follow the order of the PNGImageAttribute entries in FormClassInfo, so reordering
// one side means reordering the other.
constexpr int kAddImage = 0;
constexpr int kRemoveImage = 1;
constexpr int kConfigureImage = 2;

}  // namespace

const TConfigPageFormClass& TBaseListConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TBaseListConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TBaseListConfigPageForm"),
      {PNGImageSizeAttribute(16), PNGImageAttribute(QStringLiteral("listpage_add")),
       PNGImageAttribute(QStringLiteral("listpage_remove")),
       PNGImageAttribute(QStringLiteral("listpage_configure"))});
  return info;
}

TBaseListConfigPageForm::TBaseListConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                 const Ref<IInstanceData>& iInstance)
    : TBaseListConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {}

TBaseListConfigPageForm::TBaseListConfigPageForm(const TConfigPageFormClass& iClass, QWidget* iOwner,
                                                 bool iRuntime, const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(iClass, iOwner, iRuntime, iInstance),
      tbToolbar(new QToolBar(pnlMain)),
      acConfigure(new QAction(Translate("Configure"), this)),
      acRemove(new QAction(Translate("Remove"), this)),
      pnlTreeView(new QWidget(pnlMain)),
      mnuAdd(new QMenu(this)),
      acAdd(new QAction(Translate("Add..."), this)) {
  tbToolbar->setObjectName(QStringLiteral("tbToolbar"));
  pnlTreeView->setObjectName(QStringLiteral("pnlTreeView"));
  tbToolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tbToolbar->setMinimumHeight(27);
  tbToolbar->addAction(acAdd);
  tbToolbar->addAction(acRemove);
  tbToolbar->addAction(acConfigure);
  // The toolbar creates a button for an action when the action is added, so the buttons can be
  // fetched only after the addAction calls above.
  tbAdd = qobject_cast<QToolButton*>(tbToolbar->widgetForAction(acAdd));
  tbRemove = qobject_cast<QToolButton*>(tbToolbar->widgetForAction(acRemove));
  tbEdit = qobject_cast<QToolButton*>(tbToolbar->widgetForAction(acConfigure));
  for (QToolButton* button : {tbAdd, tbRemove, tbEdit}) button->setMinimumWidth(65);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tbToolbar);
  layout->addWidget(pnlTreeView, 1);
  auto* treeLayout = new QVBoxLayout(pnlTreeView);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  connect(acAdd, &QAction::triggered, this, [this] { acAddExecute(); });
  connect(acRemove, &QAction::triggered, this, [this] { acRemoveExecute(); });
  connect(acConfigure, &QAction::triggered, this, [this] { acConfigureExecute(); });
}

TBaseListConfigPageForm::~TBaseListConfigPageForm() {
  // The view goes with the page's child widgets, after this destructor: the rows its model then
  // removes must not reach the page's handlers, whose page is no longer whole.
  if (!fTreeView) return;
  disconnect(&fTreeView->Model(), nullptr, this, nullptr);
  disconnect(fTreeView->selectionModel(), nullptr, this, nullptr);
}

// A derived page must have created fTreeView and filled fAddClasses before this runs, because a
// view assigned later would be neither placed nor connected. Without a view the page still gets
// its icons and menu.
void TBaseListConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  setAutoFillBackground(false);
  if (fTreeView) {
    fTreeView->setParent(pnlTreeView);
    pnlTreeView->layout()->addWidget(fTreeView);
    fTreeView->SetDeleteConfirmation(true);
    // SetReadOnly may have been called before the view was there; the remembered value is applied
    // now.
    fTreeView->SetReadOnly(fReadOnly);
    connect(fTreeView, &QAbstractItemView::doubleClicked, this, [this] { TreeDblClick(); });
    // Only this kind of view offers the drag hooks. The lambdas call virtual methods, so an
    // override in a derived page takes effect without further wiring.
    if (auto* serializableView = dynamic_cast<TSerializableListTreeView*>(fTreeView)) {
      serializableView->OnDragOver = [this](QDragMoveEvent& iEvent) { return TreeDragOver(iEvent); };
      serializableView->OnDragDrop = [this](QDropEvent& iEvent) { TreeDragDrop(iEvent); };
    }
    // The action states follow the list, the selection and the focus.
    connect(&fTreeView->Model(), &QAbstractItemModel::modelReset, this, [this] { alToolbarUpdate(); });
    connect(&fTreeView->Model(), &QAbstractItemModel::rowsInserted, this, [this] { alToolbarUpdate(); });
    connect(&fTreeView->Model(), &QAbstractItemModel::rowsRemoved, this, [this] { alToolbarUpdate(); });
    connect(fTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { alToolbarUpdate(); });
    connect(fTreeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { alToolbarUpdate(); });
  }
  const TPngImageList& images = GetImages(-1);
  acAdd->setIcon(images.Icon(kAddImage));
  acRemove->setIcon(images.Icon(kRemoveImage));
  acConfigure->setIcon(images.Icon(kConfigureImage));
  UpdateAddMenu();
  // A list given to the view before the connections above were made raised no signal that reached
  // this page, so the first states are set by hand.
  alToolbarUpdate();
}

Ref<IBaseList> TBaseListConfigPageForm::GetList() const {
  return fTreeView ? fTreeView->List() : Ref<IBaseList>();
}

void TBaseListConfigPageForm::SetList(const Ref<IBaseList>& iList) {
  // The list is kept by the view alone; without a view it is dropped and GetList stays empty.
  if (fTreeView) fTreeView->SetList(iList);
  alToolbarUpdate();
}

void TBaseListConfigPageForm::SetReadOnly(bool iValue) {
  fReadOnly = iValue;
  if (fTreeView) fTreeView->SetReadOnly(iValue);
  alToolbarUpdate();
}

void TBaseListConfigPageForm::AddItem(const Ref<IInterface>& iObject) {
  // The reference is held across the modal dialogs, so the object goes into the list that was
  // shown when adding began. The list must not be empty here; alToolbarUpdate keeps Add disabled
  // while there is none.
  const Ref<IBaseList> list = GetList();
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(Instance(), iObject);
  if (!adapter) {
    list->Add(iObject);
    return;
  }
  if (!adapter->PreConfigureObject(Instance(), iObject, fConfigData)) return;
  if (fAddImmediately) {
    list->Add(iObject);
    if (!adapter->ConfigureObject(Instance(), iObject, fConfigData)) list->Remove(iObject);
    return;
  }
  if (adapter->ConfigureObject(Instance(), iObject, fConfigData)) list->Add(iObject);
}

void TBaseListConfigPageForm::ConfigureFocusedItem() {
  if (!fTreeView) return;
  const Ref<IInterface> item = fTreeView->FocusedListItem();
  TListTreeNode* node = fTreeView->FocusedNode();
  // Focus and selection are separate in Qt: a row can stay current after it was deselected, and
  // then nothing is opened.
  if (!item || !node || !fTreeView->selectionModel()->isSelected(fTreeView->currentIndex())) return;
  if (const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(Instance(), item))
    adapter->ConfigureObject(Instance(), item, fConfigData);
}

void TBaseListConfigPageForm::UpdateAddMenu() {
  mnuAdd->clear();
  // With fewer than two classes there is nothing to choose, so the menu is detached and a click
  // goes straight to acAddExecute.
  if (fAddClasses.size() < 2) {
    tbAdd->setPopupMode(QToolButton::DelayedPopup);
    acAdd->setMenu(nullptr);
    return;
  }
  // Pass one: a category item per category, in the order of its first class.
  std::vector<std::pair<QString, QMenu*>> categories;
  // For class A in category X, B without a category and C in X, this pass creates the submenu X
  // once. The second pass then puts A and C into it and appends B to the main menu, which gives X,
  // B. Both passes compare escaped captions, so a category with an ampersand still matches.
  for (const Ref<IFactoryClass>& addClass : fAddClasses) {
    const QString category = LiteralMenuCaption(addClass->GetClassCategory());
    if (category.isEmpty()) continue;
    bool known = false;
    for (const auto& entry : categories) known = known || entry.first == category;
    if (!known) categories.emplace_back(category, mnuAdd->addMenu(category));
  }
  // Pass two: the classes, under their categories or after them.
  for (std::size_t i = 0; i < fAddClasses.size(); ++i) {
    const QString category = LiteralMenuCaption(fAddClasses[i]->GetClassCategory());
    QMenu* parent = mnuAdd;
    for (const auto& entry : categories)
      if (!category.isEmpty() && entry.first == category) parent = entry.second;
    QAction* item = parent->addAction(LiteralMenuCaption(fAddClasses[i]->GetClassDescription()));
    item->setData(static_cast<int>(i));
    // The index is captured by value, so each item keeps its own position in fAddClasses after the
    // loop has moved on.
    const int tag = static_cast<int>(i);
    connect(item, &QAction::triggered, this, [this, tag] { AddMenuItemClick(tag); });
  }
  acAdd->setMenu(mnuAdd);
  // The arrow opens the menu by itself, and a click on the button's main part triggers acAdd,
  // whose handler opens the same menu.
  tbAdd->setPopupMode(QToolButton::MenuButtonPopup);
}

void TBaseListConfigPageForm::alToolbarUpdate() {
  // The order of the tests matters: the view is checked before it is asked for its list, and
  // hasFocus below relies on hasList to know that the view exists.
  const bool hasList = !fReadOnly && fTreeView && fTreeView->List();
  acAdd->setEnabled(hasList && !fAddClasses.empty());
  const bool hasFocus = hasList && fTreeView->FocusedNode();
  acConfigure->setEnabled(hasFocus);
  acRemove->setEnabled(hasFocus);
}

void TBaseListConfigPageForm::acAddExecute() {
  // A single class needs no choice and is created at once. An empty fAddClasses is kept away by
  // the disabled action, so the menu branch serves two or more classes.
  if (fAddClasses.size() == 1) {
    AddItem(fAddClasses.front()->CreateInstance(Instance()));
    return;
  }
  tbAdd->showMenu();
}

void TBaseListConfigPageForm::acRemoveExecute() {
  // The view is not tested for null because alToolbarUpdate enables Remove only when there is a
  // view with a focused node.
  if (ConfirmYesNo(Translate("Remove selected items?"))) fTreeView->DeleteSelected();
}

void TBaseListConfigPageForm::AddMenuItemClick(int iTag) {
  // The tag is an index into fAddClasses; at() throws std::out_of_range if the vector has shrunk
  // since the menu was built.
  AddItem(fAddClasses.at(static_cast<std::size_t>(iTag))->CreateInstance(Instance()));
}

bool TBaseListConfigPageForm::TreeDragOver(QDragMoveEvent&) {
  return false;
}

// Does nothing in the base; a page that accepts drags in TreeDragOver has to override this as well
// for the drop to have an effect.
void TBaseListConfigPageForm::TreeDragDrop(QDropEvent&) {}
