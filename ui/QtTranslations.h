// Qt's own texts in Russian: the buttons and captions of the colour dialog and the message boxes,
// the context menus of the input line and the views. The program's own texts are Russian whatever
// the user's locale, so Qt's are too.
#pragma once

class QCoreApplication;

namespace besedka {

// Loads Qt's Russian catalogue (qtbase_ru.qm) from Qt's translations folder into the
// application. When it cannot be loaded, says so on stderr and returns false; the program then
// runs with Qt's English texts.
bool InstallRussianQtTexts(QCoreApplication& application);

}  // namespace besedka
