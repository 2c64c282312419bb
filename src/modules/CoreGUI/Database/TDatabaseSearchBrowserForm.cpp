/*
 * Runs a text search over the connected databases and shows the hits as a playlist in the pane's
 * tree. StartSearch checks the term, makes a new result list and starts one background search for
 * each database to be asked. What those searches and the list report arrives through fSearchQueue
 * in DoProcessMessage, which puts the filled list into the view. fSearchHandlers holds the
 * searches being followed, and UpdateSearchState derives from it whether the pane counts as
 * searching. FormCreate must run before a search can start, since it makes the controls and the
 * queue.
 */
#include "modules/CoreGUI/Database/TDatabaseSearchBrowserForm.h"

#include "DB/TBackgroundDatabaseSearch.h"
#include "GUI/Editors/TTextPlaylistTreeView.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Tools/TextTemplates.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// This section is read under two categories: "gui" holds the limits MinChars and Limit,
// "preferences" the user's choice of fields.
const QString kSearchSection = QStringLiteral("DatabaseSearch");
const QString kSearchTermsSection = QStringLiteral("SearchTerms");
const QString kSearchHistorySection = QStringLiteral("SearchHistory");

// Reads a section as a plain list of texts. Stored entries "a", "", "b" give just "a".
QStringList DatabaseSearchItems(IConfiguration& iConfig, const QString& iCategory, const QString& iSection) {
  QStringList items;
  const Ref<IStrings> stored = iConfig.ReadSectionItems(iCategory, iSection);
  for (int i = 0; i < stored->GetCount(); ++i) {
    // The list ends at the first empty entry.
    if (stored->GetItem(i).isEmpty()) break;
    items.append(stored->GetItem(i));
  }
  return items;
}

// A term box that says when its list is about to drop down.
class TDatabaseSearchRequestBox : public QComboBox {
public:
  TDatabaseSearchRequestBox(QWidget* iParent, std::function<void()> iOnDropDown)
      : QComboBox(iParent), fOnDropDown(std::move(iOnDropDown)) {}

  // The callback runs before the base class opens the list, so the popup already shows the
  // refilled entries.
  void showPopup() override {
    fOnDropDown();
    QComboBox::showPopup();
  }

private:
  std::function<void()> fOnDropDown;
};

}  // namespace

// The description is built at the first call and shared by later ones, so the returned reference
// stays valid.
const TBrowserFormClass& TDatabaseSearchBrowserForm::FormClassInfo() {
  static const auto info = TBrowserFormClass::Declare<TDatabaseSearchBrowserForm, TBasePlaylistBrowserForm>(
      QStringLiteral("TDatabaseSearchBrowserForm"), {ClassIDAttribute(QStringLiteral("DatabaseSearchBrowser")),
                                                     ClassDescriptionAttribute(QStringLiteral("Database Search"))});
  return info;
}

TDatabaseSearchBrowserForm::TDatabaseSearchBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBasePlaylistBrowserForm(FormClassInfo(), iOwner, iInstance) {}

// A missing queue means that FormCreate did not get to its end; then there are no loaded
// preferences to write back. The handlers go before the queue, because dropping them still calls
// it.
TDatabaseSearchBrowserForm::~TDatabaseSearchBrowserForm() {
  if (fSearchQueue) {
    SavePreferences();
    DropSearchHandlers();
    fSearchQueue.reset();
  }
}

