/*
 * Supplies an edit with arrows but no numeric range, and the page that uses it to edit how an item
 * is played. Loading fills the controls from the item; saving writes timing, options, fade, tempo
 * and pitch back, while amplification reaches the item through its own edit, its arrows or the
 * normalise button. The arrow edits call back into the page, which reads the text and changes the
 * item directly. The action editors receive the item's own lists, so saving has no step for them.
 * Whether the item can be played and cued decides which fields are touched.
 */
#include "GUI/Editors/TPlaybackEditPlaylistItemPageForm.h"

#include "GUI/ActionEditors/TEditActionListForm.h"
#include "GUI/Config/TGUIEnumSet.h"
#include "GUI/DrawingTools.h"
#include "GUI/MenuTools.h"
#include "GUI/TProgressForm.h"

#include "Playlist/AudioEngineServices.h"
#include "Playlist/IActionList.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Instance/IFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Limit of the fade box in milliseconds, while the item holds seconds: 30000 is saved as 30.0.
constexpr int kMaxFadeDurationMs = 30000;
// The ranges of the tempo and pitch arrows, in percent.
constexpr double kMinTempo = -99;
constexpr double kMaxTempo = 100;
constexpr double kMinPitch = -200;
constexpr double kMaxPitch = 200;

// The options the check list shows: "hourly" has a box of its own.
TPlaylistItemOptions ListedOptions() {
  // The same set filters both filling and reading the check list, which is why DoSaveItem has to
  // add the hourly option from its own box afterwards.
  TPlaylistItemOptions options = TPlaylistItemOptions::AllValues();
  options.Exclude(pioHourlyFixTime);
  return options;
}

// Takes a combo index and compares it with timing values. This relies on the combo rows standing
// in enum order, as do the casts in DoLoadItem and DoSaveItem.
bool HasFixedTime(int iTiming) {
  return iTiming == timHard || iTiming == timSoft;
}

// The text read with "." or "," as decimal separator; 0 when it does not read.
double EditValue(const TArrowEdit& iEdit) {
  return StrToFloatDefInvariant(iEdit.text().trimmed(), 0);
}

QGroupBox* ActionsGroup(const QString& iCaption, QWidget* iParent) {
  auto* group = new QGroupBox(iCaption, iParent);
  (new QVBoxLayout(group))->setContentsMargins(4, 4, 4, 4);
  return group;
}

TEditActionListForm* EmbeddedActionEditor(QGroupBox& ioGroup, const Ref<IInstanceData>& iInstance) {
  TEditActionListForm* editor = TEditActionListForm::Create(&ioGroup, iInstance);
  editor->EmbedInto(ioGroup);
  editor->SetToolbarCaptions(false);
  return editor;
}

// The layout makes the widgets children of the row, and the stretch at the end keeps them together
// on the left when the form column is wider.
QWidget* Row(QWidget* iParent, std::initializer_list<QWidget*> iWidgets) {
  auto* row = new QWidget(iParent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* widget : iWidgets) layout->addWidget(widget);
  layout->addStretch(1);
  return row;
}

}  // namespace

TArrowEdit::TArrowEdit(QWidget* iParent) : QAbstractSpinBox(iParent) {
  setWrapping(false);
  setKeyboardTracking(false);
  // Qt sends editingFinished on Return as well as on loss of focus, so OnExit can run while the
  // edit still has the focus and again when it is left.
  connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
    if (OnExit) OnExit();
  });
}

QSize TArrowEdit::sizeHint() const {
  // Style and font have to be applied before the font is measured, or the width would belong to
  // another font.
  ensurePolished();
  QStyleOptionSpinBox option;
  initStyleOption(&option);
  // The sample stands for a sign, three digits and two decimals, with a blank as spare room.
  const QSize text(fontMetrics().horizontalAdvance(QStringLiteral("-000.00 ")), lineEdit()->sizeHint().height());
  // The style adds the frame and the arrows to the text size; the base class hint serves as the
  // lower bound.
  return style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, this).expandedTo(QAbstractSpinBox::sizeHint());
}

// Only the direction is passed on. Page Up, which Qt reports as ten steps, therefore moves the
// value by one step like a click on the arrow.
void TArrowEdit::stepBy(int iSteps) {
  if (OnArrow && iSteps != 0) OnArrow(iSteps > 0 ? 1 : -1);
}

const TFormClass& TPlaybackEditPlaylistItemPageForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TPlaybackEditPlaylistItemPageForm, TBaseEditPlaylistItemPageForm>(
      QStringLiteral("TPlaybackEditPlaylistItemPageForm"),
      {ClassIDAttribute(QStringLiteral("Playback")), ClassDescriptionAttribute(QStringLiteral("Playback")),
       ClassPriorityAttribute(2)});
  return info;
}

