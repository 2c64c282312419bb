#pragma once

#include "GUI/Config/TBaseConfigForm.h"

#include "Classes/Instance/IDBConnection.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
struct TEditDBTransitionRuleListConfigData;

// "Configure Transition": the number of songs in a row, the attribute condition on the song before
// (item 1) and after (item 2), whose names are offered from the database's standard attributes and
// whose values from the named attribute's predefined values (typed texts stay), and the jingle
// folder. The context is the rule page's TEditDBTransitionRuleListConfigData. Main thread.
class TDBTransitionRuleConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TDBTransitionRuleConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                              const Ref<IInstanceData>& iInstance);

  // Refills the value list of item 1 or 2 (what opening its drop-down does): the predefined values
  // of the standard attribute named in the matching name box, nothing for an unknown name.
  void FillValueList(int iItem);

  QSpinBox* const edMusicItemCount;
  QComboBox* const cbItem1AttributeName;
  QComboBox* const cbItem1AttributeValue;
  QComboBox* const cbItem2AttributeName;
  QComboBox* const cbItem2AttributeValue;
  QComboBox* const cbFolder;
  QCheckBox* const cbRecursive;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  TEditDBTransitionRuleListConfigData* const fEditData;
  const Ref<IDBConnection> fDatabase;
};
