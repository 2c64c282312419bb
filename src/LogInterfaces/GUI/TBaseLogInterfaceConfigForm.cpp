/*
 * Provides the common settings dialog of the log outputs: item types, regions, delay and options
 * on tabs, with helpers for derived forms to add pages, fields and enum sets. The constructor
 * builds empty lists; DoLoad fills them from the output and DoSave writes them back. Derived forms
 * register extra sets with LinkEnumSet before loading, and both DoLoad and DoSave walk that list.
 * The regions are loaded and saved apart, because their list depends on the running instance and
 * may stay empty.
 */
#include "LogInterfaces/GUI/TBaseLogInterfaceConfigForm.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/GroupPages.h"
#include "GUI/Config/TGUIEnumSet.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Logging/ILogInterface.h"
#include "Classes/Serialization/ISerializable.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// In seconds, so one hour. It limits what can be entered, but DoLoad widens the range for a stored
// value beyond it.
constexpr int kMaxDelay = 3600;
// A region set holds the numbers 0 to 255.
constexpr int kLastLogRegion = 255;

// The object name is set here, while the entries come later, in DoLoad.
QListWidget* NewCheckList(QWidget* iParent, const char* iName) {
  auto* box = new QListWidget(iParent);
  box->setObjectName(QString::fromLatin1(iName));
  return box;
}

}  // namespace

// Created on the first call and kept for the life of the program, so references to it stay valid.
const TConfigFormClass& TBaseLogInterfaceConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBaseLogInterfaceConfigForm, TBaseConfigForm>(
      QStringLiteral("TBaseLogInterfaceConfigForm"), {SupportsObjectAttribute<ILogInterface>()});
  return info;
}

TBaseLogInterfaceConfigForm::TBaseLogInterfaceConfigForm(QWidget* iOwner, void* iData,
                                                         const Ref<IInterface>& iObject,
                                                         const Ref<IInstanceData>& iInstance)
    : TBaseLogInterfaceConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

// Derived forms enter here with their own class info, and their constructor bodies run after this
// one, so all widgets made here exist by then.
TBaseLogInterfaceConfigForm::TBaseLogInterfaceConfigForm(const TConfigFormClass& iClass, QWidget* iOwner,
                                                         void* iData, const Ref<IInterface>& iObject,
                                                         const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("Configure Logging"));
  resize(520, 560);
  pcMain = new QTabWidget(pnlMain);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);

  tsItemTypes = new QWidget(pcMain);
  pcMain->addTab(tsItemTypes, Translate("Item Types"));
  clbItemTypes = NewCheckList(tsItemTypes, "clbItemTypes");
  auto* itemTypes = new QVBoxLayout(tsItemTypes);
  itemTypes->addWidget(new QLabel(Translate("Only log items of the following types:"), tsItemTypes));
  itemTypes->addWidget(clbItemTypes, 1);

  tsRegions = new QWidget(pcMain);
  pcMain->addTab(tsRegions, Translate("Regions"));
  clbRegions = NewCheckList(tsRegions, "clbRegions");
  auto* regions = new QVBoxLayout(tsRegions);
  regions->addWidget(new QLabel(Translate("Only log items for the following regions:"), tsRegions));
  regions->addWidget(clbRegions, 1);

  tsOptions = InsertGroupPage(*pcMain, pcMain->count(), Translate("Options"));
  QFormLayout* settingsRows = nullptr;
  gbSettings = AddPageGroup(tsOptions, Translate("Settings"), settingsRows);
  udDelay = new QSpinBox(gbSettings);
  udDelay->setObjectName(QStringLiteral("udDelay"));
  udDelay->setRange(0, kMaxDelay);
  // Off until a derived form calls EnableDelay. The value is loaded and saved all the same, so a
  // disabled field keeps the stored delay.
  udDelay->setEnabled(false);
  lblDelay = new QLabel(Translate("Delay (seconds):"), gbSettings);
  lblDelay->setBuddy(udDelay);
  lblDelay->setEnabled(false);
  settingsRows->addRow(lblDelay, udDelay);
  QVBoxLayout* options = nullptr;
  gbOptions = AddPageGroup(tsOptions, Translate("Options"), options);
  clbOptions = NewCheckList(gbOptions, "clbOptions");
  clbOptions->setMaximumHeight(80);
  options->addWidget(clbOptions);
}

// The counter rises with each call, so added pages stand in the order of the calls and push the
// pages made by the constructor to the right.
QWidget* TBaseLogInterfaceConfigForm::AddPage(const QString& iCaption) {
  return InsertGroupPage(*pcMain, fAddedPages++, iCaption);
}

// Makes a group holding a single text field linked to iKey. The group is handed back through
// oGroup, so the caller can add more to it or hide it.
QLineEdit* TBaseLogInterfaceConfigForm::AddTextGroup(QWidget* iPage, QGroupBox*& oGroup,
                                                     const QString& iCaption, const char* iName,
                                                     const QString& iKey) {
  QVBoxLayout* layout = nullptr;
  oGroup = AddPageGroup(iPage, iCaption, layout);
  auto* field = new QLineEdit(oGroup);
  field->setObjectName(QString::fromLatin1(iName));
  layout->addWidget(field);
  LinkTo(field, iKey);
  return field;
}