// Group boxes come before the controls placed in them, and both action groups before the editors
// embedded in them. Initialisation follows the declarations in the header, so that order has to be
// kept there.
TPlaybackEditPlaylistItemPageForm::TPlaybackEditPlaylistItemPageForm(QWidget* iOwner,
                                                                     const Ref<IInstanceData>& iInstance)
    : TBaseEditPlaylistItemPageForm(FormClassInfo(), iOwner, iInstance),
      gbTiming(new QGroupBox(Translate("Timing"), this)),
      cbTiming(new QComboBox(gbTiming)),
      dtpFixTime(new QTimeEdit(gbTiming)),
      cbHourlyFixedTime(new QCheckBox(Translate("hourly"), gbTiming)),
      edFixTimeFrame(new QLineEdit(gbTiming)),
      gbSettings(new QGroupBox(Translate("Settings"), this)),
      udFadeDuration(new QSpinBox(gbSettings)),
      edAmplification(new TArrowEdit(gbSettings)),
      btnNormalize(new QPushButton(Translate("Normalize"), gbSettings)),
      edTempo(new TArrowEdit(gbSettings)),
      edPitch(new TArrowEdit(gbSettings)),
      clbOptions(new QListWidget(this)),
      gbStartActions(ActionsGroup(Translate("Actions on Start"), this)),
      gbStopActions(ActionsGroup(Translate("Actions on Stop"), this)),
      fStartActionsForm(EmbeddedActionEditor(*gbStartActions, iInstance)),
      fStopActionsForm(EmbeddedActionEditor(*gbStopActions, iInstance)) {
  cbTiming->setObjectName(QStringLiteral("cbTiming"));
  dtpFixTime->setObjectName(QStringLiteral("dtpFixTime"));
  cbHourlyFixedTime->setObjectName(QStringLiteral("cbHourlyFixedTime"));
  edFixTimeFrame->setObjectName(QStringLiteral("edFixTimeFrame"));
  udFadeDuration->setObjectName(QStringLiteral("udFadeDuration"));
  edAmplification->setObjectName(QStringLiteral("edAmplification"));
  btnNormalize->setObjectName(QStringLiteral("btnNormalize"));
  edTempo->setObjectName(QStringLiteral("edTempo"));
  edPitch->setObjectName(QStringLiteral("edPitch"));
  clbOptions->setObjectName(QStringLiteral("clbOptions"));

  FillTimingCombo(*cbTiming);
  dtpFixTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  auto* timing = new QFormLayout(gbTiming);
  timing->addRow(Translate("Timing:"), cbTiming);
  timing->addRow(Translate("Fixed time:"), Row(gbTiming, {dtpFixTime, cbHourlyFixedTime}));
  timing->addRow(Translate("Time frame:"), Row(gbTiming, {edFixTimeFrame, new QLabel(Translate("seconds"), gbTiming)}));

  udFadeDuration->setRange(0, kMaxFadeDurationMs);
  udFadeDuration->setSingleStep(100);
  udFadeDuration->setGroupSeparatorShown(false);
  auto* settings = new QFormLayout(gbSettings);
  settings->addRow(Translate("Fade duration (ms):"), udFadeDuration);
  settings->addRow(Translate("Amplification (dB):"), Row(gbSettings, {edAmplification, btnNormalize}));
  settings->addRow(Translate("Tempo (%):"), edTempo);
  settings->addRow(Translate("Pitch (%):"), edPitch);

  auto* options = new QGroupBox(Translate("Options"), this);
  (new QVBoxLayout(options))->addWidget(clbOptions);
  // Creates the rows with nothing ticked; DoLoadItem sets the ticks from the item.
  TGUIEnumSet<TPlaylistItemOptions>::ToCheckListBoxFiltered(*clbOptions, {}, ListedOptions());

  auto* left = new QVBoxLayout;
  left->addWidget(gbTiming);
  left->addWidget(gbSettings);
  left->addStretch(1);
  auto* upper = new QHBoxLayout;
  upper->addLayout(left);
  upper->addWidget(options, 1);
  auto* lower = new QHBoxLayout;
  lower->addWidget(gbStartActions);
  lower->addWidget(gbStopActions);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(upper);
  layout->addLayout(lower, 1);

  fLoudnessAnalyzer =
      Supports<ILoudnessAnalyzer>(iInstance->GetFactory()->TryCreateObject(ILoudnessAnalyzer::IID, 0));

  // Connected after the combo is filled, so filling it does not call the handler.
  connect(cbTiming, &QComboBox::currentIndexChanged, this, [this] { UpdateTimingControls(); });
  connect(btnNormalize, &QPushButton::clicked, this, [this] { btnNormalizeClick(); });
  edAmplification->OnExit = [this] { AmplificationExit(); };
  edAmplification->OnArrow = [this](int iDirection) { AmplificationArrow(iDirection); };
  // A delta of 0 means that the edit was left: its value is taken over and the text is not
  // rewritten. The arrows pass 0.1 or -0.1.
  edTempo->OnExit = [this] { TempoPitchChange(*edTempo, 0); };
  edTempo->OnArrow = [this](int iDirection) { TempoPitchChange(*edTempo, iDirection * 0.1); };
  edPitch->OnExit = [this] { TempoPitchChange(*edPitch, 0); };
  edPitch->OnArrow = [this](int iDirection) { TempoPitchChange(*edPitch, iDirection * 0.1); };
}

