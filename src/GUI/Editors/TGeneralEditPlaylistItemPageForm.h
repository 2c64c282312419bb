#pragma once

#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"

#include "Classes/Base/ColorText.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The "General" tab of the item properties, first for every item: title, artist, type, duration,
// ending, IDs, comment, colour and icon. Title and artist reach the item with every keystroke (so
// the dialog's caption follows them); the rest on save. The item's attributes are not this page's:
// it leaves them alone.
class TGeneralEditPlaylistItemPageForm : public TBaseEditPlaylistItemPageForm {
public:
  static const TFormClass& FormClassInfo();

  TGeneralEditPlaylistItemPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  bool SupportsItem(const Ref<IPlaylistItem>&, const Ref<ISerializable>&) override { return true; }
  void ItemChange(int iDetails) override;

  // Leaving the duration box: the text in "hh:nn:ss" when it reads.
  void NormalizeDurationText();
  // Colour "Select..." (also a click on the colour panel) and "Clear".
  void SelectColor();
  void ClearColor();
  // Icon "Select..." with the file chosen (Shift held: the picture is embedded in the item), and "Clear".
  void SetIconFile(const QString& iFilename, bool iEmbed);
  void ClearIcon();

  QLineEdit* const edTitle;
  QLineEdit* const edArtist;
  QComboBox* const cbItemType;
  QLineEdit* const edDuration;
  QLineEdit* const edEndType;
  QLineEdit* const edDatabaseID;
  QLineEdit* const edExternalID;
  QPlainTextEdit* const memComment;
  QLabel* const pnlColor;
  QPushButton* const btnColorSelect;
  QPushButton* const btnColorClear;
  QLabel* const pnlIcon;
  QPushButton* const btnIconSelect;
  QPushButton* const btnIconClear;

protected:
  void DoLoadItem() override;
  void DoSaveItem() override;
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
  void ShowColor(TColor iColor);
  void ShowIcon();
  void SelectIconFile();

  QString fOriginalDurationText;
  QString fIconFolder;
  TColor fColor = clNone;
  bool fLoading = false;
  bool fShiftAtIconSelect = false;
};
