/*
 * Turns an XML description into docked controls, and holds helpers for grid shares and stacking
 * order. BuildControlLayout walks the nodes in order, calls itself for the content of each
 * container, and hands each control to the parent's dock layout with its side and margins.
 * Controls are taken from the caller's name table, while panels are created on the way.
 */
#include "GUI/ControlLayout.h"

#include "GUI/TDockLayout.h"

#include "Classes/Formats/ISXMLDocument.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <cassert>

namespace {

// Margins of controls placed with margins, until a description says otherwise.
constexpr int kDefaultMargin = 3;

// Returns true only when the attribute exists and is a whole number; otherwise ioValue is
// untouched, so callers preload it with their fallback.
bool ReadIntAttribute(const Ref<ISXMLNode>& iNode, const QString& iName, int& ioValue) {
  if (!iNode->HasAttribute(iName)) return false;
  bool ok = false;
  const int value = iNode->GetAttribute(iName).toInt(&ok);
  if (ok) ioValue = value;
  return ok;
}

// A widget can have only one layout, so one of another kind is deleted before the dock layout is
// installed. An existing dock layout is reused with what it already holds.
TDockLayout& DockLayoutOf(QWidget& ioParent) {
  if (auto* layout = dynamic_cast<TDockLayout*>(ioParent.layout())) return *layout;
  delete ioParent.layout();
  auto* layout = new TDockLayout(&ioParent);
  layout->setContentsMargins(0, 0, 0, 0);
  return *layout;
}

TDockSide SideOfAlign(const QString& iAlign) {
  if (iAlign == QLatin1String("Top")) return dsTop;
  if (iAlign == QLatin1String("Bottom")) return dsBottom;
  if (iAlign == QLatin1String("Left")) return dsLeft;
  if (iAlign == QLatin1String("Right")) return dsRight;
  if (iAlign == QLatin1String("Client") || iAlign == QLatin1String("Fill")) return dsClient;
  return dsNone;
}

}  // namespace

void BuildControlLayout(QWidget& ioParent, const QHash<QString, QWidget*>& iNamedControls,
                        const Ref<ISXMLNodeList>& iNodes, QList<QWidget*>* oPanels) {
  TDockLayout& layout = DockLayoutOf(ioParent);
  for (int i = 0; i < iNodes->GetCount(); ++i) {
    const Ref<ISXMLNode> node = iNodes->GetItem(i);
    QWidget* control = nullptr;
    if (node->GetNodeName() == QLatin1String("Container")) {
      auto* panel = new QFrame(&ioParent);
      panel->setFrameShape(QFrame::NoFrame);
      // A panel is appended before its children are built, so outer panels precede the ones nested
      // in them.
      if (oPanels) oPanels->append(panel);
      BuildControlLayout(*panel, iNamedControls, node->GetChildNodes(), oPanels);
      control = panel;
    } else if (node->GetNodeName() == QLatin1String("Object")) {
      control = iNamedControls.value(node->GetAttribute(QStringLiteral("Name")));
    }
    if (!control) continue;

    control->setParent(&ioParent);
    // Qt hides a widget when its parent changes, so it has to be shown again here.
    control->setVisible(true);
    QRect rect = control->geometry();
    int left = rect.left(), top = rect.top(), width = rect.width(), height = rect.height();
    ReadIntAttribute(node, QStringLiteral("Left"), left);
    ReadIntAttribute(node, QStringLiteral("Top"), top);
    ReadIntAttribute(node, QStringLiteral("Width"), width);
    ReadIntAttribute(node, QStringLiteral("Height"), height);
    // A label takes the size of its text only if both size attributes are absent. With just a
    // Width, its height stays as it was.
    if (auto* label = dynamic_cast<QLabel*>(control); label && !node->HasAttribute(QStringLiteral("Width")) &&
                                                      !node->HasAttribute(QStringLiteral("Height"))) {
      label->adjustSize();
      width = label->width();
      height = label->height();
    }
    control->setGeometry(left, top, width, height);

    // The common margin is read first as the fallback for the four sides: Margin 5 with MarginLeft
    // 0 gives 0 on the left and 5 elsewhere.
    int margin = kDefaultMargin;
    ReadIntAttribute(node, QStringLiteral("Margin"), margin);
    QMargins margins(margin, margin, margin, margin);
    int value = margin;
    if (ReadIntAttribute(node, QStringLiteral("MarginLeft"), value)) margins.setLeft(value);
    value = margin;
    if (ReadIntAttribute(node, QStringLiteral("MarginRight"), value)) margins.setRight(value);
    value = margin;
    if (ReadIntAttribute(node, QStringLiteral("MarginTop"), value)) margins.setTop(value);
    value = margin;
    if (ReadIntAttribute(node, QStringLiteral("MarginBottom"), value)) margins.setBottom(value);
    layout.AddWidget(control, SideOfAlign(node->GetAttribute(QStringLiteral("Align"))), margins);
  }
}

void SetupGridPanel(QGridLayout& ioGrid, int iColumns, int iRows) {
  assert(iColumns > 0 && iRows > 0);
  // A QGridLayout never loses columns, so surplus ones get stretch 0 instead: going from three
  // columns to two gives the stretches 1, 1, 0. Rows work the same way.
  for (int column = 0; column < std::max(iColumns, ioGrid.columnCount()); ++column)
    ioGrid.setColumnStretch(column, column < iColumns ? 1 : 0);
  for (int row = 0; row < std::max(iRows, ioGrid.rowCount()); ++row)
    ioGrid.setRowStretch(row, row < iRows ? 1 : 0);
}

// Sorts indices and leaves the caller's array unchanged. Each raise puts a control above its
// siblings, so the last one raised wins: the values 5, 1, 5 are raised in the order second, first,
// third.
void ApplyZOrder(const TControlAndIntegerArray& iControls) {
  std::vector<std::size_t> order(iControls.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return iControls[a].Value < iControls[b].Value; });
  for (const std::size_t index : order)
    if (QWidget* control = iControls[index].Control) control->raise();
}