void TDatabaseSearchBrowserForm::CreateControls() {
  gbSearch = new QGroupBox(Translate("Search"), this);
  gbSearch->setObjectName(QStringLiteral("gbSearch"));
  auto* rows = new QVBoxLayout(gbSearch);
  auto* row = new QHBoxLayout;
  cbRequest = new TDatabaseSearchRequestBox(gbSearch, [this] { FillRequestList(); });
  cbRequest->setObjectName(QStringLiteral("cbRequest"));
  cbRequest->setEditable(true);
  // FillRequestList alone decides what the list holds; with another policy Qt would add typed
  // terms to it by itself.
  cbRequest->setInsertPolicy(QComboBox::NoInsert);
  cbRequest->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  btnSearch = new QPushButton(Translate("Go"), gbSearch);
  btnSearch->setObjectName(QStringLiteral("btnSearch"));
  btnSearch->setFixedWidth(57);
  row->addWidget(cbRequest);
  row->addWidget(btnSearch);
  rows->addLayout(row);
  cbDatabaseID = new QComboBox(gbSearch);
  cbDatabaseID->setObjectName(QStringLiteral("cbDatabaseID"));
  rows->addWidget(cbDatabaseID);
  // The group goes above what the base class has laid out. The cast relies on the base class
  // having set a QVBoxLayout, so CreateControls has to follow its FormCreate.
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, gbSearch);

  mnuSearchFields = new QMenu(this);
  // Replaces the line edit's usual cut and paste menu by the menu of search fields.
  cbRequest->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(cbRequest->lineEdit(), &QWidget::customContextMenuRequested, this, [this](const QPoint& iPoint) {
    mnuSearchFields->popup(cbRequest->lineEdit()->mapToGlobal(iPoint));
  });
  cbRequest->lineEdit()->installEventFilter(this);
  // One button does both jobs; fIsActive, which also sets its caption, decides which.
  connect(btnSearch, &QPushButton::clicked, this, [this] {
    if (fIsActive)
      StopSearch();
    else
      StartSearch();
  });
  // Choosing an entry of the list searches; completing a typed term does not.
  connect(cbRequest, &QComboBox::activated, this, [this] {
    // Inline completion selects just the part it added: "ab" completed to "abba" has its selection
    // at 2, so nothing starts. A chosen entry has no selection (-1) or is selected from 0.
    if (cbRequest->lineEdit()->selectionStart() <= 0) StartSearch();
  });
}

// The order matters: the empty playlist is in place before the base class sets up, and the tree
// and layout used below are there only after it.
void TDatabaseSearchBrowserForm::FormCreate() {
  fPlaylist = CreatePlaylist(Instance());
  fIsActive = false;
  TBasePlaylistBrowserForm::FormCreate();
  CreateControls();

  using TColumn = TTextPlaylistTreeView::TColumn;
  // Clears the bits of the number and time columns in the default mask and leaves the other
  // columns as they are.
  fTreeView->UseColumns(fTreeView->GetDefaultColumns() & ~((1u << TColumn::tcNumber) | (1u << TColumn::tcTime)));
  // Title and artist share what the pane leaves: a fixed artist would squeeze the title to nothing.
  fTreeView->header()->setSectionResizeMode(TColumn::tcTitle, QHeaderView::Stretch);
  fTreeView->header()->setSectionResizeMode(TColumn::tcArtist, QHeaderView::Stretch);
  fTreeView->header()->resizeSection(TColumn::tcNumber, 30);
  fTreeView->sortByColumn(TColumn::tcTitle, Qt::AscendingOrder);
  fTreeView->SetReadOnly(true);

  // Entry 0 stands for all databases, so the database at index i of the list is entry i + 1.
  // StartSearch counts on this shift.
  cbDatabaseID->addItem(Translate("(All databases)"));
  const Ref<IDatabaseList> databases = Instance()->GetDatabases();
  {
    const TReadGuard guard(*databases);
    for (int i = 0; i < databases->GetCount(); ++i) cbDatabaseID->addItem(databases->GetItem(i)->GetCaption());
  }
  cbDatabaseID->setCurrentIndex(0);
  // Without a listed database the box holds entry 0 alone and offers no choice, so it is hidden.
  cbDatabaseID->setVisible(cbDatabaseID->count() > 1);

  IConfiguration& config = *Instance()->GetConfig();
  // The default of 0 sets no minimum length, so even an empty term passes the check in
  // StartSearch.
  fMinChars = config.ReadInteger(QStringLiteral("gui"), kSearchSection, QStringLiteral("MinChars"), 0);
  for (int field = 0; field < TEnum<TDatabaseSearchField>::Count(); ++field) {
    const auto value = TDatabaseSearchField(field);
    QAction* item = mnuSearchFields->addAction(TEnum<TDatabaseSearchField>::ToCaption(value));
    item->setCheckable(true);
    // SearchFields turns this number back into the field, so the order of the actions in the menu
    // does not matter.
    item->setData(field);
    item->setChecked(config.ReadOnOff(QStringLiteral("preferences"), kSearchSection,
                                      TEnum<TDatabaseSearchField>::ToKey(value), true));
  }
  fSearchTerms = DatabaseSearchItems(config, QStringLiteral("gui"), kSearchTermsSection);
  if (fOptions.Contains(boSearchHistory))
    fHistory = DatabaseSearchItems(config, QStringLiteral("preferences"), kSearchHistorySection);
  // Completion draws on the list, so Qt's default completer stays only if both the completion and
  // the history option are set.
  if (!(fOptions.Contains(boSearchAutoComplete) && fOptions.Contains(boSearchHistory))) cbRequest->setCompleter(nullptr);

  // Made after the history and the field marks are loaded. The destructor saves only if the queue
  // exists, so a FormCreate that fails earlier cannot overwrite stored preferences with empty
  // ones.
  fSearchQueue =
      std::make_unique<TMainThreadMessageQueue>(Instance(), false, QStringLiteral("TDatabaseSearchBrowserForm"));
  fSearchQueue->SetHandlers([this](const Ref<IBaseMessage>& iMessage) { DoProcessMessage(iMessage); });
  UpdateSearchState();
}

