#pragma once

#include "GUI/Config/TBaseListConfigPageForm.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"

class TDBMusicBlockTreeView;

// What the block page hands to the dialogs of its entries: the connection and the view's folder
// list ("ID=name" lines in tree order, depth as data, "unsorted" last).
struct TEditDBMusicBlockConfigData {
  Ref<IDBConnection> Database;
  Ref<IStrings> Folders;
};

// The entries of one music block in the music template dialog, with Add, Remove and Configure;
// folders dropped from the dialog's list of available folders become new entries. Main thread.
class TEditDBMusicBlockConfigForm : public TBaseListConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();

  // A new page, created (the folder list is read here; its request errors reach the caller).
  static TEditDBMusicBlockConfigForm* Create(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                             const Ref<IDBConnection>& iDatabase);

  TDBMusicBlockTreeView* BlockView() const;
  const TEditDBMusicBlockConfigData& EditData() const { return fEditData; }

protected:
  void FormCreate() override;
  bool TreeDragOver(QDragMoveEvent& iEvent) override;
  void TreeDragDrop(QDropEvent& iEvent) override;

private:
  TEditDBMusicBlockConfigForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                              const Ref<IDBConnection>& iDatabase);

  const Ref<IDBConnection> fDatabase;
  TEditDBMusicBlockConfigData fEditData;
};
