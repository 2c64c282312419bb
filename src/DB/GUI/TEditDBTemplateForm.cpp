/*
 * Builds the page that edits an hour template and moves templates to and from XML files.
 * FormCreate fills one list of item classes, and a button's id is its index in that list;
 * eventFilter puts this id into a drag, and TreeDragDrop hands it to DropNewItem, which creates
 * the instance and inserts it. IsManager gates adding, configuring and dropping and enables the
 * import action, while export needs only a list. fEditData is shared with the item dialogs by
 * pointer, so the column set by TreeDblClick needs no further SetConfigData call.
 */
#include "DB/GUI/TEditDBTemplateForm.h"

#include "DB/GUI/TDBTemplateTreeView.h"
#include "DB/IDBTemplate.h"
#include "DB/IDBTemplateItem.h"
#include "DB/TDBTemplate.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/IConfigForm.h"
#include "GUI/DrawingTools.h"
#include "GUI/FileDialogFilters.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/IFactoryClass.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The drag payload is the button's id as decimal text, for example "2" for the third kind.
const QString kNewItemMime = QStringLiteral("application/x-trevalon-template-item-kind");
const char* const kPressPosition = "pressPosition";

QStringList HourTemplateFilter() {
  return DialogFilterToNameFilters(Translate("XML file (*.xml)") + QStringLiteral("|*.xml|") + Translate("All files") +
                                   QStringLiteral("|*.*"));
}

}  // namespace

const TConfigPageFormClass& TEditDBTemplateForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TEditDBTemplateForm, TBaseListConfigPageForm>(
      QStringLiteral("TEditDBTemplateForm"), {});
  return info;
}

TEditDBTemplateForm* TEditDBTemplateForm::Create(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                 const Ref<IDBConnection>& iDatabase) {
  return Created(new TEditDBTemplateForm(iOwner, iInstance, iDatabase));
}

TEditDBTemplateForm::TEditDBTemplateForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                         const Ref<IDBConnection>& iDatabase)
    : TBaseListConfigPageForm(FormClassInfo(), iOwner, true, iInstance),
      acImport(new QAction(Translate("Import"), this)),
      acExport(new QAction(Translate("Export"), this)),
      pnlNewItem(new QWidget(this)),
      bgNewItem(new QButtonGroup(this)),
      fDatabase(iDatabase) {
  setObjectName(QStringLiteral("EditDBTemplateForm"));
  tbToolbar->addSeparator();
  tbToolbar->addAction(acImport);
  tbToolbar->addAction(acExport);
  connect(acImport, &QAction::triggered, this, ShowingErrors([this] { acImportExecute(); }));
  connect(acExport, &QAction::triggered, this, ShowingErrors([this] { acExportExecute(); }));
  // The kind buttons stand left of the list.
  pnlNewItem->setObjectName(QStringLiteral("pnlNewItem"));
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  // The cast relies on pnlMain having a QVBoxLayout. The tree panel is taken out of it first and
  // then returns inside the row, with stretch 1, so the list and not the button column gets the
  // spare width.
  auto* outer = static_cast<QVBoxLayout*>(pnlMain->layout());
  outer->removeWidget(pnlTreeView);
  row->addWidget(pnlNewItem);
  row->addWidget(pnlTreeView, 1);
  outer->addLayout(row, 1);
  // The layout installs itself on pnlNewItem; FormCreate fetches it again from there to add the
  // buttons.
  new QVBoxLayout(pnlNewItem);
}

TDBTemplateTreeView* TEditDBTemplateForm::TemplateView() const {
  return static_cast<TDBTemplateTreeView*>(fTreeView);
}

bool TEditDBTemplateForm::IsManager() const {
  return TemplateView() && TemplateView()->CanEdit();
}