bool TPlaybackEditPlaylistItemPageForm::SupportsItem(const Ref<IPlaylistItem>&, const Ref<ISerializable>&) {
  return true;
}

void TPlaybackEditPlaylistItemPageForm::DoLoadItem() {
  TBaseEditPlaylistItemPageForm::DoLoadItem();
  const Ref<IPlaylistItem>& item = Item();
  cbTiming->setCurrentIndex(static_cast<int>(item->GetTiming()));
  // Only the time of day counts; the picker shows no date.
  dtpFixTime->setTime(QTime::fromMSecsSinceStartOfDay(
      static_cast<int>(DateTimeToMSecs(TimeOf(item->GetFixTime())) % kMSecsPerDay)));
  const TPlaylistItemOptions itemOptions = item->GetOptions();
  cbHourlyFixedTime->setChecked(itemOptions.Contains(pioHourlyFixTime));
  const int frame = item->GetFixTimeFrame();
  // A frame below 1 appears as an empty edit, and DoSaveItem reads empty text as 0 again.
  edFixTimeFrame->setText(frame >= 1 ? QString::number(frame) : QString());
  TGUIEnumSet<TPlaylistItemOptions>::ToCheckListBoxFiltered(*clbOptions, itemOptions, ListedOptions());
  fStartActionsForm->SetActionList(item->GetStartActions());
  fStopActionsForm->SetActionList(item->GetStopActions());

  // Items that cannot play or cue raise on these fields: their controls are emptied, not read.
  const bool playable = item->IsPlayable();
  // IsCueable is asked only for playable items, so tempo and pitch need both answers to be yes.
  const bool cueable = playable && item->IsCueable();
  EnableControlWithFont(*gbSettings, playable);
  // Seconds become whole milliseconds. Rounding matters because a product such as 289.9999 would
  // otherwise be cut to 289 instead of giving 290.
  udFadeDuration->setValue(playable ? static_cast<int>(std::lround(item->GetFadeDuration() * 1000)) : 0);
  if (playable)
    ShowAmplification();
  else
    edAmplification->lineEdit()->clear();
  edTempo->setEnabled(cueable);
  edPitch->setEnabled(cueable);
  edTempo->lineEdit()->setText(cueable ? FloatToStrInvariant(1, item->GetTempo()) : QString());
  edPitch->lineEdit()->setText(cueable ? FloatToStrInvariant(1, item->GetPitch()) : QString());
  // Normalising needs a playable item, a file behind it and an analyser; without one of these the
  // button is off.
  btnNormalize->setEnabled(playable && item->IsFile() && fLoudnessAnalyzer);
  // Called directly because the combo sends no signal when the new item has the timing that is
  // already selected.
  UpdateTimingControls();
}

void TPlaybackEditPlaylistItemPageForm::DoSaveItem() {
  TBaseEditPlaylistItemPageForm::DoSaveItem();
  const Ref<IPlaylistItem>& item = Item();
  // With nothing selected the index is -1, which is raised to 0, the first timing.
  item->SetTiming(static_cast<TTiming>(std::max(cbTiming->currentIndex(), 0)));
  // TDateTime counts in days, so the time of day becomes a fraction: 06:00 is 21600000 ms, divided
  // by 86400000 gives 0.25. The date part is zero.
  item->SetFixTime(static_cast<TDateTime>(dtpFixTime->time().msecsSinceStartOfDay()) / kMSecsPerDay);
  item->SetFixTimeFrame(StrToIntOrDefault(edFixTimeFrame->text(), 0));
  if (item->IsPlayable()) {
    item->SetFadeDuration(udFadeDuration->value() / 1000.0);
    if (item->IsCueable()) {
      // Takes over text that was typed while the edit has not been left yet. The delta of 0 keeps
      // the text as it stands.
      TempoPitchChange(*edTempo, 0);
      TempoPitchChange(*edPitch, 0);
    }
  }
  TPlaylistItemOptions options = TGUIEnumSet<TPlaylistItemOptions>::FromCheckListBoxFiltered(*clbOptions, ListedOptions());
  // The tick counts even while a timing without a fixed time has the box disabled, so the choice
  // is kept for a later switch back.
  if (cbHourlyFixedTime->isChecked()) options.Include(pioHourlyFixTime);
  item->SetOptions(options);
}

