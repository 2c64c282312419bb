/*
 * Gives automatic hook containers a page with one number, the count of songs. The spin box is
 * linked to the item's "Count" attribute, so the page has no loading or saving code of its own and
 * leaves that to the base class.
 */
#include "GUI/Editors/TAutoHookContainerEditPlaylistItemPageForm.h"

#include "Playlist/IHookContainerPlaylistItems.h"
#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>
#include <QVBoxLayout>

const TFormClass& TAutoHookContainerEditPlaylistItemPageForm::FormClassInfo() {
  static const auto info =
      TFormClass::Declare<TAutoHookContainerEditPlaylistItemPageForm, TBaseEditPlaylistItemPageForm>(
          QStringLiteral("TAutoHookContainerEditPlaylistItemPageForm"),
          {ClassIDAttribute(QStringLiteral("AutoHookContainer")),
           ClassDescriptionAttribute(QStringLiteral("Hook Container")), ClassPriorityAttribute(1)});
  return info;
}

TAutoHookContainerEditPlaylistItemPageForm::TAutoHookContainerEditPlaylistItemPageForm(
    QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseEditPlaylistItemPageForm(FormClassInfo(), iOwner, iInstance), udCount(new QSpinBox(this)) {
  auto* layout = new QVBoxLayout(this);
  // The group box takes its natural height at the top; the stretch below it takes up the rest of
  // the page.
  auto* group = new QGroupBox(Translate("Settings"), this);
  auto* form = new QFormLayout(group);
  form->addRow(Translate("Number of songs:"), udCount);
  layout->addWidget(group);
  layout->addStretch(1);
  // Set before the link: a QSpinBox ends at 99 by default and would cut a value of 100 down to 99.
  udCount->setRange(0, 100);
  LinkToAttribute(udCount, QStringLiteral("Count"));
}

bool TAutoHookContainerEditPlaylistItemPageForm::SupportsItem(const Ref<IPlaylistItem>& iItem,
                                                              const Ref<ISerializable>&) {
  // Decided by the interface the item supports, not by its class or its metadata; without the
  // interface the reference is empty and the result false.
  return bool(Supports<IAutoHookContainerPlaylistItem>(iItem));
}
