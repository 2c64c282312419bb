#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

#include <vector>

class ISerializable;
class QWidget;

// A control of a dialog bound to a persistent field of the edited object by the field's key, so
// that simple dialogs move their values without code of their own. With a default, a value equal
// to it shows as empty text in an edit box, and an empty edit box saves the default.
struct TLinkedField {
  QWidget* Control = nullptr;
  QString Property;
  bool HasDefault = false;
  QString Default;
};

// A dialog's binding table, in the order the bindings were declared.
using TLinkedFields = std::vector<TLinkedField>;

// Fills each bound control from the object's field (GetField) and writes it back (SetField), by
// the control's class: edit box and memo (text), check box (checked), combo box (an editable one
// binds its text, others their item index), radio group (item index), spin box (value) and colour
// box (colour). Another control class raises "Cannot use LinkTo with %s"; the bindings after it are
// left out. A table with bindings needs an object.
void LoadLinkedFields(const TLinkedFields& iFields, const Ref<ISerializable>& iObject);
void SaveLinkedFields(const TLinkedFields& iFields, const Ref<ISerializable>& iObject);
