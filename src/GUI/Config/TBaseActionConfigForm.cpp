/*
 * Base dialog for configuring an action: title, affected playlist, clock adjustment and options on
 * one tab. The constructor only builds the controls; DoLoad fills them from the action and DoSave
 * writes them back, each after the inherited step. Both fetch the action anew from the edited
 * object and leave it alone if there is none. Signed values are split for display, the time offset
 * into an amount and a direction and the playlist number into a list index, and DoSave has to undo
 * exactly what DoLoad did.
 */
#include "GUI/Config/TBaseActionConfigForm.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TGUIEnumSet.h"

#include "Playlist/IAction.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kSecondsPerDay = 86400;

}  // namespace

const TConfigFormClass& TBaseActionConfigForm::FormClassInfo() {
  // Built on the first call and shared afterwards. It names TBaseConfigForm as the parent class
  // and ties the dialog to objects that support IAction.
  static const auto info = TConfigFormClass::Declare<TBaseActionConfigForm, TBaseConfigForm>(
      QStringLiteral("TBaseActionConfigForm"), {SupportsObjectAttribute<IAction>()});
  return info;
}

TBaseActionConfigForm::TBaseActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                             const Ref<IInstanceData>& iInstance)
    : TBaseActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

// Derived dialogs come in here with their own class record, while the constructor above passes
// this class's. The controls are children of Qt parents, which delete them.
TBaseActionConfigForm::TBaseActionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                             const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("Configure Action"));
  pcMain = new QTabWidget(pnlMain);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  tsOptions = new QWidget(pcMain);
  tsOptions->setObjectName(QStringLiteral("tsOptions"));
  pcMain->addTab(tsOptions, Translate("Options"));

  gbTitle = new QGroupBox(Translate("Custom Title"), tsOptions);
  edTitle = new QLineEdit(gbTitle);
  edTitle->setObjectName(QStringLiteral("edTitle"));
  (new QVBoxLayout(gbTitle))->addWidget(edTitle);

  gbPlaylist = new QGroupBox(Translate("Affected Playlist"), tsOptions);
  cbPlaylist = new QComboBox(gbPlaylist);
  cbPlaylist->setObjectName(QStringLiteral("cbPlaylist"));
  (new QVBoxLayout(gbPlaylist))->addWidget(cbPlaylist);

  gbInternalClock = new QGroupBox(Translate("Time Adjustment"), tsOptions);
  Label2 = new QLabel(Translate("While executing the action, adjust the internal clock by"), gbInternalClock);
  Label2->setWordWrap(true);
  dtkTimeOffset = new QTimeEdit(gbInternalClock);
  dtkTimeOffset->setObjectName(QStringLiteral("dtkTimeOffset"));
  dtkTimeOffset->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  rbTimeOffsetForward = new QRadioButton(Translate("forward"), gbInternalClock);
  rbTimeOffsetForward->setObjectName(QStringLiteral("rbTimeOffsetForward"));
  rbTimeOffsetForward->setChecked(true);
  // Both radio buttons have the same parent, so checking one unchecks the other and DoSave needs
  // to ask only one of them.
  rbTimeOffsetBackward = new QRadioButton(Translate("backward"), gbInternalClock);
  rbTimeOffsetBackward->setObjectName(QStringLiteral("rbTimeOffsetBackward"));
  auto* clockRow = new QHBoxLayout;
  clockRow->addWidget(dtkTimeOffset);
  clockRow->addWidget(rbTimeOffsetForward);
  clockRow->addWidget(rbTimeOffsetBackward);
  clockRow->addStretch();
  auto* clock = new QVBoxLayout(gbInternalClock);
  clock->addWidget(Label2);
  clock->addLayout(clockRow);

  gbOptions = new QGroupBox(Translate("Options"), tsOptions);
  clbOptions = new QListWidget(gbOptions);
  clbOptions->setObjectName(QStringLiteral("clbOptions"));
  (new QVBoxLayout(gbOptions))->addWidget(clbOptions);

  auto* sheet = new QVBoxLayout(tsOptions);
  sheet->addWidget(gbTitle);
  sheet->addWidget(gbPlaylist);
  sheet->addWidget(gbInternalClock);
  sheet->addWidget(gbOptions);
  // pnlMain comes from the base class and must not have a layout yet, because Qt accepts just one
  // per widget.
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(pcMain);
}

// Null when the edited object is not an action; callers check for that.
Ref<IAction> TBaseActionConfigForm::Action() const {
  return Supports<IAction>(Object());
}

void TBaseActionConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IAction> action = Action();
  // Cleared first, so that loading again does not double the entries.
  cbPlaylist->clear();
  // Item 0 stands for playlist number -1. The others are shown from 1 but numbered from 0, so
  // "Playlist 1" is playlist 0 at index 1.
  cbPlaylist->addItem(Translate("Default playlist"));
  // Without an instance the list offers just the default playlist.
  const int playlists = Instance() ? Instance()->GetPlayoutConfig().PlaybackControlCount : 0;
  for (int n = 1; n <= playlists; ++n) cbPlaylist->addItem(FormatText(Translate("Playlist %d"), {n}));
  if (!action) return;
  setWindowTitle(FormatText(Translate("Configure Action - %s"), {action->GetCaption()}));
  edTitle->setText(action->GetTitle());
  clbOptions->clear();
  TGUIEnumSet<TActionOptions>::ToCheckListBox(*clbOptions, action->GetOptions());
  // The sign selects the direction and the amount goes to the time box: -90 shows as 00:01:30
  // backward. Zero counts as forward.
  const int offset = action->GetTimeOffset();
  (offset < 0 ? rbTimeOffsetBackward : rbTimeOffsetForward)->setChecked(true);
  // A time of day holds less than 24 hours, so whole days are dropped: 90000 seconds leave 3600
  // and show as 01:00:00.
  dtkTimeOffset->setTime(QTime(0, 0).addSecs(std::abs(offset) % kSecondsPerDay));
  // A playlist beyond the configured ones shows the last.
  cbPlaylist->setCurrentIndex(std::clamp(action->GetPlaylist() + 1, 0, cbPlaylist->count() - 1));
}

void TBaseActionConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  const Ref<IAction> action = Action();
  if (!action) return;
  action->SetTitle(edTitle->text());
  action->SetOptions(TGUIEnumSet<TActionOptions>::FromCheckListBox(*clbOptions));
  // Whole seconds of the time of day, halves to even.
  const int seconds = static_cast<int>(std::nearbyint(dtkTimeOffset->time().msecsSinceStartOfDay() / 1000.0));
  // Puts the sign back: 00:01:30 with backward checked is saved as -90.
  action->SetTimeOffset(rbTimeOffsetBackward->isChecked() ? -seconds : seconds);
  // Reverses the shift by one from DoLoad, so item 0 saves -1. DoLoad must have run before, since
  // an empty list has index -1 and would give -2.
  action->SetPlaylist(cbPlaylist->currentIndex() - 1);
}
