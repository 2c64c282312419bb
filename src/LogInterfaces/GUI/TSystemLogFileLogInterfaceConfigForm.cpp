/*
 * Adds a check list of message categories to the page of the common file dialog and takes away the
 * pages that concern items. The list is tied to the output's "Categories" value through
 * LinkEnumSet, so there is no load or save code here.
 */
#include "LogInterfaces/GUI/TSystemLogFileLogInterfaceConfigForm.h"

#include "LogInterfaces/ILogInterfaceKinds.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/GroupPages.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QGroupBox>
#include <QListWidget>
#include <QVBoxLayout>

const TConfigFormClass& TSystemLogFileLogInterfaceConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TSystemLogFileLogInterfaceConfigForm, TBaseFileLogInterfaceConfigForm>(
          QStringLiteral("TSystemLogFileLogInterfaceConfigForm"),
          {SupportsObjectAttribute<ISystemLogFileLogInterface>()});
  return info;
}

TSystemLogFileLogInterfaceConfigForm::TSystemLogFileLogInterfaceConfigForm(
    QWidget* iOwner, void* iData, const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance)
    : TBaseFileLogInterfaceConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("System Log File"));
  QVBoxLayout* categories = nullptr;
  gbCategories = AddPageGroup(
      tsGeneral, Translate("Message Categories (check to include in System Log file)"), categories);
  // Only an empty list is created here; its rows come from the enumeration, so a category added to
  // TLogCategory needs no change in this dialog.
  clbCategories = new QListWidget(gbCategories);
  clbCategories->setObjectName(QStringLiteral("clbCategories"));
  categories->addWidget(clbCategories);
  // The form keeps a pointer to the type information, not a copy, so that object has to outlive
  // the dialog.
  LinkEnumSet(clbCategories, &EnumTypeInfo<TLogCategory>(), QStringLiteral("Categories"));
  HideItemPages();
}
