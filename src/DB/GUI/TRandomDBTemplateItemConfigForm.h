#pragma once

#include "DB/GUI/TBaseDBTemplateItemConfigForm.h"

class IStrings;
class QTableWidget;

// The dialog of random picks ("Random item from folder", "Fill with random items"): the folder (a
// stored folder the list lacks is kept unless another is picked), subfolders, and on "Filters" the
// item type and one row per attribute (the merged standard attributes and the item's own), whose
// filter value is picked among the values the library holds or typed. Opened by a double click on
// the "Filter" column it shows "Filters" first.
class TRandomDBTemplateItemConfigForm : public TBaseDBTemplateItemConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TRandomDBTemplateItemConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                  const Ref<IInstanceData>& iInstance);

  // The values of the attribute in the library (GET "/items" "attributevalues", "name").
  Ref<IStrings> AttributeValuesOf(const QString& iName);
  // The filter of the attribute's row; empty text removes it.
  void SetAttributeFilter(int iRow, const QString& iValue);
  const Ref<IStrings>& AttributeValues() const { return fAttributeValues; }

  QComboBox* const cbFolder;
  QCheckBox* const cbRecursive;
  QWidget* const tsFilters;
  QComboBox* const cbItemType;
  QTableWidget* const vstAttributes;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  void FillAttributeGrid();

  Ref<IStrings> fAttributeNames;
  Ref<IStrings> fAttributeValues;
  int fLoadedFolderIndex = -1;
};