void TPlaybackEditPlaylistItemPageForm::DoReleaseItem() {
  // The editors work in place on the item's lists. Taking the lists away keeps later input from
  // reaching an item the page has released.
  fStartActionsForm->SetActionList({});
  fStopActionsForm->SetActionList({});
}

// Whatever detail changed, only the amplification is shown again; the other controls keep input
// that has not been saved.
void TPlaybackEditPlaylistItemPageForm::ItemChange(int) {
  const Ref<IPlaylistItem>& item = Item();
  if (item && item->IsPlayable()) ShowAmplification();
}

void TPlaybackEditPlaylistItemPageForm::UpdateTimingControls() {
  const int timing = cbTiming->currentIndex();
  dtpFixTime->setEnabled(HasFixedTime(timing));
  cbHourlyFixedTime->setEnabled(HasFixedTime(timing));
  edFixTimeFrame->setEnabled(timing == timSoft);
}

void TPlaybackEditPlaylistItemPageForm::btnNormalizeClick() {
  const Ref<IPlaylistItem>& item = Item();
  if (!item || !fLoudnessAnalyzer) return;
  // The button is disabled for such items, so this check serves direct calls of this public
  // method.
  if (!item->IsFile()) throw Exception(Translate("not a file"));
  {
    // The inner block drops this reference to the progress display before the new amplification is
    // shown.
    const Ref<IProgressIndicator> progress = MakeRef<TProgressFormWrapper>(Instance(), true);
    fLoudnessAnalyzer->NormalizeFile(item, progress);
  }
  ShowAmplification();
}

// Reads the item without any check, so callers must make sure that there is one and that its
// amplification can be read.
void TPlaybackEditPlaylistItemPageForm::ShowAmplification() {
  edAmplification->lineEdit()->setText(FloatToStrInvariant(2, Item()->GetAmplification()));
}

void TPlaybackEditPlaylistItemPageForm::AmplificationExit() {
  if (!Item() || !Item()->IsPlayable()) return;
  // Unreadable text counts as 0. The value is then read back from the item, so the edit shows what
  // the item holds, in the page's own format.
  Item()->SetAmplification(static_cast<float>(EditValue(*edAmplification)));
  ShowAmplification();
}

void TPlaybackEditPlaylistItemPageForm::AmplificationArrow(int iDirection) {
  if (!Item() || !Item()->IsPlayable()) return;
  // Whole decibels, halves to the even neighbour: -3.5 goes up to -2 and down to -4.
  const double value = Item()->GetAmplification() + iDirection;
  // The step starts from the item's value, not from the text, and lands on a whole number: 2.3
  // goes up by way of 3.3 to 3, and down by way of 1.3 to 1.
  Item()->SetAmplification(static_cast<float>(std::nearbyint(value)));
  ShowAmplification();
}

void TPlaybackEditPlaylistItemPageForm::TempoPitchChange(TArrowEdit& ioEdit, double iDelta) {
  if (!Item() || !Item()->IsCueable()) return;
  // The address of the edit selects the property and its range; an edit other than edTempo is
  // treated as pitch.
  const bool tempo = &ioEdit == edTempo;
  // The limits hold for typed values as well as for arrow steps: a tempo of 99.95 plus 0.1 gives
  // 100.05 and is set to 100.
  const double value = tempo ? std::clamp(EditValue(ioEdit) + iDelta, kMinTempo, kMaxTempo)
                             : std::clamp(EditValue(ioEdit) + iDelta, kMinPitch, kMaxPitch);
  if (tempo)
    Item()->SetTempo(static_cast<float>(value));
  else
    Item()->SetPitch(static_cast<float>(value));
  // The next step starts from this text with its one decimal, so the small errors of adding 0.1 do
  // not pile up.
  if (iDelta != 0) ioEdit.lineEdit()->setText(FloatToStrInvariant(1, value));
}
