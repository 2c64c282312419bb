/*
 * Embeds the general attribute editor as a page of the item properties. The page keeps no values
 * itself: loading fills the editor from the item, saving copies the editor's values back, and
 * releasing takes the item away from the editor.
 */
#include "GUI/Editors/TAttributesEditPlaylistItemPageForm.h"

#include "GUI/Editors/TEditAttributesForm.h"

#include "Playlist/IPlaylistItem.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/Instance/InstanceTools.h"

#include <QVBoxLayout>

const TFormClass& TAttributesEditPlaylistItemPageForm::FormClassInfo() {
  // The priority places the tab among the other pages.
  static const auto info =
      TFormClass::Declare<TAttributesEditPlaylistItemPageForm, TBaseEditPlaylistItemPageForm>(
          QStringLiteral("TAttributesEditPlaylistItemPageForm"),
          {ClassIDAttribute(QStringLiteral("Attributes")), ClassDescriptionAttribute(QStringLiteral("Attributes")),
           ClassPriorityAttribute(2)});
  return info;
}

TAttributesEditPlaylistItemPageForm::TAttributesEditPlaylistItemPageForm(QWidget* iOwner,
                                                                         const Ref<IInstanceData>& iInstance)
    : TBaseEditPlaylistItemPageForm(FormClassInfo(), iOwner, iInstance),
      fEditAttributesForm(new TEditAttributesForm(this, GetMergedAttributeList(iInstance), iInstance)) {
  // The editor is a form of its own; as a plain Qt::Widget it becomes a child that the layout can
  // place instead of a separate window. Its button panel is hidden because the surrounding dialog
  // decides about saving.
  fEditAttributesForm->setWindowFlags(Qt::Widget);
  fEditAttributesForm->ButtonsPanel()->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(fEditAttributesForm);
}

void TAttributesEditPlaylistItemPageForm::DoLoadItem() {
  TBaseEditPlaylistItemPageForm::DoLoadItem();
  fEditAttributesForm->SetValues(Item()->GetAttributes());
  fEditAttributesForm->SetItem(Item());
}

void TAttributesEditPlaylistItemPageForm::DoSaveItem() {
  TBaseEditPlaylistItemPageForm::DoSaveItem();
  // Assign fills the item's existing attribute list rather than giving the item another one, so
  // references to that list stay good.
  Item()->GetAttributes()->Assign(fEditAttributesForm->GetValues());
}

void TAttributesEditPlaylistItemPageForm::DoReleaseItem() {
  // The editor must not hold on to an item that the page has let go.
  fEditAttributesForm->SetItem({});
}
