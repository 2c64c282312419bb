#pragma once

#include "GUI/Editors/TEditStandardAttributesForm.h"

// "Miscellaneous\Standard Attributes": the station's standard attributes, edited on a copy. Save
// gives the instance the copy's attributes; saving permanently writes them to
// "StandardAttributes.xml" in the configuration folder and removes the older section "Attributes"
// of category "gui", which the file replaces.
class TStandardAttributesConfigPageForm : public TEditStandardAttributesForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TStandardAttributesConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void Save() override;
  void SavePermanently() override;

protected:
  void FormCreate() override;

private:
  Ref<IStandardAttributeList> fEdited;
};
