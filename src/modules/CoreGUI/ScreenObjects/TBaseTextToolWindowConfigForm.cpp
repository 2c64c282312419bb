/*
 * Builds the "Appearance" tab of a text window's dialog and carries the look of a text panel
 * between window and dialog. DoLoad copies font, background colour and alignment from the window's
 * panel into the preview, the buttons then change the preview, and DoSave copies the result back,
 * so the controls built here leave the window untouched until it is saved. The preview is
 * therefore the working state for font and colour, while the radio buttons decide the alignment
 * that is saved. Derived dialogs add their own rows through fTextLayout.
 */
#include "modules/CoreGUI/ScreenObjects/TBaseTextToolWindowConfigForm.h"

#include "modules/CoreGUI/ScreenObjects/FontSelection.h"
#include "modules/CoreGUI/ScreenObjects/TBaseTextToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TTextPanel.h"

#include "GUI/ColorDialog.h"
#include "GUI/Config/TabSheets.h"
#include "GUI/DrawingTools.h"

#include "Classes/Base/Translate.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The font dialog on a panel's font; Cancel keeps it.
void ChangePanelFont(QWidget* iParent, TTextPanel& ioPanel) {
  TFontSettings font = ioPanel.TextFont();
  if (SelectFontInDialog(iParent, font)) ioPanel.SetTextFont(font);
}

}  // namespace

const TConfigFormClass& TBaseTextToolWindowConfigForm::FormClassInfo() {
  // Built on the first call, which also asks the window class for its info, so neither depends on
  // the order in which source files initialise their statics.
  static const auto info = TConfigFormClass::Declare<TBaseTextToolWindowConfigForm, TBaseToolWindowConfigForm>(
      QStringLiteral("TBaseTextToolWindowConfigForm"),
      {SupportsToolWindowAttribute(TBaseTextToolWindowForm::FormClassInfo())});
  return info;
}

TBaseTextToolWindowConfigForm::TBaseTextToolWindowConfigForm(QWidget* iOwner, void* iData,
                                                             const Ref<IInterface>& iObject,
                                                             const Ref<IInstanceData>& iInstance)
    : TBaseTextToolWindowConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

// Derived dialogs come in here with their own class info; the public constructor delegates with
// the info of this class.
TBaseTextToolWindowConfigForm::TBaseTextToolWindowConfigForm(const TConfigFormClass& iClass, QWidget* iOwner,
                                                             void* iData, const Ref<IInterface>& iObject,
                                                             const Ref<IInstanceData>& iInstance)
    : TBaseToolWindowConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  // Index 0 puts the tab ahead of the sheets pcMain already holds. The base constructor has to
  // have created pcMain by now.
  tsAppearance = InsertSheet(*pcMain, 0, QStringLiteral("tsAppearance"), Translate("Appearance"));
  gbText = new QGroupBox(Translate("Text Properties"), tsAppearance);
  gbText->setObjectName(QStringLiteral("gbText"));
  fTextLayout = new QVBoxLayout(gbText);
  // Needs gbText and its layout, so it follows both. Object names are given here and not inside
  // AddPreviewControls, because that method can run more than once in a dialog and would then
  // repeat them.
  fMainControls = AddPreviewControls(gbText, fTextLayout);
  pnlPreview = fMainControls.Preview;
  pnlPreview->setObjectName(QStringLiteral("pnlPreview"));
  rbLeft = fMainControls.Left;
  rbCenter = fMainControls.Center;
  rbRight = fMainControls.Right;
  btnChangeFont = fMainControls.ChangeFont;
  btnChangeBackgroundColor = fMainControls.ChangeBackgroundColor;
  auto* layout = new QVBoxLayout(tsAppearance);
  layout->addWidget(gbText);
  layout->addStretch();
}

