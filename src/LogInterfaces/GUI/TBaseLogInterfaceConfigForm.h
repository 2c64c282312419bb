#pragma once

#include "GUI/Config/TBaseConfigForm.h"

#include <cstdint>
#include <functional>
#include <vector>

class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTabWidget;
struct TEnumTypeInfo;

// "Configure Logging": what every log output has: the item types and regions it logs, its delay
// (enabled only by the dialogs of the network outputs) and its options. The dialogs of the kinds
// add their pages in front of these.
class TBaseLogInterfaceConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseLogInterfaceConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                              const Ref<IInstanceData>& iInstance);

  QTabWidget* pcMain;
  QWidget* tsItemTypes;
  QListWidget* clbItemTypes;
  QWidget* tsRegions;
  QListWidget* clbRegions;
  QWidget* tsOptions;
  QGroupBox* gbSettings;
  QLabel* lblDelay;
  QSpinBox* udDelay;
  QGroupBox* gbOptions;
  QListWidget* clbOptions;

protected:
  TBaseLogInterfaceConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                              const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  void DoLoad() override;
  void DoSave() override;

  // A new page before the base's pages, after those added before it; its groups stack from the top.
  QWidget* AddPage(const QString& iCaption);
  // A group on iPage holding one text field bound to iKey.
  QLineEdit* AddTextGroup(QWidget* iPage, QGroupBox*& oGroup, const QString& iCaption, const char* iName,
                          const QString& iKey);
  // A text field bound to iKey as a row of iRows (in iGroup); iMasked for secrets.
  QLineEdit* AddTextRow(QGroupBox* iGroup, QFormLayout* iRows, const QString& iLabel, const char* iName,
                        const QString& iKey, bool iMasked = false);
  // The network outputs wait "Delay" before they send; the others leave the field disabled.
  void EnableDelay();
  // Hides "Item Types" and "Regions" for outputs that log no items.
  void HideItemPages();
  // A check list of the members of an enumeration set stored under iKey (an enumeration-set field
  // of the object), filled and read back with the dialog's other controls.
  void LinkEnumSet(QListWidget* iBox, const TEnumTypeInfo* iType, const QString& iKey);

private:
  void LoadRegions();
  void SaveRegions();

  struct TLinkedEnumSet {
    QListWidget* Box;
    const TEnumTypeInfo* Type;
    QString Key;
  };
  std::vector<TLinkedEnumSet> fLinkedEnumSets;
  int fAddedPages = 0;
  bool fItemPages = true;
};
