/*
 * Connects the inherited attribute editor to the running instance. FormCreate clones the
 * instance's list and gives the clone to the editor, Save copies it back, and SavePermanently
 * writes the instance's list to disk. Since the file is written from the instance and not from the
 * clone, it holds only edits that have already been handed over.
 */
#include "modules/CoreGUI/ConfigPages/TStandardAttributesConfigPageForm.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IStandardAttribute.h"

const TConfigPageFormClass& TStandardAttributesConfigPageForm::FormClassInfo() {
  static const auto info =
      TConfigPageFormClass::Declare<TStandardAttributesConfigPageForm, TEditStandardAttributesForm>(
          QStringLiteral("TStandardAttributesConfigPageForm"),
          {ClassIDAttribute(QStringLiteral("StandardAttributesConfigPage")), RuntimeConfigPageAttribute()});
  return info;
}

QString TStandardAttributesConfigPageForm::GetPath() {
  return Translate("Miscellaneous") + QLatin1Char('\\') + Translate("Standard Attributes");
}

TStandardAttributesConfigPageForm::TStandardAttributesConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                                     const Ref<IInstanceData>& iInstance)
    : TEditStandardAttributesForm(FormClassInfo(), iOwner, iRuntime, iInstance) {}

void TStandardAttributesConfigPageForm::FormCreate() {
  TEditStandardAttributesForm::FormCreate();
  // The clone is both kept in fEdited and given to the editor, because Save later copies from
  // fEdited.
  fEdited = Supports<IStandardAttributeList>(Instance()->GetStandardAttributes()->CloneList());
  SetList(fEdited);
}

void TStandardAttributesConfigPageForm::Save() {
  TEditStandardAttributesForm::Save();
  // Copies, so that later edits on the page stay off the instance's attributes until saved again.
  Instance()->GetStandardAttributes()->AssignCopy(fEdited);
}

void TStandardAttributesConfigPageForm::SavePermanently() {
  TEditStandardAttributesForm::SavePermanently();
  Instance()->GetStandardAttributes()->SaveToFile(Instance()->GetConfigFolder() +
                                                   QStringLiteral("/StandardAttributes.xml"));
  // Comes after the file is written: should SaveToFile throw, the section is still there.
  Instance()->GetConfig()->EraseSection(QStringLiteral("gui"), QStringLiteral("Attributes"));
}
