#pragma once

#include <QString>

// The configuration category every skin setting of the GUI is read from. Until the layout-and-skin
// module sets "skin" (the file skin.ini), it is "skin_" and eight random upper-case hexadecimal
// digits: a category that does not exist, so every skin lookup gives its default.
const QString& SkinCategory();
void SetSkinCategory(const QString& iCategory);
