/*
 * Binds the page for items that are audio files to the item's data. The file names and the
 * alternative age file travel through LinkToAttribute, while the maximum age is converted by hand
 * in DoLoadItem and DoSaveItem because it is a number on the item and text on the page. The levels
 * stay outside that load and save cycle: Analyze writes them to the item at once, and ShowLevels
 * fills the boxes from the item. SupportsItem has to have accepted the item first, since the other
 * methods use Item()->AsFile() without testing the result.
 */
#include "GUI/Editors/TFileEditPlaylistItemPageForm.h"

#include "GUI/TProgressForm.h"

#include "Playlist/AudioEngineServices.h"
#include "Playlist/IFilePlaylistItem.h"

#include "Classes/Base/EConvertError.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Marks a level that has no measurement. ShowLevels tests for exact equality, which works because
// -1000 has an exact float representation; a value that only comes close would be shown as a
// number.
constexpr float kLevelNotMeasured = -1000;

QGroupBox* FileNameGroup(const QString& iCaption, QLineEdit* iEdit, QWidget* iParent) {
  // The group belongs to iParent. Adding the edit to the group's layout moves it from the page to
  // the group, so the group box becomes its Qt parent and deletes it.
  auto* group = new QGroupBox(iCaption, iParent);
  (new QVBoxLayout(group))->addWidget(iEdit);
  return group;
}

}  // namespace

const TFormClass& TFileEditPlaylistItemPageForm::FormClassInfo() {
  // Built once, at the first call, and shared from then on; the constructor passes the same object
  // to the base class.
  static const auto info = TFormClass::Declare<TFileEditPlaylistItemPageForm, TBaseEditPlaylistItemPageForm>(
      QStringLiteral("TFileEditPlaylistItemPageForm"),
      {ClassIDAttribute(QStringLiteral("File")), ClassDescriptionAttribute(QStringLiteral("Audio File")),
       ClassPriorityAttribute(1)});
  return info;
}

TFileEditPlaylistItemPageForm::TFileEditPlaylistItemPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseEditPlaylistItemPageForm(FormClassInfo(), iOwner, iInstance),
      edFilename(new QLineEdit(this)),
      edBackupFilename(new QLineEdit(this)),
      edCacheFilename(new QLineEdit(this)),
      edMaxAge(new QLineEdit(this)),
      edMaxAgeFilename(new QLineEdit(this)),
      edLevelPeak(new QLineEdit(this)),
      edLevelTruePeak(new QLineEdit(this)),
      edLevelLoudness(new QLineEdit(this)),
      btnRescan(new QPushButton(Translate("Analyze"), this)) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FileNameGroup(Translate("Filename/URL"), edFilename, this));
  layout->addWidget(FileNameGroup(Translate("Backup Filename (managed automatically by database)"), edBackupFilename, this));
  layout->addWidget(FileNameGroup(Translate("Cache Filename (managed automatically by database)"), edCacheFilename, this));

  auto* ageGroup = new QGroupBox(Translate("Maximum Age"), this);
  auto* age = new QFormLayout(ageGroup);
  age->addRow(Translate("Max. age (minutes):"), edMaxAge);
  age->addRow(Translate("Alternative Filename:"), edMaxAgeFilename);
  auto* note = new QLabel(Translate("Player will refuse to load/play the file when the specified file is older than the "
                                    "number of minutes. Enter an alternative filename to check a different file than the "
                                    "original file of this playlist item."),
                          ageGroup);
  note->setWordWrap(true);
  age->addRow(note);
  layout->addWidget(ageGroup);

  auto* levelGroup = new QGroupBox(Translate("Audio Levels"), this);
  auto* levels = new QHBoxLayout(levelGroup);
  for (const auto& [caption, edit] : {std::pair{Translate("Peak:"), edLevelPeak},
                                      std::pair{Translate("True Peak:"), edLevelTruePeak},
                                      std::pair{Translate("R128 Loudness:"), edLevelLoudness}}) {
    levels->addWidget(new QLabel(caption, levelGroup));
    levels->addWidget(edit);
    // Nothing reads these boxes back, so typed text would be lost; Analyze is what changes the
    // levels.
    edit->setReadOnly(true);
  }
  levels->addWidget(btnRescan);
  layout->addWidget(levelGroup);
  layout->addStretch(1);

  edBackupFilename->setReadOnly(true);
  edCacheFilename->setReadOnly(true);
  // Limits typing to whole numbers from 0 up. It does not filter setText, and DoSaveItem still
  // parses the text itself.
  edMaxAge->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), edMaxAge));
  // edMaxAge is missing from these links on purpose of its type: it needs the integer conversion
  // and the blank for 0 that DoLoadItem and DoSaveItem provide.
  LinkToAttribute(edFilename, QStringLiteral("Filename"));
  LinkToAttribute(edBackupFilename, QStringLiteral("BackupFilename"));
  LinkToAttribute(edCacheFilename, QStringLiteral("CacheFilename"));
  LinkToAttribute(edMaxAgeFilename, QStringLiteral("MaxAgeFilename"));
  connect(btnRescan, &QPushButton::clicked, this, [this] { Analyze(); });
}

