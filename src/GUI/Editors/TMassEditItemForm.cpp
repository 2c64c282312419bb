/*
 * Edits many playlist items at once in a dialog that works on copies of them. The constructor
 * copies the caller's selection into fPlaylist, asks the factory for the optional audio engines,
 * builds the rows and then prefills them with what the items have in common. An Apply button turns
 * its row's current value into a step, and ProcessItems runs that step over the copies and enables
 * OK. accept() assigns the copies back to the caller's items by position. The layout therefore
 * needs both the playlist and the engines in place, and the prefilling needs the finished widgets.
 */
#include "GUI/Editors/TMassEditItemForm.h"

#include "GUI/ColorDialog.h"
#include "GUI/DrawingTools.h"
#include "GUI/Editors/TTextPlaylistTreeView.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TProgressForm.h"

#include "Playlist/AudioEngineServices.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>

namespace {

// Opens the colour dialog when the swatch is clicked.
class TMassEditColorSwatch : public QLabel {
public:
  // The callback must not be empty, as calling an empty std::function throws
  // std::bad_function_call.
  explicit TMassEditColorSwatch(std::function<void()> iOnClick) : fOnClick(std::move(iOnClick)) {}

protected:
  void mousePressEvent(QMouseEvent* iEvent) override {
    // Reacts to the press, not the release; the other buttons do nothing, and QLabel's own
    // handling is not called.
    if (iEvent->button() == Qt::LeftButton) fOnClick();
  }

private:
  std::function<void()> fOnClick;
};

}  // namespace

// The function-local static is set up on the first call and lives until the program ends, so the
// returned reference can be kept.
const TFormClass& TMassEditItemForm::FormClassInfo() {
  static const auto info =
      TFormClass::Declare<TMassEditItemForm, TBaseInstanceForm>(QStringLiteral("TMassEditItemForm"), {});
  return info;
}

TMassEditItemForm::TMassEditItemForm(QWidget* iOwner, bool iAllowDatabaseImportExport,
                                     const Ref<IPlaylist>& iSelection, const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance),
      fOriginalPlaylist(iSelection),
      fPlaylist(CreatePlaylist(iInstance)),
      fAllowDatabaseImportExport(iAllowDatabaseImportExport) {
  // From here on the fields show and change fPlaylist's items; the caller's items are not written
  // before accept().
  fPlaylist->Copy(iSelection);
  setWindowTitle(Translate("Mass Edit"));
  const Ref<IFactory> factory = iInstance->GetFactory();
  // Either engine may be missing, which leaves its reference empty. BuildLayout tests both to
  // decide which buttons are enabled, so they must be set before it runs.
  fAutoCueEngine = Supports<IAutoCueEngine>(factory->TryCreateObject(IAutoCueEngine::IID, 0));
  fLoudnessAnalyzer = Supports<ILoudnessAnalyzer>(factory->TryCreateObject(ILoudnessAnalyzer::IID, 0));
  BuildLayout();
  LoadCommonValues();
}

// Left to Qt, the view would be deleted as a child in the QWidget destructor, after this class's
// own members, fPlaylist among them, have been destroyed. Deleting it here also takes it off its
// parent's child list, so it is not deleted twice.
TMassEditItemForm::~TMassEditItemForm() {
  // The list saves its column layout while its playlist is still there.
  delete fTreeView;
}

// Appends one row to the grid: caption in column 0, control in column 1, buttons in column 2. The
// buttons are appended to oButtons in the order of iButtons, so callers may index them by caption
// position. The return value is the last button, which is the only one for rows with a single
// caption, and null if iButtons is empty.
QPushButton* TMassEditItemForm::AddRow(const QString& iCaption, QWidget* iControl, const QStringList& iButtons,
                                       QList<QPushButton*>* oButtons) {
  // The cast holds because BuildLayout gives pnlEdits a QGridLayout before the first row is added.
  auto* grid = static_cast<QGridLayout*>(pnlEdits->layout());
  // The row count is read before anything is added, so each call lands below the rows already
  // there.
  const int row = grid->rowCount();
  grid->addWidget(new QLabel(iCaption, pnlEdits), row, 0, Qt::AlignLeft | Qt::AlignTop);
  // Adding the control to the installed layout also makes it a child of pnlEdits, which the colour
  // swatch, created without a parent, depends on.
  if (iControl) grid->addWidget(iControl, row, 1);
  auto* buttons = new QHBoxLayout;
  QPushButton* last = nullptr;
  for (const QString& caption : iButtons) {
    last = new QPushButton(caption, pnlEdits);
    buttons->addWidget(last);
    if (oButtons) oButtons->append(last);
  }
  // The stretch takes the spare width, so the buttons keep their size and line up on the left.
  buttons->addStretch(1);
  // A row of buttons alone takes the control's column too.
  if (iControl)
    grid->addLayout(buttons, row, 2);
  else
    grid->addLayout(buttons, row, 1, 1, 2);
  return last;
}

