#pragma once

#include "modules/CoreGUI/Browsers/TBasePlaylistBrowserForm.h"

#include "Classes/Formats/TrevalonTypes.h"

#include <QStringList>

#include <memory>
#include <vector>

class IBaseMessage;
class IDatabaseSearchHandler;
class IPlaylist;
class QComboBox;
class QGroupBox;
class QMenu;
class QPushButton;
class TMessageQueue;

// The "Database Search" pane: a text search in one or all connected databases, whose hits the
// databases add to the pane's list. The term box offers the configured templates (expanded at the
// instance's time) and the history of past terms; its context menu chooses the fields searched.
// History and fields are kept in the "preferences" when the pane closes. Each database searches on
// a worker (TBackgroundDatabaseSearch) and fills a list of the search's own, which the pane's view
// takes over in one step once it holds the answer, so that neither the request nor a database
// adding 100,000 hits holds the window or the list it paints from. That list keeps the hits of an
// answer as a plain array until it is used, and makes a hit's metadata only when asked for
// (CreateSearchResultPlaylist): the view shows the rows without either. Main thread.
class TDatabaseSearchBrowserForm : public TBasePlaylistBrowserForm {
public:
  static const TBrowserFormClass& FormClassInfo();
  // At most this many terms are kept.
  static constexpr int kMaxHistory = 21;

  TDatabaseSearchBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TDatabaseSearchBrowserForm() override;

  TBrowserImage GetImage() override { return biSearch; }
  void FormCreate() override;

  // Starts the search of the term box's text in the chosen database(s); a short term only says so.
  void StartSearch();
  void StopSearch();
  // A new list for a search's hits; the pane shows an empty list until the hits are taken over,
  // after the first change of the new list (a database that fills it from another thread ends its
  // update) or once the databases asked have answered.
  Ref<IPlaylist> BeginResults();
  bool IsSearching() const { return fIsActive; }
  // The term box's list anew: the templates expanded now, then the history in alphabetical order.
  void FillRequestList();
  const QStringList& History() const { return fHistory; }
  TDatabaseSearchFields SearchFields() const;

  QGroupBox* gbSearch = nullptr;
  QComboBox* cbRequest = nullptr;
  QPushButton* btnSearch = nullptr;
  QComboBox* cbDatabaseID = nullptr;
  QMenu* mnuSearchFields = nullptr;

protected:
  QString GetColumnSection() override { return QStringLiteral("DatabaseSearchBrowser"); }
  // Enter in the term box searches, Escape stops.
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
  void CreateControls();
  void UpdateSearchState();
  void DropSearchHandlers();
  void ShowList(const Ref<IPlaylist>& iList);
  void TakeOverResults();
  void AddToHistory(const QString& iTerm);
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage);
  // A database's search ended: its failure is shown, a search it goes on with is followed.
  void SearchDone(const Ref<IBaseMessage>& iMessage);
  void SavePreferences();

  int fMinChars = 0;
  bool fIsActive = false;
  std::vector<Ref<IDatabaseSearchHandler>> fSearchHandlers;
  std::unique_ptr<TMessageQueue> fSearchQueue;
  // The list the databases of the latest search fill; shown once taken over.
  Ref<IPlaylist> fResults;
  QStringList fSearchTerms;
  QStringList fExpandedSearchTerms;
  QStringList fHistory;
};
