/*
 * Edits an HTTP output: its URL, login, parameter table and the events it is sent for. The plain
 * text fields are bound to keys and travel with the inherited load and save, while the table, the
 * encoding box and the scope list are copied by hand in DoLoad and DoSave. Parameters pass between
 * table and output as a list of name=value lines, which is why CanSave rejects names that contain
 * the separator. The two table actions change only the table, so the output sees nothing of them
 * until DoSave.
 */
#include "LogInterfaces/GUI/THTTPLogInterfaceConfigForm.h"

#include "LogInterfaces/ILogInterfaceKinds.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/GroupPages.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TCheckListBoxPopupMenu.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// The values are row numbers in clbScope, 0 for start and 1 for stop, so their order must match
// the order of the captions in the constructor.
enum THTTPScopeRow : int { hsrOnStart, hsrOnStop };

// The action gets the table as its parent and is deleted with it. Adding it to the table serves
// two ends: the shortcut works there, and the table's context menu lists it.
QAction* NewTableAction(const QString& iText, const char* iName, QKeySequence iKey, QWidget* iTable) {
  auto* action = new QAction(iText, iTable);
  action->setObjectName(QString::fromLatin1(iName));
  action->setShortcut(iKey);
  // The keys act on the table itself; in a cell's editor they edit the text.
  action->setShortcutContext(Qt::WidgetShortcut);
  iTable->addAction(action);
  return action;
}

// A table cell that was never given an item yields a null pointer; it counts as empty text here,
// so callers need no check of their own.
QString CellText(const QTableWidget& iTable, int iRow, int iColumn) {
  const QTableWidgetItem* item = iTable.item(iRow, iColumn);
  return item ? item->text() : QString();
}

void SetScopeRow(QListWidget& iBox, THTTPScopeRow iRow, bool iChecked) {
  iBox.item(iRow)->setCheckState(iChecked ? Qt::Checked : Qt::Unchecked);
}

bool ScopeRowChecked(const QListWidget& iBox, THTTPScopeRow iRow) {
  return iBox.item(iRow)->checkState() == Qt::Checked;
}

}  // namespace

const TConfigFormClass& THTTPLogInterfaceConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<THTTPLogInterfaceConfigForm, TBaseLogInterfaceConfigForm>(
          QStringLiteral("THTTPLogInterfaceConfigForm"), {SupportsObjectAttribute<IBaseHTTPLogInterface>()});
  return info;
}

THTTPLogInterfaceConfigForm::THTTPLogInterfaceConfigForm(QWidget* iOwner, void* iData,
                                                         const Ref<IInterface>& iObject,
                                                         const Ref<IInstanceData>& iInstance)
    : TBaseLogInterfaceConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  tsGeneral = AddPage(Translate("General"));
  edBaseURL =
      AddTextGroup(tsGeneral, gbBaseURL, Translate("Base URL"), "edBaseURL", QStringLiteral("BaseURL"));

  QVBoxLayout* parameters = nullptr;
  gbParameters = AddPageGroup(tsGeneral, Translate("Parameters"), parameters);
  tblParameters = new QTableWidget(0, 2, gbParameters);
  tblParameters->setObjectName(QStringLiteral("tblParameters"));
  tblParameters->setHorizontalHeaderLabels({Translate("Parameter"), Translate("Value")});
  tblParameters->horizontalHeader()->setStretchLastSection(true);
  tblParameters->verticalHeader()->hide();
  // Whole rows are selected because a parameter is a row; acDeleteParameterExecute relies on this
  // when it asks for the selected rows.
  tblParameters->setSelectionBehavior(QAbstractItemView::SelectRows);
  // With this policy Qt builds the context menu from the actions added to the table, so
  // NewTableAction is all that a further menu entry needs.
  tblParameters->setContextMenuPolicy(Qt::ActionsContextMenu);
  parameters->addWidget(tblParameters, 1);
  acAddParameter =
      NewTableAction(Translate("Add"), "acAddParameter", QKeySequence(Qt::Key_Insert), tblParameters);
  acDeleteParameter =
      NewTableAction(Translate("Delete"), "acDeleteParameter", QKeySequence(Qt::Key_Delete), tblParameters);
  connect(acAddParameter, &QAction::triggered, this, [this] { acAddParameterExecute(); });
  connect(acDeleteParameter, &QAction::triggered, this, [this] { acDeleteParameterExecute(); });
  cbUTF8Encoding = new QCheckBox(Translate("Use UTF-8 encoding"), gbParameters);
  cbUTF8Encoding->setObjectName(QStringLiteral("cbUTF8Encoding"));
  parameters->addWidget(cbUTF8Encoding);
  // Gives the parameters group a stretch factor in the page's layout so that the table can use
  // spare height. The cast relies on AddPage giving the page a QVBoxLayout.
  static_cast<QVBoxLayout*>(tsGeneral->layout())->setStretchFactor(gbParameters, 1);

  QFormLayout* login = nullptr;
  gbAuthentication = AddPageGroup(tsGeneral, Translate("Authentication"), login);
  edUser = AddTextRow(gbAuthentication, login, Translate("User:"), "edUser", QStringLiteral("User"));
  edPassword = AddTextRow(gbAuthentication, login, Translate("Password:"), "edPassword",
                          QStringLiteral("Password"), true);

  QVBoxLayout* scope = nullptr;
  gbScope = AddPageGroup(tsGeneral, Translate("Scope"), scope);
  clbScope = new QListWidget(gbScope);
  clbScope->setObjectName(QStringLiteral("clbScope"));
  clbScope->setMaximumHeight(60);
  for (const QString& caption :
       {Translate("Execute when starting an item"), Translate("Execute when stopping an item")}) {
    // Constructing the item with the list as its parent appends it, so the loop order fixes the
    // row numbers used by THTTPScopeRow.
    auto* item = new QListWidgetItem(caption, clbScope);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Qt draws a check box only for an item that has a check state, so one is set here even though
    // DoLoad replaces it.
    item->setCheckState(Qt::Unchecked);
  }
  scope->addWidget(clbScope);
  EnableDelay();
}

