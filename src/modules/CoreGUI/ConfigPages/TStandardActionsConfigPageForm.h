#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

#include <array>

class IActionList;
class QComboBox;
class TEditActionListForm;

// "Actions": the station's ten standard action lists (run at start-up, at shutdown, on air …),
// each edited on a list of the page's own, picked from a drop-down. Save writes all ten files.
class TStandardActionsConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TStandardActionsConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);
  ~TStandardActionsConfigPageForm() override;

  void Save() override;

  // Shows the list of that index in the editor.
  void ShowList(int iIndex);
  const Ref<IActionList>& List(int iIndex) const { return fLists[std::size_t(iIndex)]; }

  QComboBox* cbList;
  QWidget* pnlEditor;
  TEditActionListForm* fEditor = nullptr;

protected:
  void FormCreate() override;

private:
  std::array<Ref<IActionList>, 10> fLists;
};