// The check marks of the menu are the only record of the chosen fields; with none checked the set
// is empty.
TDatabaseSearchFields TDatabaseSearchBrowserForm::SearchFields() const {
  TDatabaseSearchFields fields;
  for (QAction* item : mnuSearchFields->actions())
    if (item->isChecked()) fields.Include(TDatabaseSearchField(item->data().toInt()));
  return fields;
}

void TDatabaseSearchBrowserForm::FillRequestList() {
  fExpandedSearchTerms.clear();
  TTemplateInputs inputs;
  // One time is taken for the whole list, so that all templates are expanded for the same moment.
  inputs.Value = Instance()->FakeNow();
  for (const QString& term : fSearchTerms) fExpandedSearchTerms.append(ExpandTextTemplate(term, Instance(), {}, inputs));
  // Sorts a copy: fHistory itself must keep its order of age, from which AddToHistory drops the
  // oldest term.
  QStringList history = fHistory;
  history.sort(Qt::CaseInsensitive);
  // Refilling the box changes its edit text, so what the user has typed is kept here and put back
  // at the end. The blocker keeps these steps from looking like choices of the user.
  const QString text = cbRequest->currentText();
  const QSignalBlocker blocker(cbRequest);
  cbRequest->clear();
  cbRequest->addItems(fExpandedSearchTerms + history);
  cbRequest->setCurrentIndex(-1);
  cbRequest->setEditText(text);
}

// A term known as a template's expansion or already in the history is not added again, and a
// repeated term keeps its old place. With 21 terms stored, the loop removes the first, leaving 20,
// and the new one makes 21 again; a longer stored list is cut the same way.
void TDatabaseSearchBrowserForm::AddToHistory(const QString& iTerm) {
  if (fExpandedSearchTerms.contains(iTerm) || fHistory.contains(iTerm)) return;
  while (fHistory.size() > kMaxHistory - 1) fHistory.removeFirst();
  fHistory.append(iTerm);
}

