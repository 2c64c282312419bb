#pragma once

#include "modules/CoreGUI/Browsers/TBaseVTBrowserForm.h"
#include "modules/CoreGUI/Browsers/TFileTypeIconProvider.h"

#include <QHash>

#include <memory>

class QFileSystemModel;
class QModelIndex;
class QTreeView;
class TDirectoryFilterModel;
class TFileDurationProbe;

// Base of the panes that show a folder of the file system: its audio and playlist files (folders
// always), as a list or a tree. A double click or Enter on a file inserts the selection; the
// selected paths become playlist items with every import task; the files can be dragged out.
// "Folder browsers are read only" keeps the files from being renamed; "Auto update folder
// contents" follows the folder's changes; with the feature "Popup menus in folder browsers" a
// context menu opens files and folders through the desktop.
class TBaseDirectoryBrowserForm : public TBaseVTBrowserForm {
public:
  static const TBrowserFormClass& FormClassInfo();

  TBaseDirectoryBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TBaseDirectoryBrowserForm() override;

  const QString& Directory() const { return fDirectory; }
  // Before FormCreate: the folder shown.
  void SetDirectory(const QString& iFolder) { fDirectory = iFolder; }
  QTreeView* Tree() const { return fTree; }
  // The view's row of a path (invalid while the folder is still being read or the path not shown).
  QModelIndex IndexOfPath(const QString& iPath) const;
  // The paths shown under the folder, in view order (the tree's top level).
  QStringList ShownPaths() const;
  // Whether the file system has delivered the folder's content.
  bool Loaded() const { return fLoaded; }

  QString GetCaption() override;
  TBrowserImage GetImage() override { return biDirectory; }
  Ref<IPlaylist> GetSelection() override;
  void Reload() override;
  Ref<ISXMLNode> SaveAsXML(ISXMLDocument& ioDocument) override;
  void ReadXML(ISXMLNode& iElement) override;
  void FormCreate() override;

protected:
  TBaseDirectoryBrowserForm(const TBrowserFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  // Creates fTree (its model comes with every reading of the folder).
  virtual void CreateTree() = 0;
  // Whether only the folder's files are shown (the list), or its subfolders too (the tree).
  virtual bool FilesOnly() const = 0;
  // The view's columns for a new model.
  virtual void SetupColumns() = 0;
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

  QWidget* pnlTree = nullptr;
  QTreeView* fTree = nullptr;
  QFileSystemModel* fModel = nullptr;
  TDirectoryFilterModel* fFilter = nullptr;

private:
  // A new model on the folder: the file system is read again.
  void ShowRoot();
  void DoubleClicked();
  void ShowContextMenu(const QPoint& iPoint);

  QString fDirectory;
  bool fLoaded = false;
  // Kept across the models of Reload, which it outlives.
  TFileTypeIconProvider fIconProvider;
};

// The folder list ("Folder"): the files of one folder with an optional "Duration" column, read on
// a thread of its own from the pane's creation on, beside the view's listing (the rows the view
// shows asking first), each file once until Reload, so that scrolling finds them read.
class TDirectoryBrowserForm : public TBaseDirectoryBrowserForm {
public:
  static const TBrowserFormClass& FormClassInfo();
  static TBaseBrowserForm* CreateInstanceInteractive(const TBrowserFormClass& iClass, QWidget* iOwner,
                                                     const Ref<IInstanceData>& iInstance);

  TDirectoryBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TDirectoryBrowserForm() override;

  // The duration column's text of the path: empty until its duration is known (and for none).
  QString DurationText(const QString& iPath);
  // How many files were asked for or read ahead since the last Reload.
  int ProbedCount() const { return int(fDurationCache.size()); }
  // Whether every requested duration is known.
  bool DurationsComplete() const { return fAwaited.isEmpty(); }
  void Reload() override;

protected:
  void CreateTree() override;
  bool FilesOnly() const override { return true; }
  void SetupColumns() override;

private:
  // Has the reader list the folder and read its files ahead.
  void ReadFolderAhead();
  // iShown: a row the view shows, read before the others.
  void RequestDuration(const QString& iPath, bool iShown);

  QHash<QString, double> fDurationCache;
  // The files asked for and not read yet: whether the view has shown them (their cells are then
  // repainted when the duration comes).
  QHash<QString, bool> fAwaited;
  std::unique_ptr<TFileDurationProbe> fProbe;
};

// The folder tree ("Folder Tree"): a folder with its subfolders and files.
class TDirectoryTreeBrowserForm : public TBaseDirectoryBrowserForm {
public:
  static const TBrowserFormClass& FormClassInfo();
  static TBaseBrowserForm* CreateInstanceInteractive(const TBrowserFormClass& iClass, QWidget* iOwner,
                                                     const Ref<IInstanceData>& iInstance);

  TDirectoryTreeBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  QString GetHintCaption() override;

protected:
  void CreateTree() override;
  bool FilesOnly() const override { return false; }
  void SetupColumns() override;
};

// The factory record of the folder panes: they also open a given folder (quick folders).
class TDirectoryBrowserAdapter : public TBaseBrowserAdapter, public virtual IDirectoryBrowserClass {
public:
  using TBaseBrowserAdapter::TBaseBrowserAdapter;

  TBaseBrowserForm* CreateInstanceDirectory(const Ref<IInstanceData>& iInstance, const QString& iFolder) override;
};
