/*
 * Builds one panel with a button for each value of an enumeration and keeps the buttons' look in
 * step with their state. The constructor creates them in ordinal order, so one index addresses a
 * button in fButtons, its slot in the layout and its icon in the image lists. Events of the
 * buttons arrive in eventFilter, clicks in Click, which opens a menu or calls ButtonClicked.
 * Changes of state end in Repaint, which lets the button's skin choose the look. LoadSkin later
 * lays configured values over those from the attributes.
 */
#include "GUI/ALButtonToolbar/TALButtonToolbar.h"

#include "GUI/ALButtonToolbar/TToolbarLayout.h"
#include "GUI/DrawingTools.h"
#include "GUI/SkinCategory.h"
#include "GUI/TPngImageList.h"

#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/TEnumSet.h"

#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cassert>
#include <map>

namespace {

// Owns the lists; toolbars keep plain pointers to them, which hold because entries are not
// removed.
struct TToolbarImages {
  std::unique_ptr<TPngImageList> Normal;
  std::unique_ptr<TPngImageList> Disabled;
};

// The icons of an enumeration's buttons, built once for every toolbar of that enumeration and kept
// until the program ends.
const TToolbarImages& ImagesOf(const TEnumTypeInfo& iType, const QString& iPrefix, int iSize) {
  static std::map<const TEnumTypeInfo*, TToolbarImages> images;
  // The type's address is the whole key, so prefix and size count on the first call for a type and
  // are not looked at again.
  TToolbarImages& entry = images[&iType];
  if (!entry.Normal) {
    QStringList names;
    // The position in the list is the ordinal, which CreateButton sets as the image index.
    for (int i = 0; i < iType.Count; ++i)
      names.append(QStringLiteral("toolbar_") + iPrefix + u'_' + EnumValueToKey(&iType, i).toLower());
    entry.Normal = CreatePngImageList(iSize, names, false, false);
    entry.Disabled = CreatePngImageList(iSize, names, true, true);
  }
  return entry;
}

}  // namespace

TALButtonToolbar::TALButtonToolbar(QWidget& iHost, const TEnumTypeInfo& iType, const TAttributeList& iAttributes)
    : QObject(&iHost), fHost(iHost) {
  const TToolbarDescription toolbar = ReadToolbarAttributes(iAttributes);
  // Every value needs its button, and the ordinals address them.
  assert(static_cast<int>(toolbar.Buttons.size()) >= iType.Count);
  fShowCaptions = toolbar.ShowCaptions;
  // The font sizes and the image pointers must be set before the loop below: CreateButton copies
  // fDefaultSkin into each button and ends with a Repaint that uses the images.
  for (int state = 0; state < TALButtonSkin::kStateCount; ++state)
    fDefaultSkin.GetFont(static_cast<TButtonState>(state)).Size = toolbar.FontSize;
  const TToolbarImages& images = ImagesOf(iType, toolbar.ImagePrefix, toolbar.ImageSize);
  fImages = images.Normal.get();
  fDisabledImages = images.Disabled.get();

  fLayout = new TToolbarLayout(&fHost);
  fLayout->SetFullWidth(toolbar.FullWidth);
  // Sized once before any button is made, so references into the vector stay valid, and OrdinalOf
  // may run while later entries still have a null button.
  fButtons.resize(iType.Count);
  for (int i = 0; i < iType.Count; ++i) {
    fButtons[i].Key = EnumValueToKey(&iType, i);
    CreateButton(i, toolbar.Buttons[i], toolbar.ButtonPanelWidth(fHost.height()));
    fButtons[i].Button->SetGlyphLayout(toolbar.Layout);
  }
}

// Nothing to delete: panels, buttons and layout belong to the host through their Qt parents, the
// icons to ImagesOf.
TALButtonToolbar::~TALButtonToolbar() = default;

