/*
 * Edits the standard action lists through one embedded editor. FormCreate loads each list into
 * fLists, picking a caption hands that list to the editor, and Save goes through the array and
 * stores the lists again. A list's kind, its index in fLists and its row in the drop-down are the
 * same number, so the order of the enumeration ties the three together.
 */
#include "modules/CoreGUI/ConfigPages/TStandardActionsConfigPageForm.h"

#include "GUI/ActionEditors/TEditActionListForm.h"
#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Playlist/IActionList.h"
#include "Playlist/StandardActionListFiles.h"

#include <QComboBox>
#include <QVBoxLayout>

const TConfigPageFormClass& TStandardActionsConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TStandardActionsConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TStandardActionsConfigPageForm"),
      {ClassIDAttribute(QStringLiteral("StandardActionsConfigPage")), RuntimeConfigPageAttribute()});
  return info;
}

QString TStandardActionsConfigPageForm::GetPath() {
  return Translate("Actions");
}

TStandardActionsConfigPageForm::TStandardActionsConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                               const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance),
      cbList(new QComboBox(pnlMain)),
      pnlEditor(new QWidget(pnlMain)) {
  // Stops the build when the array and the enumeration drift apart: salExtPFLOff counts as the
  // last kind, and its ordinal plus one must equal the array's size of 10.
  static_assert(std::tuple_size_v<decltype(fLists)> == std::size_t(salExtPFLOff) + 1, "one list per kind");
  cbList->setObjectName(QStringLiteral("cbList"));
  cbList->setMaxVisibleItems(24);
  cbList->addItems(TEnumSet<TStandardActionList>::Captions());
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(cbList);
  layout->addWidget(pnlEditor, 1);
}

TStandardActionsConfigPageForm::~TStandardActionsConfigPageForm() = default;

void TStandardActionsConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  for (std::size_t kind = 0; kind < fLists.size(); ++kind)
    fLists[kind] = LoadStandardActionList(Instance(), TStandardActionList(kind));
  fEditor = TEditActionListForm::Create(pnlEditor, Instance());
  fEditor->EmbedInto(*pnlEditor);
  connect(cbList, &QComboBox::currentIndexChanged, this, [this](int iIndex) { ShowList(iIndex); });
  cbList->setCurrentIndex(0);
  // Adding the captions has already made row 0 current, so setCurrentIndex(0) emits no change;
  // without this call the editor would start with no list.
  ShowList(0);
}

void TStandardActionsConfigPageForm::ShowList(int iIndex) {
  // The drop-down reports -1 when no row is current; the editor then keeps the list it has.
  if (iIndex >= 0 && iIndex < int(fLists.size())) fEditor->SetActionList(fLists[std::size_t(iIndex)]);
}

void TStandardActionsConfigPageForm::Save() {
  TBaseConfigPageForm::Save();
  for (std::size_t kind = 0; kind < fLists.size(); ++kind)
    SaveStandardActionList(Instance(), TStandardActionList(kind), fLists[kind]);
}
