#pragma once

#include "Classes/Base/Ref.h"

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

class ISXMLNodeList;
class QGridLayout;
class QWidget;

// Builds a window's layout from its XML description: "Container" nodes become panels (added to
// iPanels when given) holding their own child nodes, "Object" nodes place the control named by
// their "Name" attribute. Attributes, compared exactly: "Left", "Top", "Width", "Height" (a missing
// or invalid value keeps the control's), "Margin" and "MarginLeft"/"Right"/"Top"/"Bottom", and
// "Align" ("Top", "Bottom", "Left", "Right", "Client" or "Fill"; anything else leaves the control
// at its coordinates). Controls of one side keep their node order. Unknown names are skipped.
void BuildControlLayout(QWidget& ioParent, const QHash<QString, QWidget*>& iNamedControls,
                        const Ref<ISXMLNodeList>& iNodes, QList<QWidget*>* oPanels);

// Replaces the grid's columns and rows by that many of equal share; both counts must be above 0.
void SetupGridPanel(QGridLayout& ioGrid, int iColumns, int iRows);

struct TControlAndInteger {
  QWidget* Control = nullptr;
  int Value = 0;
};
using TControlAndIntegerArray = std::vector<TControlAndInteger>;

// Brings the controls to the front in ascending order of their numbers (array order among equals),
// so the highest number ends on top; entries without a control are passed over.
void ApplyZOrder(const TControlAndIntegerArray& iControls);