void TEditDBTemplateForm::FormCreate() {
  fAddClasses = Instance()->GetFactory()->GetClasses(IDBTemplateItem::IID);
  auto* view = new TDBTemplateTreeView(this, Instance(), fDatabase);
  fTreeView = view;
  fEditData.Database = fDatabase;
  fEditData.Folders = view->Folders();
  fEditData.SubPlaylists = view->Categories();
  SetConfigData(&fEditData);
  auto* buttons = static_cast<QVBoxLayout*>(pnlNewItem->layout());
  for (std::size_t i = 0; i < fAddClasses.size(); ++i) {
    auto* button = new QPushButton(fAddClasses[i]->GetClassDescription(), pnlNewItem);
    const TColor color = fAddClasses[i]->GetClassColor();
    if (color != clNone) {
      QPalette palette = button->palette();
      palette.setColor(QPalette::Button, ToQColor(color));
      button->setPalette(palette);
      button->setAutoFillBackground(true);
    }
    button->installEventFilter(this);
    // Explicit ids from 0 upwards keep the id equal to the index in fAddClasses and leave -1 free
    // to mean "not one of these buttons".
    bgNewItem->addButton(button, int(i));
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  TBaseListConfigPageForm::FormCreate();
}

// Starts a drag from a kind button once the mouse has moved far enough with the left button held.
// Everything except the move that started a drag is passed on to the base class.
bool TEditDBTemplateForm::eventFilter(QObject* iWatched, QEvent* iEvent) {
  auto* button = qobject_cast<QAbstractButton*>(iWatched);
  const int id = button ? bgNewItem->id(button) : -1;
  if (id < 0) return TBaseListConfigPageForm::eventFilter(iWatched, iEvent);
  if (iEvent->type() == QEvent::MouseButtonPress) {
    button->setProperty(kPressPosition, static_cast<QMouseEvent*>(iEvent)->position().toPoint());
  } else if (iEvent->type() == QEvent::MouseMove && (static_cast<QMouseEvent*>(iEvent)->buttons() & Qt::LeftButton)) {
    const QPoint start = button->property(kPressPosition).toPoint();
    const QPoint now = static_cast<QMouseEvent*>(iEvent)->position().toPoint();
    // With a start distance of 10, a press at (5, 5) and a move to (9, 12) give 4 + 7 = 11 and
    // start the drag; a move to (9, 9) gives 8 and does not.
    if ((now - start).manhattanLength() >= QApplication::startDragDistance()) {
      auto* drag = new QDrag(bgNewItem);
      auto* data = new QMimeData;
      data->setData(kNewItemMime, QByteArray::number(id));
      drag->setMimeData(data);
      // The drag loop inside exec() takes the mouse release, so the button is raised here;
      // otherwise it would stay pressed.
      button->setDown(false);
      drag->exec(Qt::CopyAction);
      return true;
    }
  }
  return TBaseListConfigPageForm::eventFilter(iWatched, iEvent);
}

bool TEditDBTemplateForm::TreeDragOver(QDragMoveEvent& iEvent) {
  return iEvent.mimeData()->hasFormat(kNewItemMime) && IsManager() && !ReadOnly();
}

void TEditDBTemplateForm::TreeDragDrop(QDropEvent& iEvent) {
  if (!TreeDragOver(static_cast<QDragMoveEvent&>(iEvent))) return;
  const QPoint position = iEvent.position().toPoint();
  const QModelIndex index = fTreeView->indexAt(position);
  TListTreeNode* target = fTreeView->Model().NodeOf(index);
  // Stays dmNowhere when the drop falls on no row; GetInsertionPoint then has to settle the place
  // from a null target.
  TDropMode mode = dmNowhere;
  if (target) {
    const QRect rect = fTreeView->visualRect(index);
    mode = position.y() >= rect.center().y() ? dmBelow : dmAbove;
  }
  DropNewItem(iEvent.mimeData()->data(kNewItemMime).toInt(), target, mode);
  iEvent.acceptProposedAction();
}

void TEditDBTemplateForm::DropNewItem(int iButton, TListTreeNode* iTarget, TDropMode iMode) {
  // Callable without a drag, so the index and the right to edit are checked here again; a bad
  // index or a missing list leaves the template unchanged.
  if (iButton < 0 || std::size_t(iButton) >= fAddClasses.size() || !IsManager()) return;
  TListTreeNode* listNode = nullptr;
  int index = -1;
  Ref<IBaseList> list;
  if (!fTreeView->GetInsertionPoint(iTarget, iMode, listNode, index, list) || !list) return;
  list->Insert(index, fAddClasses[std::size_t(iButton)]->CreateInstance(Instance()));
}

void TEditDBTemplateForm::AddItem(const Ref<IInterface>& iObject) {
  if (IsManager()) TBaseListConfigPageForm::AddItem(iObject);
}

void TEditDBTemplateForm::ConfigureFocusedItem() {
  if (!IsManager()) return;
  TBaseListConfigPageForm::ConfigureFocusedItem();
  // The column belongs to one double-click: cleared after the base call, it does not carry over to
  // a later Configure from the toolbar.
  fEditData.ClickedColumn = 0;
}

void TEditDBTemplateForm::TreeDblClick() {
  // Must be stored before the call, since the dialogs read it through the pointer given to
  // SetConfigData.
  fEditData.ClickedColumn = fTreeView->currentIndex().column();
  ConfigureFocusedItem();
}

void TEditDBTemplateForm::alToolbarUpdate() {
  TBaseListConfigPageForm::alToolbarUpdate();
  const bool manager = IsManager();
  const bool hasList = fTreeView && fTreeView->List();
  // Runs after the base class has set the actions and only narrows its result: Add and Remove can
  // be switched off here but not on.
  if (!manager) {
    acAdd->setEnabled(false);
    acRemove->setEnabled(false);
  }
  acImport->setEnabled(hasList && manager && !ReadOnly());
  acExport->setEnabled(hasList);
  for (QAbstractButton* button : bgNewItem->buttons()) button->setEnabled(manager && !ReadOnly());
}

void TEditDBTemplateForm::ImportFromFile(const QString& iFilename) {
  const Ref<ISerializableList> target = Supports<ISerializableList>(GetList());
  if (!target) return;
  // A file that fails half-way must leave the template as it was.
  const Ref<TDBTemplate> loaded = MakeRef<TDBTemplate>(Instance());
  try {
    loaded->LoadFromFile(iFilename);
  } catch (const std::exception& error) {
    ShowMessage(FormatText(Translate("Error loading %s: %s"), {iFilename, QString::fromUtf8(error.what())}));
    return;
  }
  // Outside the try block: an error thrown while copying goes to the caller and is not shown as a
  // loading error.
  target->Copy(loaded);
}

void TEditDBTemplateForm::ExportToFile(const QString& iFilename) {
  const Ref<ISerializableList> list = Supports<ISerializableList>(GetList());
  if (!list) return;
  QString filename = iFilename;
  // Only a missing suffix is filled in: "morning" becomes "morning.xml", while "morning.txt" and
  // "week.1" stay as they are.
  if (QFileInfo(filename).suffix().isEmpty()) filename += QStringLiteral(".xml");
  try {
    list->SaveToFile(filename);
  } catch (const std::exception& error) {
    ShowMessage(FormatText(Translate("Error writing %s: %s"), {filename, QString::fromUtf8(error.what())}));
  }
}

void TEditDBTemplateForm::acImportExecute() {
  QFileDialog dialog(this, Translate("Load Hour Template"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Limits the choice to one file that exists, so the first selected file is the whole selection.
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(HourTemplateFilter());
  dialog.setDirectory(GetDefaultDirectory(*Instance()->GetConfig(), ddLoadHourTemplate, {}));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  ImportFromFile(dialog.selectedFiles().first());
}

void TEditDBTemplateForm::acExportExecute() {
  QFileDialog dialog(this, Translate("Save Hour Template"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The dialog adds this itself; ExportToFile repeats the check for callers that pass a name
  // directly.
  dialog.setDefaultSuffix(QStringLiteral("xml"));
  dialog.setNameFilters(HourTemplateFilter());
  dialog.setDirectory(GetDefaultDirectory(*Instance()->GetConfig(), ddSaveHourTemplate, {}));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  ExportToFile(dialog.selectedFiles().first());
}
