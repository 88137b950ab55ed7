// The main window's side of the phrase store window: created hidden at start-up, opened from the
// menu.
#include "ui/PhraseStoreWindow.h"
#include "ui/Unit1.h"

namespace besedka {

void TForm1::BuildPhraseStoreWindow() {
  PhraseStoreWindow1 = new PhraseStoreWindow(*this, session_.folder(), &session_.saves(), this);
}

void TForm1::N41Click() { OpenPhraseStoreWindow(); }

void TForm1::OpenPhraseStoreWindow() { PhraseStoreWindow1->Open(); }

}  // namespace besedka
