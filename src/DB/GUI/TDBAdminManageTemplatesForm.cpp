/*
 * Manages three kinds of templates and the weekly grids that assign them to hours, all through
 * requests to the database connection. The constructor loads each kind's template list and one
 * assignment table per sub-playlist into fInfo; the tab bars then choose which kind, sub-playlist
 * and condition RepaintGrid shows. Creating, copying, editing and deleting templates reaches the
 * database at once. Assignment changes stay in memory, flagged per table, until OK writes the
 * flagged tables.
 */
#include "DB/GUI/TDBAdminManageTemplatesForm.h"

#include "DB/GUI/TDBAdminMusicTemplateEditForm.h"
#include "DB/GUI/TDBAdminTemplateEditForm.h"
#include "DB/GUI/TDBAdminTransitionTemplateEditForm.h"
#include "DB/IDBPermissions.h"
#include "DB/TBaseDummyDBTemplateItem.h"
#include "DB/TDBMusicTemplate.h"
#include "DB/TDBTemplate.h"
#include "DB/TDBTransitionTemplate.h"

#include "GUI/DialogButtons.h"
#include "GUI/DrawingTools.h"
#include "GUI/FormPosition.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Config section for both the splitter width and the form position; with another name, layouts
// saved earlier would no longer be found.
const QString kSection = QStringLiteral("DBTemplates");

// The order matters: the tab index is cast straight to TDBTemplateAssignmentCondition, so caption
// n must describe condition n. "Even week" at index 1, for example, selects the condition with
// value 1.
constexpr std::array<const char*, TAssignmentArray::kConditions> kConditionCaptions{
    "Default",     "Even week",   "Odd week",    "1st in month", "2nd in month", "3rd in month",
    "4th in month", "5th in month", "Week 1 of 2", "Week 2 of 2",  "Week 1 of 3",  "Week 2 of 3",
    "Week 3 of 3", "Week 1 of 4", "Week 2 of 4", "Week 3 of 4",  "Week 4 of 4",  "Special"};

// Column order of the grid. Assignment tables count days from 1, so Monday is day 1 in column 0
// and Sunday is day 7 in column 6.
constexpr std::array<const char*, 7> kDayNames{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                               "Friday", "Saturday", "Sunday"};

// Shortens ProcessRequest to the three arguments that vary here, plus an upload that stays null
// for GET and DELETE. Callers convert the answer with AsArray or AsObject according to the path
// they asked for.
Ref<IPersistentStorage> Request(const Ref<IDBConnection>& iDatabase, const QString& iMethod, const QString& iPath,
                                const Ref<IPersistentStorage>& iUpload = {}) {
  return iDatabase->ProcessRequest(iMethod, iPath, {}, iUpload, {});
}

}  // namespace

const TDBFormClass& TDBAdminManageTemplatesForm::FormClassInfo() {
  static const auto info = TDBFormClass::Declare<TDBAdminManageTemplatesForm, TBaseDBForm>(
      QStringLiteral("TDBAdminManageTemplatesForm"), {});
  return info;
}