// Adds a labelled field to an existing group's form layout. iMasked changes just the echo on
// screen; the field's text and its link stay the same.
QLineEdit* TBaseLogInterfaceConfigForm::AddTextRow(QGroupBox* iGroup, QFormLayout* iRows,
                                                   const QString& iLabel, const char* iName,
                                                   const QString& iKey, bool iMasked) {
  auto* field = new QLineEdit(iGroup);
  field->setObjectName(QString::fromLatin1(iName));
  if (iMasked) field->setEchoMode(QLineEdit::Password);
  iRows->addRow(iLabel, field);
  LinkTo(field, iKey);
  return field;
}

void TBaseLogInterfaceConfigForm::EnableDelay() {
  udDelay->setEnabled(true);
  lblDelay->setEnabled(true);
}

// Hides both filter tabs. The flag is needed because LoadRegions sets the visibility of the
// regions tab at each load and would otherwise show it again.
void TBaseLogInterfaceConfigForm::HideItemPages() {
  fItemPages = false;
  pcMain->setTabVisible(pcMain->indexOf(tsItemTypes), false);
  pcMain->setTabVisible(pcMain->indexOf(tsRegions), false);
}

void TBaseLogInterfaceConfigForm::LinkEnumSet(QListWidget* iBox, const TEnumTypeInfo* iType,
                                              const QString& iKey) {
  // Records the link alone; the box is filled at the next DoLoad. The box and the type info are
  // kept as pointers and must outlive the form's use of them.
  fLinkedEnumSets.push_back({iBox, iType, iKey});
}

void TBaseLogInterfaceConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<ILogInterface> output = Supports<ILogInterface>(Object());
  TGUIEnumSet<TPlaylistItemTypes>::ToCheckListBox(*clbItemTypes, output->GetIncludeItemTypes());
  TGUIEnumSet<TLogInterfaceOptions>::ToCheckListBox(*clbOptions, output->GetOptions());
  // A stored delay beyond the field's range (written by hand, or counted in milliseconds) is shown
  // as it stands, so that saving the dialog unchanged keeps it.
  const int delay = Supports<ISerializable>(Object())->GetField(QStringLiteral("Delay")).toInt();
  // The range has to come before the value, because a spin box limits a new value to its range. A
  // stored 5000 gives 0 to 5000, a stored -5 gives -5 to 3600, and 20 leaves 0 to 3600.
  udDelay->setRange(std::min(0, delay), std::max(kMaxDelay, delay));
  udDelay->setValue(delay);
  // The set is stored as a number with one bit per value. EnumAllBits passes every value of the
  // type, so none is left out of the list.
  for (const TLinkedEnumSet& set : fLinkedEnumSets)
    EnumSetToCheckListBox(*set.Box, set.Type, Supports<ISerializable>(Object())->GetField(set.Key).toUInt(),
                          EnumAllBits(set.Type));
  LoadRegions();
}

void TBaseLogInterfaceConfigForm::LoadRegions() {
  // The upper limit keeps the list within the numbers a region set can hold.
  const int regionCount = std::clamp(Instance()->GetActiveRegionCount(), 0, kLastLogRegion);
  pcMain->setTabVisible(pcMain->indexOf(tsRegions), fItemPages && regionCount > 0);
  // Cleared before the return, so that without regions the list is empty. SaveRegions takes an
  // empty list as the sign that no regions were offered.
  clbRegions->clear();
  if (regionCount == 0) return;
  RegionsToCheckListBox(*clbRegions, Supports<ILogInterface>(Object())->GetRegions(), regionCount,
                        *Instance()->GetEffectiveRegionNames(false));
}

// Mirrors DoLoad: the base form first, then the filters, the delay, the linked sets and the
// regions. Hidden tabs are written too, with the values DoLoad put into them.
void TBaseLogInterfaceConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  const Ref<ILogInterface> output = Supports<ILogInterface>(Object());
  output->SetIncludeItemTypes(TGUIEnumSet<TPlaylistItemTypes>::FromCheckListBox(*clbItemTypes));
  output->SetOptions(TGUIEnumSet<TLogInterfaceOptions>::FromCheckListBox(*clbOptions));
  Supports<ISerializable>(Object())->SetField(QStringLiteral("Delay"), udDelay->value());
  for (const TLinkedEnumSet& set : fLinkedEnumSets)
    Supports<ISerializable>(Object())->SetField(set.Key, QVariant::fromValue<uint>(EnumSetFromCheckListBox(
                                                             *set.Box, set.Type, EnumAllBits(set.Type))));
  SaveRegions();
}

void TBaseLogInterfaceConfigForm::SaveRegions() {
  // Reading an empty list would say nothing about the user's choice, so the output's stored
  // regions are left alone.
  if (clbRegions->count() == 0) return;
  // Regions beyond the list (a station set up for more regions than this start has) were never
  // shown, so they stay as they were.
  const Ref<ILogInterface> output = Supports<ILogInterface>(Object());
  // The present regions are passed in as the starting point, from which the numbers beyond the
  // list are kept.
  output->SetRegions(RegionsFromCheckListBox(*clbRegions, output->GetRegions()));
}
