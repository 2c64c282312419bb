#pragma once

#include "GUI/TBaseInstanceForm.h"

#include "Classes/Base/TGUID.h"

#include <vector>

class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TBaseConfigPageForm;

// The running program's settings window: the configuration pages marked as runtime pages, made in
// runtime mode so that they work on the live objects. Apply applies the pages' edits; OK applies
// and closes (and with goControlPanelAutoSave writes the configuration files); "Save Configuration"
// writes them on demand. It reopens on the page that the caller asks for by an interface GUID, or
// with kControlPanelLastPage on the page that was open when it was last closed. Callers show it
// modally and free it. Main thread only.
class TControlPanelForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();
  // Asks for the page that was active when the panel was last closed.
  static constexpr TGUID kControlPanelLastPage = "{811215E8-8853-4434-A686-08AF62DA605E}"_guid;

  TControlPanelForm(QWidget* iOwner, const TGUID& iDefaultPage, const Ref<IInstanceData>& iInstance);
  // Remembers the active page's class ID in "preferences" / "ControlPanel" / "ActivePage".
  ~TControlPanelForm() override;

  const std::vector<TBaseConfigPageForm*>& Pages() const { return fPages; }
  // Shows the node's sheet (a category node toggles its expansion).
  void tvMenuChange(QTreeWidgetItem* iNode);
  void btnOkClick();
  void btnApplyClick();
  void btnCancelClick();
  void btnSaveConfigClick();

  QWidget* Panel11;
  QPushButton* btnOk;
  QPushButton* btnCancel;
  QWidget* Panel1;
  QTreeWidget* tvMenu;
  QStackedWidget* pcConfig;
  QPushButton* btnSaveConfig;
  QPushButton* btnApply;

protected:
  void showEvent(QShowEvent* iEvent) override;
  void reject() override { btnCancelClick(); }

private:
  void FirstShow();
  void SaveAllPages(bool iPermanently);
  TBaseConfigPageForm* PageOfSheet(int iIndex) const;

  std::vector<TBaseConfigPageForm*> fPages;
  // The page index of each page, by position in fPages.
  std::vector<int> fPageIndices;
  const TGUID fDefaultPage;
  bool fFirstShow = true;
  bool fAutoSave = false;
};