TDBAdminManageTemplatesForm::TDBAdminManageTemplatesForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                         const Ref<IDBConnection>& iDatabase)
    : TBaseDBForm(FormClassInfo(), iOwner, iInstance, iDatabase),
      tcTemplateKind(new QTabBar(this)),
      splitter(new QSplitter(this)),
      gbTemplates(new QGroupBox(Translate("Available Templates"), splitter)),
      tbTemplates(new QToolBar(gbTemplates)),
      tbTemplateNew(tbTemplates->addAction(Translate("New"))),
      tbTemplateCopy(tbTemplates->addAction(Translate("Copy"))),
      tbTemplateDelete(tbTemplates->addAction(Translate("Delete"))),
      tbTemplateEdit(nullptr),
      lbTemplates(new QListWidget(gbTemplates)),
      gbAssignment(new QGroupBox(Translate("Assignment"), splitter)),
      tcSubPlaylist(new QTabBar(gbAssignment)),
      sgGrid(new QTableWidget(24, 7, gbAssignment)),
      tsCondition(new QTabBar(gbAssignment)),
      mnuAssignment(new QMenu(this)),
      btnOk(nullptr),
      btnCancel(nullptr) {
  setObjectName(QStringLiteral("DBAdminManageTemplatesForm"));
  setWindowTitle(Translate("Manage Templates"));
  resize(900, 600);
  tbTemplates->addSeparator();
  const_cast<QAction*&>(tbTemplateEdit) = tbTemplates->addAction(Translate("Edit"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tcTemplateKind);
  layout->addWidget(splitter, 1);
  tcTemplateKind->setObjectName(QStringLiteral("tcTemplateKind"));
  auto* templatesLayout = new QVBoxLayout(gbTemplates);
  templatesLayout->addWidget(tbTemplates);
  templatesLayout->addWidget(lbTemplates, 1);
  lbTemplates->setObjectName(QStringLiteral("lbTemplates"));
  auto* assignmentLayout = new QVBoxLayout(gbAssignment);
  assignmentLayout->addWidget(tcSubPlaylist);
  assignmentLayout->addWidget(sgGrid, 1);
  assignmentLayout->addWidget(tsCondition);
  auto* hint = new QLabel(
      Translate("To change an assignment, select one or more slots and then right-click your selection."), gbAssignment);
  hint->setWordWrap(true);
  assignmentLayout->addWidget(hint);
  splitter->setStretchFactor(1, 1);
  auto* buttons = AddOKCancelButtons(*this, *layout, ShowingErrors([this] { btnOkClick(); }));
  const_cast<QPushButton*&>(btnOk) = buttons->button(QDialogButtonBox::Ok);
  const_cast<QPushButton*&>(btnCancel) = buttons->button(QDialogButtonBox::Cancel);

  // Tabs are added in enum order because tcTemplateKindChange casts the tab index back to the
  // kind.
  for (int kind = 0; kind < 3; ++kind) tcTemplateKind->addTab(TEnum<TDBTemplateKind>::ToCaption(TDBTemplateKind(kind)));
  // The count must be known before LoadKind runs, since it sets the number of assignment tables
  // per kind and the number of requests made for them.
  const Ref<IStrings> subPlaylists = fDatabase->GetSubPlaylists();
  fSubPlaylistCount = subPlaylists->GetCount();
  for (int i = 0; i < fSubPlaylistCount; ++i) tcSubPlaylist->addTab(subPlaylists->GetItem(i));
  for (const char* caption : kConditionCaptions) tsCondition->addTab(Translate(caption));
  tsCondition->setShape(QTabBar::RoundedSouth);

  QStringList days;
  for (const char* day : kDayNames) days << Translate(day);
  sgGrid->setHorizontalHeaderLabels(days);
  QStringList hours;
  for (int hour = 0; hour < 24; ++hour) hours << QString::number(hour);
  sgGrid->setVerticalHeaderLabels(hours);
  sgGrid->setCornerButtonEnabled(false);
  sgGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The user can select one rectangular block of slots, not scattered cells.
  sgGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  sgGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  sgGrid->verticalHeader()->setFixedWidth(60);
  sgGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  // A QTableWidget starts without items, and item() returns null for such cells. RepaintGrid uses
  // the items unchecked, so they have to exist before its first call.
  for (int row = 0; row < 24; ++row)
    for (int column = 0; column < 7; ++column) sgGrid->setItem(row, column, new QTableWidgetItem);

  for (int kind = 0; kind < 3; ++kind) LoadKind(TDBTemplateKind(kind));

  // Connected after the tabs are filled and the kinds loaded: adding the first tab to a QTabBar
  // already emits currentChanged, and the handlers would then read tables that do not exist yet.
  // The explicit tcTemplateKindChange() at the end does the first fill instead.
  connect(tcTemplateKind, &QTabBar::currentChanged, this, [this] { tcTemplateKindChange(); });
  connect(tcSubPlaylist, &QTabBar::currentChanged, this, [this] { tcSubPlaylistChange(); });
  // QTabBar reports -1 when it has no current tab; the clamp turns that into condition 0 rather
  // than an invalid enum value.
  connect(tsCondition, &QTabBar::currentChanged, this, [this](int iIndex) {
    fCurrentCondition = TDBTemplateAssignmentCondition(std::max(iIndex, 0));
    RepaintGrid();
  });
  connect(lbTemplates, &QListWidget::currentRowChanged, this, [this] { lbTemplatesClick(); });
  connect(lbTemplates, &QListWidget::itemDoubleClicked, this, ShowingErrors([this] { tbTemplateEditClick(); }));
  connect(tbTemplateNew, &QAction::triggered, this, ShowingErrors([this] { tbTemplateNewClick(); }));
  connect(tbTemplateCopy, &QAction::triggered, this, ShowingErrors([this] { tbTemplateCopyClick(); }));
  connect(tbTemplateDelete, &QAction::triggered, this, ShowingErrors([this] { tbTemplateDeleteClick(); }));
  connect(tbTemplateEdit, &QAction::triggered, this, ShowingErrors([this] { tbTemplateEditClick(); }));
  // For a scroll area such as the table, the requested position is in viewport coordinates.
  // Mapping it from sgGrid itself would shift the menu by the size of the headers.
  connect(sgGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& iPos) {
    mnuAssignmentPopup();
    mnuAssignment->popup(sgGrid->viewport()->mapToGlobal(iPos));
  });
  tcTemplateKindChange();
}

