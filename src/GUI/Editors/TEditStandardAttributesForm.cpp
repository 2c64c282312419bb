/*
 * Configuration page that edits a list of standard attributes in a tree view and can fill it with
 * a ready-made set of common fields. The list handling comes from the base page; this class
 * supplies the classes that can be added, the tree and one extra toolbar action. That action
 * builds the common fields as a separate list, asks the user, and only then merges them into the
 * edited list.
 */
#include "GUI/Editors/TEditStandardAttributesForm.h"

#include "GUI/Editors/TStandardAttributeListTreeView.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/Instance/TStandardAttribute.h"
#include "Classes/Instance/TStandardAttributeList.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

// Built on the first call and shared afterwards; it names the base page's class as parent.
const TConfigPageFormClass& TEditStandardAttributesForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TEditStandardAttributesForm, TBaseListConfigPageForm>(
      QStringLiteral("TEditStandardAttributesForm"), {});
  return info;
}

TEditStandardAttributesForm::TEditStandardAttributesForm(QWidget* iOwner, bool iRuntime,
                                                         const Ref<IInstanceData>& iInstance)
    : TEditStandardAttributesForm(FormClassInfo(), iOwner, iRuntime, iInstance) {}

// Takes the class info as a parameter so that a derived page can pass its own; the public form
// above passes this class's.
TEditStandardAttributesForm::TEditStandardAttributesForm(const TConfigPageFormClass& iClass, QWidget* iOwner,
                                                         bool iRuntime, const Ref<IInstanceData>& iInstance)
    : TBaseListConfigPageForm(iClass, iOwner, iRuntime, iInstance),
      acAutoSetup(new QAction(Translate("Auto Setup..."), this)) {
  tbToolbar->addSeparator();
  tbToolbar->addAction(acAutoSetup);
  // The toolbar creates the widget for an action, so it exists only after addAction; if it is not
  // a QToolButton, the width is left alone.
  if (auto* button = qobject_cast<QToolButton*>(tbToolbar->widgetForAction(acAutoSetup))) button->setMinimumWidth(78);
  connect(acAutoSetup, &QAction::triggered, this, [this] { acAutoSetupExecute(); });
}

void TEditStandardAttributesForm::FormCreate() {
  // Both fields are filled before the inherited FormCreate runs, so that it finds them in place.
  fAddClasses = Instance()->GetFactory()->GetClasses(IStandardAttribute::IID);
  fTreeView = new TStandardAttributeListTreeView(this, Instance());
  TBaseListConfigPageForm::FormCreate();
}

// Returns a newly built list on each call, so the caller may merge or change it freely. Names and
// values are translated while building, so they are stored in the language active at that moment.
Ref<IStandardAttributeList> TEditStandardAttributesForm::CommonAttributes(const Ref<IInstanceData>& iInstance) {
  struct TCommonField {
    const char* Name;
    TAttributeKind Kind;
    std::vector<const char*> Values;
  };
  const TCommonField fields[] = {
      {"Year", akSingleLine, {}},     {"Album", akSingleLine, {}},    {"Track", akSingleLine, {}},
      {"Genre", akDropDown, {}},      {"Composer", akSingleLine, {}}, {"Label", akDropDown, {}},
      {"Labelcode", akDropDown, {}},  {"ISRC", akSingleLine, {}},     {"Language", akDropDown, {}},
      {"Speed", akDropDown, {"Slow", "Medium", "Fast"}},
  };
  const Ref<IStandardAttributeList> list = MakeRef<TStandardAttributeList>(iInstance);
  for (const TCommonField& field : fields) {
    const auto attribute = MakeRef<TStandardAttribute>(iInstance);
    attribute->SetName(Translate(field.Name));
    attribute->SetKind(field.Kind);
    for (const char* value : field.Values) attribute->GetValues()->Add(Translate(value));
    list->Add(attribute);
  }
  return list;
}

void TEditStandardAttributesForm::acAutoSetupExecute() {
  // Does nothing when the page's current list is missing or is not a standard attribute list.
  const Ref<IStandardAttributeList> edited = Supports<IStandardAttributeList>(GetList());
  if (!edited) return;
  const Ref<IStandardAttributeList> common = CommonAttributes(Instance());
  // The question takes its names from the same list that is merged, so a change in
  // CommonAttributes shows up in both.
  const Ref<IStrings> names = common->GetNames();
  const QString question = Translate("The following commonly used fields will be added to the attribute list:") +
                           QStringLiteral("\n\n") + names->Join(QStringLiteral(", ")) + QStringLiteral("\n\n") +
                           Translate("You can delete or rearrange the fields at any time.");
  if (!ConfirmYesNo(question, true)) return;
  // Taken only after the user has agreed, so no update is held open while the question waits; it
  // spans the whole merge and ends with the method.
  const TUpdateGuard guard(*edited);
  edited->Merge(common);
}
