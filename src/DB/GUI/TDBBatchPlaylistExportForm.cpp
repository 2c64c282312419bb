/*
 * Exports the playlists of a range of days, one file for each ticked hour. The constructor fills
 * the widgets from the caller's slot and sub-playlist and from the preferences saved for this
 * database. Export checks the input, walks through the hour slots from the first day on, fetches
 * each ticked slot's playlist from the database and hands it to an exporter created for the chosen
 * format. fExporters and fExtensions run parallel to the entries of cbFileFormat, so its index
 * addresses all three. The preferences are stored after the loop, also when the user canceled it.
 */
#include "DB/GUI/TDBBatchPlaylistExportForm.h"

#include "DB/SlotTime.h"
#include "GUI/FileDialogFilters.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TProgressForm.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/ByteSet.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IFileStorageClass.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Tools/TextTemplates.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistStorage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString kExportPreferences = QStringLiteral("preferences");
constexpr int kExportHours = 24;

}  // namespace

// The static is built on the first call and shared by all later ones.
const TDBFormClass& TDBBatchPlaylistExportForm::FormClassInfo() {
  static const auto info = TDBFormClass::Declare<TDBBatchPlaylistExportForm, TBaseDBForm>(
      QStringLiteral("TDBBatchPlaylistExportForm"), {});
  return info;
}