void TALButtonToolbar::CreateButton(int iOrdinal, const TToolbarButtonDescription& iDescription, int iPanelWidth) {
  TButtonInfo& info = fButtons[iOrdinal];
  info.Skin.Assign(fDefaultSkin);
  info.NoImage = iDescription.NoImage;
  info.DefaultCaption = iDescription.Caption.isEmpty() ? QString() : Translate(iDescription.Caption.toUtf8().constData());
  info.Panel = new QWidget(&fHost);
  // Shown with the host; SetVisible and the skin hide it.
  info.Panel->show();
  info.Panel->setObjectName(QStringLiteral("pnl") + info.Key);
  auto* panelLayout = new QVBoxLayout(info.Panel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  info.Button = new TALGraphicButton(info.Panel);
  info.Button->setObjectName(QStringLiteral("btn") + info.Key);
  panelLayout->addWidget(info.Button);
  info.Button->setText(info.DefaultCaption);
  info.Button->SetShowCaption(fShowCaptions || iDescription.ShowCaption);
  info.Button->setToolTip(info.DefaultCaption);
  info.Button->SetImageIndex(info.NoImage ? -1 : iOrdinal);
  // The panel stays and keeps its place in the layout, free for other content through ButtonPanel.
  if (iDescription.PanelOnly) info.Button->hide();
  info.Button->installEventFilter(this);
  connect(info.Button, &QAbstractButton::clicked, this, [this, iOrdinal] { Click(iOrdinal); });
  // Alignments other than right and client count as left. A width given for the button goes before
  // the toolbar's panel width.
  fLayout->AddPanel(
      info.Panel,
      {true, iDescription.Align == dsRight || iDescription.Align == dsClient ? iDescription.Align : dsLeft,
       iDescription.Width.value_or(iPanelWidth),
       QMargins(iDescription.MarginLeft, 0, iDescription.MarginRight, 0)});
  Repaint(iOrdinal);
}

int TALButtonToolbar::OrdinalOf(const QObject* iButton) const {
  for (int i = 0; i < Count(); ++i)
    if (fButtons[i].Button == iButton) return i;
  return -1;
}

bool TALButtonToolbar::eventFilter(QObject* iWatched, QEvent* iEvent) {
  const int ordinal = OrdinalOf(iWatched);
  if (ordinal < 0) return false;
  switch (iEvent->type()) {
    case QEvent::MouseButtonPress: {
      const auto* press = static_cast<QMouseEvent*>(iEvent);
      // Taken at the press because the clicked signal carries no modifiers and the keys may be up
      // again by the release.
      if (press->button() == Qt::LeftButton) fButtons[ordinal].ShiftState = press->modifiers();
      break;
    }
    case QEvent::Enter:
    case QEvent::Leave:
    // Qt sends this also when the host is enabled or disabled, so the look follows without a call
    // of SetEnabled.
    case QEvent::EnabledChange:
      Repaint(ordinal);
      break;
    default:
      break;
  }
  // The button still has to handle the event: with true the press would be swallowed and no click
  // would follow.
  return false;
}

void TALButtonToolbar::Click(int iOrdinal) {
  TButtonInfo& info = fButtons[iOrdinal];
  // The state of this press only; a click by keyboard or program carries none.
  const Qt::KeyboardModifiers shiftState = info.ShiftState;
  // Cleared before the menu branch, so that modifiers of a press that opened a menu do not turn up
  // in a later click.
  info.ShiftState = Qt::NoModifier;
  if (info.PopupMenu) {
    // The point is the button's lower left corner. popup returns at once, without waiting for a
    // choice.
    info.PopupMenu->popup(info.Button->mapToGlobal(QPoint(0, info.Button->height())));
    return;
  }
  ButtonClicked(iOrdinal, shiftState);
}

void TALButtonToolbar::Repaint(int iOrdinal) {
  TButtonInfo& info = fButtons[iOrdinal];
  info.Skin.HandleGraphicButton(*info.Button, info.Active, info.NoImage ? nullptr : fImages,
                                info.NoImage ? nullptr : fDisabledImages);
  info.Button->update();
}

void TALButtonToolbar::SetEnabled(int iOrdinal, bool iValue) {
  fButtons[iOrdinal].Button->setEnabled(iValue);
  Repaint(iOrdinal);
}

void TALButtonToolbar::SetVisible(int iOrdinal, bool iValue) {
  QWidget& panel = *fButtons[iOrdinal].Panel;
  // isHidden tells the panel's own setting. isVisible would be false for all panels until the host
  // is shown, and the comparison would go wrong.
  if (panel.isHidden() == !iValue) return;
  panel.setVisible(iValue);
  fLayout->invalidate();
  Repaint(iOrdinal);
}

bool TALButtonToolbar::IsVisible(int iOrdinal) const {
  return !fButtons[iOrdinal].Panel->isHidden();
}

void TALButtonToolbar::SetActive(int iOrdinal, bool iValue) {
  // The control bar sets every button's state each tick: only a change is repainted.
  if (fButtons[iOrdinal].Active == iValue) return;
  fButtons[iOrdinal].Active = iValue;
  Repaint(iOrdinal);
}

void TALButtonToolbar::SetFullWidth(bool iValue) {
  fLayout->SetFullWidth(iValue);
}

bool TALButtonToolbar::FullWidth() const {
  return fLayout->FullWidth();
}

// Reads pass the present value as the fallback, so a further call starts from what the last one
// left, not from the attributes.
void TALButtonToolbar::LoadSkin(IConfiguration& iConfig, const QStringList& iSections) {
  const QString& category = SkinCategory();
  const int height = iConfig.ReadIntegerEx(category, iSections, QStringLiteral("Height"), fHost.height());
  if (height != fHost.height()) fHost.setFixedHeight(height);
  const TColor background = iConfig.ReadColorEx(category, iSections, QStringLiteral("BackgroundColor"), clNone);
  // clNone as the fallback marks a colour that is not configured; the host's palette then stays as
  // it is.
  if (background != clNone && ToQColor(background) != fHost.palette().color(QPalette::Window)) {
    QPalette palette = fHost.palette();
    palette.setColor(QPalette::Window, ToQColor(background));
    fHost.setPalette(palette);
    // A child widget does not fill its background with the palette's window colour unless told to.
    fHost.setAutoFillBackground(true);
  }
  fLayout->SetFullWidth(iConfig.ReadOnOffEx(category, iSections, QStringLiteral("FullWidth"), fLayout->FullWidth()));

  for (int i = 0; i < Count(); ++i) {
    TButtonInfo& info = fButtons[i];
    // A reference into the layout: changes to width and margins take effect with the invalidate
    // after the loop.
    TToolbarSlot& slot = fLayout->Slot(i);
    bool visible = IsVisible(i);
    QMargins& margins = slot.Margins;
    int marginLeft = margins.left(), marginRight = margins.right(), marginTop = margins.top(),
        marginBottom = margins.bottom();
    // The keys common to all buttons, then the same behind the button's key.
    for (const QString& prefix : {QString(), info.Key}) {
      // The second pass falls back on the result of the first: with "ButtonWidth" 40 and the
      // button's own width 60 this button gets 60, one without its own key 40.
      visible = iConfig.ReadOnOffEx(category, iSections, prefix + QStringLiteral("ButtonVisible"), visible);
      marginLeft = iConfig.ReadIntegerEx(category, iSections, prefix + QStringLiteral("ButtonMarginLeft"), marginLeft);
      marginRight =
          iConfig.ReadIntegerEx(category, iSections, prefix + QStringLiteral("ButtonMarginRight"), marginRight);
      marginTop = iConfig.ReadIntegerEx(category, iSections, prefix + QStringLiteral("ButtonMarginTop"), marginTop);
      marginBottom =
          iConfig.ReadIntegerEx(category, iSections, prefix + QStringLiteral("ButtonMarginBottom"), marginBottom);
      slot.Width = iConfig.ReadIntegerEx(category, iSections, prefix + QStringLiteral("ButtonWidth"), slot.Width);
    }
    margins = QMargins(marginLeft, marginTop, marginRight, marginBottom);
    info.Button->setText(
        iConfig.ReadStringEx(category, iSections, info.Key + QStringLiteral("ButtonCaption"), info.Button->text()));
    // The common skin goes first; in the other order it would overwrite the button's own settings.
    info.Skin.LoadSkin(iConfig, category, iSections, QStringLiteral("Button"));
    info.Skin.LoadSkin(iConfig, category, iSections, info.Key + QStringLiteral("Button"));
    // Set on the panel directly, as the layout is invalidated once for all buttons at the end.
    info.Panel->setVisible(visible);
    Repaint(i);
  }
  fLayout->invalidate();
}