// The child widgets are still alive here, as QWidget's destructor deletes them later, so their
// sizes can be read. The layout is saved whether the dialog was accepted or cancelled.
TDBAdminManageTemplatesForm::~TDBAdminManageTemplatesForm() {
  Instance()->GetConfig()->WriteInteger(QStringLiteral("preferences"), kSection, QStringLiteral("TemplatesWidth"),
                                        gbTemplates->width());
  SaveFormPosition(Instance(), kSection, *this);
}

// Restores the layout on the first show; the flag keeps a later hide and show from undoing what
// the user has resized since. The form's position comes first because the splitter's width depends
// on it. With a splitter 880 wide and a saved width of 300, the parts get 300 and 580; a saved
// width of 950 would leave a negative rest, which is raised to 1.
void TDBAdminManageTemplatesForm::showEvent(QShowEvent* iEvent) {
  TBaseDBForm::showEvent(iEvent);
  if (fPositionRestored) return;
  fPositionRestored = true;
  RestoreFormPosition(Instance(), kSection, *this, false);
  const int width = Instance()->GetConfig()->ReadInteger(QStringLiteral("preferences"), kSection,
                                                         QStringLiteral("TemplatesWidth"), gbTemplates->sizeHint().width());
  splitter->setSizes({width, std::max(splitter->width() - width, 1)});
}

// Replaces everything held for the kind, including unsaved assignments and their changed flags, so
// it suits the initial load. After a template has been added or deleted, ReloadKind is the one to
// use. Both vectors are sized to the sub-playlist count, and table n is read from the path ending
// in "/assignment/n".
void TDBAdminManageTemplatesForm::LoadKind(TDBTemplateKind iKind) {
  TTemplateKindInfo& info = fInfo[iKind];
  const QString path = TemplateKindPath(iKind);
  info.Templates = Request(fDatabase, QStringLiteral("GET"), path + QStringLiteral("/items"))->AsArray();
  info.UpdateDict();
  info.Assignment.assign(std::size_t(fSubPlaylistCount), TAssignmentArray());
  info.AssignmentChanged.assign(std::size_t(fSubPlaylistCount), false);
  for (int n = 0; n < fSubPlaylistCount; ++n)
    LoadTemplateAssignment(
        Request(fDatabase, QStringLiteral("GET"), path + QStringLiteral("/assignment/") + QString::number(n))->AsArray(),
        info.Assignment[std::size_t(n)]);
}