TBaseTextToolWindowConfigForm::TPreviewControls
TBaseTextToolWindowConfigForm::AddPreviewControls(QWidget* iParent, QVBoxLayout* iLayout) {
  // The initialisers follow the field order of TPreviewControls. Left, Center and Right have the
  // same type, so a swapped pair would still compile. The radio buttons exclude each other because
  // they share iParent: two previews in one parent would form a single group of six, so each
  // preview needs its own parent.
  TPreviewControls controls{new TTextPanel(iParent),
                            new QRadioButton(Translate("Left"), iParent),
                            new QRadioButton(Translate("Center"), iParent),
                            new QRadioButton(Translate("Right"), iParent),
                            new QPushButton(Translate("Change Font..."), iParent),
                            new QPushButton(Translate("Change Background Color..."), iParent)};
  controls.Preview->setMinimumHeight(60);
  iLayout->addWidget(controls.Preview);
  auto* alignment = new QHBoxLayout;
  alignment->addWidget(new QLabel(Translate("Alignment:"), iParent));
  for (QRadioButton* button : {controls.Left, controls.Center, controls.Right}) alignment->addWidget(button);
  alignment->addStretch();
  iLayout->addLayout(alignment);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(controls.ChangeFont);
  buttons->addWidget(controls.ChangeBackgroundColor);
  buttons->addStretch();
  iLayout->addLayout(buttons);
  // The handlers capture this pointer by value; a reference to the local controls would dangle
  // once the method returns.
  TTextPanel* preview = controls.Preview;
  const std::pair<QRadioButton*, Qt::Alignment> choices[] = {
      {controls.Left, Qt::AlignLeft}, {controls.Center, Qt::AlignHCenter}, {controls.Right, Qt::AlignRight}};
  // The handlers listen to clicked, which setChecked does not emit, so selecting a button from
  // code leaves the preview's alignment alone. setAlignment replaces both axes, hence the vertical
  // centre is added to each horizontal choice.
  for (const auto& [button, value] : choices)
    connect(button, &QRadioButton::clicked, this,
            [preview, alignment = value] { preview->setAlignment(alignment | Qt::AlignVCenter); });
  connect(controls.ChangeFont, &QPushButton::clicked, this, [this, preview] { ChangePanelFont(this, *preview); });
  // Unlike the font dialog there is no accept flag here: whatever colour the call returns is set.
  connect(controls.ChangeBackgroundColor, &QPushButton::clicked, this,
          [this, preview] { preview->SetBackgroundColor(SelectColorInDialog(this, preview->BackgroundColor())); });
  return controls;
}

void TBaseTextToolWindowConfigForm::SelectAlignmentButton(const TPreviewControls& iControls) {
  const Qt::Alignment alignment = iControls.Preview->alignment();
  // Tests single bits, since the value also holds the vertical alignment. For AlignHCenter |
  // AlignVCenter the right bit is clear and the centre bit is set, so Center is chosen. An
  // alignment with neither bit, such as justified, falls to Left.
  QRadioButton* button = alignment & Qt::AlignRight     ? iControls.Right
                         : alignment & Qt::AlignHCenter ? iControls.Center
                                                        : iControls.Left;
  button->setChecked(true);
}

// Reads the buttons, not the preview. Centre is the remaining case, so it is also the answer when
// no button is checked.
Qt::Alignment TBaseTextToolWindowConfigForm::SelectedAlignment(const TPreviewControls& iControls) {
  if (iControls.Left->isChecked()) return Qt::AlignLeft;
  if (iControls.Right->isChecked()) return Qt::AlignRight;
  return Qt::AlignHCenter;
}

// Null when fForm is null or not a text window; the callers have to test for it.
TBaseTextToolWindowForm* TBaseTextToolWindowConfigForm::TextWindow() const {
  return dynamic_cast<TBaseTextToolWindowForm*>(fForm);
}

void TBaseTextToolWindowConfigForm::DoLoad() {
  TBaseToolWindowConfigForm::DoLoad();
  const TBaseTextToolWindowForm* window = TextWindow();
  if (!window) return;
  const TTextPanel& panel = *window->TextPanel();
  pnlPreview->SetTextFont(panel.TextFont());
  pnlPreview->SetBackgroundColor(panel.BackgroundColor());
  pnlPreview->setAlignment(panel.alignment());
  // Takes the alignment from the preview, so it must follow the setAlignment above.
  SelectAlignmentButton(fMainControls);
}

void TBaseTextToolWindowConfigForm::DoSave() {
  // The base settings are saved first, and also when the window turns out not to be a text window.
  TBaseToolWindowConfigForm::DoSave();
  TBaseTextToolWindowForm* window = TextWindow();
  if (!window) return;
  TTextPanel& panel = *window->TextPanel();
  panel.SetTextFont(pnlPreview->TextFont());
  panel.SetBackgroundColor(pnlPreview->BackgroundColor());
  // The buttons hold the horizontal part only, so the vertical centre is added again. An alignment
  // that was loaded as Left for want of a better button is written back as left.
  panel.setAlignment(SelectedAlignment(fMainControls) | Qt::AlignVCenter);
}
