#pragma once

#include "GUI/IBrowserHostWindow.h"
#include "GUI/TBaseInstanceForm.h"
#include "GUI/TBaseInstanceFormAdapter.h"

#include <QStringList>

#include <memory>
#include <vector>

class IFactoryClass;
class ISXMLDocument;
class ISXMLNode;
class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class TBaseBrowserForm;

// The form that holds the browser panes of the playout window. It owns the panes (in page order),
// the toolbar (Refresh, Add, Close), the Add menu of the registered pane classes with the quick
// folders ("gui"/"HotDirs") and the presets (".trb"), renames panes, hands the panes' items to its
// owner (OnInsert, the host as sender) and takes the remote controller's BROWSER commands. The two
// host classes show the panes as tabs or as the pages of a navigation pane. Set up in two steps:
// construction, then FormCreate (run by the factory record). Main thread only.
class TBaseBrowserHostForm : public TBaseInstanceForm, public IBrowserHostWindow {
public:
  static const TFormClass& FormClassInfo();

  ~TBaseBrowserHostForm() override;

  // IBrowserHostWindow
  TBrowserOptions Options() const override { return fOptions; }
  void SetOnInsert(TBrowserInsertEvent iEvent) override { fOnInsert = std::move(iEvent); }
  void SetOnSaveConfirmation(TBrowserSaveConfirmationEvent iEvent) override { fOnSaveConfirmation = std::move(iEvent); }
  void LoadDefaultPreset() override;

  int GetCount() const { return int(fBrowsers.size()); }
  TBaseBrowserForm* GetBrowser(int iIndex) const { return fBrowsers.at(std::size_t(iIndex)).get(); }
  // The active page (-1: none).
  virtual int GetIndex() const = 0;
  virtual void SetIndex(int iIndex) = 0;
  // Takes the pane: it sends its items through the host and is freed with it.
  virtual void AddBrowser(TBaseBrowserForm* iBrowser);
  virtual void DeleteBrowser(int iIndex);
  virtual void UpdateBrowserCaption(int iIndex) = 0;
  void Clear();
  // The active pane; none without pages.
  TBaseBrowserForm* ActiveBrowser() const;

  // The host's part of a browser command (paging, reload, the insert commands).
  virtual void ExecuteHostCommand(TBrowserCommand iCommand);
  // The remote command text "BROWSER " and a command word: the host's part, then the active pane's.
  // False for another text.
  bool ExecuteCommandText(const QString& iText);

  // A new element "Browsers" of the document: one element per pane in page order, "ActivePage"
  // while a page is active.
  Ref<ISXMLNode> SaveAsXML(ISXMLDocument& ioDocument);
  // Makes a pane of every element of a registered class (others are skipped) and only then replaces
  // the panes: a pane that fails leaves the old ones, and the error is passed on.
  void LoadFromXML(ISXMLNode& iNode);
  void LoadFromFile(const QString& iFilename);
  void SaveToFile(const QString& iFilename);
  QString DefaultPresetFile() const;
  // The first class registered for the recycle bin adds its pane unless one is listed already.
  void AddRecycleBinBrowser();
  // The quick folder at the index of HotDirs: a "+" entry as a folder tree, others as a folder
  // list; raises "No directory browser class found." when no pane results.
  void AddHotDir(int iIndex);
  const QStringList& HotDirs() const { return fHotDirs; }
  // Asks for the active pane's new caption ("Rename browser"); an empty one restores the default.
  void RenameActiveBrowser();

  QToolBar* Toolbar() const { return tbMain; }
  QMenu* AddMenu() const { return mnuAdd; }
  QMenu* HeaderMenu() const { return mnuHeader; }
  // Whether the user may close the separate window ("Show Browser button in toolbar").
  bool CanClose() const;

  virtual void FormCreate();

protected:
  TBaseBrowserHostForm(const TFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void RestorePosition() override;
  void closeEvent(QCloseEvent* iEvent) override;
  void reject() override;
  // The page's icon.
  QIcon BrowserIcon(int iIndex) const;

  QWidget* pnlMain = nullptr;
  TBrowserOptions fOptions;

private:
  void BuildAddMenu();
  void ApplySkin();
  void AddFromClass(int iClassIndex);
  void ForwardInsert(const Ref<IPlaylist>& iItems, TInsertPosition iPosition);
  void SaveDefaultPreset();
  void LoadPresetInteractive();
  void SavePresetInteractive();

  QToolBar* tbMain = nullptr;
  QAction* tbRefresh = nullptr;
  QToolButton* tbAdd = nullptr;
  QAction* tbAddAction = nullptr;
  QAction* tbClose = nullptr;
  QMenu* mnuAdd = nullptr;
  QMenu* mnuHeader = nullptr;
  QStringList fHotDirs;
  bool fToolbarList = false;
  bool fToolbarAutoSize = false;
  bool fToolbarCaptions = true;
  std::vector<std::unique_ptr<TBaseBrowserForm>> fBrowsers;
  TBrowserInsertEvent fOnInsert;
  TBrowserSaveConfirmationEvent fOnSaveConfirmation;
  std::vector<Ref<IFactoryClass>> fBrowserClasses;
};

// The factory record of the browser host: the tab host or the navigation-pane host.
class TBrowserHostFormAdapter : public TBaseInstanceFormAdapter, public virtual IBrowserHostFormAdapter {
public:
  explicit TBrowserHostFormAdapter(const TFormClass& iClass) : TBaseInstanceFormAdapter(iClass) {}

  TBaseInstanceForm* CreateBrowserHostForm(QWidget* iOwner, bool iTabs, const Ref<IInstanceData>& iInstance) override;
  // The navigation-pane host.
  TBaseInstanceForm* CreateForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance) override;
};
