// A style for menus whose separators carry shortcuts: every separator is drawn and sized as a
// plain line. A menu adds an item's shortcut to what it asks the style to draw, even for a
// separator, and the usual styles then draw that text beside the line; this one drops it. All
// else is the application's style.
#pragma once

#include <QProxyStyle>

namespace besedka {

class PlainSeparatorStyle : public QProxyStyle {
  Q_OBJECT

 public:
  PlainSeparatorStyle();

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget = nullptr) const override;
};

}  // namespace besedka