// Fetches the template list again but leaves Assignment and AssignmentChanged alone, so grid edits
// not yet written by OK survive. The dictionary has to be rebuilt with the list, as RepaintGrid
// looks up names and colours there.
void TDBAdminManageTemplatesForm::ReloadKind(TDBTemplateKind iKind) {
  TTemplateKindInfo& info = fInfo[iKind];
  info.Templates =
      Request(fDatabase, QStringLiteral("GET"), TemplateKindPath(iKind) + QStringLiteral("/items"))->AsArray();
  info.UpdateDict();
  tcTemplateKindChange();
}

// Row i of the list is entry i of Templates, and SelectedEntry depends on that, so the list must
// not be sorted or filtered on its own. Clearing it drops the selection, hence the button update,
// and the grid is repainted for the new kind.
void TDBAdminManageTemplatesForm::tcTemplateKindChange() {
  fCurrentTemplateKind = TDBTemplateKind(std::max(tcTemplateKind->currentIndex(), 0));
  lbTemplates->clear();
  const Ref<IPersistentArray>& templates = fInfo[fCurrentTemplateKind].Templates;
  for (int i = 0; i < templates->GetCount(); ++i)
    lbTemplates->addItem(templates->GetItem(i)->AsObject()->FindString(QStringLiteral("Name"), {}));
  lbTemplatesClick();
  tcSubPlaylistChange();
}

void TDBAdminManageTemplatesForm::tcSubPlaylistChange() {
  fCurrentSubPlaylist = std::max(tcSubPlaylist->currentIndex(), 0);
  RepaintGrid();
}

void TDBAdminManageTemplatesForm::lbTemplatesClick() {
  const bool selected = lbTemplates->currentRow() >= 0;
  const Ref<IDBPermissions> permissions = fDatabase->GetPermissions();
  // Without a permissions object the user counts as below manager, which disables Delete and Copy.
  const bool manager = permissions && permissions->GetUserLevel() >= ulManager;
  tbTemplateDelete->setEnabled(selected && manager);
  tbTemplateCopy->setEnabled(selected && manager);
  tbTemplateEdit->setEnabled(selected);
  tbTemplateNew->setEnabled(true);
}

// The reference points into fInfo and stays valid until LoadKind assigns the tables anew. With no
// sub-playlists the index is 0 but there is no table, and at() throws.
TAssignmentArray& TDBAdminManageTemplatesForm::CurrentTable() {
  return fInfo[fCurrentTemplateKind].Assignment.at(std::size_t(fCurrentSubPlaylist));
}

// Sets the flag btnOkClick tests; a change to CurrentTable() without this call would not be
// written.
void TDBAdminManageTemplatesForm::MarkCurrentChanged() {
  fInfo[fCurrentTemplateKind].AssignmentChanged.at(std::size_t(fCurrentSubPlaylist)) = true;
}

// Shows the table of the current kind, sub-playlist and condition. Rows are hours and columns are
// days less one: day 3 at hour 14 goes to row 14, column 2, under "Wednesday". Without a
// sub-playlist all cells are blanked.
void TDBAdminManageTemplatesForm::RepaintGrid() {
  const TTemplateKindInfo& info = fInfo[fCurrentTemplateKind];
  const bool hasTable = fCurrentSubPlaylist < fSubPlaylistCount;
  for (int day = 1; day <= 7; ++day)
    for (int hour = 0; hour < 24; ++hour) {
      QTableWidgetItem* cell = sgGrid->item(hour, day - 1);
      const QString id =
          hasTable ? info.Assignment[std::size_t(fCurrentSubPlaylist)].At(fCurrentCondition, day, hour) : QString();
      if (id.isEmpty()) {
        cell->setText({});
        continue;
      }
      const auto found = info.TemplatesDict.constFind(id);
      if (found == info.TemplatesDict.constEnd()) {
        // A template that no longer exists.
        cell->setText(QStringLiteral("?"));
        cell->setForeground(ToQColor(clBlack));
      } else {
        cell->setText(found->TemplateObject->FindString(QStringLiteral("Name"), {}));
        cell->setForeground(ToQColor(found->Color));
      }
    }
}