// Creates the list on the left, the edit rows on the right and the OK and Cancel buttons below. It
// fills in the widget pointers that LoadCommonValues, AttributeNameChanged and ShowColor use
// without a null check, so it must run once, before any of them.
void TMassEditItemForm::BuildLayout() {
  resize(755, 495);
  auto* layout = new QVBoxLayout(this);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  layout->addWidget(splitter, 1);
  fTreeView = TTextPlaylistTreeView::CreateWithPlaylist(splitter, fPlaylist, QStringLiteral("MassEditPlaylist"),
                                                        Instance());
  fTreeView->setObjectName(QStringLiteral("fTreeView"));
  fTreeView->SetPlaylistOptions({});
  // The column set is a bit mask with one bit per column number, so the two shifted bits select
  // title and artist.
  fTreeView->UseColumns(1u << TTextPlaylistTreeView::tcTitle | 1u << TTextPlaylistTreeView::tcArtist);
  auto* scroll = new QScrollArea(splitter);
  scroll->setWidgetResizable(true);
  // Created without a parent; setWidget below hands it to the scroll area, which then owns it.
  pnlEdits = new QWidget;
  pnlEdits->setLayout(new QGridLayout);
  scroll->setWidget(pnlEdits);
  splitter->setStretchFactor(1, 1);
  // The rows' buttons take what they need; the list and the edits share the rest.
  splitter->setSizes({160, 595});

  edTitle = new QLineEdit(pnlEdits);
  edTitle->setObjectName(QStringLiteral("edTitle"));
  QPushButton* apply = AddRow(Translate("Title:"), edTitle, {Translate("Apply")});
  apply->setObjectName(QStringLiteral("btnApplyTitle"));
  // The outer lambda runs at each press and reads the field then; the inner one carries its own
  // copy of the text, so all items of a run get the same value. An empty field is applied as well:
  // if the titles differed and the field was left blank, Apply sets an empty title on the working
  // items.
  ConnectApply(apply, [this] {
    return [text = edTitle->text()](const Ref<IPlaylistItem>& iItem, IProgressIndicator&) { iItem->SetTitle(text); };
  });

  edArtist = new QLineEdit(pnlEdits);
  edArtist->setObjectName(QStringLiteral("edArtist"));
  apply = AddRow(Translate("Artist:"), edArtist, {Translate("Apply")});
  apply->setObjectName(QStringLiteral("btnApplyArtist"));
  ConnectApply(apply, [this] {
    return [text = edArtist->text()](const Ref<IPlaylistItem>& iItem, IProgressIndicator&) { iItem->SetArtist(text); };
  });

  edEnding = new QLineEdit(pnlEdits);
  edEnding->setObjectName(QStringLiteral("edEnding"));
  edEnding->setMaximumWidth(120);
  apply = AddRow(Translate("Ending:"), edEnding, {Translate("Apply")});
  apply->setObjectName(QStringLiteral("btnApplyEnding"));
  ConnectApply(apply, [this] {
    return [text = edEnding->text()](const Ref<IPlaylistItem>& iItem, IProgressIndicator&) { iItem->SetEndType(text); };
  });

  cbType = new QComboBox(pnlEdits);
  cbType->setObjectName(QStringLiteral("cbType"));
  // Entries are added in enum order from 0, so an entry's index equals its TPlaylistItemType
  // value. Applying and prefilling the type both convert between the two directly, which sorting
  // or leaving out an entry would break.
  for (int type = 0; type < TEnum<TPlaylistItemType>::Count(); ++type)
    cbType->addItem(TEnum<TPlaylistItemType>::ToCaption(TPlaylistItemType(type)));
  apply = AddRow(Translate("Type:"), cbType, {Translate("Apply")});
  apply->setObjectName(QStringLiteral("btnApplyType"));
  ConnectApply(apply, [this] {
    return [type = TPlaylistItemType(cbType->currentIndex())](const Ref<IPlaylistItem>& iItem, IProgressIndicator&) {
      iItem->SetItemType(type);
    };
  });

  meComment = new QPlainTextEdit(pnlEdits);
  meComment->setObjectName(QStringLiteral("meComment"));
  meComment->setMaximumHeight(60);
  apply = AddRow(Translate("Comment:"), meComment, {Translate("Apply")});
  apply->setObjectName(QStringLiteral("btnApplyComment"));
  // The comment is not prefilled from the items, so pressing Apply on the untouched field empties
  // the comment of the working items.
  ConnectApply(apply, [this] {
    return [text = meComment->toPlainText()](const Ref<IPlaylistItem>& iItem, IProgressIndicator&) {
      iItem->SetComment(text);
    };
  });

  // Name and value share one container widget, because a grid row has room for a single control.
  auto* attribute = new QWidget(pnlEdits);
  auto* attributeLayout = new QHBoxLayout(attribute);
  attributeLayout->setContentsMargins(0, 0, 0, 0);
  cbAttributeName = new QComboBox(attribute);
  cbAttributeName->setObjectName(QStringLiteral("cbAttributeName"));
  cbAttributeName->setEditable(true);
  cbAttributeValue = new QComboBox(attribute);
  cbAttributeValue->setObjectName(QStringLiteral("cbAttributeValue"));
  cbAttributeValue->setEditable(true);
  attributeLayout->addWidget(cbAttributeName, 1);
  attributeLayout->addWidget(cbAttributeValue, 1);
  btnApplyAttribute = AddRow(Translate("Set Attribute:"), attribute, {Translate("Apply")});
  btnApplyAttribute->setObjectName(QStringLiteral("btnApplyAttribute"));
  // Connected after btnApplyAttribute is assigned, as the handler enables or disables that button.
  connect(cbAttributeName, &QComboBox::currentTextChanged, this, [this] { AttributeNameChanged(); });
  ConnectApply(btnApplyAttribute, [this] {
    return [name = cbAttributeName->currentText(), value = cbAttributeValue->currentText()](
               const Ref<IPlaylistItem>& iItem, IProgressIndicator&) { iItem->GetAttributes()->SetValue(name, value); };
  });

  // The swatch gets its parent when AddRow puts it in the grid.
  pnlColor = new TMassEditColorSwatch([this] { SelectColor(); });
  pnlColor->setObjectName(QStringLiteral("pnlColor"));
  pnlColor->setFrameShape(QFrame::Panel);
  pnlColor->setFrameShadow(QFrame::Sunken);
  pnlColor->setAutoFillBackground(true);
  pnlColor->setMinimumHeight(22);
  QList<QPushButton*> colorButtons;
  AddRow(Translate("Color:"), pnlColor, {Translate("Reset"), Translate("Apply")}, &colorButtons);
  btnColorReset = colorButtons[0];
  btnColorReset->setObjectName(QStringLiteral("btnColorReset"));
  colorButtons[1]->setObjectName(QStringLiteral("btnApplyColor"));
  // Reset only changes the swatch and fColor; the items keep their colours until Apply is pressed,
  // which then sets clNone on them.
  connect(btnColorReset, &QPushButton::clicked, this, [this] { ShowColor(clNone, false); });
  ConnectApply(colorButtons[1], [this] {
    return [color = fColor](const Ref<IPlaylistItem>& iItem, IProgressIndicator&) { iItem->SetColor(color); };
  });
  // Needs both pnlColor and btnColorReset, so it comes after the row is built. The dialog starts
  // with no colour chosen and Reset disabled.
  ShowColor(clNone, false);

  edAmplification = new QSpinBox(pnlEdits);
  edAmplification->setObjectName(QStringLiteral("edAmplification"));
  edAmplification->setRange(-100, 100);
  edAmplification->setValue(0);
  edAmplification->setMaximumWidth(90);
  QList<QPushButton*> amplificationButtons;
  AddRow(Translate("Amplification (dB):"), edAmplification,
         {Translate("Apply"), Translate("Normalize"), Translate("Loudness")}, &amplificationButtons);
  amplificationButtons[0]->setObjectName(QStringLiteral("btnApplyAmplification"));
  btnNormalize = amplificationButtons[1];
  btnNormalize->setObjectName(QStringLiteral("btnNormalize"));
  // Normalize is disabled without an analyzer, while Loudness stays enabled and MeasureLoudness
  // throws an exception with the reason.
  btnNormalize->setEnabled(bool(fLoudnessAnalyzer));
  amplificationButtons[2]->setObjectName(QStringLiteral("btnLoudness"));
  ConnectApply(amplificationButtons[0], [this] {
    return [decibel = float(edAmplification->value())](const Ref<IPlaylistItem>& iItem, IProgressIndicator&) {
      // Items that are not playable are passed over without a message. The spin box holds whole
      // decibels, so 3 is applied as 3.0f.
      if (iItem->IsPlayable()) iItem->SetAmplification(decibel);
    };
  });
  connect(btnNormalize, &QPushButton::clicked, this, ShowingErrors([this] { Normalize(); }));
  connect(amplificationButtons[2], &QPushButton::clicked, this, ShowingErrors([this] { MeasureLoudness(); }));

  QList<QPushButton*> reread;
  AddRow(Translate("Re-read:"), nullptr, {Translate("File Tag"), Translate("TMD"), Translate("Database")}, &reread);
  reread[0]->setObjectName(QStringLiteral("btnRereadFileTag"));
  reread[1]->setObjectName(QStringLiteral("btnRereadTMD"));
  btnRereadDatabase = reread[2];
  btnRereadDatabase->setObjectName(QStringLiteral("btnRereadDatabase"));
  connect(reread[0], &QPushButton::clicked, this, ShowingErrors([this] { RereadFileTag(); }));
  connect(reread[1], &QPushButton::clicked, this, ShowingErrors([this] { RereadTMD(); }));
  connect(reread[2], &QPushButton::clicked, this, ShowingErrors([this] { RereadDatabase(); }));

  QList<QPushButton*> exports;
  AddRow(Translate("Export:"), nullptr, {Translate("File Tag"), Translate("TMD"), Translate("Database")}, &exports);
  exports[0]->setObjectName(QStringLiteral("btnExportFileTag"));
  exports[1]->setObjectName(QStringLiteral("btnExportTMD"));
  btnExportDatabase = exports[2];
  btnExportDatabase->setObjectName(QStringLiteral("btnExportDatabase"));
  connect(exports[0], &QPushButton::clicked, this, ShowingErrors([this] {
    // This writes the working copy's values, so changes applied in the dialog reach the file even
    // before OK is pressed.
    Export([this](const Ref<IPlaylistItem>& iItem) { CreateMetadataHandler(Instance(), iItem->AsFile())->WriteCustomTag(); },
           false);
  }));
  connect(exports[1], &QPushButton::clicked, this, ShowingErrors([this] { Export([](const Ref<IPlaylistItem>& iItem) { iItem->AsFile()->SaveTMD(); }, false); }));
  // The function may be empty here because Export does not call it in database mode; it saves
  // through the item's database instead.
  connect(exports[2], &QPushButton::clicked, this, ShowingErrors([this] { Export({}, true); }));
  btnRereadDatabase->setEnabled(fAllowDatabaseImportExport);
  btnExportDatabase->setEnabled(fAllowDatabaseImportExport);

  apply = AddRow(Translate("Duration:"), nullptr, {Translate("Determine")});
  apply->setObjectName(QStringLiteral("btnDetermineDuration"));
  connect(apply, &QPushButton::clicked, this, ShowingErrors([this] { DetermineDurations(); }));

  QList<QPushButton*> cues;
  AddRow(Translate("Auto Cue:"), nullptr, {Translate("Cue In"), Translate("Fade Out"), Translate("Cue Out"), Translate("All")},
         &cues);
  btnCueIn = cues[0];
  btnFadeOut = cues[1];
  btnCueOut = cues[2];
  // Pairs each button with the cue positions it sets; the last one covers all three. The order
  // must match cueNames, as the loop below uses one index for both arrays.
  const std::pair<QPushButton*, TCuePositionTypes> cueButtons[] = {
      {cues[0], {ptCueIn}}, {cues[1], {ptFadeOut}}, {cues[2], {ptCueOut}}, {cues[3], {ptCueIn, ptFadeOut, ptCueOut}}};
  const char* const cueNames[] = {"btnCueIn", "btnFadeOut", "btnCueOut", "btnCueAll"};
  for (int i = 0; i < 4; ++i) {
    cueButtons[i].first->setObjectName(QString::fromLatin1(cueNames[i]));
    // The types are copied into the lambda, since cueButtons is a local array that is gone by the
    // time a button is clicked.
    connect(cueButtons[i].first, &QPushButton::clicked, this,
            ShowingErrors([this, types = cueButtons[i].second] { AutoCue(types); }));
  }
  // The All button is left out and stays enabled without an engine; AutoCue creates one for that
  // case.
  for (QPushButton* button : {btnCueIn, btnFadeOut, btnCueOut}) button->setEnabled(bool(fAutoCueEngine));
  auto* grid = static_cast<QGridLayout*>(pnlEdits->layout());
  // Puts the stretch on a row below the last used one, so spare height collects there and the rows
  // stay together at the top.
  grid->setRowStretch(grid->rowCount(), 1);
  grid->setColumnStretch(1, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  btnOK = buttons->button(QDialogButtonBox::Ok);
  btnOK->setText(Translate("OK"));
  btnOK->setObjectName(QStringLiteral("btnOK"));
  // Stays disabled until ProcessItems or Normalize has finished, as there is nothing to assign
  // back before that.
  btnOK->setEnabled(false);
  buttons->button(QDialogButtonBox::Cancel)->setText(Translate("Cancel"));
  // accept is virtual, so this connection reaches the override below, which copies the items back
  // before the dialog closes.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // The dialog opens with the caret in the title, as the item properties do.
  edTitle->setFocus();
}

// Prefills title, artist, ending and type where all items agree, and fills the attribute names
// with the standard ones plus those found on the items. The first item sets the fields and each
// later item clears those it differs from. With titles "A", "B", "B" the field goes "A", then
// empty, and stays empty, since the third title differs from the empty text too. With an empty
// list the fields keep their initial state.
void TMassEditItemForm::LoadCommonValues() {
  const Ref<IStrings> names = MakeRef<TStringsAdapter>();
  names->SetSorted(true);
  if (const Ref<IStandardAttributeList> standard = GetMergedAttributeList(Instance())) names->AddStrings(standard->GetNames());
  {
    TReadGuard guard(*fPlaylist);
    for (int i = 0; i < fPlaylist->GetCount(); ++i) {
      const Ref<IPlaylistItem> item = fPlaylist->GetItem(i);
      const Ref<IStrings> attributes = item->GetAttributes();
      for (int a = 0; a < attributes->GetCount(); ++a) names->Add(attributes->GetName(a));
      // Later items are compared with the fields themselves, so the first item must be loaded
      // before any comparison.
      if (i == 0) {
        edTitle->setText(item->GetTitle());
        edArtist->setText(item->GetArtist());
        edEnding->setText(item->GetEndType());
        cbType->setCurrentIndex(item->GetItemType());
        continue;
      }
      if (edTitle->text() != item->GetTitle()) edTitle->clear();
      if (edArtist->text() != item->GetArtist()) edArtist->clear();
      if (edEnding->text() != item->GetEndType()) edEnding->clear();
      // A type that differs falls back to pitUnknown, as the combo box has no blank entry.
      if (cbType->currentIndex() != item->GetItemType()) cbType->setCurrentIndex(pitUnknown);
    }
  }
  // Filling an empty combo box makes its first entry current, which would run
  // AttributeNameChanged, and so a pass over the items, for a name nobody chose. The signals stay
  // blocked until the end of the method, so the handler is called by hand once the name is blank
  // again.
  const QSignalBlocker blocker(cbAttributeName);
  cbAttributeName->clear();
  for (int i = 0; i < names->GetCount(); ++i) cbAttributeName->addItem(names->GetItem(i));
  cbAttributeName->setEditText({});
  cbAttributeValue->setEditText({});
  AttributeNameChanged();
}

// Offers the values the items have for the entered name. It runs at each change of the text, so
// typing a name goes through the items once per keystroke.
void TMassEditItemForm::AttributeNameChanged() {
  const QString name = cbAttributeName->currentText();
  btnApplyAttribute->setEnabled(!name.isEmpty());
  cbAttributeValue->clear();
  // Without a name there is nothing to look up; the value list has been emptied and Apply disabled
  // by now.
  if (name.isEmpty()) return;
  const Ref<IStrings> values = MakeRef<TStringsAdapter>();
  values->SetSorted(true);
  {
    TReadGuard guard(*fPlaylist);
    for (int i = 0; i < fPlaylist->GetCount(); ++i) values->Add(fPlaylist->GetItem(i)->GetAttributes()->GetValue(name));
  }
  for (int i = 0; i < values->GetCount(); ++i) cbAttributeValue->addItem(values->GetItem(i));
  // A single collected value is entered right away, while several leave the field blank with the
  // values to pick from.
  cbAttributeValue->setEditText(values->GetCount() == 1 ? values->GetItem(0) : QString());
}

// Keeps fColor, the swatch and the Reset button in step. Without a chosen colour, iColor is
// ignored, fColor becomes clNone and the swatch takes on the dialog's own background.
void TMassEditItemForm::ShowColor(TColor iColor, bool iChosen) {
  fColor = iChosen ? iColor : clNone;
  QPalette palette = pnlColor->palette();
  palette.setColor(QPalette::Window, iChosen ? ToQColor(iColor) : this->palette().color(QPalette::Window));
  pnlColor->setPalette(palette);
  btnColorReset->setEnabled(iChosen);
}

void TMassEditItemForm::SelectColor() {
  // PickColor works on a local copy, so fColor changes only if it returns true.
  TColor color = fColor;
  if (PickColor(this, *Instance()->GetConfig(), color)) ShowColor(color, true);
}

// iMakeStep is called at each click and not when connecting, so the step holds the value entered
// at that moment. The run uses no window and shows no messages.
void TMassEditItemForm::ConnectApply(QPushButton* iButton, std::function<TItemStep()> iMakeStep) {
  connect(iButton, &QPushButton::clicked, this,
          ShowingErrors([this, makeStep = std::move(iMakeStep)] { ProcessItems(makeStep(), false, false); }));
}

void TMassEditItemForm::ProcessItems(const TItemStep& iStep, bool iProgressWindow, bool iAutoClose) {
  // The count is taken once and also sizes the progress window, so a step may change items but
  // must not add or remove any.
  const int count = fPlaylist->GetCount();
  // Both branches give an indicator, so the loop and the steps need no test for a silent run.
  const Ref<IProgressIndicator> progress =
      iProgressWindow ? Ref<IProgressIndicator>(MakeRef<TProgressFormWrapper>(Instance(), iAutoClose, count, Translate("Working...")))
                      : Ref<IProgressIndicator>(MakeRef<TDummyProgressIndicator>());
  progress->SetRateMode(rmNumber);
  progress->StartProgress();
  for (int i = 0; i < count; ++i) {
    const Ref<IPlaylistItem> item = fPlaylist->GetItem(i);
    progress->SetCurrentItem(item->GetSummary());
    iStep(item, *progress);
    progress->StepIt();
    // Checked after the step, so the current item is finished and the items done so far keep their
    // changes.
    if (progress->WasCanceled()) break;
  }
  progress->StopProgress();
  btnOK->setEnabled(true);
}

// Pairs the items by index, the working item at 2 going to the caller's item at 2, so the working
// list must keep the order of the selection. If the lengths differ, the loop ends with the shorter
// list. Both guards end with the inner block, before the base class closes the dialog.
void TMassEditItemForm::accept() {
  {
    TUpdateGuard guard(*fOriginalPlaylist);
    TReadGuard workingGuard(*fPlaylist);
    for (int i = 0; i < fPlaylist->GetCount() && i < fOriginalPlaylist->GetCount(); ++i)
      fOriginalPlaylist->GetItem(i)->Assign(fPlaylist->GetItem(i));
  }
  TBaseInstanceForm::accept();
}
