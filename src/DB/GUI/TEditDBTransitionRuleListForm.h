#pragma once

#include "GUI/Config/TBaseListConfigPageForm.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"

class TDBTransitionRuleListTreeView;

// What the rule page hands to the rule dialogs: the connection and the view's folder list.
struct TEditDBTransitionRuleListConfigData {
  Ref<IDBConnection> Database;
  Ref<IStrings> Folders;
};

// The transition rules of a music or transition template, with Add, Remove and Configure; the
// rules are edited in the list it is given. Main thread.
class TEditDBTransitionRuleListForm : public TBaseListConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();

  // A new page, created (the folder list is read here; its request errors reach the caller).
  static TEditDBTransitionRuleListForm* Create(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                               const Ref<IDBConnection>& iDatabase);

  TDBTransitionRuleListTreeView* RuleView() const;
  const TEditDBTransitionRuleListConfigData& EditData() const { return fEditData; }

protected:
  void FormCreate() override;

private:
  TEditDBTransitionRuleListForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                const Ref<IDBConnection>& iDatabase);

  const Ref<IDBConnection> fDatabase;
  TEditDBTransitionRuleListConfigData fEditData;
};