// Null when nothing is selected, which the callers take as "do nothing". Otherwise it is the entry
// held in Templates, so tbTemplateEditClick can rename it in place.
Ref<IPersistentObject> TDBAdminManageTemplatesForm::SelectedEntry() {
  const int row = lbTemplates->currentRow();
  const Ref<IPersistentArray>& templates = fInfo[fCurrentTemplateKind].Templates;
  if (row < 0 || row >= templates->GetCount()) return {};
  return templates->GetItem(row)->AsObject();
}

// Runs the editor for the kind. A null document means a new template with a default name;
// otherwise the document is loaded into a template object. The dialog works on that object, and on
// acceptance its saved form replaces ioDocument. On cancel the result is false and ioDocument
// still holds what the caller passed in.
bool TDBAdminManageTemplatesForm::EditTemplateDocument(TDBTemplateKind iKind, Ref<IPersistentObject>& ioDocument,
                                                       bool iIsNew) {
  if (iKind == tkMusic) {
    const Ref<TDBMusicTemplate> musicTemplate = MakeRef<TDBMusicTemplate>(Instance());
    if (ioDocument)
      musicTemplate->Load(ioDocument);
    else
      musicTemplate->SetName(Translate("New template"));
    TDBAdminMusicTemplateEditForm dialog(this, Instance(), fDatabase, musicTemplate, iIsNew);
    if (dialog.exec() != QDialog::Accepted) return false;
    ioDocument = musicTemplate->Save(0)->AsObject();
    return true;
  }
  if (iKind == tkTransitions) {
    const Ref<TDBTransitionTemplate> transitionTemplate = MakeRef<TDBTransitionTemplate>(Instance());
    if (ioDocument)
      transitionTemplate->Load(ioDocument);
    else
      transitionTemplate->SetName(Translate("New template"));
    TDBAdminTransitionTemplateEditForm dialog(this, Instance(), fDatabase, transitionTemplate, iIsNew);
    if (dialog.exec() != QDialog::Accepted) return false;
    ioDocument = transitionTemplate->Save(0)->AsObject();
    return true;
  }
  const Ref<TDBTemplate> hourTemplate = MakeRef<TDBTemplate>(Instance());
  if (ioDocument) {
    hourTemplate->Load(ioDocument);
  } else {
    hourTemplate->SetName(Translate("New template"));
    // A new hour template starts with its start and end items, added in that order; a loaded one
    // gets its items from the document.
    hourTemplate->Add(MakeRef<TStartOfHourDBTemplateItem>(Instance()));
    hourTemplate->Add(MakeRef<TEndOfHourDBTemplateItem>(Instance()));
  }
  TDBAdminTemplateEditForm dialog(this, Instance(), fDatabase, hourTemplate, iIsNew);
  if (dialog.exec() != QDialog::Accepted) return false;
  ioDocument = hourTemplate->Save(0)->AsObject();
  return true;
}

// The null document asks for a blank template. The kind is noted before the dialog runs, so that
// the POST and the reload concern the same one.
void TDBAdminManageTemplatesForm::tbTemplateNewClick() {
  const TDBTemplateKind kind = fCurrentTemplateKind;
  Ref<IPersistentObject> document;
  if (!EditTemplateDocument(kind, document, true)) return;
  Request(fDatabase, QStringLiteral("POST"), TemplateKindPath(kind) + QStringLiteral("/items"), document);
  ReloadKind(kind);
}

void TDBAdminManageTemplatesForm::tbTemplateCopyClick() {
  const Ref<IPersistentObject> entry = SelectedEntry();
  if (!entry) return;
  const TDBTemplateKind kind = fCurrentTemplateKind;
  const QString path = TemplateKindPath(kind);
  Ref<IPersistentObject> document =
      Request(fDatabase, QStringLiteral("GET"),
              path + QStringLiteral("/items/") + entry->FindString(QStringLiteral("ID"), {}))
          ->AsObject();
  // The ID is dropped so the copy is not posted under the original's identity, and the name gets a
  // suffix: "Morning" becomes "Morning (Copy)". Nothing is stored if the editor is cancelled.
  document->DeleteValue(QStringLiteral("ID"));
  document->SetString(QStringLiteral("Name"),
                      document->FindString(QStringLiteral("Name"), {}) + u' ' + Translate("(Copy)"));
  if (!EditTemplateDocument(kind, document, true)) return;
  Request(fDatabase, QStringLiteral("POST"), path + QStringLiteral("/items"), document);
  ReloadKind(kind);
}

