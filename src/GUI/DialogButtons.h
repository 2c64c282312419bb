#pragma once

#include <functional>

class QBoxLayout;
class QDialog;
class QDialogButtonBox;

// The "OK" and "Cancel" buttons of a dialog, translated, at the end of its layout: OK accepts (or
// runs iOnOK instead), Cancel and Escape reject.
QDialogButtonBox* AddOKCancelButtons(QDialog& ioDialog, QBoxLayout& ioLayout,
                                     std::function<void()> iOnOK = {});
