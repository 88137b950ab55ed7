// A style for the flat buttons: a disabled caption is drawn as the classic desktop greys it, once
// in white one pixel down and to the right, then in grey on top, the grey chosen to stay readable
// (at least 3:1) on the window's colour behind the button. The usual styles draw it in a light
// grey that all but vanishes on the silver panel. All else is the application's style.
#pragma once

#include <QProxyStyle>

namespace besedka {

class GreyedCaptionStyle : public QProxyStyle {
  Q_OBJECT

 public:
  GreyedCaptionStyle();

  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                    bool enabled, const QString& text,
                    QPalette::ColorRole role = QPalette::NoRole) const override;
};

}  // namespace besedka
