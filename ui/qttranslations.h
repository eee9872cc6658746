#pragma once
// Qt's own texts (file dialogs, standard buttons, message boxes) in the program's language, from
// the catalogues that come with Qt.
#include <QString>

namespace qttranslations {

// Chinese catalogue for "cn", Qt's built-in English for any other code. False when the catalogue
// of the language cannot be found (Qt's texts then stay English); a trace line says where it was
// looked for.
bool follow(const QString& code);

}  // namespace qttranslations
