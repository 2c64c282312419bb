/*
 * Turns a set of loaded playlists into one playlist per hour and stores these in the database. The
 * constructor fills the controls from the given slot and the stored settings; Generate reads the
 * controls and hands them to the static SplitPlaylists, whose result replaces fOutputPlaylists;
 * SaveOutputs then writes that list hour by hour. Generate has to run first, as the OK button
 * stays disabled until it has produced at least one hour. The inputs are cloned before they are
 * shown or split, so Generate can be repeated with other settings on the same fPlaylists.
 */
#include "DB/GUI/TDBBatchPlaylistImportForm.h"

#include "DB/GUI/TreeViews/TDBTextPlaylistTreeView.h"
#include "DB/SlotTime.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TProgressForm.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Objects/TReadGuard.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Playlist/PlaylistFactory.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString kImportPreferences = QStringLiteral("preferences");
const QString kImportSection = QStringLiteral("PlaylistImport");
const QString kDurationFormat = QStringLiteral("HH:mm:ss");

// The copy is brought back to the type of the original through Supports; a null reference gives
// null and is not dereferenced.
template <class T>
Ref<T> CloneOf(const Ref<T>& iObject) {
  return iObject ? Supports<T>(iObject->Clone()) : nullptr;
}

}  // namespace

const TDBFormClass& TDBBatchPlaylistImportForm::FormClassInfo() {
  static const auto info = TDBFormClass::Declare<TDBBatchPlaylistImportForm, TBaseDBForm>(
      QStringLiteral("TDBBatchPlaylistImportForm"), {});
  return info;
}

// In the cutting modes, slot is the next free hour and result.back() the hour being filled. Items
// are taken in order, input after input, as one sequence: the mode decides whether an item first
// opens a new hour, then the item is appended to the last hour. The end of an input does not by
// itself start a new hour.
TOutputPlaylistInfos TDBBatchPlaylistImportForm::SplitPlaylists(const Ref<IInstanceData>& iInstance,
                                                                const std::vector<Ref<IPlaylist>>& iPlaylists,
                                                                TPlaylistSplitMode iMode, const QString& iSplitText,
                                                                double iSplitDuration, TDateTime iStart) {
  TOutputPlaylistInfos result;
  if (iMode == smAutomatic) return result;
  // Whole inputs, one per hour, without a look at their items: from a start at 08:00, three inputs
  // go to 08:00, 09:00 and 10:00.
  if (iMode == smNone) {
    for (std::size_t index = 0; index < iPlaylists.size(); ++index)
      result.push_back({SlotAddHours(iStart, int(index)), CloneOf(iPlaylists[index])});
    return result;
  }
  TDateTime slot = SlotWholeHour(iStart);
  // Moving slot on right after its use keeps it one hour ahead of the hour being filled, so calls
  // in a row give consecutive hours.
  const auto openHour = [&] {
    const Ref<IPlaylist> playlist = CreatePlaylist(iInstance);
    playlist->SetBaseTime(slot);
    result.push_back({slot, playlist});
    slot = SlotAddHours(slot, 1);
  };
  const QString lowerText = iSplitText.toLower();
  // Set after an item was added and read before the next one, so a full hour is followed by a new
  // one only if there is another item; no empty hour is left at the end.
  bool hourFull = false;
  for (const Ref<IPlaylist>& input : iPlaylists) {
    // Held over the count and the access by index, so that both refer to the same state of the
    // list.
    TReadGuard guard(*input);
    for (int index = 0; index < input->GetCount(); ++index) {
      const Ref<IPlaylistItem> item = CloneOf(input->GetItem(index));
      const Ref<IPlaylistItemMetadata> metadata = CloneOf(input->GetMetadata(index));
      switch (iMode) {
        case smDuration:
          if (result.empty() || hourFull) openHour();
          break;
        // The search starts at the next free hour. Example: from 22:00 an untimed first item opens
        // 22:00 and slot becomes 23:00; an item fixed at 01:00 then moves slot over 00:00 to 01:00
        // of the next day. The hours passed over get no playlist.
        case smFixedTime: {
          const TDateTime fixTime = item->GetFixTime();
          const TDateTimeParts parts = DecodeDateTime(fixTime);
          // A hard or soft item at 14:00:00.000 cuts; one at 14:30 or 14:00:30 stays in the
          // running hour and keeps its timing.
          if ((item->GetTiming() == timHard || item->GetTiming() == timSoft) && parts.Minute == 0 &&
              parts.Second == 0 && parts.Millisecond == 0) {
            // The hour of the fixed time, passing midnight when it lies before the running hour.
            while (SlotHourOf(slot) != parts.Hour) slot = SlotAddHours(slot, 1);
            openHour();
            // The slot of the new hour now expresses the time, so the item becomes a normal one at
            // its head. This changes the copy, not the input.
            item->SetTiming(timNormal);
            item->SetFixTime(0);
          } else if (result.empty()) {
            openHour();
          }
          break;
        }
        case smTitle:
          // The matching item becomes the first of the new hour. An empty text is contained in
          // every title and would cut at each item, which is why Generate refuses it.
          if (result.empty() || item->GetTitle().toLower().contains(lowerText)) openHour();
          break;
        case smExactTitle:
          if (result.empty() || item->GetTitle() == iSplitText) openHour();
          break;
        default:
          break;
      }
      // Taken after the switch, because openHour can reallocate result. The list is not empty
      // here: each mode that reaches this loop opens an hour for the first item.
      const Ref<IPlaylist>& hour = result.back().Playlist;
      hour->AddWithMetadata(item, metadata);
      // The item that reaches the limit stays whole in its hour. With a limit of 3600 s and a
      // playlist duration of 1800 s, then 3700 s after the second item, the third item opens the
      // next hour.
      if (iMode == smDuration) hourFull = hour->GetDuration() >= iSplitDuration;
    }
  }
  return result;
}

