/*
 * Makes item properties pages from a form class that is checked once, on construction. Both
 * creation methods end in the same call, so callers get the same kind of page either way.
 */
#include "GUI/Editors/TBaseEditPlaylistItemPageAdapter.h"

#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"
#include "GUI/TFormClass.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/EInstanceObjectError.h"

TBaseEditPlaylistItemPageAdapter::TBaseEditPlaylistItemPageAdapter(const TFormClass& iClass)
    : TBaseInstanceFormAdapter(iClass) {
  // Raising here means that no adapter exists for a foreign class, which CreatePage relies on.
  if (!iClass.InheritsFrom(TBaseEditPlaylistItemPageForm::FormClassInfo()))
    throw EInstanceObjectError(FormatText(Translate("%s is not an item properties page"), {iClass.Name()}));
}

TBaseEditPlaylistItemPageForm* TBaseEditPlaylistItemPageAdapter::CreatePage(QWidget* iOwner,
                                                                            const Ref<IInstanceData>& iInstance) {
  // The class check of the constructor makes the cast safe.
  return static_cast<TBaseEditPlaylistItemPageForm*>(FormClass().CreateForm(iOwner, iInstance));
}

TBaseInstanceForm* TBaseEditPlaylistItemPageAdapter::CreateForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance) {
  return CreatePage(iOwner, iInstance);
}
