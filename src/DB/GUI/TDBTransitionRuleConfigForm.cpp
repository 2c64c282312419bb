/*
 * Builds the dialog for one transition rule and moves its values between widgets and rule. Most
 * fields are linked by property name and handled by the base form, while the folder is loaded and
 * saved by hand because the box works with list positions and the rule stores an ID. Attribute
 * names are filled in once at construction; the values depend on the chosen name and are therefore
 * fetched each time a value list opens.
 */
#include "DB/GUI/TDBTransitionRuleConfigForm.h"

#include "DB/GUI/DBGUITools.h"
#include "DB/GUI/TEditDBTransitionRuleListForm.h"
#include "DB/IDBTransitionTemplate.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IStandardAttribute.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <functional>

namespace {

// A free-text combo box whose list is made when its drop-down opens.
class TLateFilledComboBox : public QComboBox {
public:
  // The callback is only stored here and first runs when the list opens, so it may refer to a form
  // that is still being constructed.
  TLateFilledComboBox(QWidget* iParent, std::function<void()> iFill) : QComboBox(iParent), fFill(std::move(iFill)) {
    setEditable(true);
  }
  void showPopup() override {
    // The fill has to come before the inherited call, which shows the entries present at that
    // moment.
    fFill();
    QComboBox::showPopup();
  }

private:
  const std::function<void()> fFill;
};

QComboBox* AttributeNameBox(QWidget* iParent) {
  auto* result = new QComboBox(iParent);
  result->setEditable(true);
  return result;
}

}  // namespace

const TConfigFormClass& TDBTransitionRuleConfigForm::FormClassInfo() {
  // Built on the first call and shared by all later ones; the attribute ties the form to objects
  // that support IDBTransitionRule.
  static const auto info = TConfigFormClass::Declare<TDBTransitionRuleConfigForm, TBaseConfigForm>(
      QStringLiteral("TDBTransitionRuleConfigForm"), {SupportsObjectAttribute<IDBTransitionRule>()});
  return info;
}

// The context pointer is cast without a check, so it must be null or point to a
// TEditDBTransitionRuleListConfigData. With null the form has no database, offers no names or
// values, and leaves the folder alone. fDatabase reads fEditData, so fEditData must stay declared
// before it.
TDBTransitionRuleConfigForm::TDBTransitionRuleConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                         const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      edMusicItemCount(new QSpinBox(pnlMain)),
      cbItem1AttributeName(AttributeNameBox(pnlMain)),
      cbItem1AttributeValue(new TLateFilledComboBox(pnlMain, [this] { FillValueList(1); })),
      cbItem2AttributeName(AttributeNameBox(pnlMain)),
      cbItem2AttributeValue(new TLateFilledComboBox(pnlMain, [this] { FillValueList(2); })),
      cbFolder(new QComboBox(pnlMain)),
      cbRecursive(new QCheckBox(Translate("Include subfolders"), pnlMain)),
      fEditData(static_cast<TEditDBTransitionRuleListConfigData*>(iData)),
      fDatabase(fEditData ? fEditData->Database : Ref<IDBConnection>()) {
  setWindowTitle(Translate("Configure Transition"));
  // A spin box ends at 99 by default, which would cut a stored 150 down to 99.
  edMusicItemCount->setRange(0, 9999);
  cbFolder->setMaxVisibleItems(25);
  auto* layout = new QVBoxLayout(pnlMain);
  auto* gbGeneral = new QGroupBox(Translate("General"), pnlMain);
  auto* general = new QFormLayout(gbGeneral);
  general->addRow(Translate("Number of subsequent music items:"), edMusicItemCount);
  auto* hint = new QLabel(Translate("Rule will be applied when the specified number of songs are played in a row."), gbGeneral);
  hint->setWordWrap(true);
  general->addRow(hint);
  layout->addWidget(gbGeneral);
  const std::pair<QComboBox*, QComboBox*> items[] = {{cbItem1AttributeName, cbItem1AttributeValue},
                                                     {cbItem2AttributeName, cbItem2AttributeValue}};
  for (int i = 0; i < 2; ++i) {
    auto* group = new QGroupBox(i == 0 ? Translate("Item 1 Condition") : Translate("Item 2 Condition"), pnlMain);
    auto* form = new QFormLayout(group);
    form->addRow(Translate("Attribute (leave empty to disable):"), items[i].first);
    form->addRow(Translate("Value (leave empty for any value):"), items[i].second);
    layout->addWidget(group);
  }
  auto* gbFolder = new QGroupBox(Translate("Folder"), pnlMain);
  auto* folder = new QVBoxLayout(gbFolder);
  folder->addWidget(cbFolder);
  folder->addWidget(cbRecursive);
  layout->addWidget(gbFolder);

  // cbFolder is missing from these links on purpose: DoLoad and DoSave translate between its index
  // and the folder ID.
  LinkTo(edMusicItemCount, QStringLiteral("MusicItemCount"));
  LinkTo(cbItem1AttributeName, QStringLiteral("Item1AttributeName"));
  LinkTo(cbItem1AttributeValue, QStringLiteral("Item1AttributeValue"));
  LinkTo(cbItem2AttributeName, QStringLiteral("Item2AttributeName"));
  LinkTo(cbItem2AttributeValue, QStringLiteral("Item2AttributeValue"));
  LinkTo(cbRecursive, QStringLiteral("Recursive"));
  // Without a database or standard attributes the name boxes have no entries but still accept
  // typed text.
  if (fDatabase)
    if (const Ref<IStandardAttributeList> standard = fDatabase->GetStandardAttributes()) {
      const Ref<IStrings> names = standard->GetNames();
      for (QComboBox* box : {cbItem1AttributeName, cbItem2AttributeName})
        for (int i = 0; i < names->GetCount(); ++i) box->addItem(names->GetItem(i));
    }
}

// Any number other than 1 selects item 2.
void TDBTransitionRuleConfigForm::FillValueList(int iItem) {
  QComboBox* const valueBox = iItem == 1 ? cbItem1AttributeValue : cbItem2AttributeValue;
  const QString nameText = (iItem == 1 ? cbItem1AttributeName : cbItem2AttributeName)->currentText();
  // Saved first because clear() also empties the edit text, and the first entry added to an empty
  // box becomes its text. With "Medium" typed and the values "Fast" and "Slow", the box would read
  // "Fast" until the last line restores "Medium".
  const QString typed = valueBox->currentText();
  valueBox->clear();
  const Ref<IStandardAttributeList> standard = fDatabase ? fDatabase->GetStandardAttributes() : nullptr;
  if (const Ref<IStandardAttribute> attribute = standard ? standard->FindByName(nameText) : nullptr) {
    const Ref<IStrings> values = attribute->GetValues();
    for (int i = 0; i < values->GetCount(); ++i) valueBox->addItem(values->GetItem(i));
  }
  valueBox->setEditText(typed);
}

void TDBTransitionRuleConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  // Emptied so that loading again does not add the folders a second time.
  cbFolder->clear();
  if (fEditData && fEditData->Folders)
    FillFolderComboBox(fEditData->Folders, *cbFolder, Supports<IDBTransitionRule>(Object())->GetFolder());
}

// Uses the box index directly as the line number in Folders, so both must keep the same order. The
// name part of that line is the ID: "12=Jingles" stores "12". With nothing selected the index is
// -1 and the rule keeps its folder.
void TDBTransitionRuleConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  const int folder = cbFolder->currentIndex();
  if (folder >= 0 && fEditData && fEditData->Folders)
    Supports<IDBTransitionRule>(Object())->SetFolder(fEditData->Folders->GetName(folder));
}
