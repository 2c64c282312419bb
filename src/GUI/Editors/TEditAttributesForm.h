#pragma once

#include "GUI/TBaseInstanceForm.h"

#include "Classes/Formats/TrevalonTypes.h"

#include <vector>

class IPlaylistItem;
class IStandardAttributeList;
class IStrings;
class QLabel;
class QPushButton;
class QTableWidget;

// One standard attribute of the attribute editor with the control(s) made for its kind. A stored
// value that the control cannot show (a value outside an option list, a date that does not read)
// is kept as it was stored until the user changes that control.
struct TAttributeInfo {
  QString Name;
  TAttributeKind Kind = akSingleLine;
  QStringList Values;
  QLabel* NameLabel = nullptr;
  QWidget* EditControl = nullptr;
  bool FixedWidth = false;
  QWidget* EditControl2 = nullptr;
  QString KeptValue;
  bool KeepValue = false;
};

// Edits an item's attributes (name=value lines): one control per standard attribute by its kind,
// and a name/value grid ("Other Attributes") for every other name. Runs as the "Attributes" page of
// the item properties (embedded, without its buttons) and as a modal dialog. An empty value leaves
// its name out of the list. The "Search..." of an iTunes track ID looks the item's artist and title
// up in the iTunes Search API. Main thread only.
class TEditAttributesForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  TEditAttributesForm(QWidget* iOwner, const Ref<IStandardAttributeList>& iStandardAttributes,
                      const Ref<IInstanceData>& iInstance);
  ~TEditAttributesForm() override;

  void SetValues(const Ref<IStrings>& iValues);
  Ref<IStrings> GetValues();
  // The item whose artist and title the online search uses; enables "Search...".
  void SetItem(const Ref<IPlaylistItem>& iItem);
  const Ref<IPlaylistItem>& Item() const { return fItem; }
  // Looks up the track ID of the attribute at that index and puts the chosen one into its field.
  void SearchTrackID(int iAttributeIndex);

  const std::vector<TAttributeInfo>& Attributes() const { return fAttributes; }
  QWidget* ButtonsPanel() const { return pnlButtons; }

  QWidget* const pnlAttributes;
  QTableWidget* const vleOtherAttributes;
  QWidget* const pnlButtons;
  QPushButton* const btnOk;
  QPushButton* const btnCancel;

private:
  void BuildAttributeControls();
  void ClearControls();
  void SetControlValue(TAttributeInfo& ioInfo, const QString& iValue);
  QString ControlValue(const TAttributeInfo& iInfo) const;
  void AddOtherAttribute(const QString& iName, const QString& iValue);
  void EnsureEmptyLastRow();

  const Ref<IStandardAttributeList> fStandardAttributes;
  Ref<IPlaylistItem> fItem;
  std::vector<TAttributeInfo> fAttributes;
  bool fLoading = false;
};
