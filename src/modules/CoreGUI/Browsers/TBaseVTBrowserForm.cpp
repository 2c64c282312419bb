/*
 * Gives a pane's item view its skin and turns browser commands into focus changes, key presses and
 * selection changes on it. Both work on fVirtualTree, which the derived class provides. DoLoadSkin
 * needs the view to exist, while ExecuteBrowserCommand does nothing until it does. Colours, font
 * and row height are read from the configuration in that order, because later defaults are taken
 * from what was already applied to the view.
 */
#include "modules/CoreGUI/Browsers/TBaseVTBrowserForm.h"

#include "GUI/DrawingTools.h"
#include "GUI/SkinCategory.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace {

const QString kSection = QStringLiteral("Browser");

// Every row of the view at the skin's node height.
class TNodeHeightDelegate : public QStyledItemDelegate {
public:
  TNodeHeightDelegate(QObject* iParent, int iHeight) : QStyledItemDelegate(iParent), fHeight(iHeight) {}

  // Only the height is replaced; the width still comes from the standard delegate, so it follows
  // the content.
  QSize sizeHint(const QStyleOptionViewItem& iOption, const QModelIndex& iIndex) const override {
    QSize size = QStyledItemDelegate::sizeHint(iOption, iIndex);
    size.setHeight(fHeight);
    return size;
  }

private:
  const int fHeight;
};

// clNone means that no colour is set, and the palette then keeps the one it has.
void SetPaletteColor(QPalette& ioPalette, QPalette::ColorGroup iGroup, QPalette::ColorRole iRole, TColor iColor) {
  if (iColor != clNone) ioPalette.setColor(iGroup, iRole, ToQColor(iColor));
}

}  // namespace

const TBrowserFormClass& TBaseVTBrowserForm::FormClassInfo() {
  static const auto info =
      TBrowserFormClass::Declare<TBaseVTBrowserForm, TBaseBrowserForm>(QStringLiteral("TBaseVTBrowserForm"), {});
  return info;
}

TBaseVTBrowserForm::TBaseVTBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseVTBrowserForm(FormClassInfo(), iOwner, iInstance) {}

TBaseVTBrowserForm::TBaseVTBrowserForm(const TBrowserFormClass& iClass, QWidget* iOwner,
                                       const Ref<IInstanceData>& iInstance)
    : TBaseBrowserForm(iClass, iOwner, iInstance) {}

void TBaseVTBrowserForm::DoLoadSkin() {
  IConfiguration& config = *Instance()->GetConfig();
  QPalette palette = fVirtualTree->palette();
  // The view's present base colour is the default, so a skin without "BackgroundColor" leaves the
  // background unchanged.
  const TColor background = config.ReadColor(SkinCategory(), kSection, QStringLiteral("BackgroundColor"),
                                             FromQColor(palette.color(QPalette::Base)));
  palette.setColor(QPalette::Base, ToQColor(background));
  TTreeColors colors;
  LoadTreeColors(config, SkinCategory(), {kSection}, colors);
  // Qt takes the Active group while the view's window is active and the Inactive group otherwise,
  // which gives the selection its two colours.
  SetPaletteColor(palette, QPalette::Active, QPalette::Highlight, colors.FocusedSelectionColor);
  SetPaletteColor(palette, QPalette::Inactive, QPalette::Highlight, colors.UnfocusedSelectionColor);
  SetPaletteColor(palette, QPalette::Disabled, QPalette::Text, colors.DisabledColor);
  fVirtualTree->setPalette(palette);

  const QFont current = fVirtualTree->font();
  // The view's own font serves as the default for ReadFont. The size is cut to whole points, so
  // 9.75 becomes 9; a font set in pixels reports -1.
  TFontSettings font{current.family(), int(current.pointSizeF()), 0,
                     FromQColor(fVirtualTree->palette().color(QPalette::Text))};
  config.ReadFont(SkinCategory(), kSection, QString(), font);
  QFont skinned = ToQFont(font);
  // Without a positive point size, the pixel size of the previous font is used, since a QFont
  // needs one of the two.
  if (skinned.pointSizeF() <= 0) skinned.setPixelSize(QFontInfo(current).pixelSize());
  fVirtualTree->setFont(skinned);
  if (font.Color != clNone) {
    // Starts from a fresh copy of the view's palette, so the colours set above are kept and only
    // the text colour changes.
    QPalette text = fVirtualTree->palette();
    text.setColor(QPalette::Text, ToQColor(font.Color));
    fVirtualTree->setPalette(text);
  }

  // Read after setFont, because the default follows the new font: 13 pixels give rows of 20.
  fNodeHeight = config.ReadInteger(SkinCategory(), kSection, QStringLiteral("NodeHeight"),
                                   QFontInfo(fVirtualTree->font()).pixelSize() + 7);
  // Rows present and to come take the height.
  fVirtualTree->setItemDelegate(new TNodeHeightDelegate(fVirtualTree, fNodeHeight));
}

void TBaseVTBrowserForm::ExecuteBrowserCommand(TBrowserCommand iCommand) {
  if (!fVirtualTree) return;
  // The view handles the key as if it had been typed, so moving and expanding follow its own
  // rules. sendEvent delivers at once and does not take ownership, which is why the event can live
  // on the stack.
  const auto sendKey = [this](Qt::Key iKey) {
    fVirtualTree->setFocus();
    QKeyEvent press(QEvent::KeyPress, iKey, Qt::NoModifier);
    QApplication::sendEvent(fVirtualTree, &press);
  };
  switch (iCommand) {
    case bcFocus:
      fVirtualTree->setFocus();
      break;
    case bcCursorUp:
      sendKey(Qt::Key_Up);
      break;
    case bcCursorDown:
      sendKey(Qt::Key_Down);
      break;
    case bcCursorLeft:
      sendKey(Qt::Key_Left);
      break;
    case bcCursorRight:
      sendKey(Qt::Key_Right);
      break;
    case bcToggleSelect:
      // Toggles the whole row of the current item and leaves other rows selected or not as the
      // view has them; without a current item nothing happens.
      if (const QModelIndex current = fVirtualTree->currentIndex(); current.isValid())
        fVirtualTree->selectionModel()->select(current, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
      break;
    default:
      break;
  }
}