// The database's unique id is part of the section name, so each database keeps its own export
// preferences.
TDBBatchPlaylistExportForm::TDBBatchPlaylistExportForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                       const Ref<IDBConnection>& iDatabase, TDateTime iFirstSlot,
                                                       int iSubPlaylist)
    : TBaseDBForm(FormClassInfo(), iOwner, iInstance, iDatabase), fFirstSlot(iFirstSlot), fSubPlaylist(iSubPlaylist),
      fPreferencesSection(QStringLiteral("DBPlaylistExport ") + iDatabase->GetUniqueID()) {
  setWindowTitle(Translate("Export Playlists"));
  dtpFirstDay = new QDateEdit(this);
  dtpLastDay = new QDateEdit(this);
  for (QDateEdit* day : {dtpFirstDay, dtpLastDay}) {
    day->setCalendarPopup(true);
    day->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
  }
  // Makes a push button whose action runs inside ShowingErrors, since actions such as Export can
  // raise.
  const auto button = [this](const QString& iCaption, std::function<void()> iDo) {
    auto* result = new QPushButton(iCaption, this);
    connect(result, &QPushButton::clicked, this, [iDo = std::move(iDo)] { ShowingErrors(iDo)(); });
    return result;
  };
  // The floor drops the time of day and leaves the number of the day, to which the buttons add
  // whole days.
  const TDateTime today = std::floor(Clock().Now());
  auto* days = new QHBoxLayout;
  days->addWidget(button(Translate("Today"), [this, today] { SetFirstDay(today); }));
  days->addWidget(button(Translate("Tomorrow"), [this, today] { SetFirstDay(today + 1); }));
  days->addWidget(button(Translate("Next Monday"), [this, today] {
    // Day 0 (1899-12-30) was a Saturday: the next Monday is 1 to 7 days ahead, never today.
    const int isoDay = int(std::fmod(std::fmod(today - 2, 7) + 7, 7)) + 1;
    // isoDay runs from 1 for Monday to 7 for Sunday, so a Monday adds 7 days, a Wednesday 5 and a
    // Sunday 1.
    SetFirstDay(today + (8 - isoDay));
  }));
  days->addWidget(button(Translate("One Day"), [this] { SetLastDay(FirstDay()); }));
  // The last day is itself exported, so a week adds 6: from Monday to Sunday.
  days->addWidget(button(Translate("One Week"), [this] { SetLastDay(FirstDay() + 6); }));
  auto* hours = new QGridLayout;
  for (int hour = 0; hour < kExportHours; ++hour) {
    cbHours[hour] = new QCheckBox(QString::number(hour), this);
    // Fills column by column, with six hours in each of four columns: hour 13 lands in row 1,
    // column 2.
    hours->addWidget(cbHours[hour], hour % 6, hour / 6);
  }
  auto* hourButtons = new QHBoxLayout;
  hourButtons->addWidget(button(Translate("All"), [this] { SetHours(0, kExportHours - 1, true); }));
  hourButtons->addWidget(button(Translate("None"), [this] { SetHours(0, kExportHours - 1, false); }));
  edOutputFolder = new QLineEdit(this);
  auto* folder = new QHBoxLayout;
  folder->addWidget(edOutputFolder, 1);
  folder->addWidget(button(QStringLiteral("..."), [this] {
    const QString chosen = QFileDialog::getExistingDirectory(this, Translate("Output folder"), edOutputFolder->text());
    // Canceling the folder dialog returns an empty string, and the present folder stays.
    if (!chosen.isEmpty()) edOutputFolder->setText(QDir::toNativeSeparators(chosen));
  }));
  edFilenameFormat = new QLineEdit(this);
  cbFileFormat = new QComboBox(this);
  // An exporter may offer several file types, and each line of its filter becomes an entry of its
  // own. Box, fExporters and fExtensions must grow together here, because Export uses one index
  // for all. Classes without file storage or a filter are left out.
  for (const Ref<IFactoryClass>& exporter : iInstance->GetFactory()->GetClasses(IPlaylistExporter::IID)) {
    const Ref<IFileStorageClass> storage = Supports<IFileStorageClass>(exporter);
    const Ref<IStrings> lines = storage ? storage->GetFileFilter() : nullptr;
    for (int line = 0; lines && line < lines->GetCount(); ++line) {
      cbFileFormat->addItem(lines->GetName(line));
      fExporters.push_back(exporter);
      fExtensions << DialogFilterMaskExtension(lines->GetValueFromIndex(line));
    }
  }
  cbSubPlaylist = new QComboBox(this);
  const Ref<IStrings> subPlaylists = iDatabase->GetSubPlaylists();
  for (int index = 0; index < subPlaylists->GetCount(); ++index) cbSubPlaylist->addItem(subPlaylists->GetItem(index));
  // The inner max keeps the upper limit at 0 for an empty list; std::clamp requires that it is not
  // below the lower one.
  cbSubPlaylist->setCurrentIndex(std::clamp(fSubPlaylist, 0, std::max(0, cbSubPlaylist->count() - 1)));
  btnExport = button(Translate("Export"), [this] { Export(); });
  btnExport->setDefault(true);
  btnCancel = new QPushButton(Translate("Cancel"), this);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* form = new QFormLayout;
  form->addRow(Translate("First day"), dtpFirstDay);
  form->addRow(Translate("Last day"), dtpLastDay);
  form->addRow(QString(), days);
  form->addRow(Translate("Hours"), hours);
  form->addRow(QString(), hourButtons);
  form->addRow(Translate("Sub-Playlist"), cbSubPlaylist);
  // With a single sub-playlist there is nothing to choose, so the row is hidden; Export still
  // reads the box's index.
  form->setRowVisible(cbSubPlaylist, cbSubPlaylist->count() > 1);
  form->addRow(Translate("Output folder"), folder);
  form->addRow(Translate("Filename format"), edFilenameFormat);
  form->addRow(Translate("File format"), cbFileFormat);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnExport);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form, 1);
  layout->addLayout(buttons);

  IConfiguration& config = *iInstance->GetConfig();
  TByteSet all;
  for (int hour = 0; hour < kExportHours; ++hour) all.set(std::size_t(hour));
  // Without stored hours the text "0-23" applies, which is the whole day.
  const TByteSet ticked =
      TextToByteSet(config.ReadString(kExportPreferences, fPreferencesSection, QStringLiteral("Hours"), QStringLiteral("0-23")), all);
  for (int hour = 0; hour < kExportHours; ++hour) cbHours[hour]->setChecked(ticked.test(std::size_t(hour)));
  dtpFirstDay->setDate(DateTimeToQDateTime(std::floor(fFirstSlot)).date());
  dtpLastDay->setDate(dtpFirstDay->date());
  // Moves the last day along only when it would fall before the first; a later last day stays.
  // SetLastDay and the last day's own field have no such check.
  connect(dtpFirstDay, &QDateEdit::dateChanged, this, [this] {
    if (dtpLastDay->date() < dtpFirstDay->date()) dtpLastDay->setDate(dtpFirstDay->date());
  });
  edOutputFolder->setText(config.ReadString(kExportPreferences, fPreferencesSection, QStringLiteral("OutputFolder"), {}));
  edFilenameFormat->setText(
      config.ReadString(kExportPreferences, fPreferencesSection, QStringLiteral("FilenameFormat"), QStringLiteral("%Y-%M-%D-%h")));
  // The stored index may come from a longer list of formats: 7 with only 3 formats present becomes
  // 2.
  cbFileFormat->setCurrentIndex(std::clamp(
      config.ReadInteger(kExportPreferences, fPreferencesSection, QStringLiteral("FileFormat"), 0), 0,
      std::max(0, cbFileFormat->count() - 1)));
}

TDBBatchPlaylistExportForm::~TDBBatchPlaylistExportForm() = default;

void TDBBatchPlaylistExportForm::SetFirstDay(TDateTime iDay) {
  dtpFirstDay->setDate(DateTimeToQDateTime(std::floor(iDay)).date());
}

void TDBBatchPlaylistExportForm::SetLastDay(TDateTime iDay) {
  dtpLastDay->setDate(DateTimeToQDateTime(std::floor(iDay)).date());
}

// Returns midnight of the day, from which Export counts its hour slots.
TDateTime TDBBatchPlaylistExportForm::FirstDay() const {
  return QDateTimeToDateTime(dtpFirstDay->date().startOfDay());
}

