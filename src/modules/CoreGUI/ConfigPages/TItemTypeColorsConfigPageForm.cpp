/*
 * Shows the item types as a grid of coloured panels and lets the user change each colour by mouse.
 * The page works on its own array, fColors: FormCreate fills it from the core GUI module, and
 * SetColor changes an entry together with its panel. The panels have no handlers of their own;
 * eventFilter receives their events and finds the type in a property set by the constructor. Save
 * hands the array to the module, while SavePermanently writes the array itself and so does not
 * need the module.
 */
#include "modules/CoreGUI/ConfigPages/TItemTypeColorsConfigPageForm.h"

#include "GUI/ColorDialog.h"
#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/DrawingTools.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/IModule.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

namespace {

const QString kItemTypeColorsSection = QStringLiteral("ItemTypeColors");
constexpr int kColorColumns = 4;
// Carries a panel's type number. Its presence is also how eventFilter tells the panels from other
// watched objects.
const char* const kItemTypeProperty = "itemType";

}  // namespace

const TConfigPageFormClass& TItemTypeColorsConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TItemTypeColorsConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TItemTypeColorsConfigPageForm"),
      {ClassIDAttribute(QStringLiteral("ItemTypeColorsConfigPage")), RuntimeConfigPageAttribute()});
  return info;
}

QString TItemTypeColorsConfigPageForm::GetPath() {
  return Translate("GUI") + QLatin1Char('\\') + Translate("Item Colors");
}

TItemTypeColorsConfigPageForm::TItemTypeColorsConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                             const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  // Until FormCreate loads the module's colours, GetColor answers clNone for each type.
  fColors.fill(clNone);
  auto* grid = new QGridLayout(pnlMain);
  grid->setSpacing(0);
  for (int type = 0; type < int(pnlColors.size()); ++type) {
    auto* panel = new QFrame(pnlMain);
    panel->setObjectName(QStringLiteral("pnlColor%1").arg(type));
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setLineWidth(1);
    panel->setAutoFillBackground(true);
    panel->setProperty(kItemTypeProperty, type);
    auto* caption = new QLabel(TEnum<TPlaylistItemType>::ToCaption(TPlaylistItemType(type)), panel);
    caption->setAlignment(Qt::AlignCenter);
    // The label covers part of the panel, so mouse events on the text must pass through to the
    // panel, where the filter is installed.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(panel);
    layout->addWidget(caption);
    panel->installEventFilter(this);
    // Fills row by row: type 13 lands in row 3, column 1.
    grid->addWidget(panel, type / kColorColumns, type % kColorColumns);
    pnlColors[std::size_t(type)] = panel;
  }
  for (int column = 0; column < kColorColumns; ++column) grid->setColumnStretch(column, 1);
  // 32 panels in 4 columns give 8 rows. The division drops a remainder, so a count that is not a
  // multiple of 4 would leave the last row without stretch.
  for (int row = 0; row < int(pnlColors.size()) / kColorColumns; ++row) grid->setRowStretch(row, 1);
  grid->setContentsMargins(1, 1, 1, 1);
  grid->setSpacing(2);
}

// Returns the first module in the list that supports ICoreGUIModule. The result is empty when
// there is no list or no such module, so callers test it before use.
Ref<ICoreGUIModule> TItemTypeColorsConfigPageForm::Module() const {
  if (const Ref<IModuleList> modules = Instance()->GetModules())
    for (int i = 0; i < modules->GetCount(); ++i)
      if (const Ref<ICoreGUIModule> module = Supports<ICoreGUIModule>(modules->GetItem(i))) return module;
  return {};
}

void TItemTypeColorsConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  TPlaylistItemTypeColorArray colors;
  colors.fill(clNone);
  // Without the module the colours stay at clNone and the page still opens.
  if (const Ref<ICoreGUIModule> module = Module()) colors = module->GetItemTypeColors();
  for (int type = 0; type < int(colors.size()); ++type) SetColor(type, colors[std::size_t(type)]);
}

void TItemTypeColorsConfigPageForm::SetColor(int iType, TColor iColor) {
  fColors[std::size_t(iType)] = iColor;
  QFrame* panel = pnlColors[std::size_t(iType)];
  QPalette palette = panel->palette();
  // clNone is a marker and not a colour to paint, so such a panel takes the page's button colour.
  // This also replaces a colour the panel showed before.
  palette.setColor(QPalette::Window, iColor == clNone ? QWidget::palette().color(QPalette::Button) : ToQColor(iColor));
  panel->setPalette(palette);
}

void TItemTypeColorsConfigPageForm::SelectColor(int iType) {
  // The result is stored whether the dialog was accepted or cancelled; keeping the colour on
  // Cancel relies on the dialog returning the one it was given.
  SetColor(iType, SelectColorInDialog(this, GetColor(iType)));
}

bool TItemTypeColorsConfigPageForm::eventFilter(QObject* iWatched, QEvent* iEvent) {
  const QVariant type = iWatched->property(kItemTypeProperty);
  if (!type.isValid()) return TBaseConfigPageForm::eventFilter(iWatched, iEvent);
  // A press no longer clears the colour: the dialog starts on it, and Cancel keeps it.
  if (iEvent->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(iEvent)->button() == Qt::LeftButton) {
    SelectColor(type.toInt());
    return true;
  }
  if (iEvent->type() == QEvent::ContextMenu) {
    QMenu menu(this);
    QAction* noColor = menu.addAction(Translate("No color"));
    noColor->setEnabled(GetColor(type.toInt()) != clNone);
    // Runs while exec below is still open. The type is captured by value, and SetColor changes
    // only the page's copy until a save.
    connect(noColor, &QAction::triggered, this, [this, type] { SetColor(type.toInt(), clNone); });
    menu.exec(static_cast<QContextMenuEvent*>(iEvent)->globalPos());
    return true;
  }
  return TBaseConfigPageForm::eventFilter(iWatched, iEvent);
}

void TItemTypeColorsConfigPageForm::Save() {
  TBaseConfigPageForm::Save();
  if (const Ref<ICoreGUIModule> module = Module()) module->SetItemTypeColors(fColors);
}

void TItemTypeColorsConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  IConfiguration& config = *Instance()->GetConfig();
  for (int type = 0; type < int(fColors.size()); ++type) {
    const QString key = TEnum<TPlaylistItemType>::ToKey(TPlaylistItemType(type));
    // The key is written even without a colour, so that a colour stored earlier does not come back
    // at the next load.
    if (fColors[std::size_t(type)] == clNone)
      config.WriteString(QStringLiteral("gui"), kItemTypeColorsSection, key, {});
    else
      config.WriteColor(QStringLiteral("gui"), kItemTypeColorsSection, key, fColors[std::size_t(type)]);
  }
}
