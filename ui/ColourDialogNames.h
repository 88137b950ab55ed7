// Russian accessible names for the parts of Qt's colour dialog that Qt leaves unnamed or names in
// English: the hue and saturation field, the luminance strip, the swatch of the chosen colour, the
// HTML code field and the button row. Screen readers otherwise meet them as nameless frames.
#pragma once

class QColorDialog;

namespace besedka {

// Names the parts the dialog shows; a part Qt no longer has is left alone. Window thread only.
void NameColourDialogParts(QColorDialog& dialog);

}  // namespace besedka
