#pragma once

#include "GUI/Config/TBaseListConfigPageForm.h"

class IActionList;
class QFileDialog;
class TActionListTreeView;

// The editor of an action list, embedded in other forms: Add (by the registered action classes),
// Remove, Configure, renaming in place, Load and Save of action list files, and the view's moves
// and clipboard. It edits the list it is given in place; hosts that must be able to cancel give it
// a copy.
class TEditActionListForm : public TBaseListConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  // The editor is no page of the configuration tree: raises "Invalid call".
  static QString GetPath();
  // A new editor, ready to be placed into a panel of iOwner.
  static TEditActionListForm* Create(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  TEditActionListForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  const Ref<IActionList>& ActionList() const { return fActionList; }
  // Shows the list (none: nothing to edit).
  void SetActionList(const Ref<IActionList>& iList);
  // Puts the editor into the panel, filling it.
  void EmbedInto(QWidget& ioPanel);
  // Hides the toolbar's button texts, for narrow hosts.
  void SetToolbarCaptions(bool iVisible);

  void alToolbarUpdate() override;
  void acLoadExecute();
  void acSaveExecute();
  // The steps after the file dialogs. A file that cannot be read completely leaves the list as it
  // was; its error reaches the caller.
  void LoadFromFile(const QString& iFilename);
  void SaveToFile(const QString& iFilename);

  TActionListTreeView* ActionListView() const;

  QAction* const acLoad;
  QAction* const acSave;
  QFileDialog* const odLoadActionList;
  QFileDialog* const sdSaveActionList;

protected:
  void FormCreate() override;

private:
  Ref<IActionList> fActionList;
};