void TDBAdminManageTemplatesForm::tbTemplateEditClick() {
  const Ref<IPersistentObject> entry = SelectedEntry();
  if (!entry) return;
  const int row = lbTemplates->currentRow();
  const TDBTemplateKind kind = fCurrentTemplateKind;
  const QString itemPath =
      TemplateKindPath(kind) + QStringLiteral("/items/") + entry->FindString(QStringLiteral("ID"), {});
  // The document is fetched by ID at the moment of editing instead of being taken from the list
  // entry.
  Ref<IPersistentObject> document = Request(fDatabase, QStringLiteral("GET"), itemPath)->AsObject();
  if (!EditTemplateDocument(kind, document, false)) return;
  Request(fDatabase, QStringLiteral("PUT"), itemPath, document);
  const QString name = document->FindString(QStringLiteral("Name"), {});
  // The entry and its line are renamed in place instead of calling ReloadKind, which would clear
  // the list and lose the selection.
  entry->SetString(QStringLiteral("Name"), name);
  if (QListWidgetItem* line = lbTemplates->item(row)) line->setText(name);
  RepaintGrid();
}

void TDBAdminManageTemplatesForm::tbTemplateDeleteClick() {
  const Ref<IPersistentObject> entry = SelectedEntry();
  if (!entry || !ConfirmYesNo(Translate("Delete template? This cannot be undone."))) return;
  const TDBTemplateKind kind = fCurrentTemplateKind;
  const QString id = entry->FindString(QStringLiteral("ID"), {});
  // The request goes first: if it throws, the tables in memory keep their references to the
  // template.
  Request(fDatabase, QStringLiteral("DELETE"), TemplateKindPath(kind) + QStringLiteral("/items/") + id);
  TTemplateKindInfo& info = fInfo[kind];
  // Clears the ID from every sub-playlist, condition, day and hour of this kind, not just the
  // visible grid, where it would otherwise show as "?". Each table touched is flagged, and OK then
  // writes it.
  for (std::size_t n = 0; n < info.Assignment.size(); ++n)
    for (int condition = 0; condition < TAssignmentArray::kConditions; ++condition)
      for (int day = 1; day <= 7; ++day)
        for (int hour = 0; hour < 24; ++hour) {
          QString& cell = info.Assignment[n].At(TDBTemplateAssignmentCondition(condition), day, hour);
          if (cell != id) continue;
          cell.clear();
          info.AssignmentChanged[n] = true;
        }
  RepaintGrid();
  ReloadKind(kind);
}

// Writes the flagged tables of all three kinds, one PUT each. If tables 2 and 5 are flagged and
// the request for 5 throws, accept() is not reached: the dialog stays open, and the next OK sends
// 5 but not 2.
void TDBAdminManageTemplatesForm::btnOkClick() {
  for (int kind = 0; kind < 3; ++kind) {
    TTemplateKindInfo& info = fInfo[std::size_t(kind)];
    for (std::size_t n = 0; n < info.Assignment.size(); ++n) {
      if (!info.AssignmentChanged[n]) continue;
      Ref<IPersistentArray> document;
      SaveTemplateAssignment(info.Assignment[n], document);
      Request(fDatabase, QStringLiteral("PUT"),
              TemplateKindPath(TDBTemplateKind(kind)) + QStringLiteral("/assignment/") + QString::number(n), document);
      // A failure on a later table must not send this one again on the next OK.
      info.AssignmentChanged[n] = false;
    }
  }
  accept();
}
