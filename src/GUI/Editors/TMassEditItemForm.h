#pragma once

#include "GUI/TBaseInstanceForm.h"

#include "Classes/Base/ColorText.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <functional>

class IAutoCueEngine;
class ILoudnessAnalyzer;
class IPlaylist;
class IPlaylistItem;
class IProgressIndicator;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TTextPlaylistTreeView;

// "Mass Edit": sets title, artist, ending, type, comment, one attribute, colour or amplification on
// many items at once, re-reads their metadata from file tags, side files or their database,
// exports it there, determines durations, cues automatically and measures loudness. Every
// operation works on a working copy of the selection; "OK" (enabled once an operation has run)
// assigns the working items to the caller's items, "Cancel" leaves them as they were (exports have
// happened by then and stay). Modal; main thread only.
class TMassEditItemForm : public TBaseInstanceForm {
public:
  // One operation's work on one working item; the indicator takes its messages.
  using TItemStep = std::function<void(const Ref<IPlaylistItem>& iItem, IProgressIndicator& iProgress)>;

  static const TFormClass& FormClassInfo();

  // iSelection's items are the caller's; the database buttons work only with
  // iAllowDatabaseImportExport.
  TMassEditItemForm(QWidget* iOwner, bool iAllowDatabaseImportExport, const Ref<IPlaylist>& iSelection,
                    const Ref<IInstanceData>& iInstance);
  ~TMassEditItemForm() override;

  // The working copy.
  const Ref<IPlaylist>& WorkingPlaylist() const { return fPlaylist; }
  // Runs the step over the working items in order, showing each item's summary, in a progress
  // window titled "Working..." (which closes by itself with iAutoClose, else stays for its
  // messages to be read) or silently; stops after the item at which the user cancelled, then
  // enables "OK". An exception of a step ends the run there and leaves "OK" as it was.
  void ProcessItems(const TItemStep& iStep, bool iProgressWindow, bool iAutoClose);

protected:
  void accept() override;

private:
  void BuildLayout();
  QPushButton* AddRow(const QString& iCaption, QWidget* iControl, const QStringList& iButtons,
                      QList<QPushButton*>* oButtons = nullptr);
  // An Apply button: the step made from the row's value when it is pressed runs silently over the
  // working items.
  void ConnectApply(QPushButton* iButton, std::function<TItemStep()> iMakeStep);
  void LoadCommonValues();
  void AttributeNameChanged();
  void ShowColor(TColor iColor, bool iChosen);
  void SelectColor();

  void Normalize();
  void MeasureLoudness();
  void RereadFileTag();
  void RereadTMD();
  void RereadDatabase();
  // Asks first; reports per item "OK", the error, or why the item was left out.
  void Export(const std::function<void(const Ref<IPlaylistItem>& iItem)>& iExport, bool iDatabase);
  void DetermineDurations();
  void AutoCue(const TCuePositionTypes& iTypes);

  Ref<IPlaylist> fOriginalPlaylist;
  Ref<IPlaylist> fPlaylist;
  const bool fAllowDatabaseImportExport;
  Ref<IAutoCueEngine> fAutoCueEngine;
  Ref<ILoudnessAnalyzer> fLoudnessAnalyzer;
  TColor fColor = clNone;

  TTextPlaylistTreeView* fTreeView = nullptr;
  QWidget* pnlEdits = nullptr;
  QLineEdit* edTitle = nullptr;
  QLineEdit* edArtist = nullptr;
  QLineEdit* edEnding = nullptr;
  QComboBox* cbType = nullptr;
  QPlainTextEdit* meComment = nullptr;
  QComboBox* cbAttributeName = nullptr;
  QComboBox* cbAttributeValue = nullptr;
  QPushButton* btnApplyAttribute = nullptr;
  QLabel* pnlColor = nullptr;
  QPushButton* btnColorReset = nullptr;
  QSpinBox* edAmplification = nullptr;
  QPushButton* btnNormalize = nullptr;
  QPushButton* btnCueIn = nullptr;
  QPushButton* btnFadeOut = nullptr;
  QPushButton* btnCueOut = nullptr;
  QPushButton* btnRereadDatabase = nullptr;
  QPushButton* btnExportDatabase = nullptr;
  QPushButton* btnOK = nullptr;
};
