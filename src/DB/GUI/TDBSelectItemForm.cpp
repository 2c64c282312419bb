/*
 * Lets the user search the database's items and pick one. Return in the search box or its trailing
 * icon runs Search, which hands the request to the tree view; a double click on a row accepts the
 * dialog. The getters read the tree view's focused row afresh on each call, so the caller has to
 * ask them while the form still exists.
 */
#include "DB/GUI/TDBSelectItemForm.h"

#include "DB/GUI/TreeViews/TDBSelectItemTreeView.h"

#include "GUI/TPNGStore.h"

#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

const TDBFormClass& TDBSelectItemForm::FormClassInfo() {
  static const auto info =
      TDBFormClass::Declare<TDBSelectItemForm, TBaseDBForm>(QStringLiteral("TDBSelectItemForm"), {});
  return info;
}

// The tree view takes pnlTreeView as its parent in the initializer list, so pnlTreeView has to
// stay declared before fTreeView in the class.
TDBSelectItemForm::TDBSelectItemForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                     const Ref<IDBConnection>& iDatabase)
    : TBaseDBForm(FormClassInfo(), iOwner, iInstance, iDatabase),
      edSearch(new QLineEdit(this)),
      pnlTreeView(new QWidget(this)),
      fTreeView(new TDBSelectItemTreeView(pnlTreeView, iInstance, iDatabase)) {
  setWindowTitle(Translate("Select Item"));
  setWindowFlag(Qt::Tool);
  setSizeGripEnabled(true);
  auto* treeLayout = new QVBoxLayout(pnlTreeView);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  treeLayout->addWidget(fTreeView);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pnlTreeView, 1);
  layout->addWidget(edSearch);
  edSearch->setPlaceholderText(Translate("Search..."));
  QAction* search = edSearch->addAction(
      QIcon(QPixmap::fromImage(PNGStore().GetPNG(QStringLiteral("browser_search"), 16, false, false, false)->GetImage())),
      QLineEdit::TrailingPosition);
  connect(search, &QAction::triggered, this, &TDBSelectItemForm::Search);
  connect(edSearch, &QLineEdit::returnPressed, this, &TDBSelectItemForm::Search);
  connect(fTreeView, &QAbstractItemView::doubleClicked, this, [this] {
    // A double click closes the dialog only when a row is focused, so that GetSelectedItem has a
    // row to read afterwards.
    if (fTreeView->FocusedRow() >= 0) accept();
  });
  resize(500, 400);
}

void TDBSelectItemForm::Search() {
  const QString text = edSearch->text();
  // Returning here keeps the previous results in the list; an empty box does not clear them.
  if (text.isEmpty()) return;
  const Ref<IStrings> parameters = MakeRef<TStringsAdapter>();
  parameters->Add(QStringLiteral("search=") + text);
  fTreeView->SetURLAndParameters(QStringLiteral("/items"), parameters);
}

QString TDBSelectItemForm::GetSelectedItem() const {
  const int row = fTreeView->FocusedRow();
  return row >= 0 ? fTreeView->GetObject(row)->FindString(QStringLiteral("DatabaseID"), {}) : QString();
}

double TDBSelectItemForm::GetSelectedItemDuration() const {
  const int row = fTreeView->FocusedRow();
  return row >= 0 ? fTreeView->GetObject(row)->FindNumber(QStringLiteral("Duration"), 0) : 0;
}
