#include "ui/DialogueView.h"

#include <QTextBlock>
#include <QTextCursor>

#include "text/Lines.h"
#include "ui/Colors.h"
#include "ui/QtText.h"

namespace besedka {

DialogueView::DialogueView(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  // The view only grows or loses its last line; an undo history would only cost memory.
  setUndoRedoEnabled(false);
  setAcceptRichText(false);
}

std::string DialogueView::Line(int i) const {
  if (i < 0 || i >= LineCount()) return {};
  return lines_[static_cast<size_t>(i)];
}

QTextCharFormat CharFormatFor(const LineLook& look) {
  QTextCharFormat format;
  format.setForeground(QColorOf(look.color));
  format.setFontFamilies({QString::fromStdString(look.font_name)});
  format.setFontPointSize(look.font_size);
  format.setFontWeight(look.bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(look.italic);
  return format;
}

void DialogueView::AppendOneLine(const std::string& line, const LineLook& look) {
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  const QTextCharFormat format = CharFormatFor(look);
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  if (lines_.empty()) {
    // An empty view still has the document's one empty paragraph: the first line goes there.
    cursor.setBlockFormat(centred);
    cursor.setBlockCharFormat(format);
  } else {
    cursor.insertBlock(centred, format);
  }
  cursor.insertText(FromCp1251(line), format);
  lines_.push_back(line);
}

void DialogueView::Append(const std::string& text, const LineLook& look) {
  ForEachLine(text, [&](std::string_view line) { AppendOneLine(std::string(line), look); });
  // In a text box a break at the very end, and an empty text, make a line of their own.
  if (text.empty() || text.back() == '\r' || text.back() == '\n') AppendOneLine({}, look);
  // The newest line stays in sight, as in a chat.
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  setTextCursor(end);
  ensureCursorVisible();
  emit LineCountChanged();
}

LineLook DialogueView::LookOfNewText(Rgb color) const {
  LineLook look;
  look.color = color;
  const QTextCharFormat format = currentCharFormat();
  const QStringList families = format.fontFamilies().toStringList();
  if (!families.isEmpty()) look.font_name = families.first().toStdString();
  if (format.fontPointSize() > 0) look.font_size = qRound(format.fontPointSize());
  look.bold = format.fontWeight() >= QFont::Bold;
  look.italic = format.fontItalic();
  return look;
}

void DialogueView::RemoveLast() {
  if (lines_.empty()) return;
  if (lines_.size() == 1) {
    Clear();
    return;
  }
  QTextCursor cursor(document()->lastBlock());
  cursor.movePosition(QTextCursor::EndOfBlock);
  cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
  // One step further takes the paragraph break before the last line with it.
  cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  lines_.pop_back();
  emit LineCountChanged();
}

void DialogueView::Clear() {
  const bool had_lines = !lines_.empty();
  clear();
  lines_.clear();
  if (had_lines) emit LineCountChanged();
}

}  // namespace besedka