bool TFileEditPlaylistItemPageForm::SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>&) {
  return bool(Supports<IFilePlaylistItem>(iItem));
}

void TFileEditPlaylistItemPageForm::DoLoadItem() {
  TBaseEditPlaylistItemPageForm::DoLoadItem();
  const int maxAge = Item()->AsFile()->GetMaxAge();
  // No limit is stored as 0 and shown as a blank field, the same pairing DoSaveItem uses: 90 shows
  // "90", 0 shows nothing.
  edMaxAge->setText(maxAge != 0 ? QString::number(maxAge) : QString());
  ShowLevels();
}

void TFileEditPlaylistItemPageForm::DoSaveItem() {
  TBaseEditPlaylistItemPageForm::DoSaveItem();
  // An empty field is no limit; digits beyond an integer are refused rather than taken as none.
  const QString text = edMaxAge->text().trimmed();
  // Blank text counts as valid from the start and skips the parsing. So "" gives 0, " 15 " gives
  // 15 after trimming, and "99999999999" makes toInt clear ok, which leads to the exception before
  // SetMaxAge is reached.
  bool ok = text.isEmpty();
  const int maxAge = ok ? 0 : text.toInt(&ok);
  if (!ok) throw EConvertError(FormatText(Translate("'%s' is not a valid integer value"), {text}));
  Item()->AsFile()->SetMaxAge(maxAge);
}

void TFileEditPlaylistItemPageForm::ShowLevels() {
  const Ref<IFilePlaylistItem> file = Item()->AsFile();
  // Pairs each box with its level type, so a further level needs one more entry here and a
  // matching SetLevel in Analyze.
  const std::pair<QLineEdit*, TLevelType> edits[] = {
      {edLevelPeak, ltPeak}, {edLevelTruePeak, ltTruePeak}, {edLevelLoudness, ltLoudness}};
  for (const auto& [edit, type] : edits) {
    const float level = file->GetLevel(type);
    // One decimal is shown, so -23.04 reads "-23.0"; the item keeps the full value. An unmeasured
    // level leaves the box blank.
    edit->setText(level == kLevelNotMeasured ? QString() : QString::asprintf("%.1f", double(level)));
  }
}

void TFileEditPlaylistItemPageForm::Analyze() {
  if (!Item()) return;
  // Prevents a second analysis from being started from the button while this one runs.
  btnRescan->setEnabled(false);
  // Enables the button again in its destructor, so this also happens when creating the analyzer or
  // analyzing the file throws.
  struct TEnableAgain {
    QPushButton* Button;
    ~TEnableAgain() { Button->setEnabled(true); }
  } enableAgain{btnRescan};
  const Ref<ILoudnessAnalyzer> analyzer =
      InterfaceCast<ILoudnessAnalyzer>(Instance()->GetFactory()->CreateObject(ILoudnessAnalyzer::IID, 0));
  const Ref<IFilePlaylistItem> file = Item()->AsFile();
  TLoudnessInfo info;
  {
    // The inner scope lets go of the progress indicator before the levels are stored. If
    // AnalyzeFile throws, the code below is skipped and the item keeps its former levels.
    const Ref<IProgressIndicator> progress = MakeRef<TProgressFormWrapper>(Instance(), true);
    analyzer->AnalyzeFile(file->CreateFileData(), info, progress);
  }
  {
    // Groups the three changes under one guard, whose scope ends before ShowLevels reads the item
    // again.
    const TUpdateGuard guard(*file);
    // The index order is fixed: 0 is the peak, 1 the true peak, 2 the loudness.
    file->SetLevel(ltPeak, info.Levels[0]);
    file->SetLevel(ltTruePeak, info.Levels[1]);
    file->SetLevel(ltLoudness, info.Levels[2]);
  }
  ShowLevels();
}
