#pragma once

#include "modules/CoreGUI/Browsers/TBasePlaylistBrowserForm.h"

#include "Classes/Formats/TrevalonTypes.h"

#include <QStringList>

#include <memory>
#include <vector>

class IBaseMessage;
class IDatabaseSearchHandler;
class QComboBox;
class QGroupBox;
class QMenu;
class QPushButton;
class TMessageQueue;

// The "Database Search" pane: a text search in one or all connected databases, whose hits the
// databases add to the pane's list. The term box offers the configured templates (expanded at the
// instance's time) and the history of past terms; its context menu chooses the fields searched.
// History and fields are kept in the "preferences" when the pane closes. Main thread.
class TDatabaseSearchBrowserForm : public TBasePlaylistBrowserForm {
public:
  static const TBrowserFormClass& FormClassInfo();
  // At most this many terms are kept.
  static constexpr int kMaxHistory = 21;

  TDatabaseSearchBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TDatabaseSearchBrowserForm() override;

  TBrowserImage GetImage() override { return biSearch; }
  void FormCreate() override;

  // The search of the term box's text in the chosen database(s); a short term only says so.
  void StartSearch();
  void StopSearch();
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
  void AddToHistory(const QString& iTerm);
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage);
  void SavePreferences();

  int fMinChars = 0;
  bool fIsActive = false;
  std::vector<Ref<IDatabaseSearchHandler>> fSearchHandlers;
  std::unique_ptr<TMessageQueue> fSearchQueue;
  QStringList fSearchTerms;
  QStringList fExpandedSearchTerms;
  QStringList fHistory;
};