void TDatabaseSearchBrowserForm::StartSearch() {
  TDatabaseSearchOptions options;
  options.Term = cbRequest->currentText();
  options.Fields = SearchFields();
  options.Limit = Instance()->GetConfig()->ReadInteger(QStringLiteral("gui"), kSearchSection, QStringLiteral("Limit"), 0);
  // With a minimum of 3, "ab" is refused here, before the earlier search and its results are
  // touched.
  if (options.Term.size() < fMinChars) {
    ShowMessage(FormatText(Translate("Please enter at least %d characters."), {fMinChars}));
    UpdateSearchState();
    return;
  }
  if (fOptions.Contains(boSearchHistory)) AddToHistory(options.Term);
  // The earlier searches are let go before the new list is made, so their late messages cannot be
  // taken for answers to this request.
  DropSearchHandlers();
  const Ref<IPlaylist> results = BeginResults();

  const Ref<IDatabaseList> databases = Instance()->GetDatabases();
  // The references are copied so that the guard is released before searches start.
  std::vector<Ref<IDatabase>> listed;
  {
    const TReadGuard guard(*databases);
    for (int i = 0; i < databases->GetCount(); ++i) listed.push_back(databases->GetItem(i));
  }
  const int chosen = cbDatabaseID->currentIndex();
  for (int i = 0; i < int(listed.size()); ++i) {
    const Ref<IDatabase>& database = listed[std::size_t(i)];
    // With entry 2 chosen only index 1 is searched; entry 0 lets all through.
    if (chosen > 0 && i != chosen - 1) continue;
    if (database->GetState() != dsConnected) continue;
    // Each database searches on a worker: the request and the hits it adds never hold the window.
    const auto search = MakeRef<TBackgroundDatabaseSearch>(Instance(), database->GetCaption());
    // Observed and stored before the start, so that the end of a very quick search still finds its
    // handler.
    fSearchQueue->BeginObserve(search.Get());
    fSearchHandlers.push_back(Ref<IDatabaseSearchHandler>(search));
    search->Start(database, options, results);
  }
  // The next typed character replaces the whole term.
  cbRequest->lineEdit()->selectAll();
  UpdateSearchState();
  // Without a database to ask, the empty list is the answer; else the first change of the list
  // (a database's update of it ending) or the searches' end bring it.
  if (!fIsActive) TakeOverResults();
}

// Finds the search by the sender's ID; a message from one that has been dropped meanwhile matches
// nothing and is ignored.
void TDatabaseSearchBrowserForm::SearchDone(const Ref<IBaseMessage>& iMessage) {
  for (Ref<IDatabaseSearchHandler>& handler : fSearchHandlers) {
    if (handler->GetObjectID() != iMessage->GetSender()) continue;
    auto* const search = dynamic_cast<TBackgroundDatabaseSearch*>(handler.Get());
    // A handler of another class is a database's own, which took the search's place earlier. It
    // carries no error text to fetch here, and UpdateSearchState asks it whether it is still
    // active.
    if (!search) break;
    // Copied now, because putting the database's handler in the search's place below may release
    // the search, after which its pointer must not be used.
    const QString error = search->GetErrorMessage(), caption = search->GetCaption();
    // A database that goes on searching after it returned says when it is done itself; it takes
    // the search's place (observed before it is asked, so that its end is not missed).
    if (const Ref<IDatabaseSearchHandler> own = search->GetDatabaseHandler()) {
      fSearchQueue->BeginObserve(own.Get());
      if (own->IsActive())
        handler = own;
      else
        fSearchQueue->EndObserve(own.Get());
    }
    if (!error.isEmpty()) ShowMessage(FormatText(Translate("Error searching %s: %s"), {caption, error}));
    break;
  }
}

// All searches of one request fill the same list. The list before it is no longer observed, so its
// changes cannot trigger a take-over of the new one.
Ref<IPlaylist> TDatabaseSearchBrowserForm::BeginResults() {
  if (fResults) fSearchQueue->EndObserve(Supports<IObservable>(fResults).Get());
  fResults = CreateSearchResultPlaylist(Instance());
  fSearchQueue->BeginObserve(Supports<IObservable>(fResults).Get());
  ShowList(CreatePlaylist(Instance()));
  return fResults;
}

