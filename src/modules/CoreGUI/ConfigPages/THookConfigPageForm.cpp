/*
 * Edits the default hook position and the repository files straight against the configuration.
 * FormCreate reads the values into the edits and SavePermanently writes the edits back; there is
 * no Save step between, so nothing in the running instance changes through this page. The four
 * hook edits are tied to their keys only by position in kHookFields, and the repository edits by
 * the ordinal of their TRepositoryItem.
 */
#include "modules/CoreGUI/ConfigPages/THookConfigPageForm.h"

#include "modules/CoreGUI/ConfigPages/ConfigPageFields.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/InstanceConfigKeys.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kRepositorySection = QStringLiteral("Repository");

// A hook field: its key, the value an absent key reads as and the value stored for text that is
// not a whole number.
struct THookField {
  const char* Key;
  int ReadDefault;
  int SaveFallback;
};
// The order must match the fields arrays in FormCreate and SavePermanently, which use the same
// index; a swapped entry would store one edit's number under another's key. The two numbers of an
// entry may differ: an absent DefaultHookFadeIn shows 500, but an edit holding "abc" is stored as
// 1000.
constexpr std::array<THookField, 4> kHookFields{{{"DefaultHookStart", 60, 60},
                                                 {"DefaultHookDuration", 10, 10},
                                                 {"DefaultHookFadeIn", 500, 1000},
                                                 {"DefaultHookFadeOut", 1000, 1000}}};

}  // namespace

const TConfigPageFormClass& THookConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<THookConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("THookConfigPageForm"), {ClassIDAttribute(QStringLiteral("HookConfigPage"))});
  return info;
}

QString THookConfigPageForm::GetPath() {
  return Translate("Miscellaneous") + QLatin1Char('\\') + Translate("Hooks");
}

THookConfigPageForm::THookConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  auto* position = new QGroupBox(Translate("Default Hook Position"), pnlMain);
  auto* form = new QFormLayout(position);
  // Adds one labelled row and returns its edit. The unit follows the caption in brackets, so
  // "Start:" and "seconds" give "Start: (seconds)" when untranslated.
  const auto addField = [&](const char* iName, const QString& iCaption, const QString& iUnit) {
    auto* edit = new QLineEdit(position);
    edit->setObjectName(QString::fromLatin1(iName));
    form->addRow(iCaption + QStringLiteral(" (") + iUnit + QLatin1Char(')'), edit);
    return edit;
  };
  edStart = addField("edStart", Translate("Start:"), Translate("seconds"));
  edDuration = addField("edDuration", Translate("Duration:"), Translate("seconds"));
  edFadeIn = addField("edFadeIn", Translate("Fade in duration:"), Translate("milliseconds"));
  edFadeOut = addField("edFadeOut", Translate("Fade out duration:"), Translate("milliseconds"));

  auto* repository = new QGroupBox(Translate("File Repository"), pnlMain);
  // One row per enumeration value. The edits live in an array of three, so a longer
  // TRepositoryItem needs a larger edRepositoryFiles as well.
  vleRepository = new QTableWidget(TEnum<TRepositoryItem>::Count(), 2, repository);
  vleRepository->setObjectName(QStringLiteral("vleRepository"));
  vleRepository->setHorizontalHeaderLabels({Translate("Key"), Translate("Value")});
  vleRepository->verticalHeader()->hide();
  vleRepository->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  vleRepository->horizontalHeader()->setStretchLastSection(true);
  vleRepository->setColumnWidth(0, 120);
  for (int row = 0; row < TEnum<TRepositoryItem>::Count(); ++row) {
    auto* key = new QTableWidgetItem(TEnum<TRepositoryItem>::ToCaption(TRepositoryItem(row)));
    // Enabled alone, without the editable and selectable flags, keeps the caption column
    // read-only.
    key->setFlags(Qt::ItemIsEnabled);
    vleRepository->setItem(row, 0, key);
    // The last argument receives the row's edit, while the returned widget fills the cell.
    // FormCreate and SavePermanently reach the file name through that edit, since column 1 has no
    // table item to ask.
    vleRepository->setCellWidget(
        row, 1,
        NewFileField(vleRepository, "edRepositoryFile", Translate("Select File"), Translate("All Files") + "|*.*", false,
                     edRepositoryFiles[std::size_t(row)]));
  }
  auto* repositoryLayout = new QVBoxLayout(repository);
  repositoryLayout->addWidget(vleRepository);

  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(position);
  layout->addWidget(repository, 1);
}

void THookConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  IConfiguration& config = *Instance()->GetConfig();
  // Same order as kHookFields, as in SavePermanently.
  const std::array<QLineEdit*, 4> fields{edStart, edDuration, edFadeIn, edFadeOut};
  for (std::size_t i = 0; i < fields.size(); ++i)
    fields[i]->setText(QString::number(config.ReadInteger(kInstanceCategory, kInstanceOptionsSection,
                                                          QLatin1String(kHookFields[i].Key), kHookFields[i].ReadDefault)));
  for (int row = 0; row < TEnum<TRepositoryItem>::Count(); ++row)
    edRepositoryFiles[std::size_t(row)]->setText(
        config.ReadString(kInstanceCategory, kRepositorySection, TEnum<TRepositoryItem>::ToKey(TRepositoryItem(row)), {}));
}

void THookConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  IConfiguration& config = *Instance()->GetConfig();
  const std::array<QLineEdit*, 4> fields{edStart, edDuration, edFadeIn, edFadeOut};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    bool ok = false;
    // Only a whole number passes once the outer blanks are gone: " 45 " is written as 45, while
    // "4.5" and an empty edit leave ok false and take the fallback. The sign and size are not
    // limited beyond the range of int, so "-5" is written as -5.
    const int value = fields[i]->text().trimmed().toInt(&ok);
    config.WriteInteger(kInstanceCategory, kInstanceOptionsSection, QLatin1String(kHookFields[i].Key),
                        ok ? value : kHookFields[i].SaveFallback);
  }
  // Emptying the section first drops keys that belong to no current item. The loop then writes a
  // key for each item, including those whose edit is empty, so the erase has to stay ahead of it.
  config.EraseSection(kInstanceCategory, kRepositorySection);
  for (int row = 0; row < TEnum<TRepositoryItem>::Count(); ++row)
    config.WriteString(kInstanceCategory, kRepositorySection, TEnum<TRepositoryItem>::ToKey(TRepositoryItem(row)),
                       edRepositoryFiles[std::size_t(row)]->text());
}
