// The layout button "E/R" and its shortcut Ctrl+S: Latin keystrokes in the input line become the
// Cyrillic the same keys give on the Russian layout.
#include <QLineEdit>

#include "text/LayoutConverter.h"
#include "ui/QtText.h"
#include "ui/Unit1.h"

namespace besedka {

void TForm1::SpeedButton3Click() { ConvertInputLayout(); }

void TForm1::ConvertInputLayout() {
  cues_->Play(Cue::kLayout);
  const QString text = Edit1->text();
  if (text.isEmpty()) return;
  const QString converted = FromCp1251(ConvertLayout(ToCp1251(text)));
  // One write-back, and none for an unchanged text: only a real change sounds the keystroke cue.
  if (converted != text) Edit1->setText(converted);
}

}  // namespace besedka