void TDatabaseSearchBrowserForm::TakeOverResults() {
  // Several messages may ask for this; once the list is shown, further calls change nothing.
  if (!fResults || fPlaylist == fResults) return;
  // From here on the view follows the list's changes itself.
  fSearchQueue->EndObserve(Supports<IObservable>(fResults).Get());
  ShowList(fResults);
}

// Sets both together, since fPlaylist and the tree must refer to the same list.
void TDatabaseSearchBrowserForm::ShowList(const Ref<IPlaylist>& iList) {
  fPlaylist = iList;
  fTreeView->SetList(iList);
}

void TDatabaseSearchBrowserForm::DropSearchHandlers() {
  for (const Ref<IDatabaseSearchHandler>& handler : fSearchHandlers) fSearchQueue->EndObserve(handler.Get());
  fSearchHandlers.clear();
}

// With no handlers left the state is computed as inactive, which turns the button back to "Go".
// Hits already shown stay.
void TDatabaseSearchBrowserForm::StopSearch() {
  DropSearchHandlers();
  UpdateSearchState();
}

void TDatabaseSearchBrowserForm::UpdateSearchState() {
  const bool active = std::any_of(fSearchHandlers.begin(), fSearchHandlers.end(),
                                  [](const Ref<IDatabaseSearchHandler>& iHandler) { return iHandler->IsActive(); });
  // Returning on an unchanged state keeps repeated calls from moving the focus or resetting
  // controls.
  if (active == fIsActive) return;
  fIsActive = active;
  btnSearch->setText(active ? Translate("Stop") : Translate("Go"));
  cbRequest->setEnabled(!active);
  cbDatabaseID->setEnabled(!active);
  // Disabling the box took its focus away, so it is given back, though not while the pane is
  // hidden.
  if (!active && cbRequest->isVisible()) cbRequest->setFocus();
}

// SearchDone comes first because it may swap in a handler that is still active, which the state
// must take into account. The first search to end already brings the list into view, while others
// may go on adding to it.
void TDatabaseSearchBrowserForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  if (iMessage->GetMessageType() == QLatin1String("SEARCH_DONE")) {
    SearchDone(iMessage);
    UpdateSearchState();
    TakeOverResults();
  } else if (fResults && iMessage->GetSender() == Supports<IObservable>(fResults)->GetObjectID()) {
    TakeOverResults();
  }
}

bool TDatabaseSearchBrowserForm::eventFilter(QObject* iWatched, QEvent* iEvent) {
  // The filter can be called before CreateControls has made the box, hence the null check.
  // Returning true keeps the key from the line edit.
  if (cbRequest && iWatched == cbRequest->lineEdit() && iEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(iEvent)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      StartSearch();
      return true;
    }
    if (key == Qt::Key_Escape) {
      StopSearch();
      return true;
    }
  }
  return TBasePlaylistBrowserForm::eventFilter(iWatched, iEvent);
}

void TDatabaseSearchBrowserForm::SavePreferences() {
  IConfiguration& config = *Instance()->GetConfig();
  const Ref<IStrings> history = Instance()->GetFactory()->CreateStrings();
  // Written in order of age, so that the oldest term is still the first to go after the next
  // start.
  for (const QString& term : fHistory) history->Add(term);
  config.WriteSectionItems(QStringLiteral("preferences"), kSearchHistorySection, history);
  const TDatabaseSearchFields fields = SearchFields();
  for (int field = 0; field < TEnum<TDatabaseSearchField>::Count(); ++field)
    config.WriteOnOff(QStringLiteral("preferences"), kSearchSection,
                      TEnum<TDatabaseSearchField>::ToKey(TDatabaseSearchField(field)),
                      fields.Contains(TDatabaseSearchField(field)));
}
