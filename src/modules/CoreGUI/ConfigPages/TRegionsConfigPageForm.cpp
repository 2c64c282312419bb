/*
 * Lets the user set how many regions the playout uses and what they are called. FormCreate takes
 * both from the instance, whereas SavePermanently writes them to the configuration and leaves the
 * instance as it is. The count and the names are stored independently of each other: a count of 3
 * beside five names is written just so.
 */
#include "modules/CoreGUI/ConfigPages/TRegionsConfigPageForm.h"

#include "modules/CoreGUI/ConfigPages/ConfigPageFields.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/InstanceConfigKeys.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kRegionsSection = QStringLiteral("Regions");
// The instance reads at most this many regions.
constexpr int kMaxRegionCount = 255;

}  // namespace

const TConfigPageFormClass& TRegionsConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TRegionsConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TRegionsConfigPageForm"), {ClassIDAttribute(QStringLiteral("RegionsConfigPage"))});
  return info;
}

QString TRegionsConfigPageForm::GetPath() {
  return Translate("Regionalization");
}

TRegionsConfigPageForm::TRegionsConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  auto* count = new QGroupBox(Translate("Region Count"), pnlMain);
  // The limits also hold for setValue in FormCreate, because a spin box moves a value outside its
  // range to the nearest limit.
  udRegionCount = NewNumberField(count, "udRegionCount", 0, kMaxRegionCount);
  auto* countLayout = new QFormLayout(count);
  countLayout->addRow(Translate("Number of regions to be used in playout:"), udRegionCount);
  auto* names = new QGroupBox(Translate("Region Names"), pnlMain);
  auto* instruction = new QLabel(Translate("Enter the names of your regions, one per line. Note that the configuration "
                                           "tool must be restarted if the list of regions is changed."),
                                 names);
  instruction->setWordWrap(true);
  mmRegionNames = new QPlainTextEdit(names);
  mmRegionNames->setObjectName(QStringLiteral("mmRegionNames"));
  auto* namesLayout = new QVBoxLayout(names);
  namesLayout->addWidget(instruction);
  namesLayout->addWidget(mmRegionNames);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(count);
  // The stretch factor gives all spare height to the names, while the count box keeps its natural
  // size.
  layout->addWidget(names, 1);
}

void TRegionsConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  udRegionCount->setValue(Instance()->GetActiveRegionCount());
  QStringList names;
  // The instance may have no list of names; the text field is then left empty. Otherwise each name
  // becomes one line, and an empty name an empty line, so that line n still belongs to region n.
  if (const Ref<IStrings> regionNames = Instance()->GetRegionNames())
    for (int i = 0; i < regionNames->GetCount(); ++i) names.append(regionNames->GetItem(i));
  mmRegionNames->setPlainText(names.join(QLatin1Char('\n')));
}

void TRegionsConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  IConfiguration& config = *Instance()->GetConfig();
  // Erasing comes first because the new list may be shorter: after going from five names to three,
  // "Item4" and "Item5" would otherwise remain. ActiveCount lives in the same section, so it has
  // to be written after this.
  config.EraseSection(kInstanceCategory, kRegionsSection);
  config.WriteInteger(kInstanceCategory, kRegionsSection, QStringLiteral("ActiveCount"), udRegionCount->value());
  const QString text = mmRegionNames->toPlainText();
  // Without text the section holds ActiveCount alone and no items.
  if (text.isEmpty()) return;
  QStringList lines = text.split(QLatin1Char('\n'));
  // A line break after the last name ends that line; it starts no empty one.
  if (lines.constLast().isEmpty()) lines.removeLast();
  // The keys count from 1. The text "A", an empty line and "C" with a final line break gives Item1
  // "A", Item2 empty and Item3 "C".
  for (int i = 0; i < lines.size(); ++i)
    config.WriteString(kInstanceCategory, kRegionsSection, QStringLiteral("Item%1").arg(i + 1), lines[i]);
}
