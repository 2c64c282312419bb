/*
 * Shows standard attributes in two columns, name and kind. The constructor sets up the columns and
 * GetCellText supplies their texts, leaving rows that hold some other object to the base class.
 */
#include "GUI/Editors/TStandardAttributeListTreeView.h"

#include "GUI/TListTreeModel.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Instance/IStandardAttribute.h"

#include <QHeaderView>

TStandardAttributeListTreeView::TStandardAttributeListTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TSerializableListTreeView(iOwner, iInstance) {
  Model().SetColumns({Translate("Name"), Translate("Kind")});
  header()->setVisible(true);
  header()->setStretchLastSection(false);
  // The name column takes the spare width, which is why stretching of the last section is turned
  // off.
  header()->setSectionResizeMode(0, QHeaderView::Stretch);
  header()->resizeSection(1, 300);
  // QTreeView draws no grid of its own, so item borders stand in for one.
  setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid palette(midlight); }"));
}

QString TStandardAttributeListTreeView::GetCellText(const TListTreeNode& iNode, int iColumn) {
  const Ref<IStandardAttribute> attribute = Supports<IStandardAttribute>(iNode.Item);
  if (!attribute) return TSerializableListTreeView::GetCellText(iNode, iColumn);
  if (iColumn == 0) return attribute->GetName();
  // Translated; the kind's key when it has no caption.
  return TEnum<TAttributeKind>::ToCaption(attribute->GetKind());
}
