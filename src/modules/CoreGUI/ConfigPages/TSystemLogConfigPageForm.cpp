/*
 * Edits the name of the system log file and the message categories that go into it. The
 * constructor only builds the widgets; FormCreate then fills them from the instance's
 * configuration, and SavePermanently writes their state back to the same places. The class does
 * not override Save, so its own two settings leave the page only on a permanent save.
 */
#include "modules/CoreGUI/ConfigPages/TSystemLogConfigPageForm.h"

#include "modules/CoreGUI/ConfigPages/ConfigPageFields.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TGUIEnumSet.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/InstanceConfigKeys.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Shared by FormCreate and SavePermanently for the file name and the categories alike; both must
// use the same section, or saved settings would not be found on the next opening.
const QString kSystemLogFileSection = QStringLiteral("SystemLogFile");

}  // namespace

const TConfigPageFormClass& TSystemLogConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TSystemLogConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TSystemLogConfigPageForm"), {ClassIDAttribute(QStringLiteral("SystemLogConfigPage"))});
  return info;
}

QString TSystemLogConfigPageForm::GetPath() {
  return Translate("Miscellaneous") + QLatin1Char('\\') + Translate("System Log");
}

TSystemLogConfigPageForm::TSystemLogConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  auto* tabs = new QTabWidget(pnlMain);
  auto* sheet = new QWidget(tabs);
  tabs->addTab(sheet, Translate("System Log File"));
  auto* filename = new QGroupBox(Translate("Filename"), sheet);
  auto* filenameLayout = new QVBoxLayout(filename);
  // The call returns the widget for the layout and sets edFilename through its last argument.
  // FormCreate and SavePermanently use that pointer without a null check.
  filenameLayout->addWidget(
      NewFileField(filename, "edFilename", Translate("Select File"), Translate("All Files") + "|*.*", false, edFilename));
  auto* categories = new QGroupBox(Translate("Message Categories (check to include in System Log file)"), sheet);
  clbCategories = new QListWidget(categories);
  clbCategories->setObjectName(QStringLiteral("clbCategories"));
  auto* categoriesLayout = new QVBoxLayout(categories);
  categoriesLayout->addWidget(clbCategories);
  auto* hint = new QLabel(Translate("Additional system log files can be configured in the Logging section."), sheet);
  hint->setWordWrap(true);
  auto* sheetLayout = new QVBoxLayout(sheet);
  sheetLayout->addWidget(filename);
  sheetLayout->addWidget(categories, 1);
  sheetLayout->addWidget(hint);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(tabs);
}

void TSystemLogConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  IConfiguration& config = *Instance()->GetConfig();
  // The empty default leaves the field blank when no name has been stored.
  edFilename->setText(config.ReadString(kInstanceCategory, kSystemLogFileSection, QStringLiteral("Filename"), {}));
  TGUIEnumSet<TLogCategories>::ToCheckListBox(
      *clbCategories,
      TLogCategories::FromConfig(config, kInstanceCategory, kSystemLogFileSection, TLogCategories::AllValues()));
}

void TSystemLogConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  IConfiguration& config = *Instance()->GetConfig();
  // The text is written as it stands in the field, without a check here; a cleared field is stored
  // as an empty name.
  config.WriteString(kInstanceCategory, kSystemLogFileSection, QStringLiteral("Filename"), edFilename->text());
  TLogCategories::ToConfig(config, kInstanceCategory, kSystemLogFileSection,
                           TGUIEnumSet<TLogCategories>::FromCheckListBox(*clbCategories));
}
