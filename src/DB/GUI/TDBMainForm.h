#pragma once

#include "DB/GUI/TBaseDBForm.h"

class QAction;
class QSplitter;
class TDBBrowserTreeView;
class TDBItemTreeView;

// The database window: the browser tree of the library beside the list of the items its focused
// node stands for, and the folder commands. Main thread.
class TDBMainForm : public TBaseDBForm {
public:
  static const TDBFormClass& FormClassInfo();

  TDBMainForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase);

  TDBBrowserTreeView* BrowserTreeView() const { return fBrowserTreeView; }
  TDBItemTreeView* ItemTreeView() const { return fItemTreeView; }
  QAction* NewFolderAction() const { return fNewFolderAction; }

  // "TrevalonDB - <database>", with the current station's name when the database has several, and
  // the instance's name in front when it has one.
  QString Caption() const;

private:
  TDBItemTreeView* fItemTreeView;
  TDBBrowserTreeView* fBrowserTreeView;
  QAction* fNewFolderAction;
};
