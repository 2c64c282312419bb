/*
 * Shows the instance's global options as a check list. The set travels from the instance to the
 * list in FormCreate, back to the instance in Save, and from the instance to the configuration in
 * SavePermanently. Save must therefore run before SavePermanently for a changed tick to be stored.
 */
#include "modules/CoreGUI/ConfigPages/TOptionsConfigPageForm.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TGUIEnumSet.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/InstanceConfigKeys.h"

#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigPageFormClass& TOptionsConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TOptionsConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TOptionsConfigPageForm"),
      {ClassIDAttribute(QStringLiteral("OptionsConfigPage")), RuntimeConfigPageAttribute()});
  return info;
}

QString TOptionsConfigPageForm::GetPath() {
  return Translate("Miscellaneous") + QLatin1Char('\\') + Translate("Options");
}

TOptionsConfigPageForm::TOptionsConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  auto* tabs = new QTabWidget(pnlMain);
  clbOptions = new QListWidget(tabs);
  clbOptions->setObjectName(QStringLiteral("clbOptions"));
  tabs->addTab(clbOptions, Translate("Misc. Options"));
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(tabs);
}

void TOptionsConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  // Fills the list from the option set; Save depends on this, as it reads the same list back.
  TGUIEnumSet<TGlobalOptions>::ToCheckListBox(*clbOptions, Instance()->GetOptions());
}

void TOptionsConfigPageForm::Save() {
  TBaseConfigPageForm::Save();
  // Replaces the whole set with what the list shows, so an option changed elsewhere while the page
  // was open is overwritten.
  Instance()->SetOptions(TGUIEnumSet<TGlobalOptions>::FromCheckListBox(*clbOptions));
}

void TOptionsConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  // Takes the options from the instance and not from the list.
  TGlobalOptions::ToConfig(*Instance()->GetConfig(), kInstanceCategory, kInstanceOptionsSection,
                           Instance()->GetOptions());
}
