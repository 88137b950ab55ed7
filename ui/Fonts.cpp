/*
 * Provides the window font and registers, on the first call only, the families to try when its
 * face is not installed.
 */
#include "ui/Fonts.h"

#include <QStringList>

namespace besedka {

void InstallFontFallbacks() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  const QStringList sans = {"DejaVu Sans", "Liberation Sans", "Noto Sans", "FreeSans",
                            "Sans Serif"};
  QFont::insertSubstitutions(kWindowFontName, sans);
}

QFont WindowFont() {
  QFont font(kWindowFontName, kWindowFontPoints);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace besedka