// Runs the inherited load first for the bound fields, then fills the controls that have no key.
// The dialog must have been opened for an object that supports IBaseHTTPLogInterface, as output is
// used directly.
void THTTPLogInterfaceConfigForm::DoLoad() {
  TBaseLogInterfaceConfigForm::DoLoad();
  const Ref<IBaseHTTPLogInterface> output = Supports<IBaseHTTPLogInterface>(Object());
  cbUTF8Encoding->setChecked(output->GetUTF8Encoding());
  SetScopeRow(*clbScope, hsrOnStart, output->GetOnStart());
  SetScopeRow(*clbScope, hsrOnStop, output->GetOnStop());
  // Called after both rows have their loaded state, so the menu starts from that and not from the
  // unchecked rows of the constructor.
  EnsureCheckListBoxPopupMenu(*clbScope).UpdateInitialState();
  const Ref<IStrings> list = output->GetParameters();
  // Sets the exact number of rows, so a repeated load leaves no surplus ones; setItem then
  // replaces and frees an item already in a cell.
  tblParameters->setRowCount(list->GetCount());
  for (int row = 0; row < list->GetCount(); ++row) {
    tblParameters->setItem(row, 0, new QTableWidgetItem(list->GetName(row)));
    tblParameters->setItem(row, 1, new QTableWidgetItem(list->GetValueFromIndex(row)));
  }
}

void THTTPLogInterfaceConfigForm::DoSave() {
  TBaseLogInterfaceConfigForm::DoSave();
  const Ref<IBaseHTTPLogInterface> output = Supports<IBaseHTTPLogInterface>(Object());
  output->SetUTF8Encoding(cbUTF8Encoding->isChecked());
  output->SetOnStart(ScopeRowChecked(*clbScope, hsrOnStart));
  output->SetOnStop(ScopeRowChecked(*clbScope, hsrOnStop));
  // Collects the table into a new list and hands it over as a whole, so deleted rows vanish from
  // the output without being tracked.
  const Ref<IStrings> list = MakeRef<TStringsAdapter>();
  for (int row = 0; row < tblParameters->rowCount(); ++row) {
    // Trimming serves only the emptiness test. A name of blanks drops its row together with the
    // value, while " artist" is stored with its leading blank.
    const QString name = CellText(*tblParameters, row, 0);
    // A nameless row would be sent as "=value".
    if (!name.trimmed().isEmpty()) list->Add(name + QLatin1Char('=') + CellText(*tblParameters, row, 1));
  }
  output->SetParameters(list);
}

// Stops at the first name containing "=", reports it and makes that cell current so the user lands
// on the error. With name "a=b" and value "c" the stored line would be "a=b=c", from which the
// name could not be recovered. If no name offends, ioCanSave is left as it came in, so a refusal
// made earlier still stands.
void THTTPLogInterfaceConfigForm::CanSave(bool& ioCanSave) {
  for (int row = 0; row < tblParameters->rowCount(); ++row) {
    if (!CellText(*tblParameters, row, 0).contains(QLatin1Char('='))) continue;
    ShowMessage(Translate("A parameter name cannot contain \"=\"."));
    tblParameters->setCurrentCell(row, 0);
    ioCanSave = false;
    return;
  }
}

void THTTPLogInterfaceConfigForm::acAddParameterExecute() {
  // currentRow is -1 when no cell is current, so the new row then becomes row 0; with row 2
  // current it becomes row 3.
  const int row = tblParameters->currentRow() + 1;
  tblParameters->insertRow(row);
  // insertRow creates no items, and editItem below needs one to open the editor on. The table
  // takes ownership of both.
  tblParameters->setItem(row, 0, new QTableWidgetItem);
  tblParameters->setItem(row, 1, new QTableWidgetItem);
  tblParameters->setCurrentCell(row, 0);
  tblParameters->editItem(tblParameters->item(row, 0));
}

void THTTPLogInterfaceConfigForm::acDeleteParameterExecute() {
  QList<int> rows;
  // The row numbers are copied out before anything is removed, because model indexes do not stay
  // valid across removals.
  for (const QModelIndex& index : tblParameters->selectionModel()->selectedRows()) rows.append(index.row());
  // With nothing selected the current row is deleted instead; with no current row either, the list
  // stays empty and nothing happens.
  if (rows.isEmpty() && tblParameters->currentRow() >= 0) rows.append(tblParameters->currentRow());
  // Removes from the bottom up, since each removal shifts the rows below it. For rows 1 and 3,
  // removing 1 first would turn the old row 4 into row 3 and delete the wrong one.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  for (int row : rows) tblParameters->removeRow(row);
}
