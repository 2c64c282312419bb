/*
 * Builds the appearance page of the comment viewer's dialog and carries its settings to and from
 * the window. DoLoad copies the window's font, background and alignment into the dialog, the
 * buttons then change only the dialog's copy and the preview, and DoSave writes all three back.
 * The preview is styled by the same helpers as the window's own box, so both look alike. Font and
 * background are held in fields, while the alignment lives in the preview itself.
 */
#include "modules/CoreGUI/ScreenObjects/TCommentViewerToolWindowConfigForm.h"

#include "modules/CoreGUI/ScreenObjects/FontSelection.h"
#include "modules/CoreGUI/ScreenObjects/TCommentViewerToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TTextPanel.h"

#include "GUI/ColorDialog.h"
#include "GUI/Config/TabSheets.h"

#include "Classes/Base/Translate.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

// The description is built once, on the first call. Its attribute names the window class this
// dialog serves.
const TConfigFormClass& TCommentViewerToolWindowConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TCommentViewerToolWindowConfigForm, TBaseToolWindowConfigForm>(
          QStringLiteral("TCommentViewerToolWindowConfigForm"),
          {SupportsToolWindowAttribute(TCommentViewerToolWindowForm::FormClassInfo())});
  return info;
}

TCommentViewerToolWindowConfigForm::TCommentViewerToolWindowConfigForm(QWidget* iOwner, void* iData,
                                                                       const Ref<IInterface>& iObject,
                                                                       const Ref<IInstanceData>& iInstance)
    : TBaseToolWindowConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  // Index 0 puts this page ahead of the sheets already in pcMain.
  tsAppearance = InsertSheet(*pcMain, 0, QStringLiteral("tsAppearance"), Translate("Appearance"));
  auto* gbText = new QGroupBox(Translate("Text Properties"), tsAppearance);
  memPreview = new QTextEdit(gbText);
  memPreview->setObjectName(QStringLiteral("memPreview"));
  memPreview->setAcceptRichText(false);
  memPreview->setPlainText(Translate("This is a demo comment."));
  rbLeft = new QRadioButton(Translate("Left"), gbText);
  rbCenter = new QRadioButton(Translate("Center"), gbText);
  rbRight = new QRadioButton(Translate("Right"), gbText);
  btnChangeFont = new QPushButton(Translate("Change Font..."), gbText);
  btnChangeBackgroundColor = new QPushButton(Translate("Change Background Color..."), gbText);
  auto* alignment = new QHBoxLayout;
  alignment->addWidget(new QLabel(Translate("Alignment:"), gbText));
  for (QRadioButton* button : {rbLeft, rbCenter, rbRight}) alignment->addWidget(button);
  alignment->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnChangeFont);
  buttons->addWidget(btnChangeBackgroundColor);
  buttons->addStretch();
  auto* text = new QVBoxLayout(gbText);
  text->addWidget(memPreview, 1);
  text->addLayout(alignment);
  text->addLayout(buttons);
  (new QVBoxLayout(tsAppearance))->addWidget(gbText);
  // The handlers hang on clicked, which setChecked does not emit, so ticking a button in DoLoad
  // changes nothing else. Each lambda copies its alignment, because the loop variable is gone by
  // the time of a click.
  const std::pair<QRadioButton*, Qt::Alignment> choices[] = {
      {rbLeft, Qt::AlignLeft}, {rbCenter, Qt::AlignHCenter}, {rbRight, Qt::AlignRight}};
  for (const auto& [button, value] : choices)
    connect(button, &QRadioButton::clicked, this,
            [this, alignment = value] { ApplyCommentAlignment(*memPreview, alignment); });
  // The dialog works on fFont directly, and the preview is redrawn only when it reports a choice.
  // The window itself stays as it is until DoSave.
  connect(btnChangeFont, &QPushButton::clicked, this, [this] {
    if (SelectFontInDialog(this, fFont)) ApplyPixelFont(*memPreview, fFont, QPalette::Text);
  });
  connect(btnChangeBackgroundColor, &QPushButton::clicked, this, [this] {
    fBackgroundColor = SelectColorInDialog(this, fBackgroundColor);
    ApplyCommentBackground(*memPreview, fBackgroundColor);
  });
}

// Null when the dialog's form is not a comment viewer; DoLoad and DoSave then stop after the base
// class's part.
TCommentViewerToolWindowForm* TCommentViewerToolWindowConfigForm::CommentWindow() const {
  return dynamic_cast<TCommentViewerToolWindowForm*>(fForm);
}

void TCommentViewerToolWindowConfigForm::DoLoad() {
  TBaseToolWindowConfigForm::DoLoad();
  const TCommentViewerToolWindowForm* window = CommentWindow();
  if (!window) return;
  fFont = window->CommentFont();
  fBackgroundColor = window->BackgroundColor();
  ApplyPixelFont(*memPreview, fFont, QPalette::Text);
  ApplyCommentBackground(*memPreview, fBackgroundColor);
  // The flags are tested right, then centre, and anything else counts as left, so one button
  // always ends up ticked. With Qt::AlignHCenter the test for AlignRight gives 0 and the next one
  // picks rbCenter.
  const Qt::Alignment alignment = window->CommentAlignment();
  ApplyCommentAlignment(*memPreview, alignment);
  (alignment & Qt::AlignRight ? rbRight : alignment & Qt::AlignHCenter ? rbCenter : rbLeft)->setChecked(true);
}

void TCommentViewerToolWindowConfigForm::DoSave() {
  TBaseToolWindowConfigForm::DoSave();
  TCommentViewerToolWindowForm* window = CommentWindow();
  if (!window) return;
  window->SetCommentFont(fFont);
  window->SetBackgroundColor(fBackgroundColor);
  // Read back from the preview, as no field records which button was clicked last.
  window->SetCommentAlignment(CommentAlignmentOf(*memPreview));
}
