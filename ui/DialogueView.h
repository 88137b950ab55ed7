// The dialogue view (RichEdit1): a read-only rich-text view in which every line is a centred
// paragraph with its own colour and font. Beside the text it keeps the lines themselves, changed
// only by Append, RemoveLast and Clear, so that the line count a turn reads is exact: an empty
// view has no line, and an appended empty line counts as one.
#pragma once

#include <QTextEdit>
#include <string>
#include <vector>

#include "appearance/LineLook.h"

namespace besedka {

class DialogueView : public QTextEdit {
  Q_OBJECT

 public:
  explicit DialogueView(QWidget* parent = nullptr);

  int LineCount() const { return static_cast<int>(lines_.size()); }
  // Line i from 0, code page 1251, without its line break; empty when out of range.
  std::string Line(int i) const;

  // Adds the text as the last line; each line break in it (CR LF, LF or CR) starts a further
  // line, so "a\r\n" adds "a" and an empty line.
  void Append(const std::string& text, const LineLook& look);
  // The look the view gives text added now, in the given colour: the font at its insertion point.
  // That is the last line's, unless the appearance commands (with nothing selected) or the
  // user's selection changed it; a view that never held a line has the window's initial font.
  LineLook LookOfNewText(Rgb color) const;
  // Removes the last line; nothing when the view is empty.
  void RemoveLast();
  void Clear();

 signals:
  void LineCountChanged();

 private:
  void AppendOneLine(const std::string& line, const LineLook& look);

  std::vector<std::string> lines_;
};

// The character format a line look stands for.
QTextCharFormat CharFormatFor(const LineLook& look);

}  // namespace besedka
