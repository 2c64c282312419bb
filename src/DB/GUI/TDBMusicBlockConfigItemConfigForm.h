#pragma once

#include "GUI/Config/TBaseConfigForm.h"

#include "Classes/Instance/IDBConnection.h"

class IStrings;
class QCheckBox;
class QComboBox;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class TButtonedEdit;
struct TEditDBMusicBlockConfigData;

// "Configure Music Block Item": a random item from a folder (with subfolders) or a specific item,
// an opener and a closer, and on "Filters" the item type and one row per attribute (the merged
// standard attributes and the entry's own) whose filter is picked among the library's values or
// typed. The folder, the item and the filters are all stored whatever the mode. The context is the
// block page's TEditDBMusicBlockConfigData. Main thread.
class TDBMusicBlockConfigItemConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TDBMusicBlockConfigItemConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                    const Ref<IInstanceData>& iInstance);

  // The filter of the attribute's row; empty text removes it.
  void SetAttributeFilter(int iRow, const QString& iValue);
  const Ref<IStrings>& AttributeValues() const { return fAttributeValues; }
  const QString& ItemID() const { return fItemID; }

  QTabWidget* const pcMain;
  QRadioButton* const rbModeFolder;
  QRadioButton* const rbModeSpecificItem;
  QComboBox* const cbFolder;
  QCheckBox* const cbRecursive;
  TButtonedEdit* const edItem;
  TButtonedEdit* const edOpener;
  TButtonedEdit* const edCloser;
  QComboBox* const cbItemType;
  QTableWidget* const vstAttributes;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  void FillAttributeGrid();
  void SelectItemInto(TButtonedEdit& ioEdit, QString& ioID);

  TEditDBMusicBlockConfigData* const fEditData;
  const Ref<IDBConnection> fDatabase;
  Ref<IStrings> fAttributeNames;
  Ref<IStrings> fAttributeValues;
  QString fItemID;
  QString fOpenerID;
  QString fCloserID;
};
