#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// The dialog "Edit Standard Attribute": the attribute's name, the kind of its input field and the
// values an option list offers, one per line.
class TStandardAttributeConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TStandardAttributeConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                               const Ref<IInstanceData>& iInstance);

  QLineEdit* edName;
  // Row k is the k-th attribute kind.
  QComboBox* cbKind;
  QPlainTextEdit* mmValues;

protected:
  void DoLoad() override;
  void DoSave() override;
};
