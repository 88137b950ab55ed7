// The main window's side of the About window: created hidden at start-up, opened from the menu.
#include "ui/Unit1.h"
#include "ui/Unit3.h"

namespace besedka {

void TForm1::BuildAbout() { Form3 = new TForm3(*this, session_.folder(), this); }

void TForm1::N12Click() { OpenAbout(); }

void TForm1::OpenAbout() { Form3->Open(); }

}  // namespace besedka