TDateTime TDBBatchPlaylistExportForm::LastDay() const {
  return QDateTimeToDateTime(dtpLastDay->date().startOfDay());
}

// Limits the range to the existing boxes: 20 to 30 touches 20 to 23, and a first hour after the
// last changes nothing.
void TDBBatchPlaylistExportForm::SetHours(int iFirst, int iLast, bool iTicked) {
  for (int hour = std::max(0, iFirst); hour <= std::min(kExportHours - 1, iLast); ++hour) cbHours[hour]->setChecked(iTicked);
}

QString TDBBatchPlaylistExportForm::FileFormatText(int iIndex) const { return cbFileFormat->itemText(iIndex); }

// Sections, keys and text forms must match what the constructor reads. The file format is stored
// as its position in the box, not by name.
void TDBBatchPlaylistExportForm::StorePreferences() {
  IConfiguration& config = *Instance()->GetConfig();
  TByteSet ticked;
  for (int hour = 0; hour < kExportHours; ++hour) ticked.set(std::size_t(hour), cbHours[hour]->isChecked());
  config.WriteString(kExportPreferences, fPreferencesSection, QStringLiteral("Hours"), ByteSetToText(ticked));
  config.WriteString(kExportPreferences, fPreferencesSection, QStringLiteral("OutputFolder"), edOutputFolder->text());
  config.WriteString(kExportPreferences, fPreferencesSection, QStringLiteral("FilenameFormat"), edFilenameFormat->text());
  config.WriteInteger(kExportPreferences, fPreferencesSection, QStringLiteral("FileFormat"), cbFileFormat->currentIndex());
}

// Missing input is reported with a message and leaves the dialog open for correction; nothing has
// been written at that point.
void TDBBatchPlaylistExportForm::Export() {
  if (edOutputFolder->text().isEmpty()) {
    ShowMessage(Translate("Please choose an output folder."));
    return;
  }
  if (edFilenameFormat->text().isEmpty()) {
    ShowMessage(Translate("Please enter a filename format."));
    return;
  }
  if (std::none_of(std::begin(cbHours), std::end(cbHours), [](QCheckBox* iHour) { return iHour->isChecked(); })) {
    ShowMessage(Translate("Please select at least one hour."));
    return;
  }
  const int format = cbFileFormat->currentIndex();
  // The index is -1 when no exporter offered a file type.
  if (format < 0 || format >= int(fExporters.size())) throw Exception(Translate("No playlist export format."));
  const Ref<IPlaylistExporter> exporter =
      Supports<IPlaylistExporter>(fExporters[std::size_t(format)]->CreateInstance(Instance()));
  const TDateTime first = FirstDay();
  // Both days count, so the 7th to the 9th gives 2 + 1 = 3. Rounding absorbs small fractions in
  // the difference, and a last day before the first still exports one day.
  const int dayCount = std::max(1, int(std::lround(LastDay() - first)) + 1);
  const int subPlaylist = std::max(0, cbSubPlaylist->currentIndex());
  const QString folder = QDir(edOutputFolder->text()).absolutePath() + QLatin1Char('/');
  {
    // The total covers each hour of each day, ticked or not, so two days make 48 steps. The
    // enclosing block releases this reference before the dialog closes.
    const Ref<TProgressFormWrapper> progress = MakeRef<TProgressFormWrapper>(
        Instance(), true, std::int64_t(kExportHours) * dayCount, Translate("Export Playlists"));
    progress->StartProgress();
    for (int hours = 0; hours < kExportHours * dayCount; ++hours) {
      // Asked before each slot, so a cancel takes effect between two files, and those already
      // written stay.
      if (progress->WasCanceled()) break;
      // Stands before the test for ticked hours because skipped hours are part of the total too.
      progress->StepIt();
      // Counted from the first day each time and not from the previous slot; step 27 is 3 o'clock
      // on the second day.
      const TDateTime slot = SlotAddHours(first, hours);
      if (!cbHours[SlotHourOf(slot)]->isChecked()) continue;
      TTemplateInputs inputs;
      // The filename is expanded for the slot being exported, not for the current time.
      inputs.Value = slot;
      const QString filename =
          folder + ExpandTextTemplate(edFilenameFormat->text(), Instance(), {}, inputs) + fExtensions[format];
      progress->SetCurrentItem(filename);
      const Ref<IPlaylist> playlist = fDatabase->GetPlaylist(slot, subPlaylist);
      // Has to precede saving, so that the exporter gets the playlist with the slot as its base
      // time.
      playlist->SetBaseTime(slot);
      exporter->SavePlaylist(playlist, filename, progress->CreateSubIndicator());
    }
  }
  // Also reached after a cancel, which ends only the loop. An exception skips both calls and
  // leaves the dialog open.
  StorePreferences();
  accept();
}