TDBBatchPlaylistImportForm::TDBBatchPlaylistImportForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                       const Ref<IDBConnection>& iDatabase,
                                                       const std::vector<Ref<IPlaylist>>& iPlaylists,
                                                       TDateTime iFirstSlot, int iSubPlaylist)
    : TBaseDBForm(FormClassInfo(), iOwner, iInstance, iDatabase), fFirstSlot(iFirstSlot), fSubPlaylist(iSubPlaylist),
      fPlaylists(iPlaylists) {
  if (fPlaylists.empty()) throw Exception(Translate("No playlists."));
  setWindowTitle(Translate("Playlist Import"));
  setSizeGripEnabled(true);
  lblInfo = new QLabel(FormatText(Translate("%d playlists have been loaded"), {int(fPlaylists.size())}), this);
  cbInput = new QComboBox(this);
  for (std::size_t index = 0; index < fPlaylists.size(); ++index)
    cbInput->addItem(FormatText(Translate("Playlist %d"), {int(index) + 1}));
  fInputTreeView = new TDBTextPlaylistTreeView(this, iInstance, QStringLiteral("DBBatchImportInput"), iDatabase);
  fInputTreeView->SetReadOnly(true);
  dtpDate = new QDateEdit(this);
  dtpDate->setCalendarPopup(true);
  dtpDate->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
  dtpDate->setDate(DateTimeToQDateTime(std::floor(fFirstSlot)).date());
  cbHour = new QComboBox(this);
  for (int hour = 0; hour < 24; ++hour) cbHour->addItem(QLocale().toString(QTime(hour, 0), QLocale::ShortFormat));
  // Index and hour are the same number in this box; Generate passes the index on as the hour.
  cbHour->setCurrentIndex(SlotHourOf(fFirstSlot));
  cbSubPlaylist = new QComboBox(this);
  const Ref<IStrings> subPlaylists = iDatabase->GetSubPlaylists();
  for (int index = 0; index < subPlaylists->GetCount(); ++index) cbSubPlaylist->addItem(subPlaylists->GetItem(index));
  // Keeps a sub-playlist number outside the list selectable: with 3 entries, 5 becomes 2 and -1
  // becomes 0.
  cbSubPlaylist->setCurrentIndex(std::clamp(fSubPlaylist, 0, std::max(0, cbSubPlaylist->count() - 1)));
  cbSplitMode = new QComboBox(this);
  // Filled in the order of the enum, so the index is the mode. The casts between the two in the
  // other methods depend on this.
  for (int mode = 0; mode < TEnum<TPlaylistSplitMode>::Count(); ++mode)
    cbSplitMode->addItem(TEnum<TPlaylistSplitMode>::ToCaption(TPlaylistSplitMode(mode)));
  edSplitText = new QLineEdit(this);
  dtpSplitDuration = new QTimeEdit(this);
  dtpSplitDuration->setDisplayFormat(kDurationFormat);
  btnGenerate = new QPushButton(Translate("Apply/Generate"), this);
  cbOutput = new QComboBox(this);
  fOutputTreeView = new TDBTextPlaylistTreeView(this, iInstance, QStringLiteral("DBBatchImportOutput"), iDatabase);
  fOutputTreeView->SetReadOnly(true);
  btnOK = new QPushButton(Translate("OK"), this);
  btnCancel = new QPushButton(Translate("Cancel"), this);

  auto* settings = new QFormLayout;
  settings->addRow(Translate("Date"), dtpDate);
  settings->addRow(Translate("Hour"), cbHour);
  settings->addRow(Translate("Load into subplaylist"), cbSubPlaylist);
  settings->addRow(Translate("Split"), cbSplitMode);
  settings->addRow(QString(), edSplitText);
  settings->addRow(QString(), dtpSplitDuration);
  settings->addRow(QString(), btnGenerate);
  settings->setRowVisible(cbSubPlaylist, cbSubPlaylist->count() > 1);
  auto* input = new QVBoxLayout;
  input->addWidget(lblInfo);
  input->addWidget(cbInput);
  input->addWidget(fInputTreeView, 1);
  auto* output = new QVBoxLayout;
  output->addWidget(cbOutput);
  output->addWidget(fOutputTreeView, 1);
  auto* views = new QHBoxLayout;
  views->addLayout(input, 1);
  views->addLayout(settings);
  views->addLayout(output, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(views, 1);
  layout->addLayout(buttons);

  IConfiguration& config = *iInstance->GetConfig();
  SetSplitMode(TEnum<TPlaylistSplitMode>::FromKey(
      config.ReadString(kImportPreferences, kImportSection, QStringLiteral("Split"), QStringLiteral("None")), smNone));
  edSplitText->setText(config.ReadString(kImportPreferences, kImportSection, QStringLiteral("SplitText"), {}));
  // Set beforehand, so that a stored text that is no valid time leaves one hour.
  dtpSplitDuration->setTime(QTime(1, 0));
  if (const QTime duration = QTime::fromString(
          config.ReadString(kImportPreferences, kImportSection, QStringLiteral("SplitDuration"), QStringLiteral("01:00:00")),
          kDurationFormat);
      duration.isValid())
    dtpSplitDuration->setTime(duration);
  ShowInput(0);
  btnOK->setEnabled(false);

  // Connected after the controls are filled, so the setup above does not trigger the handlers;
  // that is why ShowInput is called directly there.
  connect(cbInput, &QComboBox::currentIndexChanged, this, [this](int iIndex) { ShowInput(iIndex); });
  connect(cbOutput, &QComboBox::currentIndexChanged, this, [this](int iIndex) { ShowOutput(iIndex); });
  connect(cbSplitMode, &QComboBox::currentIndexChanged, this, [this] { UpdateSplitControls(); });
  connect(btnGenerate, &QPushButton::clicked, this, [this] { ShowingErrors([this] { Generate(); })(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { ShowingErrors([this] { SaveOutputs(); })(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(1100, 600);
}

TDBBatchPlaylistImportForm::~TDBBatchPlaylistImportForm() = default;

// Updates the controls itself, because the box sends no signal when the mode is already the
// current one.
void TDBBatchPlaylistImportForm::SetSplitMode(TPlaylistSplitMode iMode) {
  cbSplitMode->setCurrentIndex(int(iMode));
  UpdateSplitControls();
}

void TDBBatchPlaylistImportForm::UpdateSplitControls() {
  const auto mode = TPlaylistSplitMode(cbSplitMode->currentIndex());
  dtpSplitDuration->setVisible(mode == smDuration);
  edSplitText->setVisible(mode == smTitle || mode == smExactTitle);
}

// The view gets a clone, which keeps the loaded playlist apart from whatever happens in the view.
void TDBBatchPlaylistImportForm::ShowInput(int iIndex) {
  if (iIndex < 0 || iIndex >= int(fPlaylists.size())) return;
  fInputTreeView->SetList(Supports<IPlaylist>(fPlaylists[std::size_t(iIndex)]->Clone()));
}

// An index out of range, such as -1 when nothing was generated, empties the view.
void TDBBatchPlaylistImportForm::ShowOutput(int iIndex) {
  fOutputTreeView->SetList(iIndex >= 0 && iIndex < int(fOutputPlaylists.size())
                               ? fOutputPlaylists[std::size_t(iIndex)].Playlist
                               : Ref<IPlaylist>());
}

void TDBBatchPlaylistImportForm::Generate() {
  const auto mode = TPlaylistSplitMode(cbSplitMode->currentIndex());
  if ((mode == smTitle || mode == smExactTitle) && edSplitText->text().isEmpty()) {
    ShowMessage(Translate("Please enter some text to be used for splitting."));
    edSplitText->setFocus();
    return;
  }
  // Date and hour are read here and end up in the slots of the outputs; changing them later has no
  // effect until the next Generate.
  const TDateTime start = SlotOf(QDateTimeToDateTime(dtpDate->date().startOfDay()), cbHour->currentIndex());
  // The split duration goes from milliseconds to seconds: 01:00:00 is 3,600,000 ms and becomes
  // 3600.0.
  fOutputPlaylists = SplitPlaylists(Instance(), fPlaylists, mode, edSplitText->text(),
                                    dtpSplitDuration->time().msecsSinceStartOfDay() / 1000.0, start);
  // Clearing and filling the box changes its current index, which would call ShowOutput in
  // between; with the signals blocked it is called once, by hand, below.
  const QSignalBlocker blocker(cbOutput);
  cbOutput->clear();
  for (const TOutputPlaylistInfo& output : fOutputPlaylists)
    cbOutput->addItem(FormatDateTimePlain(QStringLiteral("dddddd t"), output.Slot));
  cbOutput->setCurrentIndex(fOutputPlaylists.empty() ? -1 : 0);
  ShowOutput(cbOutput->currentIndex());
  lblInfo->setText(FormatText(Translate("%d playlists have been generated"), {int(fOutputPlaylists.size())}));
  btnOK->setEnabled(!fOutputPlaylists.empty());
}

// The settings are written before the first playlist, so they are kept even if saving is
// cancelled. After a cancel the dialog can save again, and then starts over from the first hour.
void TDBBatchPlaylistImportForm::SaveOutputs() {
  IConfiguration& config = *Instance()->GetConfig();
  config.WriteString(kImportPreferences, kImportSection, QStringLiteral("Split"),
                     TEnum<TPlaylistSplitMode>::ToKey(TPlaylistSplitMode(cbSplitMode->currentIndex())));
  config.WriteString(kImportPreferences, kImportSection, QStringLiteral("SplitDuration"),
                     dtpSplitDuration->time().toString(kDurationFormat));
  config.WriteString(kImportPreferences, kImportSection, QStringLiteral("SplitText"), edSplitText->text());
  const Ref<TProgressFormWrapper> progress = MakeRef<TProgressFormWrapper>(
      Instance(), true, std::int64_t(fOutputPlaylists.size()), Translate("Saving playlists"));
  progress->StartProgress();
  // The sub-playlist is read at saving, unlike date and hour, so it can still be changed after
  // Generate. Without a selection (-1) it is 0.
  const int subPlaylist = std::max(0, cbSubPlaylist->currentIndex());
  for (const TOutputPlaylistInfo& output : fOutputPlaylists) {
    // A cancelled save leaves the dialog open; the hours saved so far stay saved.
    if (progress->WasCanceled()) return;
    fDatabase->SavePlaylist(output.Slot, subPlaylist, output.Playlist);
    progress->StepIt();
  }
  accept();
}
