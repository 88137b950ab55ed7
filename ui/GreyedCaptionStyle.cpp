#include "ui/GreyedCaptionStyle.h"

#include <QApplication>
#include <QStyleFactory>

#include "appearance/Contrast.h"
#include "ui/Colors.h"

namespace besedka {
namespace {

// Readable for a caption that only says it cannot be used now (3:1), with room for the edges of
// the letters, which come out lighter than their stems.
constexpr double kGreyedContrast = 3.5;

}  // namespace

// A style of the application's own kind; QProxyStyle owns it.
GreyedCaptionStyle::GreyedCaptionStyle()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void GreyedCaptionStyle::drawItemText(QPainter* painter, const QRect& rect, int flags,
                                      const QPalette& palette, bool enabled, const QString& text,
                                      QPalette::ColorRole role) const {
  if (enabled || text.isEmpty() || role == QPalette::NoRole) {
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
    return;
  }
  // A flat button has no face of its own: the window's colour is what lies behind the caption.
  const Rgb behind = RgbOf(palette.color(QPalette::Window));
  QPalette greyed = palette;
  greyed.setColor(role, kWhite);
  QProxyStyle::drawItemText(painter, rect.translated(1, 1), flags, greyed, true, text, role);
  greyed.setColor(role, QColorOf(ReadableGrey(RgbOf(kGray), behind, kGreyedContrast)));
  QProxyStyle::drawItemText(painter, rect, flags, greyed, true, text, role);
}

}  // namespace besedka
