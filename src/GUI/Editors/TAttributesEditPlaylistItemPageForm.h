#pragma once

#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"

class TEditAttributesForm;

// The "Attributes" tab of the item properties, for every item: the attribute editor on the
// station's standard attributes merged with those of its databases, without its buttons.
class TAttributesEditPlaylistItemPageForm : public TBaseEditPlaylistItemPageForm {
public:
  static const TFormClass& FormClassInfo();

  TAttributesEditPlaylistItemPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  bool SupportsItem(const Ref<IPlaylistItem>&, const Ref<ISerializable>&) override { return true; }
  TEditAttributesForm& Editor() const { return *fEditAttributesForm; }

protected:
  void DoLoadItem() override;
  void DoSaveItem() override;
  void DoReleaseItem() override;

private:
  TEditAttributesForm* const fEditAttributesForm;
};
